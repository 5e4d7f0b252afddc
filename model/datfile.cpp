/*
 * Locates the driver's .DAT file from the registered module path and reads the names of the other
 * data files from it. VLSetModulePath has to run first, since calls with a NULL module depend on
 * the path it stores. From that path come the driver directory and the .DAT name;
 * VLGetDataFileName then looks up a key, and the named getters only choose its section and key.
 * The user flavour adds numbered items with a fallback to [General].
 */
#include "model/datfile.h"

#include "model/inifile.h"
#include "model/kmstring.h"

#ifndef VL_MODEL_KERNEL
#include "platform/files/files.h"
#include "platform/res/res.h"
#endif

namespace {

// Handle and path are set together by VLSetModulePath and describe one module.
HMODULE g_module = nullptr;
WCHAR g_modulePath[MAX_PATH + 1] = {};

// Appends src to dst (capacity size), always terminated.
void Append(WCHAR* dst, DWORD size, const WCHAR* src) {
  DWORD n = DWORD(lstrlenKm(dst));
  // Without room for one more character and the terminator, dst stays as it is.
  if (n + 1 >= size) return;
  CopyStringW(dst + n, src, size - n);
}

}  // namespace

void VLSetModulePath(HMODULE module, const WCHAR* path) {
  // Forgetting the path drops the handle too, so that module is afterwards treated like any other.
  g_module = path ? module : nullptr;
  CopyStringW(g_modulePath, path ? path : u"", MAX_PATH + 1);
}

BOOL VLGetModulePath(HMODULE module, WCHAR* out, DWORD size) {
  if (!out || size == 0) return FALSE;
  out[0] = 0;
  if (module && module != g_module) {
#ifdef VL_MODEL_KERNEL
    return FALSE;
#else
    // Another module: the system knows its file.
    DWORD n = GetModuleFileNameW(module, out, size);
    // A result equal to size means that the path was cut off; a partial path would name a wrong
    // file, so it is dropped.
    if (n == 0 || n >= size) {
      out[0] = 0;
      return FALSE;
    }
    return TRUE;
#endif
  }
  if (g_modulePath[0] == 0) return FALSE;
  CopyStringW(out, g_modulePath, size);
  return TRUE;
}

void VLGetDriverDirectory(WCHAR* out, DWORD size) {
  if (!out || size == 0) return;
  WCHAR path[MAX_PATH + 1];
  if (!VLGetModulePath(nullptr, path, MAX_PATH + 1)) {
#ifdef VL_MODEL_KERNEL
    CopyStringW(out, u"\\SystemRoot\\System32\\", size);
#else
    out[0] = 0;
    GetSystemDirectoryW(out, UINT(size));
    DWORD n = DWORD(lstrlenKm(out));
    // The system directory normally comes without a trailing backslash, but callers append a file
    // name directly. The test for 0 keeps out[n - 1] inside the buffer.
    if (n == 0 || out[n - 1] != u'\\') Append(out, size, u"\\");
#endif
    return;
  }
  // cut ends just behind the last separator, which keeps the trailing backslash. A path without
  // separators gives an empty directory.
  int cut = 0;
  for (int i = 0; path[i]; ++i) {
    if (path[i] == u'\\' || path[i] == u'/') cut = i + 1;
  }
  path[cut] = 0;
  CopyStringW(out, path, size);
}

BOOL VLGetDatFilePath(HMODULE module, WCHAR* out, DWORD size) {
  if (!out || size == 0) return FALSE;
  WCHAR path[MAX_PATH + 1];
  if (!VLGetModulePath(module, path, MAX_PATH + 1)) {
#ifdef VL_MODEL_KERNEL
    out[0] = 0;
    return FALSE;
#else
    // Without the module's own path the system directory stands in for it.
    VLGetDriverDirectory(path, MAX_PATH + 1);
#endif
  }
  int slash = -1;
  for (int i = 0; path[i]; ++i) {
    if (path[i] == u'\\' || path[i] == u'/') slash = i;
  }
  int end = slash + 1;
  // Takes up to four characters of the file name: C:\drv\ABCDEFGH.DLL becomes C:\drv\ABCD.DAT. A
  // dot counts like any other character, so the module's base name should have at least four.
  for (int k = 0; k < 4 && path[end]; ++k) ++end;
  path[end] = 0;
  CopyStringW(out, path, size);
  Append(out, size, u".DAT");
  return TRUE;
}

// The result counts the value alone. On 0, out can still hold the bare directory, so callers must
// test the result and not the buffer.
int VLGetDataFileName(const WCHAR* section, const WCHAR* key, WCHAR* out, BOOL withDirectory) {
  if (!out) return 0;
  out[0] = 0;
  WCHAR dat[MAX_PATH + 16];
  WCHAR value[VL_DATAVALUE_CHARS];
  value[0] = 0;
  int n = 0;
  if (section && VLGetDatFilePath(nullptr, dat, MAX_PATH + 16))
    n = int(VLReadIniString(section, key, u"", value, VL_DATAVALUE_CHARS, dat));
  if (withDirectory) VLGetDriverDirectory(out, MAX_PATH + 1);
  // A directory of 260 characters, a value of 519 and the terminator fill VL_DATAPATH_CHARS
  // exactly.
  Append(out, VL_DATAPATH_CHARS, value);
  return n;
}

