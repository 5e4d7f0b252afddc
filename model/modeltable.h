// The model table: the common tables and one entry per printer model, loaded
// from the table caches in the system directory. The user flavour rebuilds
// the tables from the data files and writes the caches when they are missing
// or out of date; the kernel flavour only maps the caches.
#pragma once

#include "model/records.h"

// Models the table holds at most; entries keep their addresses for the life of the table.
inline constexpr int VL_MAX_MODELS = 32;
// The common cache's layout: size word, the two versions, the paper rows, the
// gray tables in cache order.
inline constexpr DWORD VL_CACHE_PAPER_OFFSET = 8;
inline constexpr DWORD VL_CACHE_GRAY_OFFSET =
    VL_CACHE_PAPER_OFFSET + VL_MAX_PAPERS * sizeof(PAPERINFO);
static_assert(VL_CACHE_GRAY_OFFSET == 11784);
// Cache paths: the system directory, a base name of under 256 characters, ".cah".
inline constexpr DWORD VL_CACHEPATH_CHARS = MAX_PATH + 256 + 8;

// Makes sure the common tables and the model's entry are loaded and current
// (force rebuilds them from the data files in the user flavour, remaps them
// in the kernel flavour). With a stamp of six words: returns whether the
// entry's four version words differ from stamp[0..3], then stores them there
// and zeroes stamp[4..5]; returns 0 without a stamp.
BOOL GetBinaryFileDataEx(const WCHAR* model, short* stamp, BOOL force);
BOOL GetBinaryFileData(const WCHAR* model, short* stamp);

// The valid entry whose model name equals model (ASCII letters without regard to case).
UDDETAILTBL* GetUDDetailTBL(const WCHAR* model);
UIDEFAULT* GetUIDefauleTBL(const WCHAR* model);
// The user-size limits of a model: the finisher limits on A3 models while the
// finisher is installed (bit 15 of wFinisherType), else the free-size limits.
const FREESIZEINFO* GetFreePaperInfo(const PRINFO* info);

// The table header (NULL before the first load) and the number of entries.
const UDTBLHEADER* GetModelTableHeader();
// Drops the whole table; the next load starts afresh.
void FreeModelTable();

// 0 when equal with a-z read as A-Z; -1 when one string ends first; else the
// difference of the first differing upper-cased characters.
int VLlstrcmpi(const WCHAR* a, const WCHAR* b);

BOOL CommonCacheNameMake(WCHAR* path);
BOOL ModelCacheNameMake(const WCHAR* model, WCHAR* path);

BOOL InputCommonCacheFile(const short versions[4], BOOL force = FALSE);
BOOL InputModelCacheFile(const WCHAR* model, UDDETAILTBL* entry, const short versions[4],
                         BOOL force);

// Opens a cache and reads (user flavour) or maps (kernel flavour) exactly size
// bytes whose first word is size; INVALID_HANDLE_VALUE and *buffer NULL on failure.
HANDLE VLOpenAndReadFile(const WCHAR* path, DWORD size, void** buffer);
void VLCloseReadFile(HANDLE handle, void* buffer);
