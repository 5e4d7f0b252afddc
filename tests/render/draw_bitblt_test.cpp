// Brush fills through DrvBitBlt: ROP translation, clips and the direct clear.
#include "platform/eng/clip.h"
#include "render/draw/brush_blt.h"
#include "render/driver/ddi_entry.h"
#include "render/geometry/translate.h"
#include "tests/render/draw_fixture.h"

namespace {

class BitBltTest : public DrawTest {
 protected:
  BOOL Fill(ULONG rgb, RECTL r, CLIPOBJ* pco, ROP4 rop4) {
    BRUSHOBJ bo{};
    bo.iSolidColor = rgb;
    return DrvBitBlt(&surf_, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, &bo, nullptr,
                     rop4);
  }
};

TEST_F(BitBltTest, ComplexClipEqualsUnclippedFillAndedWithTheClip) {
  const RECTL target{3, 2, 90, 37};
  const RECTL clipRects[] = {{0, 0, 20, 10}, {25, 5, 61, 18}, {61, 5, 70, 30}, {10, 30, 96, 40}};
  for (LONG turned : {0, 1}) {
    SCOPED_TRACE(turned);
    pdev()->sheetTurned = turned;
    pdev()->pageSize = turned ? SIZEL{kHeight, kWidth} : SIZEL{kWidth, kHeight};
    for (BYTE* pl : pdev()->plane) std::memset(pl, 0, pdev()->planeBytes * pdev()->planeHeight);
    ASSERT_TRUE(Fill(0x204060, target, nullptr, 0xF0F0));
    std::vector<BYTE> whole[4];
    for (int p = 0; p < 4; ++p) whole[p] = Snapshot(p);
    for (BYTE* pl : pdev()->plane) std::memset(pl, 0, pdev()->planeBytes * pdev()->planeHeight);
    CLIPOBJ* pco = eng::CreateRegionClip(clipRects, 4);
    ASSERT_TRUE(Fill(0x204060, target, pco, 0xF0F0));
    EngDeleteClip(pco);
    // The clip is in page coordinates; map each plane pixel back to the page.
    const LONG bytes = LONG(pdev()->planeBytes);
    for (int p = 0; p < 4; ++p)
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
          bool inClip = false;
          for (const RECTL& c : clipRects) {
            RECTL m = c;
            TranslateCoordinatesForRECTLEnableMinus(pdev(), &m);
            if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) inClip = true;
          }
          ASSERT_EQ(Bit(p, x, y), SnapBit(whole[p], bytes, x, y) && inClip)
              << "plane " << p << " at " << x << "," << y;
        }
  }
}

TEST_F(BitBltTest, RopsOutsideTheTableFailAndWhiteClearsEveryPlane) {
  EXPECT_FALSE(Fill(0, {0, 0, 8, 8}, nullptr, 0xB8B8 & 0x1212));  // zero codes
  EXPECT_FALSE(Fill(0, {0, 0, 8, 8}, nullptr, 0xCCCC));           // a source code without a source
  Scramble(4);
  ASSERT_TRUE(Fill(0xFFFFFF, {5, 3, 29, 9}, nullptr, 0xF0F0));
  for (int p = 0; p < 4; ++p)
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x)
        if (x >= 5 && x < 29 && y >= 3 && y < 9) {
          ASSERT_FALSE(Bit(p, x, y));
        }
}

TEST_F(BitBltTest, BlackTextUsesCompositeBlackAndMarksOnlyBlack) {
  ASSERT_TRUE(Fill(0, {0, 0, 16, 4}, nullptr, 0xF0F0));
  EXPECT_EQ(pdev()->planesTouched, PLANE_K);
  EXPECT_TRUE(pdev()->blackTextSeen);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(Bit(p, 7, 2)) << p;
}

}  // namespace
