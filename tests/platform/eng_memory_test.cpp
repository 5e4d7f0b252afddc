/*
 * Drives the engine's tagged allocator through its kernel and user calls and reads the bookkeeping
 * back through the usage, leak, failure and peak functions. The counters outlive a single test, so
 * each test frees what it allocated before it ends.
 */
#include <gtest/gtest.h>

#include "platform/eng/memory.h"

namespace {

constexpr ULONG kTag = PoolTag("Test");

TEST(EngMemory, CountsBlocksPerTagAndReportsLeaks) {
  ASSERT_EQ(eng::MemUsage(kTag).blocks, 0u);
  void* a = EngAllocMem(FL_ZERO_MEMORY, 100, kTag);
  void* b = EngAllocUserMem(28, kTag);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(eng::MemUsage(kTag).blocks, 2u);
  EXPECT_EQ(eng::MemUsage(kTag).bytes, 128u);
  EXPECT_EQ(eng::MemLeakReport(), "Test 100 kernel\nTest 28 user\n");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(static_cast<BYTE*>(a)[i], 0);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(static_cast<BYTE*>(b)[i], 0);
  EngFreeMem(a);
  EngFreeUserMem(b);
  EXPECT_EQ(eng::MemUsage(kTag).blocks, 0u);
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngMemory, FailureSwitchFailsExactlyTheNthAllocation) {
  // The count runs over both allocation calls and fires once: p1 and p2 are numbers one and two,
  // p3 fails, and p4 succeeds again.
  eng::MemFailAt(3);
  void* p1 = EngAllocMem(0, 8, kTag);
  void* p2 = EngAllocUserMem(8, kTag);
  void* p3 = EngAllocMem(0, 8, kTag);
  void* p4 = EngAllocMem(0, 8, kTag);
  EXPECT_NE(p1, nullptr);
  EXPECT_NE(p2, nullptr);
  EXPECT_EQ(p3, nullptr);
  EXPECT_NE(p4, nullptr);
  EngFreeMem(p1);
  EngFreeUserMem(p2);
  EngFreeMem(p4);
  EXPECT_EQ(eng::MemUsage(kTag).blocks, 0u);
}

TEST(EngMemory, PeakHoldsTheMostLiveAtOnceUntilReset) {
  const SIZE_T base = eng::MemBytesLive();
  eng::MemResetPeak();
  void* a = EngAllocMem(0, 1000, kTag);
  void* b = EngAllocUserMem(500, kTag);
  EngFreeMem(a);
  void* c = EngAllocMem(0, 200, kTag);
  // 1000 + 500 peaks at 1500; freeing a and adding 200 leaves 700 live.
  EXPECT_EQ(eng::MemBytesLive(), base + 700);
  EXPECT_EQ(eng::MemPeakBytes(), base + 1500);
  eng::MemResetPeak();
  EXPECT_EQ(eng::MemPeakBytes(), base + 700);
  EngFreeUserMem(b);
  EngFreeMem(c);
  EXPECT_EQ(eng::MemBytesLive(), base);
  EXPECT_EQ(eng::MemPeakBytes(), base + 700);
}

TEST(EngMemory, PoolTagIsMemoryOrder) {
  ULONG t = PoolTag("Dada");
  EXPECT_EQ(reinterpret_cast<const char*>(&t)[0], 'D');
  // The first letter sits in the lowest byte on a little-endian machine: 'D' is 0x44.
  EXPECT_EQ(t, 0x61646144u);
}

}  // namespace
