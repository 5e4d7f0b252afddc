// Free space of the drive that holds a folder, as the host file system
// reports it for the folder's host path.
#pragma once

#include <optional>

#include "platform/win/types.h"

// Bytes free to the caller, in total and free overall; NULL outputs are
// skipped. A NULL or empty folder means the system directory. FALSE with the
// last error when the folder does not exist.
BOOL GetDiskFreeSpaceExW(LPCWSTR directory, ULONGLONG* freeToCaller, ULONGLONG* total,
                         ULONGLONG* totalFree);
// The same in clusters of the root (NULL: the system drive).
BOOL GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD freeClusters, LPDWORD totalClusters);

namespace files {
// Tests: every drive reports this many free bytes; nullopt measures again.
void SetFreeDiskBytesForTests(std::optional<ULONGLONG> bytes);
}  // namespace files
