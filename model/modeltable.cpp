/*
 * Keeps one process-wide table with an entry per printer model and fills it, together with the
 * common tables, from fixed-size cache images. GetBinaryFileDataEx drives the work: under the lock
 * it makes the table, finds or adds the entry, and refreshes the common tables before the entry,
 * because checking an entry uses the row count that the common load sets. Each cache reader takes
 * or rejects the image that VLOpenAndReadFile gives it. After a rejection the user build makes the
 * tables again and writes a new cache, while the kernel build reports failure. Pointers handed out
 * by the lookups point into the table and end with FreeModelTable.
 */
#include "model/modeltable.h"

#include <cstddef>
#include <cstring>
#include <mutex>

#include "model/commontables.h"
#include "model/datfile.h"
#include "model/kmstring.h"
#include "model/modelfiles.h"
#include "model/textnum.h"
#include "platform/eng/eng.h"

#ifndef VL_MODEL_KERNEL
#include <cstdlib>

#include "model/cachewriter.h"
#include "platform/files/files.h"
#endif

namespace {

struct ModelTable {
  // Slots 0 to header.count - 1 hold allocated entries; the loops over the table rely on this and
  // test no pointer.
  UDTBLHEADER header;
  UDDETAILTBL* entries[VL_MAX_MODELS];
};

ModelTable* g_table = nullptr;
// Two DCs on two threads fill and refresh the table at once; the one
// process-wide table is made, filled and freed under this lock.
std::recursive_mutex g_tableLock;

#ifdef VL_MODEL_KERNEL
constexpr ULONG kTag = PoolTag("Dada");
// Both builds hand out zeroed memory, and the table depends on it: a new table starts with count 0
// and commonLoaded 0, a new entry with valid 0 and an empty name.
void* Alloc(size_t bytes) {
  return EngAllocMem(FL_ZERO_MEMORY, ULONG(bytes), kTag);
}
void Free(void* p) {
  if (p) EngFreeMem(p);
}
#else
void* Alloc(size_t bytes) {
  return std::calloc(1, bytes);
}
void Free(void* p) {
  std::free(p);
}
#endif

// Compares the first n words. The signed side is cast to WORD, so a stored 0xFFFF equals -1
// instead of being compared as 65535 against -1. Callers pass 2 for the common files alone and 4
// for all of them.
bool SameVersions(const WORD* a, const short* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != WORD(b[i])) return false;
  }
  return true;
}

// Rows in use: the paper table is filled from row 0 without gaps.
int CountPaperRows() {
  // The bound is tested before the row is read, so a table without a zero ID gives VL_MAX_PAPERS.
  int n = 0;
  while (n < VL_MAX_PAPERS && Paperinfo[n].paperId != 0) ++n;
  return n;
}

// The offsets are used without a check, so the image must be a full common cache of
// VL_COMMON_CACHE_SIZE bytes.
void CopyCommonFromCache(const BYTE* cache) {
  std::memcpy(Paperinfo, cache + VL_CACHE_PAPER_OFFSET, sizeof Paperinfo);
  // Block i of the cache belongs to table GrayCacheOrder[i] - 1, as the order list counts the
  // tables from 1.
  for (int i = 0; i < VL_GRAY_TABLES; ++i)
    std::memcpy(GrayTables[GrayCacheOrder[i] - 1], cache + VL_CACHE_GRAY_OFFSET + i * VL_GRAY_BYTES,
                VL_GRAY_BYTES);
  // Counted after the copy, since the count is read from the rows just brought in.
  PaperinfoRows = CountPaperRows();
}

// Builds "<system directory>\<base name of file>.cah".
BOOL CacheNameOf(const WCHAR* dataFile, WCHAR* path) {
  if (!path) return FALSE;
  // Emptied first, so that the early failures leave an empty string behind.
  path[0] = 0;
  if (!dataFile || !dataFile[0]) return FALSE;
  // For "C:\dir\abc.dat" start ends on the "a" and len becomes 3, which gives "abc.cah". The base
  // name stops at its first dot, so "a.b.dat" gives "a.cah".
  int start = 0;
  for (int i = 0; dataFile[i]; ++i) {
    if (dataFile[i] == u'\\') start = i + 1;
  }
  int len = 0;
  while (dataFile[start + len] && dataFile[start + len] != u'.') ++len;
  if (len == 0 || len >= 256) return FALSE;
#ifdef VL_MODEL_KERNEL
  CopyStringW(path, u"\\SystemRoot\\System32\\", VL_CACHEPATH_CHARS);
#else
  // A buffer that is too small makes the call return the size it needs, which is why a result of
  // MAX_PATH or more counts as failure.
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return FALSE;
  if (path[n - 1] != u'\\') {
    path[n++] = u'\\';
    path[n] = 0;
  }
#endif
  int n2 = lstrlenKm(path);
  for (int i = 0; i < len; ++i) path[n2 + i] = dataFile[start + i];
  // The loop above wrote over the ending zero of the path; this copy ends the string again, 5
  // being the four characters and the zero.
  CopyStringW(path + n2 + len, u".cah", 5);
  return TRUE;
}

