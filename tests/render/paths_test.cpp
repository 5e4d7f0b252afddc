// Mixes as ROP4s and the pipeline switch of the fill entries.
#include "render/draw/mix.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/pdev_fixture.h"

namespace {

// Checks the mapping from MIX to ROP4 and that the fill entry points return FALSE for a
// driver-drawn or damaged PDEV. Each byte of a MIX is a ROP2 that yields the matching byte of the
// ROP4: 0x0B0D gives 0xAA for 0x0B and 0xF0 for 0x0D.
TEST(MixToRop4, BothRop2sMapThroughTheTable) {
  struct Case {
    MIX mix;
    ROP4 rop4;
  };
  const Case cases[] = {{0x0D0D, 0xF0F0}, {0x1010, 0xFFFF}, {0x0101, 0x0000}, {0x0F0F, 0xFAFA},
                        {0x0B0D, 0xAAF0}, {0x0909, 0xA0A0}, {0x0607, 0x555A}, {0x0D0B, 0xF0AA}};
  for (const Case& c : cases) EXPECT_EQ(MixToRop4(c.mix), c.rop4) << std::hex << c.mix;
}

class PathsTest : public PdevTest {};

TEST_F(PathsTest, FillsAreDeclinedInTheDriverDrawnPipeline) {
  SURFOBJ so{};
  // The entry points reach the PDEV through this handle.
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  so.iType = STYPE_DEVICE;
  BRUSHOBJ bo{};
  EXPECT_FALSE(DrvFillPath(&so, nullptr, nullptr, &bo, nullptr, 0x0D0D, 0));
  EXPECT_FALSE(
      DrvStrokeAndFillPath(&so, nullptr, nullptr, nullptr, &bo, nullptr, &bo, nullptr, 0x0D0D, 0));
  // A damaged device is refused.
  pdev()->signature = 0;
  EXPECT_FALSE(DrvPaint(&so, nullptr, &bo, nullptr, 0x0D0D));
  pdev()->signature = PDEV_SIGNATURE;
}

}  // namespace