int GetCommonIniFileName(WCHAR* out, BOOL withDirectory) {
  return VLGetDataFileName(u"Common", u"InitDataFile2", out, withDirectory);
}

int GetShimukeIniFileName(WCHAR* out, BOOL withDirectory) {
  return VLGetDataFileName(u"Common", u"InitDataFile3", out, withDirectory);
}

int GetModelIniFileName(const WCHAR* model, WCHAR* out, BOOL withDirectory) {
  return VLGetDataFileName(model, u"DefaultFile", out, withDirectory);
}

int GetModelIniFileName04(const WCHAR* model, WCHAR* out, BOOL withDirectory) {
  return VLGetDataFileName(model, u"CustomFile", out, withDirectory);
}

void GetInitDataFileVersion(const WCHAR* model, short versions[4]) {
  using Getter = int (*)(const WCHAR*, WCHAR*, BOOL);
  // Entries 2 and 3 of versions depend on the model; i - 2 picks their getter.
  static constexpr Getter kModelFiles[2] = {GetModelIniFileName, GetModelIniFileName04};
  WCHAR path[VL_DATAPATH_CHARS];
  for (int i = 0; i < 4; ++i) {
    int n = i == 0   ? GetCommonIniFileName(path, TRUE)
            : i == 1 ? GetShimukeIniFileName(path, TRUE)
                     : kModelFiles[i - 2](model, path, TRUE);
    // A file without a name is not opened and counts as version 0.
    versions[i] = n > 0 ? short(VLReadIniInt(u"VERSION", u"Ver", 0, path)) : 0;
  }
}

#ifndef VL_MODEL_KERNEL

int GetInitDataFile1Name(WCHAR* out, BOOL withDirectory) {
  return VLGetDataFileName(u"Common", u"InitDataFile1", out, withDirectory);
}

// The numbers have gaps, so the table is searched and not indexed. The returned key is a literal
// and stays valid.
const WCHAR* DatItemKey(UINT itemId) {
  struct Item {
    UINT id;
    const WCHAR* key;
  };
  static constexpr Item kItems[] = {
      {1, u"VersionINFFile"},
      {2, u"CommonVerInfDLL"},
      {11, u"StringResDLL"},
      {12, u"DialogResDLL"},
      {21, u"NetworkExtensionFile"},
      {22, u"JobAccountingFile"},
      {23, u"TDXLoadFile"},
      {24, u"TDXExeFile"},
      {25, u"TDXService"},
      {26, u"TDXDisplay"},
      {27, u"RegKey_TDX"},
      {31, u"ColorModuleCommonFile"},
      {32, u"ColorModuleUserModeFile"},
      {33, u"ColorModuleKernelModeFile"},
      {34, u"TDXModuleFile"},
      {35, u"TDXDataTableFile"},
      {36, u"JBIG_W9x"},
      {37, u"JBIG_NT4"},
      {38, u"JBIG_W2k"},
      {39, u"ColorModuleCacheFile"},
      {40, u"PrintProcessor_V0"},
      {41, u"PrintProcessor_V2"},
      {42, u"PrintProcessor_V3"},
      {47, u"SuperColorUserModeFile"},
      {48, u"SuperColorKernelModeFile"},
      {49, u"CCMFile"},
      {50, u"DataFolder"},
      {51, u"Help File"},
      {52, u"VLSPOOL.DLL"},
      {53, u"VLPRINT.INI"},
      {70, u"UserDefineInfo"},
      {71, u"UserDefPaperInfo"},
      {72, u"WatermarkInfo"},
      {73, u"WatermarkDir"},
      {74, u"MediatypeInfo"},
      {75, u"CustomPrinterInfo"},
      {90, u"UsermodeDriverName"},
      {101, u"OptionInf_Tray"},
      {110, u"OptionInf_Duplex"},
      {111, u"OptionInf_HD"},
      {112, u"OptionInf_Finisher"},
      {120, u"OptionInf_RAM"},
      {121, u"OptionInf_Flash"},
      {130, u"RegKey_Swatch"},
      {131, u"SwatchFile"},
  };
  for (const Item& item : kItems) {
    if (item.id == itemId) return item.key;
  }
  return nullptr;
}

int GetDATFileString(UINT itemId, HMODULE module, const WCHAR* section, WCHAR* out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  const WCHAR* key = DatItemKey(itemId);
  if (!key) return 0;
  WCHAR path[MAX_PATH + 1];
  // path itself is not used further. The call rejects an unknown module, for which
  // VLGetDatFilePath would turn to the system directory.
  if (!VLGetModulePath(module, path, MAX_PATH + 1)) return 0;
  WCHAR dat[MAX_PATH + 16];
  if (!VLGetDatFilePath(module, dat, MAX_PATH + 16)) return 0;
  const WCHAR* general = u"General";
  if (!section) section = general;
  int n = int(VLReadIniString(section, key, u"", out, DWORD(size), dat));
  // An empty value counts as absent. The comparison avoids reading [General] twice.
  if (n == 0 && lstrcmpiKm(section, general) != 0)
    n = int(VLReadIniString(general, key, u"", out, DWORD(size), dat));
  return n;
}

#endif