// Walks the slots in order and returns the first match on the chosen name. An empty name marks a
// slot without a model and is passed over.
UDDETAILTBL* FindEntry(const WCHAR* model, bool byUiName) {
  if (!g_table || !model || !model[0]) return nullptr;
  for (int i = 0; i < g_table->header.count; ++i) {
    UDDETAILTBL* e = g_table->entries[i];
    const WCHAR* name = byUiName ? e->ui.modelName : e->info.modelName;
    if (name[0] && VLlstrcmpi(name, model) == 0) return e;
  }
  return nullptr;
}

// A fresh entry: one that never held a model is taken again before the table grows.
UDDETAILTBL* NewEntry() {
  for (int i = 0; i < g_table->header.count; ++i) {
    UDDETAILTBL* e = g_table->entries[i];
    if (!e->valid && e->info.modelName[0] == 0) return e;
  }
  if (g_table->header.count >= VL_MAX_MODELS) return nullptr;
  auto* e = static_cast<UDDETAILTBL*>(Alloc(sizeof(UDDETAILTBL)));
  if (!e) return nullptr;
  // The count rises only after the allocation succeeded, so a failure leaves no empty slot inside
  // the counted range.
  g_table->entries[g_table->header.count++] = e;
  return e;
}

}  // namespace

// Good for testing equality, not for sorting: "AB" and "ABC" give -1 in either order. A null
// pointer also gives -1, even against another null.
int VLlstrcmpi(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return -1;
  auto up = [](WCHAR c) { return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c; };
  for (;; ++a, ++b) {
    if (*a == 0 && *b == 0) return 0;
    if (*a == 0 || *b == 0) return -1;
    if (up(*a) != up(*b)) return int(up(*a)) - int(up(*b));
  }
}

BOOL CommonCacheNameMake(WCHAR* path) {
  WCHAR file[VL_DATAPATH_CHARS];
  VLGetDataFileName(u"Common", u"InitDataFile1", file, FALSE);
  return CacheNameOf(file, path);
}

BOOL ModelCacheNameMake(const WCHAR* model, WCHAR* path) {
  WCHAR file[VL_DATAPATH_CHARS];
  GetModelIniFileName(model, file, FALSE);
  return CacheNameOf(file, path);
}

UDDETAILTBL* GetUDDetailTBL(const WCHAR* model) {
  return FindEntry(model, false);
}

// Searches by the name in the UI defaults, so it can miss an entry that GetUDDetailTBL finds for
// the same text when the entry's two names differ.
UIDEFAULT* GetUIDefauleTBL(const WCHAR* model) {
  UDDETAILTBL* e = FindEntry(model, true);
  return e ? &e->ui : nullptr;
}

const FREESIZEINFO* GetFreePaperInfo(const PRINFO* info) {
  if (!info) return nullptr;
  const UDDETAILTBL* e = GetUDDetailTBL(info->modelName);
  if (!e) return nullptr;
  const bool finisher =
      (info->flags & PI_A3PRINTER) && (info->wFinisherType & VL_FINISHER_INSTALLED);
  return &e->freeSize[finisher ? VL_FREESIZE_FINISHER_PORT : VL_FREESIZE_FREE_PORT];
}

const UDTBLHEADER* GetModelTableHeader() {
  return g_table ? &g_table->header : nullptr;
}

// Entries are freed before the table that holds their pointers, and g_table goes back to null so
// that a later load allocates again.
void FreeModelTable() {
  std::lock_guard hold(g_tableLock);
  if (!g_table) return;
  for (int i = 0; i < g_table->header.count; ++i) Free(g_table->entries[i]);
  Free(g_table);
  g_table = nullptr;
}

