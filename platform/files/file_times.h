// A file's attributes and times by path, and the comparison of file times.
#pragma once

#include "platform/win/types.h"

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

// Times in 100-nanosecond steps since 1601-01-01 UTC; the host has no
// creation time, so the last status change stands in for it.
BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
