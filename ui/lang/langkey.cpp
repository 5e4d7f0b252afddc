/*
 * Reads single values from the language key, opening and closing it within each call so that no
 * handle is kept between reads. Builds lacking the registry header get versions that fail, so
 * callers need no condition of their own.
 */
#include "ui/lang/langkey.h"

#include <cstring>

#if __has_include("platform/registry/registry.h")
#include "platform/registry/registry.h"
#define VL_LANG_REGISTRY 1
#endif

#ifdef VL_LANG_REGISTRY

namespace {

// Opens the language key or a subkey of it for reading.
bool Open(const WCHAR* subkey, HKEY* key) {
  WCHAR path[1024];
  DWORD n = 0;
  for (const WCHAR* p = VL_LANG_KEY; *p && n < 1023; ++p) path[n++] = *p;
  if (subkey) {
    if (n < 1023) path[n++] = u'\\';
    for (const WCHAR* p = subkey; *p; ++p) {
      // Index 1023 is kept for the terminator; a cut path could name another key.
      if (n >= 1023) return false;  // a name too long for a key path
      path[n++] = *p;
    }
  }
  path[n] = 0;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key) == ERROR_SUCCESS;
}

}  // namespace

BOOL LangKeyReadDword(const WCHAR* subkey, const WCHAR* value, DWORD* out) {
  HKEY key;
  if (!Open(subkey, &key)) return FALSE;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  const bool ok = RegQueryValueExW(key, value, nullptr, &type, data, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return FALSE;
  DWORD v = 0;
  // Missing high bytes stay zero: the two bytes 34 12 give 0x1234. Data longer than four bytes has
  // already failed the query.
  std::memcpy(&v, data, size < 4 ? size : 4);
  *out = v;
  return TRUE;
}

BOOL LangKeyReadText(const WCHAR* value, WCHAR* out, DWORD bytes, DWORD* dataBytes) {
  if (!out || bytes < sizeof(WCHAR)) return FALSE;
  HKEY key;
  if (!Open(nullptr, &key)) return FALSE;
  DWORD size = bytes - sizeof(WCHAR);
  DWORD type = 0;
  // Stored text may lack a terminator, so the buffer is zeroed and its last WCHAR withheld from
  // the query.
  std::memset(out, 0, bytes);
  const bool ok = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(out),
                                   &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return FALSE;
  out[bytes / sizeof(WCHAR) - 1] = 0;
  *dataBytes = size;
  return TRUE;
}

#else

// Without a registry there is no language key.
BOOL LangKeyReadDword(const WCHAR*, const WCHAR*, DWORD*) {
  return FALSE;
}

BOOL LangKeyReadText(const WCHAR*, WCHAR*, DWORD, DWORD*) {
  return FALSE;
}

#endif
