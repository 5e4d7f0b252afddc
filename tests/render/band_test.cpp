// The banded pipeline: the band walk through the banding entry points with
// bands drawn by the engine and converted by the colour module, the job read
// back by the job-file parser and decoded with libjbig; and the band-bitmap
// blits: tiles under the pixel budget, stretch edges, clip conversion and the
// 1-to-24-bit copy.
#include "render/band/band.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "platform/eng/clip.h"
#include "platform/win/devmode.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "tests/render/black_generation_image.h"
#include "tests/render/doc_fixture.h"

namespace {

namespace jf = vl::jobfile;

// Lines of the trace that start with `prefix`, the rest of each line.
std::vector<std::string> TraceLines(const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(eng::DebugSink());
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

class BandTest : public DocTest {
 protected:
  static constexpr LONG kBandW = 224, kBandH = 128;

  void SetUp() override {
    DocTest::SetUp();
    pdev()->dm.ex.fDriverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
    MakeBand(kBandW, kBandH);
    dev_.iType = STYPE_DEVICE;
    dev_.dhsurf = reinterpret_cast<DHSURF>(pdev());
    dev_.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  }
  void TearDown() override {
    DocTest::TearDown();
    FreeBand();
  }
  void MakeBand(LONG w, LONG h) {
    FreeBand();
    hbm_ = EngCreateBitmap(SIZEL{w, h}, w * 3, BMF_24BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(hbm_, nullptr);
    band_ = EngLockSurface(reinterpret_cast<HSURF>(hbm_));
    band_->dhpdev = reinterpret_cast<DHPDEV>(pdev());
    pdev()->band.pso = band_;
    pdev()->band.bandSize = SIZEL{w, h};
    RECTL all{0, 0, w, h};
    EngEraseSurface(band_, &all, 0xFFFFFF);
  }
  void FreeBand() {
    if (band_) EngUnlockSurface(band_);
    if (hbm_) EngDeleteSurface(reinterpret_cast<HSURF>(hbm_));
    band_ = nullptr;
    hbm_ = nullptr;
  }
  void StartJob() {
    ASSERT_TRUE(StartDoc());
    const std::vector<BYTE> xform = BlackGenerationImage();
    for (ULONG code : {11040u, 11041u})
      ASSERT_EQ(
          DrvEscape(&so_, code, ULONG(xform.size()), const_cast<BYTE*>(xform.data()), 0, nullptr),
          1u);
    if (!pdev()->dither.ditherColor.plane[3].matrix) {
      ASSERT_TRUE(BuildDitherSets(pdev(), DITHER_NO_GAMMA));
    }
  }
  // A solid rectangle of the page, drawn by the engine into the band at origin.
  void Fill(const RECTL& page, ULONG rgb, POINTL origin) {
    RECTL r{page.left - origin.x, page.top - origin.y, page.right - origin.x,
            page.bottom - origin.y};
    BRUSHOBJ b{};
    b.iSolidColor = rgb;  // PAL_RGB: the index is the colour
    EngBitBlt(band_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &b, nullptr, 0xF0F0);
  }
  // One page through the banding calls; the band origins named, (-1, -1) last.
  std::vector<std::pair<LONG, LONG>> Walk(const std::function<void(POINTL)>& draw, LONG flip = 0) {
    std::vector<std::pair<LONG, LONG>> pts;
    pdev()->dm.ex.flipFlags = flip;
    EXPECT_TRUE(DrvStartPage(&so_));
    pdev()->dm.ex.flipFlags = flip;
    POINTL pt{};
    EXPECT_TRUE(DrvStartBanding(&so_, &pt));
    for (int i = 0; i < 20; ++i) {
      pts.emplace_back(pt.x, pt.y);
      if (pt.x == -1 && pt.y == -1) break;
      draw(pt);
      if (!DrvNextBand(&so_, &pt)) {
        ADD_FAILURE() << "DrvNextBand failed";
        break;
      }
    }
    EXPECT_TRUE(DrvSendPage(&so_));
    return pts;
  }
  jf::DecodeResult Decode(const jf::ParseResult& r, size_t page) {
    EXPECT_TRUE(r.ok) << r.error.message();
    if (page >= r.job.pages.size()) return {};
    return jf::decodePage(r.job, r.job.pages[page]);
  }

  HBITMAP hbm_ = nullptr;
  SURFOBJ* band_ = nullptr;
  SURFOBJ dev_{};
};

// The walk over a 300-line page in 128-line bands: down the page, or up it on
// a turned page, whose first band is named twice (drawn once before it is
// sent). The ink of a black rectangle across band edges lands where the page
// puts it, turned by 180 degrees on the flipped page.
TEST_F(BandTest, WalkNamesTheBandsAndTheirInkLandsOnTheSheet) {
  struct Case {
    LONG flip;
    std::vector<std::pair<LONG, LONG>> pts;
  };
  const Case cases[] = {
      {0, {{0, 0}, {0, 128}, {0, 256}, {-1, -1}}},
      {3, {{0, 172}, {0, 172}, {0, 44}, {0, 0}, {-1, -1}}},
  };
  const RECTL box{10, 20, 120, 151};
  StartJob();
  for (const Case& c : cases) {
    const auto pts = Walk([&](POINTL o) { Fill(box, 0x000000, o); }, c.flip);
    EXPECT_EQ(pts, c.pts) << "flip " << c.flip;
  }
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  const jf::ParseResult r = Parse();
  ASSERT_EQ(r.job.pages.size(), 2u);
  for (size_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    // A colour page of this pipeline always has four planes, also with black alone.
    ASSERT_EQ(r.job.pages[page].planes.size(), 4u);
    const jf::DecodeResult d = Decode(r, page);
    ASSERT_TRUE(d.ok) << d.error;
    const bool turned = cases[page].flip == 3;
    LONG inside = 0, inked = 0, stray = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        const LONG px = turned ? kWidth - 1 - x : x, py = turned ? kHeight - 1 - y : y;
        const bool in = px >= box.left && px < box.right && py >= box.top && py < box.bottom;
        const bool k = d.planes[3].ink(ULONG(x), ULONG(y));
        inside += in;
        inked += in && k;
        stray += !in && k;
        for (int p = 0; p < 3; ++p) stray += d.planes[p].ink(ULONG(x), ULONG(y));
      }
    EXPECT_EQ(stray, 0);
    EXPECT_GE(inked * 100, inside * 99);  // solid black: (nearly) every pixel a dot
  }
}

// A binding margin of 300 lines at the top: one white 256-line stripe per
// plane and 44 white lines before the page; the page's grey halftone is the
// one a single conversion of the whole page at that sheet position gives, so
// the dither phase runs on across bands and stripe pieces; lines past the
// sheet's end are dropped. Raw stripes, colour and monochrome.
TEST_F(BandTest, BindingMarginLeadsInWhiteAndThePhaseRunsOnAcrossBands) {
  for (SHORT colour : {1, 8}) {
    SCOPED_TRACE(testing::Message() << "colorOutput " << colour);
    spool_capture::Clear();
    PDEV& p = *pdev();
    p.dm.ex.colorOutput = colour;
    p.printerData.DrvComp = 0;
    p.sheet.pageHeight = 512;  // the sheet: the margin and 212 of the page's 300 lines
    p.device.planeHeight = 512;
    p.device.bindingSide = 2;
    p.device.bindingPixels = 300;
    p.device.centerShift = 0;
    StartJob();
    const ULONG grey = 0x808080;
    const RECTL page{0, 0, kWidth, kHeight};
    Walk([&](POINTL o) { Fill(page, grey, o); });
    // The reference: the whole page converted at once onto a sheet.
    std::vector<BYTE> bits(size_t(kWidth) * 3 * kHeight);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = 0x80;
    std::vector<std::vector<BYTE>> ref(4, std::vector<BYTE>(size_t(25) * 512, 0));
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = kWidth;
    bih.biHeight = -kHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_BGR;
    CMYKPlaneDesc desc{kWidth,        512,           25,           4, 1, ref[0].data(),
                       ref[1].data(), ref[2].data(), ref[3].data()};
    const RECTL src{0, 0, kWidth, kHeight}, dst{0, 300, kWidth, 300 + kHeight},
        clip{0, 300, kWidth, 512};
    ColorDither* set = colour == 1 ? &p.dither.ditherColor : &p.dither.ditherMono;
    SetColorDitherOffset(set, 0, 300);
    ASSERT_NE(pdev()->colour.hXformImage, nullptr);
    const ULONG got =
        colour == 1
            ? p.colour.TranslateStretchRGBBitmapToBinary(p.colour.hXformImage, bits.data(), &bih,
                                                         &src, &dst, &desc, &clip, set, 0)
            : p.colour.TranslateStretchRGBBitmapToGrayBinary(
                  p.colour.hXformImage, bits.data(), &bih, &src, &dst, &desc, &clip, set, 0);
    ASSERT_NE(got & 0x10, 0u);
    ASSERT_TRUE(DrvEndDoc(&so_, 0));
    const jf::ParseResult r = Parse();
    ASSERT_EQ(r.job.pages.size(), 1u);
    const jf::Page& pg = r.job.pages[0];
    const size_t planes = colour == 1 ? 4 : 1;
    ASSERT_EQ(pg.planes.size(), planes);
    EXPECT_EQ(pg.stripes.size(), 2 * planes);  // 512 lines, interleaved
    const jf::DecodeResult d = Decode(r, 0);
    ASSERT_TRUE(d.ok) << d.error;

    for (const jf::PlaneBits& plane : d.planes) {
      SCOPED_TRACE(testing::Message() << "plane " << plane.index);
      for (LONG y = 0; y < 512; ++y)
        for (LONG x = 0; x < kWidth; ++x)
          ASSERT_EQ(plane.ink(ULONG(x), ULONG(y)), Bit(ref[plane.index], x, y)) << x << "," << y;
    }
  }
}

TEST(BandTiles, SplitCutsTheLongerSideUnderTheBudget) {
  struct Case {
    LONG w, h;
    ULONG budget;
    LONG nx, ny;
  };
  const Case cases[] = {
      {2000, 1000, 0x80000, 2, 2},  // 2 across first (1000 < 2000), then 2 down
      {3000, 3000, 0x80000, 4, 5}, {1024, 512, 0x80000, 1, 1},  // exactly the budget: one call
      {1025, 512, 0x80000, 2, 1},  {3000, 3000, 0x10000, 12, 12}, {0, 100, 0x80000, 1, 1},
  };
  for (const Case& c : cases) {
    LONG nx = 0, ny = 0;
    BltTileCounts(c.w, c.h, c.budget, &nx, &ny);
    EXPECT_EQ(nx, c.nx) << c.w << " x " << c.h;
    EXPECT_EQ(ny, c.ny) << c.w << " x " << c.h;
  }
  EXPECT_EQ(TileEdge(0, 1001, 1, 2), 500);
  EXPECT_EQ(TileEdge(100, 0, 1, 3), 67);  // a decreasing range
}

// A 2000 x 1000 fill through DrvBitBlt: four engine calls of 1000 x 500, the
// solid brush's phase set per tile from its place on the page, every pixel
// filled.
TEST_F(BandTest, BlitTilesCarryTheirBrushPhase) {
  MakeBand(2000, 1000);
  PDEV& p = *pdev();
  p.band.clipOrigin = {0, 0};
  p.band.clipLimit = {2000, 1000};
  p.band.bandPos = {0, 384};
  p.threshold.ditherCx = 52;
  p.threshold.ditherCy = 40;
  RealizedBrush rb{};
  rb.iHatch = RBRUSH_SOLID | 0x0000FF;
  BRUSHOBJ brush{};
  brush.iSolidColor = 0x0000FF;
  brush.pvRbrush = &rb;
  POINTL org{7, 9};
  RECTL rect{0, 0, 2000, 1000};
  Debug = DEBUG_BLT | DEBUG_FLOW;
  eng::ClearDebugSink();
  ASSERT_TRUE(DrvBitBlt(&dev_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &brush,
                        &org, 0xF0F0));
  const std::vector<std::string> tiles = TraceLines("   EngBitBlt : prclDst = ");
  const std::vector<std::string> want = {"(0,0,1000,500)", "(1000,0,2000,500)", "(0,500,1000,1000)",
                                         "(1000,500,2000,1000)"};
  EXPECT_EQ(tiles, want);
  const std::vector<std::string> xs = TraceLines("&&BitBlt 2Org->x = ");
  const std::vector<std::string> ys = TraceLines("&&BitBlt 2Org->y = ");
  // x: (tile left + 0) mod 52; y: (384 + tile top) mod 40.
  EXPECT_EQ(xs, (std::vector<std::string>{"0", "c", "0", "c"}));
  EXPECT_EQ(ys, (std::vector<std::string>{"18", "18", "4", "4"}));
  EXPECT_EQ(org.x, 7);  // the caller's origin is left as it was
  EXPECT_EQ(rect.right, 2000);
  for (LONG y = 0; y < 1000; y += 7)
    for (LONG x = 0; x < 2000; x += 3) {
      const BYTE* px = static_cast<const BYTE*>(band_->pvScan0) + y * band_->lDelta + 3 * x;
      ASSERT_EQ(px[0] | px[1] << 8 | px[2] << 16, 0x0000FF) << x << "," << y;
    }
  Debug = DEBUG_DEFAULT;
}

// Stretches cut on the smaller side and map the cuts to the other side
// rounded to the nearest pixel; the tiles leave no gap in the target.
TEST_F(BandTest, StretchTilesMapTheirEdges) {
  const ULONG kept = Division;
  Division = 0x10000;
  MakeBand(2000, 128);
  PDEV& p = *pdev();
  p.band.clipOrigin = {0, 0};
  p.band.clipLimit = {2000, 128};
  struct Case {
    RECTL dst, src;
    std::vector<std::string> dsts, srcs;
  };
  const Case cases[] = {
      // Smaller target: the target is cut, 499 x 2000 / 999 = 998.998 -> 999.
      {{0, 0, 999, 100},
       {0, 0, 2000, 100},
       {"(0,0,499,100)", "(499,0,999,100)"},
       {"(0,0,999,100)", "(999,0,2000,100)"}},
      // Larger target: the source is cut, 249 x 2000 / 999 = 498.5 -> 498.
      {{0, 0, 2000, 100},
       {0, 0, 999, 100},
       {"(0,0,498,100)", "(498,0,999,100)", "(999,0,1500,100)", "(1500,0,2000,100)"},
       {"(0,0,249,100)", "(249,0,499,100)", "(499,0,749,100)", "(749,0,999,100)"}},
  };
  for (const Case& c : cases) {
    MakeBand(2000, 128);
    // A source without white, so a pixel left out shows.
    const LONG sw = c.src.right, sh = c.src.bottom;
    std::vector<BYTE> pixels(size_t((sw * 3 + 3) & ~3) * sh, 0x40);
    SURFOBJ image{};
    image.iType = STYPE_BITMAP;
    image.iBitmapFormat = BMF_24BPP;
    image.sizlBitmap = SIZEL{sw, sh};
    image.lDelta = (sw * 3 + 3) & ~3;
    image.pvBits = image.pvScan0 = pixels.data();
    image.cjBits = ULONG(pixels.size());
    image.fjBitmap = BMF_TOPDOWN;
    Debug = DEBUG_BLT;
    eng::ClearDebugSink();
    RECTL dst = c.dst, src = c.src;
    ASSERT_TRUE(DrvStretchBlt(&dev_, &image, nullptr, nullptr, nullptr, nullptr, nullptr, &dst,
                              &src, nullptr, COLORONCOLOR));
    EXPECT_EQ(TraceLines("   EngStretchBlt : prclDst = "), c.dsts);
    EXPECT_EQ(TraceLines("   EngStretchBlt : pptlSrc = "), c.srcs);
    for (LONG y = 0; y < c.dst.bottom; ++y)
      for (LONG x = 0; x < c.dst.right; ++x)
        ASSERT_EQ(static_cast<const BYTE*>(band_->pvScan0)[y * band_->lDelta + 3 * x], 0x40)
            << x << "," << y;
  }
  Debug = DEBUG_DEFAULT;
  Division = kept;
}

// The clip of a band blit is mapped to the page by the band's place: bounds
// reaching past the page are cut back, a call wholly off the page is refused,
// and the engine's own clip gets its bounds back afterwards.
TEST_F(BandTest, ClipConversionKeepsBlitsOnThePage) {
  PDEV& p = *pdev();
  p.band.clipOrigin = {0, 256};  // the third band of a 300-line page
  p.band.clipLimit = {200, 300};
  struct Case {
    RECTL dst;
    bool drawn;
    RECTL bounds;
  };
  const Case cases[] = {
      {{10, 0, 50, 40}, true, {10, 0, 50, 40}},
      {{10, 20, 50, 100}, true, {10, 20, 50, 44}},  // page line 356 cut to 300
      {{-30, 0, 250, 10}, true, {0, 0, 200, 10}},
      {{60, 40, 20, 43}, true, {20, 40, 60, 43}},  // given right to left
      {{10, 45, 50, 60}, false, {}},               // starts below the page
      {{-20, 0, 0, 10}, false, {}},                // ends at its left edge
  };
  for (const Case& c : cases) {
    RECTL saved{};
    CLIPOBJ* conv = ConvertClipObj(&p, &c.dst, nullptr, nullptr, &saved);
    ASSERT_EQ(conv != nullptr, c.drawn) << c.dst.left << "," << c.dst.top;
    if (!conv) continue;
    EXPECT_EQ(conv->iDComplexity, DC_RECT);
    EXPECT_EQ(conv->rclBounds.left, c.bounds.left);
    EXPECT_EQ(conv->rclBounds.top, c.bounds.top);
    EXPECT_EQ(conv->rclBounds.right, c.bounds.right);
    EXPECT_EQ(conv->rclBounds.bottom, c.bounds.bottom);
    EXPECT_EQ(ConvertClipObj(&p, &c.dst, nullptr, conv, &saved), nullptr);
  }
  const RECTL rects[] = {{0, 0, 40, 10}, {0, 30, 40, 80}};
  CLIPOBJ* pco = eng::CreateRegionClip(rects, 2);
  ASSERT_EQ(pco->iDComplexity, DC_COMPLEX);
  const RECTL before = pco->rclBounds;
  RECTL saved{}, dst{0, 0, 40, 80};
  ASSERT_EQ(ConvertClipObj(&p, &dst, pco, nullptr, &saved), pco);
  EXPECT_EQ(pco->rclBounds.bottom, 44);
  ConvertClipObj(&p, &dst, pco, pco, &saved);
  EXPECT_EQ(pco->rclBounds.bottom, before.bottom);
  EngDeleteClip(pco);
}

// A 1-bit copy into the 24-bit band without translation: index 1 black,
// index 0 white, inside the complex clip only; pixels around it keep their
// colour.
TEST_F(BandTest, OneBitCopyTurnsBlackAndWhiteInsideTheClipOnly) {
  MakeBand(64, 32);
  PDEV& p = *pdev();
  p.band.clipOrigin = {0, 0};
  p.band.clipLimit = {64, 32};
  RECTL all{0, 0, 64, 32};
  EngEraseSurface(band_, &all, 0x563412);
  std::vector<BYTE> bits(4 * 32);
  for (LONG y = 0; y < 32; ++y)
    for (LONG x = 0; x < 32; ++x)
      if ((x + y) % 3 == 0) bits[size_t(y) * 4 + size_t(x) / 8] |= BYTE(0x80 >> (x % 8));
  SURFOBJ src{};
  src.iType = STYPE_BITMAP;
  src.iBitmapFormat = BMF_1BPP;
  src.sizlBitmap = SIZEL{32, 32};
  src.lDelta = 4;
  src.pvBits = src.pvScan0 = bits.data();
  src.cjBits = ULONG(bits.size());
  src.fjBitmap = BMF_TOPDOWN;
  const RECTL rects[] = {{8, 0, 20, 10}, {30, 12, 50, 20}};
  CLIPOBJ* pco = eng::CreateRegionClip(rects, 2);
  RECTL dst{4, 2, 44, 30};  // the source's 32 columns reach x 36
  POINTL at{0, 0};
  ASSERT_TRUE(DrvCopyBits(&dev_, &src, pco, nullptr, &dst, &at));
  EngDeleteClip(pco);
  for (LONG y = 0; y < 32; ++y)
    for (LONG x = 0; x < 64; ++x) {
      const BYTE* px = static_cast<const BYTE*>(band_->pvScan0) + y * band_->lDelta + 3 * x;
      const ULONG v = px[0] | px[1] << 8 | px[2] << 16;
      bool in = x >= dst.left && x < 36 && y >= dst.top && y < dst.bottom;
      bool clipped = false;
      for (const RECTL& r : rects)
        clipped |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      in = in && clipped;
      const LONG sx = x - dst.left, sy = y - dst.top;
      const ULONG want = !in ? 0x563412 : (sx + sy) % 3 == 0 ? 0x000000 : 0xFFFFFF;
      ASSERT_EQ(v, want) << x << "," << y;
    }
}

}  // namespace
