// Text drawn through the driver on a whole page, written as a job, read back
// by the job-file parser and decoded with libjbig: the K plane carries the
// glyphs where the engine draws the same strings.
#include <vector>

#include "platform/eng/font.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "tests/render/black_generation.h"
#include "tests/render/doc_fixture.h"

namespace {

namespace jf = vl::jobfile;

class TextJobTest : public DocTest {
 protected:
  void TearDown() override {
    for (STROBJ* s : strings_) eng::DeleteString(s);
    for (FONTOBJ* f : fonts_) eng::DeleteFont(f);
    FreeBrushCache(pdev());  // the surface's disable frees it in the driver
    DocTest::TearDown();
  }
  struct Line {
    FONTOBJ* pfo;
    STROBJ* pstro;
  };
  Line Text(LONG px, const std::u16string& text, POINTL origin) {
    FONTOBJ* pfo = eng::CreateFont(eng::DefaultFontFile(), px);
    EXPECT_NE(pfo, nullptr);
    fonts_.push_back(pfo);
    STROBJ* s = pfo ? eng::CreateString(pfo, text, origin) : nullptr;
    EXPECT_NE(s, nullptr);
    if (s) strings_.push_back(s);
    return {pfo, s};
  }

  std::vector<FONTOBJ*> fonts_;
  std::vector<STROBJ*> strings_;
};

TEST_F(TextJobTest, TextInSeveralSizesDecodesToTheEnginesDrawing) {
  ASSERT_TRUE(StartDoc());
  // The document's own transform exports are put back before the document
  // ends, which frees the graphics transform through them.
  const PFN_TranslateColors translate = pdev()->TranslateColors;
  const HCOLORXFORM graphics = pdev()->hXformGraphics;
  UseBlackGeneration(pdev());
  if (!pdev()->ditherColor.plane[3].matrix) {
    ASSERT_TRUE(BuildDitherSets(pdev(), DITHER_NO_GAMMA));
  }
  const Line lines[] = {Text(9, u"tiny text, 9 px", {4, 12}), Text(16, u"Sixteen px", {6, 40}),
                        Text(28, u"Wide 28", {2, 90}), Text(64, u"Qg", {30, 170}),
                        Text(20, u"stripe edge", {40, 262})};
  // The engine's drawing of the same strings on an 8-bit bitmap of the page.
  std::vector<BYTE> ref(size_t(kWidth) * kHeight, 0);
  HBITMAP hbm = EngCreateBitmap(SIZEL{kWidth, kHeight}, kWidth, BMF_8BPP, BMF_TOPDOWN, ref.data());
  SURFOBJ* engSo = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  ASSERT_NE(engSo, nullptr);
  BRUSHOBJ one{};
  one.iSolidColor = 1;
  for (const Line& l : lines)
    EXPECT_TRUE(EngTextOut(engSo, l.pstro, l.pfo, nullptr, nullptr, nullptr, &one, nullptr, nullptr,
                           0x0D0D));
  EngUnlockSurface(engSo);
  EngDeleteSurface(reinterpret_cast<HSURF>(hbm));

  SURFOBJ dev{};
  dev.iType = STYPE_DEVICE;
  dev.dhsurf = reinterpret_cast<DHSURF>(pdev());
  dev.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  dev.sizlBitmap = SIZEL{kWidth, kHeight};
  BRUSHOBJ black{};
  ASSERT_TRUE(Page([&] {
    for (const Line& l : lines)
      EXPECT_TRUE(DrvTextOut(&dev, l.pstro, l.pfo, nullptr, nullptr, nullptr, &black, nullptr,
                             nullptr, 0x0D0D));
  }));
  pdev()->TranslateColors = translate;
  pdev()->hXformGraphics = graphics;
  ASSERT_TRUE(DrvEndDoc(&so_, 0));

  const jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 1u);
  const jf::DecodeResult d = jf::decodePage(r.job, r.job.pages[0]);
  ASSERT_TRUE(d.ok) << d.error;
  // Black alone was drawn: the page carries the K plane only.
  ASSERT_EQ(d.planes.size(), 1u);
  const jf::PlaneBits* k = d.plane(3);
  ASSERT_NE(k, nullptr);
  ASSERT_GE(k->height, ULONG(kHeight));
  LONG inked = 0;
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      ASSERT_EQ(k->ink(ULONG(x), ULONG(y)), ref[size_t(y) * kWidth + x] == 1)
          << "pixel " << x << "," << y;
      inked += k->ink(ULONG(x), ULONG(y));
    }
  EXPECT_GT(inked, 1000);
}

}  // namespace
