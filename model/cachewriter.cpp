// The user flavour's table builder and cache writer: the common tables and a
// model's entry rebuilt from the data files, and the caches written from them.
#ifndef VL_MODEL_KERNEL

#include "model/cachewriter.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "model/commontables.h"
#include "model/datfile.h"
#include "model/kmstring.h"
#include "model/modelfiles.h"
#include "model/modeltable.h"
#include "model/textnum.h"
#include "model/uidefault.h"
#include "model/userpaper.h"
#include "platform/files/files.h"

namespace {

// Writes a whole cache file through a temporary file and a rename, so a
// reader never sees half of one.
void WriteCache(const WCHAR* path, const void* data, DWORD size) {
  // The process id keeps two processes writing the same cache off each other's temporary file; the
  // 24 extra characters leave room for the dot, the digits and the terminator.
  WCHAR temp[VL_CACHEPATH_CHARS + 24];
  CopyStringW(temp, path, VL_CACHEPATH_CHARS);
  int n = lstrlenKm(temp);
  CopyStringW(temp + n, u".", 2);
  IntToStringW(int(::getpid()), temp + n + 1);
  HANDLE h = CreateFileW(temp, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  BOOL ok = WriteFile(h, data, size, &written, nullptr) && written == size;
  CloseHandle(h);
  // A short write or a failed rename removes the temporary file and leaves the cache at path as it
  // was.
  if (!ok || !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING)) DeleteFileW(temp);
}

}  // namespace

void OutputCommonCacheFile() {
  WCHAR path[VL_CACHEPATH_CHARS];
  const UDTBLHEADER* header = GetModelTableHeader();
  if (!header || !CommonCacheNameMake(path)) return;
  auto* cache = static_cast<BYTE*>(std::calloc(1, VL_COMMON_CACHE_SIZE));
  if (!cache) return;
  // The file opens with its own total size, then the common versions; calloc leaves every byte not
  // filled below at zero.
  DWORD size = VL_COMMON_CACHE_SIZE;
  std::memcpy(cache, &size, 4);
  std::memcpy(cache + 4, header->commonVersions, 4);
  std::memcpy(cache + VL_CACHE_PAPER_OFFSET, Paperinfo, sizeof Paperinfo);
  // GrayCacheOrder counts tables from 1: an entry of 3 at position 0 puts GrayTables[2] first in
  // the gray area.
  for (int i = 0; i < VL_GRAY_TABLES; ++i)
    std::memcpy(cache + VL_CACHE_GRAY_OFFSET + i * VL_GRAY_BYTES, GrayTables[GrayCacheOrder[i] - 1],
                VL_GRAY_BYTES);
  WriteCache(path, cache, VL_COMMON_CACHE_SIZE);
  std::free(cache);
}

void OutputModelCacheFile(const WCHAR* model, const UDDETAILTBL* entry) {
  WCHAR path[VL_CACHEPATH_CHARS];
  if (!ModelCacheNameMake(model, path)) return;
  auto* cache = static_cast<BYTE*>(std::calloc(1, VL_MODEL_CACHE_SIZE));
  if (!cache) return;
  DWORD size = VL_MODEL_CACHE_SIZE;
  std::memcpy(cache, &size, 4);
  // The entry is stored byte for byte, so changing UDDETAILTBL changes the layout of the file as
  // well.
  std::memcpy(cache + 4, entry, sizeof *entry);
  WriteCache(path, cache, VL_MODEL_CACHE_SIZE);
  std::free(cache);
}

// The result speaks for the gray tables alone, whose loading stops at the first failure; papers
// are set up either way, with no rows when their file is not found.
BOOL MakeCommonTable() {
  WCHAR file1[VL_DATAPATH_CHARS];
  WCHAR file2[VL_DATAPATH_CHARS];
  BOOL ok = GetInitDataFile1Name(file1, TRUE) > 0;
  for (WORD k = 1; ok && k <= VL_GRAY_TABLES; ++k)
    ok = LoadGrayTable(GrayTables[k - 1], VL_GRAY_BYTES, k, file1);
  PAPERINFO rows[VL_MAX_PAPERS] = {};
  int n = GetCommonIniFileName(file2, TRUE) > 0 ? ReadAllPaper(rows, file2) : 0;
  // The zeroed local array replaces the whole table, so rows of an earlier load cannot linger;
  // merging has to come after this.
  std::memcpy(Paperinfo, rows, sizeof Paperinfo);
  PaperinfoRows = n;
  MergeUserDefPaper();
  // A list read before the shipped papers arrived (the first run on a new
  // machine) takes them now.
  RefreshUDPInfo();
  return ok;
}

// Checks the entry against PaperinfoRows, so the common table must be built first. Returns the
// number of media types.
int MakeModelTable(const WCHAR* model, UDDETAILTBL* entry) {
  WCHAR d[VL_DATAPATH_CHARS];
  WCHAR c[VL_DATAPATH_CHARS];
  if (GetModelIniFileName(model, d, TRUE) == 0) d[0] = 0;
  if (GetModelIniFileName04(model, c, TRUE) == 0) c[0] = 0;
  // The caller's versions are set aside because the clearing below would wipe them with the rest
  // of the entry.
  const WORD versions[4] = {entry->versions[0], entry->versions[1], entry->versions[2],
                            entry->versions[3]};
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->versions, versions, sizeof versions);

  ReadPrinterInfo(&entry->info, model, d, c);
  // The media count is not known yet, so the list's maximum stands in; the second check, after the
  // media types are read, uses the real count.
  ValidatePrinterInfo(&entry->info, PaperinfoRows, VL_MAX_LIST);
  ReadUIDefault(entry, model, d, &UIDefaultDummy(), FALSE);
  ReadUIDefault(entry, model, c, &entry->ui, TRUE);
  ReadSubstTable(entry, d);
  ReadUserFreeSize(entry, d, c);
  ReadPaperSourceType(entry, d, c);
  entry->mediaCount = WORD(ReadAllMediatype(entry, d, c));
  ValidatePrinterInfo(&entry->info, PaperinfoRows, entry->mediaCount);
  return entry->mediaCount;
}

#endif
