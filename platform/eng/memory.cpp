/*
 * Hands out memory blocks for the engine's kernel and user allocation calls and keeps account of
 * them. Each block has a header in front of the caller's bytes, through which it is linked into
 * one list and charged to its tag; freeing checks the header and undoes both. The counters, the
 * list and the switches that make allocations fail on purpose share one state under one lock.
 */
#include "platform/eng/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

namespace {

constexpr ULONG kMagic = 0x4D656E47;  // "GneM"

enum class Kind : ULONG { Kernel = 1, User = 2 };

// Every block carries this header; live blocks form a list for the leak report.
struct alignas(16) BlockHeader {
  // The 16-byte alignment also pads the header's size to a multiple of 16, so the caller's memory
  // right behind it is aligned as the block is.
  BlockHeader* prev;
  BlockHeader* next;
  SIZE_T size;
  ULONG tag;
  ULONG magic;
  Kind kind;
};

struct State {
  std::mutex lock;
  // The list is circular and starts linked to itself, so linking and unlinking need no null
  // checks, and it is empty when head.next is &head.
  BlockHeader head{&head, &head, 0, 0, 0, Kind::Kernel};
  std::map<ULONG, eng::TagUsage> usage;
  SIZE_T allocCount = 0;
  SIZE_T liveBytes = 0;
  SIZE_T peakBytes = 0;
  SIZE_T failAt = 0;      // absolute allocation number that fails, 0 = never
  SIZE_T blockLimit = 0;  // larger blocks fail, 0 = no limit
};

State& state() {
  static State* s = new State;  // never destroyed: blocks may be freed at exit
  return *s;
}

std::string tagText(ULONG tag) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = char((tag >> (8 * i)) & 0xFF);
    s += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s;
}

void* allocate(SIZE_T cj, ULONG tag, bool zero, Kind kind) {
  State& s = state();
  {
    std::lock_guard g(s.lock);
    // Counts attempts, including those refused below, since failAt is compared with this number.
    ++s.allocCount;
    if (s.failAt != 0 && s.allocCount == s.failAt) {
      s.failAt = 0;
      return nullptr;
    }
    if (s.blockLimit != 0 && cj > s.blockLimit) return nullptr;
  }
  // Besides refusing absurd sizes, this keeps the addition of the header size from overflowing.
  if (cj > (SIZE_T(1) << 40)) return nullptr;
  // A request for 0 bytes still gets one byte, and so a pointer of its own. The lock isn't held
  // while memory is obtained and cleared.
  auto* h = static_cast<BlockHeader*>(eng::AllocHugePages(sizeof(BlockHeader) + (cj ? cj : 1)));
  if (!h) return nullptr;
  void* p = h + 1;
  if (zero) std::memset(p, 0, cj);
  h->size = cj;
  h->tag = tag;
  h->magic = kMagic;
  h->kind = kind;
  std::lock_guard g(s.lock);
  // New blocks go in at the tail, so the leak report lists the oldest first.
  h->next = &s.head;
  h->prev = s.head.prev;
  s.head.prev->next = h;
  s.head.prev = h;
  auto& u = s.usage[tag];
  ++u.blocks;
  u.bytes += cj;
  s.liveBytes += cj;
  s.peakBytes = std::max(s.peakBytes, s.liveBytes);
  return p;
}

void release(void* pv, Kind kind) {
  if (!pv) return;
  // pv must be exactly the pointer allocate() returned, as the header is found by stepping back
  // from it.
  auto* h = static_cast<BlockHeader*>(pv) - 1;
  if (h->magic != kMagic || h->kind != kind) std::abort();  // not ours, or freed twice
  State& s = state();
  {
    std::lock_guard g(s.lock);
    h->prev->next = h->next;
    h->next->prev = h->prev;
    auto& u = s.usage[h->tag];
    --u.blocks;
    u.bytes -= h->size;
    s.liveBytes -= h->size;
  }
  h->magic = 0;
  std::free(h);
}

}  // namespace

extern "C" {

PVOID EngAllocMem(FLONG fl, ULONG cj, ULONG tag) {
  return allocate(cj, tag, (fl & FL_ZERO_MEMORY) != 0, Kind::Kernel);
}

void EngFreeMem(PVOID pv) {
  release(pv, Kind::Kernel);
}

PVOID EngAllocUserMem(SIZE_T cj, ULONG tag) {
  return allocate(cj, tag, true, Kind::User);
}

void EngFreeUserMem(PVOID pv) {
  release(pv, Kind::User);
}

void EngSetLastError(ULONG code) {
  SetLastError(code);
}

ULONG EngGetLastError() {
  return GetLastError();
}
}

namespace eng {

// Either path gives memory that std::free accepts, which release() relies on. From 2 MiB up the
// block is aligned to 2 MiB and the hint covers whole huge pages only: of 5 MiB, the first 4.
void* AllocHugePages(SIZE_T bytes) {
  constexpr SIZE_T kHugePage = SIZE_T(2) << 20;
  if (bytes < kHugePage) return std::malloc(bytes);
  void* p = nullptr;
  if (posix_memalign(&p, kHugePage, bytes) != 0) return nullptr;
  madvise(p, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);  // only a hint
  return p;
}

TagUsage MemUsage(ULONG tag) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.usage.find(tag);
  return it == s.usage.end() ? TagUsage{} : it->second;
}

SIZE_T MemBlocksLive() {
  State& s = state();
  std::lock_guard g(s.lock);
  SIZE_T n = 0;
  for (auto& [tag, u] : s.usage) n += u.blocks;
  return n;
}

void MemFailAt(SIZE_T n) {
  State& s = state();
  std::lock_guard g(s.lock);
  // Turns the relative n into an absolute number: after 10 attempts, n = 1 stores 11, which the
  // next attempt reaches.
  s.failAt = n ? s.allocCount + n : 0;
}

void MemBlockLimit(SIZE_T bytes) {
  State& s = state();
  std::lock_guard g(s.lock);
  s.blockLimit = bytes;
}

SIZE_T MemAllocCount() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.allocCount;
}

void MemResetAllocCount() {
  State& s = state();
  std::lock_guard g(s.lock);
  s.allocCount = 0;
  // A pending failure is dropped as well, since its number belongs to the old count.
  s.failAt = 0;
}

SIZE_T MemBytesLive() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.liveBytes;
}

SIZE_T MemPeakBytes() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.peakBytes;
}

void MemResetPeak() {
  State& s = state();
  std::lock_guard g(s.lock);
  s.peakBytes = s.liveBytes;
}

std::string MemLeakReport() {
  State& s = state();
  std::lock_guard g(s.lock);
  std::ostringstream out;
  for (BlockHeader* h = s.head.next; h != &s.head; h = h->next)
    out << tagText(h->tag) << ' ' << h->size << ' ' << (h->kind == Kind::Kernel ? "kernel" : "user")
        << '\n';
  return out.str();
}

}  // namespace eng
