// The machine's memory as the process sees it: physical memory and the
// room left for committed memory (the page file's share).
#pragma once

#include <optional>

#include "platform/win/types.h"

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};

void GlobalMemoryStatus(MEMORYSTATUS* status);

namespace win {
// Tests: the free physical and page-file bytes reported; nullopt measures again.
struct FreeMemory {
  SIZE_T physical;
  SIZE_T pageFile;
};
void SetFreeMemoryForTests(std::optional<FreeMemory> free);
}  // namespace win
