// A page drawn through the driver with the colour module and transforms sent
// by escape (text in several sizes, an image, a dashed line), written as a
// job, read back by the job-file parser and decoded with libjbig: the planes
// decode to the bits drawn, and the text's ink lies where the engine draws
// the same strings.
#include <algorithm>
#include <vector>

#include "colour/colour.h"
#include "platform/eng/font.h"
#include "platform/eng/path.h"
#include "platform/eng/xlate.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "tests/render/black_generation_image.h"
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

TEST_F(TextJobTest, TextImageAndDashedLineDecodeAsDrawn) {
  ASSERT_TRUE(StartDoc());
  std::vector<BYTE> xform = BlackGenerationImage();
  for (ULONG code : {11040u, 11041u})
    ASSERT_EQ(DrvEscape(&so_, code, ULONG(xform.size()), xform.data(), 0, nullptr), 1u);
  ASSERT_NE(pdev()->colour.hXformImage, nullptr);
  ASSERT_NE(pdev()->colour.hXformGraphics, nullptr);
  if (!pdev()->dither.ditherColor.plane[3].matrix) {
    ASSERT_TRUE(BuildDitherSets(pdev(), DITHER_NO_GAMMA));
  }
  const Line lines[] = {Text(9, u"tiny text, 9 px", {4, 12}), Text(16, u"Sixteen px", {6, 40}),
                        Text(28, u"Wide 28", {2, 90}), Text(64, u"Qg", {10, 170}),
                        Text(20, u"stripe edge", {40, 262})};
  // Image and line stay right of the text, below its first lines.
  const RECTL imageAt{130, 60, 190, 140}, lineBox{100, 190, 196, 240};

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

  // A 24-bit image of black, white, red and blue cells.
  constexpr LONG iw = 7, ih = 5;
  std::vector<BYTE> pixels(size_t(((iw * 3 + 3) / 4) * 4) * ih);
  const LONG stride = LONG(pixels.size() / ih);
  static constexpr BYTE kCells[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {255, 0, 0}};
  for (LONG y = 0; y < ih; ++y)
    for (LONG x = 0; x < iw; ++x)
      std::memcpy(&pixels[size_t(y * stride + x * 3)], kCells[(x + 2 * y) % 4], 3);
  SURFOBJ image{};
  image.iType = STYPE_BITMAP;
  image.iBitmapFormat = BMF_24BPP;
  image.sizlBitmap = SIZEL{iw, ih};
  image.lDelta = stride;
  image.pvBits = image.pvScan0 = pixels.data();
  image.cjBits = ULONG(pixels.size());
  image.fjBitmap = BMF_TOPDOWN;
  XLATEOBJ* xlo = eng::CreateXlate(&eng::DefaultPalette(BMF_24BPP), nullptr);

  SURFOBJ dev{};
  dev.iType = STYPE_DEVICE;
  dev.dhsurf = reinterpret_cast<DHSURF>(pdev());
  dev.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  dev.sizlBitmap = SIZEL{kWidth, kHeight};
  BRUSHOBJ black{};
  std::vector<BYTE> drawn[4];
  ASSERT_TRUE(Page([&] {
    for (const Line& l : lines)
      EXPECT_TRUE(DrvTextOut(&dev, l.pstro, l.pfo, nullptr, nullptr, nullptr, &black, nullptr,
                             nullptr, 0x0D0D));
    RECTL dst = imageAt, src{0, 0, iw, ih};
    EXPECT_TRUE(DrvStretchBlt(&dev, &image, nullptr, nullptr, xlo, nullptr, nullptr, &dst, &src,
                              nullptr, 3));
    FLOAT_LONG style[2];
    style[0].l = style[1].l = 1;
    LINEATTRS la{};
    la.fl = LA_STYLED;
    la.cstyle = 2;
    la.pstyle = style;
    PATHOBJ* ppo = eng::CreatePath();
    eng::PathMoveTo(ppo, eng::Fix(lineBox.left, lineBox.top));
    const POINTFIX to[] = {eng::Fix(lineBox.right - 1, lineBox.bottom - 1)};
    eng::PathLineTo(ppo, to, 1);
    EXPECT_TRUE(DrvStrokePath(&dev, ppo, nullptr, nullptr, &black, nullptr, &la, 0x0D0D));
    eng::DeletePath(ppo);
    for (int p = 0; p < 4; ++p) drawn[p] = Plane(p);
  }));
  eng::DeleteXlate(xlo);
  ASSERT_TRUE(DrvEndDoc(&so_, 0));

  const jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 1u);
  const jf::DecodeResult d = jf::decodePage(r.job, r.job.pages[0]);
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.planes.size(), 4u);  // the image's red and blue ink C, M and Y
  auto in = [](const RECTL& b, LONG x, LONG y) {
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
  };
  LONG textInk = 0, imageInk = 0, lineInk = 0;
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      bool any = false;
      for (int p = 0; p < 4; ++p) {
        const jf::PlaneBits* bits = d.plane(ULONG(p));
        ASSERT_NE(bits, nullptr);
        const bool ink = bits->ink(ULONG(x), ULONG(y));
        ASSERT_EQ(ink, Bit(drawn[p], x, y)) << "plane " << p << " pixel " << x << "," << y;
        any = any || ink;
        // Black text and the dashed line ink K alone.
        if (p < 3 && !in(imageAt, x, y)) {
          ASSERT_FALSE(ink) << "plane " << p << " pixel " << x << "," << y;
        }
      }
      if (in(imageAt, x, y) || in(lineBox, x, y)) {
        (in(imageAt, x, y) ? imageInk : lineInk) += any;
        continue;
      }
      ASSERT_EQ(any, ref[size_t(y) * kWidth + x] == 1) << "pixel " << x << "," << y;
      textInk += any;
    }
  EXPECT_GT(textInk, 1000);
  EXPECT_GT(imageInk, 1000);
  EXPECT_GT(lineInk, 40);  // half of the 96-pixel diagonal is dashes
  EXPECT_LT(lineInk, 80);
}

}  // namespace
