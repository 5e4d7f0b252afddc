// Copies into and out of the page, and engine brushes halftoned by the real
// colour module, on the image fixture's plain-complement transform.
#include <vector>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "render/draw/brush_blt.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/image_fixture.h"

namespace {

// Draws through the driver's entry points and compares single pixels with a computed expectation.
// Copies into the page and brush fills are checked plane by plane against Ink, which gives the dot
// a colour should leave in a plane; the copy out of the page is checked byte by byte in the
// bitmap. Engine brushes have to be realised with their translation before the fill that uses
// them. The planes are mostly filled with noise first, so that a pixel wrongly kept or wrongly
// overwritten shows.
class CopyTest : public ImageTest {};

// A 20 x 10 source: red left of x = 9, white from there (24-bit values
// 0xRRGGBB, the bitmap's B, G, R bytes).
TestImage RedAndWhite() {
  TestImage img(BMF_24BPP, 20, 10);
  for (LONG y = 0; y < 10; ++y)
    for (LONG x = 0; x < 20; ++x) img.Set(x, y, x < 9 ? 0xFF0000 : 0xFFFFFF);
  return img;
}

TEST_F(CopyTest, CopiesIntoThePageDrawTheSourceAndOverprintOnlyAddsInk) {
  // Inside the target the first rectangle leaves columns 8 to 13, all red, and the second columns
  // 20 to 27 of rows 6 to 8, all white, so the clipped rounds still cover both colours.
  const RECTL clipRects[] = {{0, 0, 14, 40}, {20, 6, 96, 9}};
  const RECTL target{8, 4, 28, 14};
  const POINTL at{0, 0};
  for (bool overprint : {false, true})
    for (bool clipped : {false, true}) {
      SCOPED_TRACE(testing::Message() << overprint << clipped);
      TestImage img = RedAndWhite();
      pdev()->fState = overprint ? PDEV_OVERPRINT : 0;
      Scramble(21);
      std::vector<BYTE> before[4];
      for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
      CLIPOBJ* pco = clipped ? eng::CreateRegionClip(clipRects, 2) : nullptr;
      // The entry point takes non-const pointers, so it gets copies and the checks below keep the
      // original target.
      RECTL r = target;
      POINTL pt = at;
      ASSERT_TRUE(DrvCopyBits(&surf_, &img.so, pco, Default(BMF_24BPP), &r, &pt));
      if (pco) EngDeleteClip(pco);
      const LONG bytes = LONG(pdev()->device.planeBytes);
      for (int p = 0; p < 4; ++p)
        for (LONG y = 0; y < kHeight; ++y)
          for (LONG x = 0; x < kWidth; ++x) {
            bool in = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
            if (clipped) {
              bool inClip = false;
              for (const RECTL& c : clipRects)
                inClip |= x >= c.left && x < c.right && y >= c.top && y < c.bottom;
              in = in && inClip;
            }
            const bool was = SnapBit(before[p], bytes, x, y);
            // Ink takes red in the low byte, so the bitmap's red 0xFF0000 is 0x0000FF here. The
            // source starts at (0, 0), which makes page columns 8 to 16 the red ones.
            const bool ink = Ink(x - target.left < 9 ? 0x0000FF : 0xFFFFFF, p);
            // White shows the difference between the modes: a plain copy clears the noise under
            // it, while overprint keeps every dot already there.
            const bool want = !in ? was : overprint ? was || ink : ink;
            ASSERT_EQ(Bit(p, x, y), want) << p << " at " << x << "," << y;
          }
    }
  pdev()->fState = 0;
}

TEST_F(CopyTest, CopiesOutOfThePageWhitenOnlyTheDestinationRectangle) {
  const SIZEL size{30, 20};
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* bmp = EngLockSurface(h);
  ASSERT_NE(bmp, nullptr);
  // Only the 90 pixel bytes of a row are filled and later compared; rows are reached by lDelta
  // because it may include padding. The value 0x12 differs from white, so each whitened byte is
  // visible.
  for (LONG y = 0; y < size.cy; ++y)
    std::memset(static_cast<BYTE*>(bmp->pvScan0) + y * bmp->lDelta, 0x12, size_t(size.cx) * 3);
  RECTL r{2, 3, 12, 9};
  POINTL at{5, 5};
  EXPECT_TRUE(DrvCopyBits(bmp, &surf_, nullptr, nullptr, &r, &at));
  for (LONG y = 0; y < size.cy; ++y)
    for (LONG x = 0; x < size.cx; ++x) {
      const BYTE* px = static_cast<const BYTE*>(bmp->pvScan0) + y * bmp->lDelta + 3 * x;
      const bool in = x >= 2 && x < 12 && y >= 3 && y < 9;
      for (int i = 0; i < 3; ++i) ASSERT_EQ(px[i], in ? 0xFF : 0x12) << x << "," << y;
    }
  EngUnlockSurface(bmp);
  EngDeleteSurface(h);
}

// The colour module reads the hatch's two colours from the pattern header:
// red lines ink M and Y (not C, which a red/blue swap would give).
TEST_F(CopyTest, HatchColoursReachTheColourModuleInTheirOrder) {
  for (SHORT colorOutput : {1, 0}) {
    SCOPED_TRACE(colorOutput);
    // Starts a new page for each colour setting, so the brush has to be created and realised anew
    // inside the loop.
    Page(600, 0, colorOutput);
    BRUSHOBJ* pbo = eng::CreateHatchBrush(&surf_, HS_DIAGCROSS, 0, 1);
    eng::BrushView view;
    ASSERT_TRUE(eng::ViewBrush(pbo, &view));
    // The hatch brush was created with indexes 0 and 1, which this table turns into red for the
    // lines and white for the ground.
    const ULONG colours[2] = {0x0000FF, 0xFFFFFF};
    XLATEOBJ* xlo = Keep(eng::CreateTableXlate(colours, 2));
    ASSERT_TRUE(DrvRealizeBrush(pbo, &surf_, view.pattern, nullptr, xlo, HS_DIAGCROSS));
    Scramble(2);
    const std::vector<BYTE> c = Snapshot(0);
    // The rectangle starts off the 8-pixel grid while the expected bit uses x % 8 and y % 8, so
    // the hatch must be anchored at the page origin and not at the rectangle's corner.
    RECTL r{3, 1, 61, 30};
    ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo,
                          nullptr, 0xF0F0));
    const BYTE* hatch = eng::HatchBits(HS_DIAGCROSS);
    for (int p = colorOutput ? 0 : 3; p < 4; ++p)
      for (LONG y = 1; y < 30; ++y)
        for (LONG x = 3; x < 61; ++x) {
          // A 0 bit in the hatch is a line pixel, the leftmost pixel being the high bit.
          const bool line = !((hatch[y % 8] >> (7 - x % 8)) & 1);
          ASSERT_EQ(Bit(p, x, y), Ink(line ? 0x0000FF : 0xFFFFFF, p))
              << p << " at " << x << "," << y;
        }
    // A monochrome page leaves the colour planes alone.
    if (!colorOutput) {
      EXPECT_EQ(Snapshot(0), c);
    }
    eng::DeleteBrush(pbo);
  }
}

