#include "platform/win/version.h"

#include <atomic>

namespace {

struct Version {
  DWORD major = 4, minor = 0, build = 1381, platform = VER_PLATFORM_WIN32_NT;
};
Version g_version;

}  // namespace

DWORD GetVersion() {
  DWORD v =
      (g_version.major & 0xFF) | (g_version.minor & 0xFF) << 8 | (g_version.build & 0x7FFF) << 16;
  if (g_version.platform != VER_PLATFORM_WIN32_NT) v |= 0x80000000u;
  return v;
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwMajorVersion = g_version.major;
  info->dwMinorVersion = g_version.minor;
  info->dwBuildNumber = g_version.build;
  info->dwPlatformId = g_version.platform;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

namespace win {
void SetSystemVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId) {
  g_version = Version{major, minor, build, platformId};
}
}  // namespace win
