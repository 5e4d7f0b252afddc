// Engine memory services: pool-tagged blocks with per-tag accounting, a
// failure switch for tests and a leak report.
#pragma once

#include <string>

#include "platform/win/types.h"

inline constexpr FLONG FL_ZERO_MEMORY = 0x1;
inline constexpr FLONG FL_NONPAGED_MEMORY = 0x2;

// A pool tag from its four characters in memory order: PoolTag("Dada").
constexpr ULONG PoolTag(const char (&s)[5]) {
  return ULONG(BYTE(s[0])) | ULONG(BYTE(s[1])) << 8 | ULONG(BYTE(s[2])) << 16 |
         ULONG(BYTE(s[3])) << 24;
}

extern "C" {
PVOID EngAllocMem(FLONG fl, ULONG cj, ULONG tag);
void EngFreeMem(PVOID pv);
// User-mode memory: always zero-filled.
PVOID EngAllocUserMem(SIZE_T cj, ULONG tag);
void EngFreeUserMem(PVOID pv);
void EngSetLastError(ULONG code);
ULONG EngGetLastError();
}

namespace eng {

// Memory freed with std::free. A buffer of 2 MB or more (a band, a plane, a
// turned copy, a journal's rows) starts on a 2 MB boundary and asks the
// kernel for its 2 MB pages, so that filling it takes a few page faults
// rather than one every 4 KB.
void* AllocHugePages(SIZE_T bytes);

// Test controls of the memory accounting.

struct TagUsage {
  SIZE_T blocks = 0;
  SIZE_T bytes = 0;
};

// Blocks and bytes live now under a tag (both kinds of memory).
TagUsage MemUsage(ULONG tag);
// Blocks live now under every tag.
SIZE_T MemBlocksLive();
// Make the Nth allocation from now fail (1 = the next one); 0 switches it off.
void MemFailAt(SIZE_T n);
// Make every allocation of more than bytes fail; 0 switches it off.
void MemBlockLimit(SIZE_T bytes);
// Allocations attempted since the counter was last reset (failed ones included).
SIZE_T MemAllocCount();
void MemResetAllocCount();
// Bytes live now under every tag, and the most that were live at once since
// the peak was last reset (both kinds of memory).
SIZE_T MemBytesLive();
SIZE_T MemPeakBytes();
void MemResetPeak();
// One line per live block ("tag size kind"), empty when nothing leaked.
std::string MemLeakReport();

}  // namespace eng
