// The registry: keys and values on disk under the machine root
// (registry/HKLM, registry/HKCU). Each key is a folder holding its name and
// its values; key and value names compare without regard to case. Subkeys enumerate in name order,
// values in the order first set. Changes are written through a temporary file and a rename under an
// exclusive flock of the registry folder, so concurrent writers in several processes lose nothing.
#pragma once

#include "platform/win/types.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(ULONG_PTR(0x80000000));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(ULONG_PTR(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(ULONG_PTR(0x80000002));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(ULONG_PTR(0x80000003));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
// A key whose values cannot be read from disk (a damaged key folder).
inline constexpr DWORD ERROR_CANTREAD = 1012;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key-name component and value name, in characters.
inline constexpr DWORD MAX_KEY_NAME = 255;
inline constexpr DWORD MAX_VALUE_NAME = 16383;

// Every call returns ERROR_SUCCESS or an error code. A missing key or value
// is ERROR_FILE_NOT_FOUND; a name over the limits ERROR_INVALID_PARAMETER; a
// key deleted while open ERROR_KEY_DELETED.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result);
// Creates the missing keys of the path.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM sam, void* security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// Size first: with data NULL, or *cbData too small (ERROR_MORE_DATA), *cbData
// receives the size. Data come back as they were set (no NUL added).
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD cbData);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD cbData);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// A key that has subkeys is not deleted (ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// *cchName: the buffer's characters with the terminator on entry, the name's
// without it on return; a short name buffer gives ERROR_MORE_DATA.
// ERROR_NO_MORE_ITEMS past the last entry.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved,
                      LPWSTR keyClass, LPDWORD cchClass, FILETIME* lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName,
                      LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD cchClass, LPDWORD reserved,
                         LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                         LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                         FILETIME* lastWriteTime);
