#include "platform/files/disk_space.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/files/files.h"
#include "platform/win/types.h"

namespace {

std::atomic<bool> g_fixed{false};
std::atomic<ULONGLONG> g_fixedBytes{0};

bool Measure(LPCWSTR directory, ULONGLONG* available, ULONGLONG* total, ULONGLONG* free) {
  const std::u16string dir =
      directory && directory[0] ? std::u16string(directory) : files::SystemDirectory();
  const std::string host = files::HostPath(dir);
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  struct statvfs s {};
  if (statvfs(host.c_str(), &s) != 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return false;
  }
  const ULONGLONG unit = s.f_frsize ? s.f_frsize : s.f_bsize;
  *available = ULONGLONG(s.f_bavail) * unit;
  *total = ULONGLONG(s.f_blocks) * unit;
  *free = ULONGLONG(s.f_bfree) * unit;
  if (g_fixed) *available = *free = g_fixedBytes.load();
  *total = std::max(*total, *free);
  return true;
}

}  // namespace

BOOL GetDiskFreeSpaceExW(LPCWSTR directory, ULONGLONG* freeToCaller, ULONGLONG* total,
                         ULONGLONG* totalFree) {
  ULONGLONG a = 0, t = 0, f = 0;
  if (!Measure(directory, &a, &t, &f)) return FALSE;
  if (freeToCaller) *freeToCaller = a;
  if (total) *total = t;
  if (totalFree) *totalFree = f;
  return TRUE;
}

BOOL GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD freeClusters, LPDWORD totalClusters) {
  ULONGLONG a = 0, t = 0, f = 0;
  if (!Measure(root, &a, &t, &f)) return FALSE;
  constexpr ULONGLONG kCluster = 4096;
  if (sectorsPerCluster) *sectorsPerCluster = 8;
  if (bytesPerSector) *bytesPerSector = 512;
  if (freeClusters) *freeClusters = DWORD(std::min<ULONGLONG>(a / kCluster, 0xFFFFFFFF));
  if (totalClusters) *totalClusters = DWORD(std::min<ULONGLONG>(t / kCluster, 0xFFFFFFFF));
  return TRUE;
}

namespace files {
void SetFreeDiskBytesForTests(std::optional<ULONGLONG> bytes) {
  g_fixedBytes = bytes.value_or(0);
  g_fixed = bytes.has_value();
}
}  // namespace files
