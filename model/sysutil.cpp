/*
 * Answers two questions about the running Windows: its version word and the language of its
 * user-interface module. The language comes from walking the version resource of USER.EXE as
 * nested blocks, from the root to VarFileInfo to Translation, with each block checked against the
 * end of the one that holds it. The blocks found are only pointers into the loaded module, so the
 * values are copied out before it is freed.
 */
#ifndef VL_MODEL_KERNEL

#include "model/sysutil.h"

#include <cstring>

#include "model/kmstring.h"
#include "platform/files/files.h"
#include "platform/res/res.h"
#include "platform/win/version.h"

namespace {

// A block of a version resource: {length, value length, type, key, value, children}.
struct VersionBlock {
  const BYTE* start;
  WORD length;
  WORD valueLength;
  const WCHAR* key;
  const BYTE* value;
  const BYTE* children;
};

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16. Offsets count from the start of the
// resource.
DWORD Align4(DWORD offset) {
  return (offset + 3) & ~3u;
}

// Reads the block at offset of data (size bytes); FALSE when it does not fit.
bool ReadBlock(const BYTE* data, DWORD size, DWORD offset, VersionBlock* out) {
  if (offset + 6 > size) return false;
  WORD length, valueLength;
  std::memcpy(&length, data + offset, 2);
  std::memcpy(&valueLength, data + offset + 2, 2);
  // The minimum of 6 covers the three header words and also guarantees that the loop in FindChild
  // moves forward.
  if (length < 6 || offset + length > size) return false;
  DWORD keyStart = offset + 6;
  DWORD k = keyStart;
  while (k + 2 <= offset + length) {
    WCHAR c;
    std::memcpy(&c, data + k, 2);
    k += 2;
    if (c == 0) break;
  }
  DWORD valueStart = Align4(k);
  if (valueStart > offset + length) valueStart = offset + length;
  // A value that would run past its block is treated as empty, so test valueLength before reading
  // value.
  if (valueStart + valueLength > offset + length) valueLength = 0;
  out->start = data + offset;
  out->length = length;
  out->valueLength = valueLength;
  out->key = reinterpret_cast<const WCHAR*>(data + keyStart);
  out->value = data + valueStart;
  out->children = data + Align4(valueStart + valueLength);
  return true;
}

bool KeyIs(const VersionBlock& b, const char16_t* key) {
  const BYTE* p = reinterpret_cast<const BYTE*>(b.key);
  for (;; ++key, p += 2) {
    WCHAR c;
    std::memcpy(&c, p, 2);
    if (c != *key) return false;
    if (c == 0) return true;
  }
}

// Finds the child of parent with the key.
bool FindChild(const BYTE* data, const VersionBlock& parent, const char16_t* key,
               VersionBlock* out) {
  DWORD end = DWORD(parent.start - data) + parent.length;
  DWORD offset = DWORD(parent.children - data);
  while (offset < end) {
    VersionBlock child;
    if (!ReadBlock(data, end, offset, &child)) return false;
    if (KeyIs(child, key)) {
      *out = child;
      return true;
    }
    offset = Align4(offset + child.length);
  }
  return false;
}

}  // namespace

WORD GetWindowsVersion() {
  WORD v = WORD(GetVersion() & 0xFFFF);
  const int major = v & 0xFF, minor = v >> 8;
  if (major == 3 && minor >= 10 && minor <= 94) {
    WCHAR path[MAX_PATH + 16];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // For a buffer that is too small the call returns the size needed, so the upper bound rejects
    // that case too. The 16 spare characters then hold the appended file name.
    if (n > 0 && n < MAX_PATH) {
      CopyStringW(path + n, u"\\SPOOL32.EXE", 16);
      if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return 0x5F03;
    }
  }
  return v;
}

BOOL GetUserExeLanguage(WORD* language, WORD* codePage) {
  WCHAR path[MAX_PATH + 16];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return FALSE;
  CopyStringW(path + n, u"\\USER.EXE", 16);
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return FALSE;
  BOOL ok = FALSE;
  HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
  HGLOBAL h = res ? LoadResource(module, res) : nullptr;
  const BYTE* data = h ? static_cast<const BYTE*>(LockResource(h)) : nullptr;
  DWORD size = res ? SizeofResource(module, res) : 0;
  VersionBlock root, var, translation;
  if (data && ReadBlock(data, size, 0, &root) && FindChild(data, root, u"VarFileInfo", &var) &&
      FindChild(data, var, u"Translation", &translation) && translation.valueLength >= 4) {
    // The first pair is the language word followed by the code page word, hence the test for 4
    // bytes. On failure neither output is written.
    std::memcpy(language, translation.value, 2);
    std::memcpy(codePage, translation.value + 2, 2);
    ok = TRUE;
  }
  FreeLibrary(module);
  return ok;
}

#endif
