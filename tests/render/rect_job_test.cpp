// Solid rectangles in several colours and ROPs drawn through DrvBitBlt on a
// whole page, written as a job, read back by the job-file parser and decoded
// with libjbig: every plane carries the ink the ROPs give on the halftoned
// brush colours.
#include <array>
#include <vector>

#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "tests/render/black_generation.h"
#include "tests/render/doc_fixture.h"

namespace {

namespace jf = vl::jobfile;

class RectJobTest : public DocTest {
 protected:
  void TearDown() override {
    FreeBrushCache(pdev());
    DocTest::TearDown();
  }
};

TEST_F(RectJobTest, RectanglesInSeveralColoursAndRopsDecodeToTheirInk) {
  ASSERT_TRUE(StartDoc());
  const PFN_TranslateColors translate = pdev()->colour.TranslateColors;
  const HCOLORXFORM graphics = pdev()->colour.hXformGraphics;
  UseBlackGeneration(pdev());
  if (!pdev()->dither.ditherColor.plane[3].matrix) {
    ASSERT_TRUE(BuildDitherSets(pdev(), DITHER_NO_GAMMA));
  }
  struct Op {
    RECTL r;
    ULONG rgb;  // 0x00BBGGRR; NO_BRUSH for the no-operand ROPs
    BYTE rop3;
    std::array<BYTE, 4> cmyk;  // the brush's plane values under full black generation
  };
  constexpr ULONG NO_BRUSH = 0xFFFFFFFF;
  const Op ops[] = {
      {{10, 10, 150, 60}, 0x0000FF, 0xF0, {0, 255, 255, 0}},   // red, PATCOPY
      {{100, 30, 190, 90}, 0xFF0000, 0xF0, {255, 255, 0, 0}},  // blue over it
      {{50, 50, 120, 140}, 0x00FF00, 0x5A, {255, 0, 255, 0}},  // green, PATINVERT
      {{0, 100, 83, 160}, 0x00FFFF, 0xFA, {0, 0, 255, 0}},     // yellow, DPo
      {{20, 170, 199, 230}, 0x808080, 0xF0, {0, 0, 0, 127}},   // grey, PATCOPY
      {{30, 200, 90, 290}, NO_BRUSH, 0x00, {}},                // BLACKNESS
      {{60, 180, 140, 260}, NO_BRUSH, 0x55, {}},               // DSTINVERT
      {{5, 20, 45, 40}, NO_BRUSH, 0xFF, {}},                   // WHITENESS
  };
  SURFOBJ dev{};
  dev.iType = STYPE_DEVICE;
  dev.dhsurf = reinterpret_cast<DHSURF>(pdev());
  dev.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  dev.sizlBitmap = SIZEL{kWidth, kHeight};
  ASSERT_TRUE(Page([&] {
    for (const Op& op : ops) {
      BRUSHOBJ bo{};
      bo.iSolidColor = op.rgb;
      RECTL r = op.r;
      EXPECT_TRUE(DrvBitBlt(&dev, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                            op.rgb == NO_BRUSH ? nullptr : &bo, nullptr, ROP4(op.rop3) * 0x101))
          << int(op.rop3);
    }
  }));
  // The page's ink by the ROPs on ink bits (ink = NOT RGB), the brush's ink
  // being its plane value above the threshold at the page position.
  std::vector<std::array<bool, 4>> want(size_t(kWidth) * kHeight);
  for (const Op& op : ops)
    for (LONG y = op.r.top; y < op.r.bottom; ++y)
      for (LONG x = op.r.left; x < op.r.right; ++x)
        for (int p = 0; p < 4; ++p) {
          const DitherPlane& dp = pdev()->dither.ditherColor.plane[p];
          const bool brush = op.cmyk[p] > dp.matrix[(y % dp.height) * dp.stride + x % dp.width];
          bool& d = want[size_t(y) * kWidth + x][p];
          const int idx = (!brush) << 2 | 2 | int(!d);
          d = !((op.rop3 >> idx) & 1);
        }
  pdev()->colour.TranslateColors = translate;
  pdev()->colour.hXformGraphics = graphics;
  ASSERT_TRUE(DrvEndDoc(&so_, 0));

  const jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 1u);
  const jf::DecodeResult d = jf::decodePage(r.job, r.job.pages[0]);
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.planes.size(), 4u);
  for (int p = 0; p < 4; ++p) {
    const jf::PlaneBits* bits = d.plane(ULONG(p));
    ASSERT_NE(bits, nullptr) << p;
    ASSERT_GE(bits->height, ULONG(kHeight));
    LONG inked = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        ASSERT_EQ(bits->ink(ULONG(x), ULONG(y)), want[size_t(y) * kWidth + x][p])
            << "plane " << p << " at " << x << "," << y;
        inked += bits->ink(ULONG(x), ULONG(y));
      }
    EXPECT_GT(inked, 1000) << p;
  }
}

}  // namespace
