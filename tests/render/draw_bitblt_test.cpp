// Brush fills through DrvBitBlt: ROP translation, clips and the direct clear.
#include "platform/eng/clip.h"
#include "platform/eng/xlate.h"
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
    pdev()->device.sheetTurned = turned;
    pdev()->device.pageSize = turned ? SIZEL{kHeight, kWidth} : SIZEL{kWidth, kHeight};
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    ASSERT_TRUE(Fill(0x204060, target, nullptr, 0xF0F0));
    std::vector<BYTE> whole[4];
    for (int p = 0; p < 4; ++p) whole[p] = Snapshot(p);
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    CLIPOBJ* pco = eng::CreateRegionClip(clipRects, 4);
    ASSERT_TRUE(Fill(0x204060, target, pco, 0xF0F0));
    EngDeleteClip(pco);
    // The clip is in page coordinates; map each plane pixel back to the page.
    const LONG bytes = LONG(pdev()->device.planeBytes);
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
  EXPECT_EQ(pdev()->sheet.planesTouched, PLANE_K);
  EXPECT_TRUE(pdev()->sheet.blackTextSeen);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(Bit(p, 7, 2)) << p;
}

TEST_F(BitBltTest, LandscapeSpansWithoutMemoryDrawTheSamePixels) {
  pdev()->device.sheetTurned = 1;
  pdev()->device.pageSize = SIZEL{kHeight, kWidth};
  // Rectangles that touch vertically merge into one span per column.
  const RECTL clipRects[] = {{4, 0, 30, 9}, {4, 9, 30, 20}, {0, 20, 36, 31}, {10, 40, 20, 90}};
  const RECTL target{2, 3, 34, 80};
  std::vector<BYTE> first[4];
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    ASSERT_TRUE(Fill(0x5080A0, {0, 0, 1, 1}, nullptr, 0xF0F0));  // brush cached
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    CLIPOBJ* pco = eng::CreateRegionClip(clipRects, 4);
    if (round == 1) eng::MemFailAt(1);  // the span array: drawn rectangle by rectangle
    ASSERT_TRUE(Fill(0x5080A0, target, pco, 0xF0F0));
    eng::MemFailAt(0);
    EngDeleteClip(pco);
    for (int p = 0; p < 4; ++p) {
      if (round == 0)
        first[p] = Snapshot(p);
      else
        EXPECT_EQ(Snapshot(p), first[p]) << p;
    }
  }
  EXPECT_NE(first[0], std::vector<BYTE>(first[0].size(), 0));
}

// 0xB8B8 draws the brush where the source is black and keeps the
// destination elsewhere, whatever the source's depth and palette.
TEST_F(BitBltTest, BrushWhereTheSourceIsBlack) {
  struct Case {
    ULONG format;
    std::vector<ULONG> table;  // index -> RGB
    ULONG black, white;        // the indexes stored
  } cases[] = {
      {BMF_8BPP, {0xFFFFFF, 0x000000, 0x808080}, 1, 0},
      {BMF_1BPP, {0x000000, 0xFFFFFF}, 0, 1},
      {BMF_1BPP, {0xFFFFFF, 0x000000}, 1, 0},  // index 1 black: the bits as they stand
  };
  const SIZEL size{21, 9};
  const POINTL src{3, 2};
  const RECTL target{10, 4, 28, 11};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.black);
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, c.format, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(h);
    auto isBlack = [](LONG x, LONG y) { return (x * 7 + y * 3) % 5 < 2; };
    for (LONG y = 0; y < size.cy; ++y)
      for (LONG x = 0; x < size.cx; ++x) {
        const ULONG v = isBlack(x, y) ? c.black : c.white;
        BYTE* row = static_cast<BYTE*>(so->pvScan0) + y * so->lDelta;
        if (c.format == BMF_8BPP)
          row[x] = BYTE(v);
        else if (v)
          row[x / 8] |= BYTE(0x80 >> (x % 8));
      }
    XLATEOBJ* xlo = eng::CreateTableXlate(c.table.data(), ULONG(c.table.size()));
    Scramble(9);
    std::vector<BYTE> before[4];
    for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
    BRUSHOBJ bo{};
    bo.iSolidColor = 0x3060C0;
    RECTL r = target;
    POINTL pt = src;
    ASSERT_TRUE(
        DrvBitBlt(&surf_, so, nullptr, nullptr, xlo, &r, &pt, nullptr, &bo, nullptr, 0xB8B8));
    const auto* rb = static_cast<const RealizedBrush*>(pdev()->scratch.pBrushCache);
    ASSERT_NE(rb, nullptr);
    const LONG bytes = LONG(pdev()->device.planeBytes);
    for (int p = 0; p < 4; ++p)
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
          const bool in =
              x >= target.left && x < target.right && y >= target.top && y < target.bottom;
          const bool brush = in && isBlack(src.x + x - target.left, src.y + y - target.top);
          ASSERT_EQ(Bit(p, x, y), brush ? BrushInk(rb, p, x, y) : SnapBit(before[p], bytes, x, y))
              << p << " at " << x << "," << y;
        }
    // The mask form of a white source takes only 1-bit sources.
    if (c.format == BMF_8BPP) {
      EXPECT_FALSE(
          DrvBitBlt(&surf_, so, nullptr, nullptr, xlo, &r, &pt, nullptr, &bo, nullptr, 0xE2E2));
    }
    eng::DeleteXlate(xlo);
    EngUnlockSurface(so);
    EngDeleteSurface(h);
  }
}

// The planes hold the page's lines, while the height the printer is told is
// rounded up to whole stripes: fills that reach past the page, masked or
// not, upright or turned, stop at the last line the planes hold (the
// memory checker sees any byte past it).
TEST_F(BitBltTest, FillsPastThePageStopAtThePlanesLastLine) {
  RandomMask mask(kWidth, 300, 5);
  for (LONG turned : {0, 1}) {
    SCOPED_TRACE(turned);
    pdev()->device.sheetTurned = turned;
    pdev()->device.pageSize = turned ? SIZEL{kHeight, kWidth} : SIZEL{kHeight * 8, kHeight};
    pdev()->device.planeHeight = 256;
    for (BYTE* pl : pdev()->sheet.plane) std::memset(pl, 0, pdev()->device.planeBytes * kHeight);
    // Turned, page x runs up the planes: the fill's left edge lies past the last line.
    const RECTL target = turned ? RECTL{-300, 0, 10, kWidth} : RECTL{0, 30, kWidth, 300};
    ASSERT_TRUE(Fill(0x000000, target, nullptr, 0xF0F0));
    // The last line the planes hold got the black fill.
    LONG inked = 0;
    for (LONG x = 0; x < kWidth; ++x) inked += Bit(3, x, kHeight - 1);
    EXPECT_GT(inked, 0);
    BRUSHOBJ bo{};
    bo.iSolidColor = 0x3060C0;
    RECTL r = target;
    POINTL at{0, 0};
    ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, &mask.so, nullptr, nullptr, &r, nullptr, &at, &bo,
                          nullptr, 0xAAF0));
    r = target;
    ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, &mask.so, nullptr, nullptr, &r, nullptr, &at, &bo,
                          nullptr, 0xAAA0));
  }
  pdev()->device.planeHeight = kHeight;
}

}  // namespace
