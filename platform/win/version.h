// The version of the running system, as the driver set asks for it, with a
// test control to stand in for another version.
#pragma once

#include "platform/win/types.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

// Low word: major version in the low byte, minor in the high byte; high word:
// build number, bit 31 set on platforms other than NT.
DWORD GetVersion();
// FALSE with ERROR_INVALID_PARAMETER when dwOSVersionInfoSize is not the record's size.
BOOL GetVersionExW(OSVERSIONINFOW* info);

namespace win {
// The reported version; the stand-in starts as Windows NT 4.0 build 1381, or as
// Windows 98 when the environment's VL_SYSTEM_VERSION is "win9x".
void SetSystemVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId);
}  // namespace win