// 16-bit patterns are kept as 24-bit pixels; their colours reach the
// colour module in the order it reads 24-bit patterns.
TEST_F(CopyTest, SixteenBitPatternsKeepTheirColours) {
  Page(300, 0, 1);  // unscaled bitmap brushes
  TestImage pat(BMF_16BPP, 8, 8);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) pat.Set(x, y, (x + y) % 3 ? 0x7FFF : 0x7C00);  // white, red
  // The bitmap is laid over pat's own bits, 8 pixels of 2 bytes giving the stride of 16, so pat
  // must outlive the surface.
  HSURF h = reinterpret_cast<HSURF>(
      EngCreateBitmap(SIZEL{8, 8}, 16, BMF_16BPP, BMF_TOPDOWN, pat.bits.data()));
  SURFOBJ* so = EngLockSurface(h);
  BRUSHOBJ* pbo = eng::CreatePatternBrush(&surf_, so, nullptr);
  eng::BrushView view;
  ASSERT_TRUE(eng::ViewBrush(pbo, &view));
  // HS_DDI_MAX is no hatch index, so the brush is realised from the pattern bitmap.
  ASSERT_TRUE(DrvRealizeBrush(pbo, &surf_, view.pattern, nullptr, Default(BMF_16BPP), HS_DDI_MAX));
  RECTL r{0, 0, 40, 24};
  ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo,
                        nullptr, 0xF0F0));
  // The remainders are taken before the sum because 8 is no multiple of 3: at (8, 0) the pattern
  // starts again with red, where (8 + 0) % 3 would give white.
  for (int p = 0; p < 4; ++p)
    for (LONG y = 0; y < 24; ++y)
      for (LONG x = 0; x < 40; ++x)
        ASSERT_EQ(Bit(p, x, y), Ink((x % 8 + y % 8) % 3 ? 0xFFFFFF : 0x0000FF, p))
            << p << " at " << x << "," << y;
  eng::DeleteBrush(pbo);
  EngUnlockSurface(so);
  EngDeleteSurface(h);
}

}  // namespace
