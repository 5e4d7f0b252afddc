/*
 * Forwards INI reads unchanged to the reader chosen at build time, so that the parsing code needs
 * no knowledge of the flavour.
 */
#include "model/inifile.h"

#ifdef VL_MODEL_KERNEL
#include "model/kmini.h"
#else
#include "platform/profile/profile.h"
#endif

// The result, including the handling of a missing key or a short buffer, is that of the reader
// called.
DWORD VLReadIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                      WCHAR* buffer, DWORD count, const WCHAR* fileName) {
#ifdef VL_MODEL_KERNEL
  return GetPrivateProfileStringKm(section, key, defaultValue, buffer, count, fileName);
#else
  return GetPrivateProfileStringW(section, key, defaultValue, buffer, count, fileName);
#endif
}

UINT VLReadIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* fileName) {
#ifdef VL_MODEL_KERNEL
  return GetPrivateProfileIntKm(section, key, defaultValue, fileName);
#else
  return GetPrivateProfileIntW(section, key, defaultValue, fileName);
#endif
}
