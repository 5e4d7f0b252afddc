#include "platform/win/version.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

struct Version {
  DWORD major = 4, minor = 0, build = 1381, platform = VER_PLATFORM_WIN32_NT;
};
// A process started for another system (a program run by a test) names it in
// VL_SYSTEM_VERSION: "win9x" is Windows 98 (4.10, build 1998); anything else NT 4.0.
Version initial() {
  const char* v = std::getenv("VL_SYSTEM_VERSION");
  if (v && std::strcmp(v, "win9x") == 0) return Version{4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS};
  return Version{};
}
Version g_version = initial();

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
