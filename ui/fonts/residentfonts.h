// The resident-font table of a model whose printer has built-in fonts: read
// from resource 1 of type 272 in the printer driver's data file, records of
// code page 932 dropped unless the system uses that code page, each record
// linked to the model's default substitution row.
//
// Resource layout (little-endian): u32 record count n, u32 size s of the
// rest (the resource is exactly s + 8 bytes), then n records of 52 bytes
// followed by the NUL-terminated wide font names. A record's first word is
// the offset of its name from the start of the records.
#pragma once

#include <vector>

#include "model/records.h"
#include "platform/win/types.h"

inline constexpr WORD VL_RT_RESIDENTFONT = 272;
inline constexpr DWORD VL_RESFONT_RECORD = 52;

// Record fields (offsets inside a record).
inline constexpr DWORD VL_RESFONT_NAME = 0;
inline constexpr DWORD VL_RESFONT_KIND = 6;
inline constexpr DWORD VL_RESFONT_CODEPAGE = 10;
inline constexpr DWORD VL_RESFONT_FLAGS = 16;
inline constexpr DWORD VL_RESFONT_SUBST = 20;

struct ResidentFontTable {
  DWORD count;
  BYTE* records;  // the resource's s bytes, the kept records moved to the front
  // Per kept record: its name inside the records block, and the model's
  // substitution row for it (NULL when none). The records' own 32-bit slots
  // keep the name offset and 0.
  std::vector<const WCHAR*> names;
  std::vector<const SUBSTINFO*> substitutes;
};

// The data-file name of the printer's driver; empty when it cannot be read.
void GetDriverDataFile(HANDLE printer, WCHAR* name, DWORD chars);
// NULL when the data file does not load or its resource is missing, short,
// of the wrong size or inconsistent (a count the size cannot hold, a name
// outside the names area or without its terminator).
ResidentFontTable* LoadResidentFonts(HANDLE printer, const UDDETAILTBL* model);
void FreeResidentFonts(ResidentFontTable* table);
DWORD GetResidentFontCount(const ResidentFontTable* table);
BYTE* GetResidentFonts(const ResidentFontTable* table);
// The resource's data and size; NULL when it is not there.
const void* LockResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size);