HANDLE VLOpenAndReadFile(const WCHAR* path, DWORD size, void** buffer) {
  *buffer = nullptr;
  // Fewer than 4 bytes could not hold the leading size word.
  if (!path || !path[0] || size < 4) return INVALID_HANDLE_VALUE;
#ifdef VL_MODEL_KERNEL
  HANDLE module = EngLoadModule(const_cast<WCHAR*>(path));
  if (!module) return INVALID_HANDLE_VALUE;
  ULONG mapped = 0;
  void* data = EngMapModule(module, &mapped);
  DWORD first = 0;
  // The first word is read only when the mapped size matches, so a null or short mapping is never
  // touched.
  if (data && mapped == size) std::memcpy(&first, data, 4);
  if (!data || mapped != size || first != size) {
    EngFreeModule(module);
    return INVALID_HANDLE_VALUE;
  }
  *buffer = data;
  return module;
#else
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  void* data = std::calloc(1, size);
  DWORD read = 0;
  DWORD first = 0;
  // The chain stops at the first failure: a file of another length is not read at all, and a short
  // read is a failure too.
  bool ok = data && GetFileSize(h, nullptr) == size && ReadFile(h, data, size, &read, nullptr) &&
            read == size;
  if (ok) std::memcpy(&first, data, 4);
  if (!ok || first != size) {
    std::free(data);
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  *buffer = data;
  return h;
#endif
}

// In the kernel build the buffer is a view of the module and goes with it; in the user build it is
// a separate heap block and is freed even when the handle is invalid.
void VLCloseReadFile(HANDLE handle, void* buffer) {
#ifdef VL_MODEL_KERNEL
  (void)buffer;
  if (handle && handle != INVALID_HANDLE_VALUE) EngFreeModule(handle);
#else
  std::free(buffer);
  if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
#endif
}

// Writes to g_table without testing it, so the table must exist; GetBinaryFileDataEx makes it
// first and holds the lock during the call.
BOOL InputCommonCacheFile(const short versions[4], BOOL force) {
  WCHAR path[VL_CACHEPATH_CHARS];
  void* buffer = nullptr;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (!force && CommonCacheNameMake(path))
    h = VLOpenAndReadFile(path, VL_COMMON_CACHE_SIZE, &buffer);
  if (h != INVALID_HANDLE_VALUE) {
    const BYTE* cache = static_cast<const BYTE*>(buffer);
    WORD cached[2];
    std::memcpy(cached, cache + 4, 4);
#ifdef VL_MODEL_KERNEL
    const bool current = true;  // the kernel takes what the interface DLL wrote
#else
    const bool current = SameVersions(cached, versions, 2);
#endif
    if (current) {
      CopyCommonFromCache(cache);
      g_table->header.commonVersions[0] = cached[0];
      g_table->header.commonVersions[1] = cached[1];
      g_table->header.commonLoaded = 1;
      VLCloseReadFile(h, buffer);
      return TRUE;
    }
    // Closed before the rebuild below: the handle shares the file for reading only, so the cache
    // could not be replaced while it is open.
    VLCloseReadFile(h, buffer);
  }
#ifdef VL_MODEL_KERNEL
  (void)versions;
  g_table->header.commonLoaded = 0;
  return FALSE;
#else
  g_table->header.commonVersions[0] = WORD(versions[0]);
  g_table->header.commonVersions[1] = WORD(versions[1]);
  if (!MakeCommonTable()) {
    // Tables without their gray tables are never cached or taken as loaded.
    g_table->header.commonLoaded = 0;
    return FALSE;
  }
  OutputCommonCacheFile();
  g_table->header.commonLoaded = 1;
  return TRUE;
#endif
}

BOOL InputModelCacheFile(const WCHAR* model, UDDETAILTBL* entry, const short versions[4],
                         BOOL force) {
  WCHAR path[VL_CACHEPATH_CHARS];
  void* buffer = nullptr;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (!force && ModelCacheNameMake(model, path))
    h = VLOpenAndReadFile(path, VL_MODEL_CACHE_SIZE, &buffer);
  if (h != INVALID_HANDLE_VALUE) {
    // Checked in place, then copied whole: no second image of the entry.
    const BYTE* body = static_cast<const BYTE*>(buffer) + 4;
    WCHAR infoName[65], uiName[64];
    WORD cachedVersions[4];
    // The image is the size word followed by a raw UDDETAILTBL, so any change to that structure
    // also changes the cache layout.
    std::memcpy(infoName, body + offsetof(UDDETAILTBL, info.modelName), sizeof infoName);
    std::memcpy(uiName, body + offsetof(UDDETAILTBL, ui.modelName), sizeof uiName);
    std::memcpy(cachedVersions, body + offsetof(UDDETAILTBL, versions), sizeof cachedVersions);
    // These characters came from a file and may lack an ending zero; without the forced one
    // VLlstrcmpi could run past the arrays.
    infoName[64] = 0;
    uiName[63] = 0;
#ifdef VL_MODEL_KERNEL
    (void)versions;
    (void)cachedVersions;
    (void)uiName;
    // A cache shared by two models may hold the other one: then it is not ours.
    const bool current = VLlstrcmpi(infoName, model) == 0;
    // Clearing leaves valid 0 and an empty name, which lets NewEntry hand out this slot again.
    if (!current) std::memset(entry, 0, sizeof *entry);
#else
    (void)infoName;
    const bool current =
        SameVersions(cachedVersions, versions, 4) && VLlstrcmpi(uiName, model) == 0;
#endif
    if (current) std::memcpy(entry, body, sizeof *entry);
    VLCloseReadFile(h, buffer);
    if (current) {
      // Set after the copy, because the image's own valid field has just come over with the rest.
      entry->valid = 1;
      // PaperinfoRows belongs to the common tables, so these must be loaded before any model
      // entry.
      ValidatePrinterInfo(&entry->info, PaperinfoRows, entry->mediaCount);
      return TRUE;
    }
#ifdef VL_MODEL_KERNEL
    return FALSE;
#endif
  }
#ifdef VL_MODEL_KERNEL
  entry->valid = 0;
  return FALSE;
#else
  // Stored before the output call, so that the entry it receives already carries the versions that
  // a later load compares.
  for (int i = 0; i < 4; ++i) entry->versions[i] = WORD(versions[i]);
  entry->reserved12[0] = entry->reserved12[1] = 0;
  MakeModelTable(model, entry);
  entry->valid = 1;
  OutputModelCacheFile(model, entry);
  return TRUE;
#endif
}

// The result tells about the stamp, not about success: an empty model name, a failed allocation or
// a full table also gives FALSE, and the stamp then stays as it was.
BOOL GetBinaryFileDataEx(const WCHAR* model, short* stamp, BOOL force) {
  if (!model || !model[0]) return FALSE;
  std::lock_guard hold(g_tableLock);
  UDDETAILTBL* entry = nullptr;
  BOOL m = force;
  if (!g_table) {
    g_table = static_cast<ModelTable*>(Alloc(sizeof(ModelTable)));
    if (!g_table) return FALSE;
  }
  entry = GetUDDetailTBL(model);
  if (entry) {
#ifndef VL_MODEL_KERNEL
    // The entry was found by info.modelName. A different UI name means that it was filled for
    // another model, so m makes the entry skip its cache; the common tables still go by force
    // alone.
    if (VLlstrcmpi(entry->ui.modelName, model) != 0) m = TRUE;
#endif
  } else {
    entry = NewEntry();
    if (!entry) return FALSE;
  }

  short versions[4];
  GetInitDataFileVersion(model, versions);
  // The two common versions are compared with the entry's words, not the header's. A new entry
  // holds zeros, so adding a model reads the common tables again unless both versions are 0.
  if (!g_table->header.commonLoaded || !SameVersions(entry->versions, versions, 2) || force)
    InputCommonCacheFile(versions, force);
  // The entry depends on every data file, the common ones included.
  if (!entry->valid || !SameVersions(entry->versions, versions, 4) || m)
    InputModelCacheFile(model, entry, versions, m);

  if (!stamp) return FALSE;
  // Compared before the loop overwrites the stamp. With entry words 3, 1, 2, 5 and a stamp of 3,
  // 1, 2, 4 the result is TRUE and the stamp becomes 3, 1, 2, 5; the same call again gives FALSE.
  BOOL differ = !SameVersions(entry->versions, stamp, 4);
  for (int i = 0; i < 4; ++i) stamp[i] = short(entry->versions[i]);
  stamp[4] = stamp[5] = 0;
  return differ;
}

BOOL GetBinaryFileData(const WCHAR* model, short* stamp) {
  return GetBinaryFileDataEx(model, stamp, FALSE);
}
