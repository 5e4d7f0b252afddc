// Brush realisation, the threshold matrix and solid-colour dithering.
#include <cstring>

#include "render/draw/dither_threshold.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/draw_fixture.h"

namespace {

using BrushTest = DrawTest;

// Gives the size of a plane's whole pattern, bytes per row times rows. Plane 3 has no next offset
// to subtract and reads as 0.
ULONG RowBytes(const RealizedBrush* rb, int p) {
  // Plane patterns are stored back to back; the next offset ends this one.
  return p < 3 ? rb->offPlane[p + 1] - rb->offPlane[p] : 0;
}

// A pattern row repeats the threshold row until it ends on a whole byte: 52 columns take two
// repeats, 104 bits or 13 bytes, and 34 columns take four, 136 bits or 17 bytes.
TEST_F(BrushTest, PlanePatternSizesFollowTheDitherSets) {
  RealizedBrush* rb = RealizeOwnBrush(&surf_, RBRUSH_SOLID | 0x808080);
  ASSERT_NE(rb, nullptr);
  const ColorDither& set = pdev()->dither.ditherColor;
  EXPECT_EQ(RowBytes(rb, 0), 13u * set.plane[0].height);  // 2 x 52 thresholds
  EXPECT_EQ(RowBytes(rb, 1), 13u * set.plane[1].height);
  EXPECT_EQ(RowBytes(rb, 2), 2u * set.plane[2].height);
  // MakePage destroys the old PDEV, and set refers into it, so the brush is realised again and the
  // height is read through pdev() from here on.
  MakePage(600, 1, 1);
  rb = RealizeOwnBrush(&surf_, RBRUSH_SOLID | 0x808080);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(RowBytes(rb, 0), 17u * pdev()->dither.ditherColor.plane[0].height);  // 4 x 34
}

TEST_F(BrushTest, CompositeBlackInksEveryPlaneButMarksOnlyBlack) {
  RealizedBrush* rb = RealizeOwnBrush(&surf_, RBRUSH_SOLID | RBRUSH_COMPOSITE_BLACK);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->flPlanes, PLANE_K);
  EXPECT_EQ(rb->iHatch & RBRUSH_COMPOSITE_BLACK, 0u);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(rb->ajPlaneValue[p], 255);
    EXPECT_EQ(RbrushPlane(rb, p)[0], 0xFF);
  }
}

TEST_F(BrushTest, MonochromeMidGreyGivesBlack127) {
  MakePage(600, 0, 8);
  RealizedBrush* rb = RealizeOwnBrush(&surf_, RBRUSH_SOLID | 0x808080);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->ajPlaneValue[3], 127);
  EXPECT_EQ(rb->flPlanes, PLANE_K);
  EXPECT_EQ(rb->ajPlaneValue[0] | rb->ajPlaneValue[1] | rb->ajPlaneValue[2], 0);
}

TEST_F(BrushTest, DitherColorOnlyOnMonochromePrinting) {
  static BYTE table[16 * 16];
  // Each threshold from 0 to 255 occurs once; row y holds 16y to 16y + 15.
  for (int i = 0; i < 256; ++i) table[i] = BYTE(i);
  DitherPlane dp{16, 16, 0, 0, 16, 0, table};
  pdev()->threshold.pDitherTable = &dp;
  ASSERT_TRUE(InitDitherPat(pdev()));
  ULONG out[64];
  // A known fill shows whether the call wrote to out; the solid answer must leave it untouched.
  std::memset(out, 0xAB, sizeof(out));
  pdev()->dm.dm.dmColor = 2;
  EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev()), DM_MONOCHROME, 0x808080, out),
            DCR_SOLID);
  EXPECT_EQ(out[0], 0xABABABABu);
  pdev()->dm.dm.dmColor = 1;
  pdev()->dm.ex.PrintMode = 1;
  EXPECT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(pdev()), DM_MONOCHROME, 0x000000, out),
            DCR_DRIVER);
  // Black is below every threshold but the lowest.
  const BYTE* b = reinterpret_cast<const BYTE*>(out);
  // Row 1 of the table holds thresholds 16 to 31, clear of the lowest one, so all eight bits are
  // expected set.
  EXPECT_EQ(b[4], 0xFF);  // row 1, rows are 4 bytes
}

TEST(AdjustDitherTable, RefusesBadBrightnessAndLeavesTheDestination) {
  BYTE src[4] = {10, 60, 120, 200}, dst[4] = {1, 2, 3, 4};
  BYTE curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = BYTE(i);
  const LONG dim[2] = {2, 2};
  EXPECT_FALSE(AdjustDitherTable(300, 128, curve, dim, src, dim, dst, 0, 0));
  EXPECT_EQ(dst[0], 1);
  // With both settings at 128 and an identity curve, a threshold may move by 3 at most: 60 may
  // become 57 to 63.
  EXPECT_TRUE(AdjustDitherTable(128, 128, curve, dim, src, dim, dst, 0, 0));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(dst[i], src[i], 3) << i;
}

}  // namespace
