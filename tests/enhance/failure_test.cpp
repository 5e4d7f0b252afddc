// Every allocation of an enhancement made to fail in turn: the export reports
// failure and leaves nothing allocated.
#include <gtest/gtest.h>

#include "enhance/enhance.h"
#include "tests/enhance/test_image.h"

namespace {

using namespace enhtest;

// Runs call once cleanly to count its allocations, then once more per allocation with the nth made
// to fail. The call must return true on success and be repeatable, since it runs total + 1 times
// on the same images.
template <typename Call>
void fail_each_allocation(Call call) {
  eng::MemResetAllocCount();
  ASSERT_TRUE(call());
  const SIZE_T total = eng::MemAllocCount();
  // A count near zero would mean the counter missed the enhancement's buffers and the loop below
  // proved nothing.
  ASSERT_GT(total, 5u);
  for (SIZE_T n = 1; n <= total; ++n) {
    // The count restarts so that n refers to an allocation of this call and not of the previous
    // one.
    eng::MemResetAllocCount();
    eng::MemFailAt(n);
    EXPECT_FALSE(call()) << "allocation " << n << " of " << total;
    EXPECT_EQ(live().blocks, 0u) << "allocation " << n << "\n" << eng::MemLeakReport();
  }
  // Leaves no failure armed, because the next scenario begins with a call that must succeed.
  eng::MemFailAt(0);
  eng::MemResetAllocCount();
}

TEST(EnhanceFailure, EveryAllocationFailureIsReportedAndFreed) {
  Image full = make_filled(kRgb24, 20, 12, {90, 140, 200});
  // The longer side is over 1000, so by the rule in reference_test.cpp this picture is worked on
  // at a reduced size.
  Image reduced = make_filled(kFields888, 1500, 4, {90, 140, 200});
  Image out = blank_like(full);
  Image outReduced = blank_like(reduced);
  {
    SCOPED_TRACE("full size");
    fail_each_allocation([&] {
      return QTR_img_proc_ex(full.hdr(), full.bits.data(), nullptr, out.bits.data()) == 1;
    });
  }
  {
    SCOPED_TRACE("reduced size");
    fail_each_allocation([&] {
      return QTR_img_proc_ex(reduced.hdr(), reduced.bits.data(), nullptr, outReduced.bits.data()) ==
             1;
    });
  }
  {
    SCOPED_TRACE("rectangle");
    const RECTL r{2, 1, 15, 9};
    fail_each_allocation([&] {
      return QTR_img_proc_ex_2(full.hdr(), full.bits.data(), &r, nullptr, out.bits.data()) == 1;
    });
  }
  {
    SCOPED_TRACE("plain export");
    fail_each_allocation([&] {
      void* block = QTR_img_proc(full.hdr(), full.bits.data());
      // Runs on failure too, with a null block. After the first, successful call it frees the
      // result, which would otherwise show up in the later checks for zero live blocks.
      QTR_release_mem_proc(block);
      return block != nullptr;
    });
  }
}

}  // namespace
