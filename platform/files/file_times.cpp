#include "platform/files/file_times.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/files/files.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochGap = 11644473600ull;

FILETIME fromTimespec(const timespec& t) {
  const uint64_t v = (uint64_t(t.tv_sec) + kEpochGap) * 10000000ull + uint64_t(t.tv_nsec) / 100;
  return {DWORD(v), DWORD(v >> 32)};
}

}  // namespace

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (level != GetFileExInfoStandard || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string host = files::HostPath(fileName);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) {
    SetLastError(host.empty() ? ERROR_INVALID_NAME : files::ErrorFromErrno(errno));
    return FALSE;
  }
  WIN32_FILE_ATTRIBUTE_DATA d{};
  d.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  if (!(st.st_mode & S_IWUSR)) d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  d.ftCreationTime = fromTimespec(st.st_ctim);
  d.ftLastAccessTime = fromTimespec(st.st_atim);
  d.ftLastWriteTime = fromTimespec(st.st_mtim);
  d.nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
  d.nFileSizeLow = DWORD(st.st_size);
  std::memcpy(info, &d, sizeof d);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const uint64_t x = uint64_t(a->dwHighDateTime) << 32 | a->dwLowDateTime;
  const uint64_t y = uint64_t(b->dwHighDateTime) << 32 | b->dwLowDateTime;
  return x < y ? -1 : x > y ? 1 : 0;
}
