// The driver's 1-bit renderers of band-bitmap blits against a per-pixel
// model: a source's luminance under the monochrome threshold matrix, a
// solid brush's halftone pattern laid byte by byte, an engine pattern brush
// scaled by hbrScale; each combined with the destination by the operation
// codes' ink table. The matrix is 5 x 3 and the band lies at (13, 7) on the
// page, so every phase shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/xlate.h"
#include "render/band/band.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "tests/render/pdev_fixture.h"

namespace {

constexpr LONG kW = 45, kH = 11;  // the 1-bit bitmap
constexpr LONG kTx = 5, kTy = 3;  // the threshold matrix
constexpr POINTL kBand{13, 7};

// The ink operation of one code on destination bit d with operand bit x;
// the four no-operand codes are whole values.
bool ModelCode(ULONG code, bool d, bool x) {
  bool r;
  switch (code & 0x0F) {
    case 0x08:
      return true;
    case 0x0C:
      return false;
    case 0x0A:
      return d;
    case 0x0D:
      return !d;
    default:
      switch (code & 0x30) {
        case 0x00:
          r = x;
          break;
        case 0x10:
          r = d && x;
          break;
        case 0x20:
          r = d || x;
          break;
        default:
          r = d != !x;
          break;
      }
  }
  return (code & 1) ? !r : r;
}

int Luma(ULONG rgb) {
  return int((77 * (rgb & 0xFF) + 151 * ((rgb >> 8) & 0xFF) + 28 * ((rgb >> 16) & 0xFF)) >> 8);
}

class BandPnTest : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    PDEV& p = *pdev();
    p.dm.ex.colorOutput = 8;  // a monochrome page
    p.band.bandPos = kBand;
    p.threshold.ditherCx = kTx;
    p.threshold.ditherCy = kTy;
    p.threshold.DitherPar = static_cast<BYTE*>(EngAllocMem(0, kTx * kTy, RENDER_POOL_TAG));
    for (int i = 0; i < kTx * kTy; ++i) p.threshold.DitherPar[i] = BYTE(17 + 16 * i);
    p.scratch.brushCacheKey = -1;
    ASSERT_TRUE(BuildDitherSets(&p, DITHER_NO_GAMMA));
    dst_ = Bitmap(kW, kH, BMF_1BPP);
    dst_->dhpdev = reinterpret_cast<DHPDEV>(&p);
  }
  void TearDown() override {
    for (BRUSHOBJ* b : brushes_) eng::DeleteBrush(b);
    for (XLATEOBJ* x : xlates_) eng::DeleteXlate(x);
    for (auto [h, so] : bitmaps_) {
      EngUnlockSurface(so);
      EngDeleteSurface(h);
    }
    FreeBrushCache(pdev());
    EngFreeMem(pdev()->threshold.DitherPar);
    pdev()->threshold.DitherPar = nullptr;
    PdevTest::TearDown();
  }

  SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format) {
    HSURF h =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(h);
    bitmaps_.push_back({h, so});
    return so;
  }
  // Fills a bitmap's rows with a fixed pseudo-random pattern.
  static void Scramble(SURFOBJ* so, unsigned seed) {
    BYTE* bits = static_cast<BYTE*>(so->pvScan0);
    for (LONG y = 0; y < std::abs(so->sizlBitmap.cy); ++y)
      for (LONG i = 0; i < so->lDelta; ++i) {
        seed = seed * 1103515245u + 12345u;
        bits[y * so->lDelta + i] = BYTE(seed >> 16);
      }
  }
  static bool Bit(const SURFOBJ* so, LONG x, LONG y) {
    return (static_cast<const BYTE*>(so->pvScan0)[y * so->lDelta + x / 8] >> (7 - x % 8)) & 1;
  }
  std::vector<bool> Snapshot() const {
    std::vector<bool> v;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) v.push_back(Bit(dst_, x, y));
    return v;
  }
  bool Threshold(int luma, LONG x, LONG y) {
    const LONG tx = (x + kBand.x) % kTx, ty = (y + kBand.y) % kTy;
    return luma < pdev()->threshold.DitherPar[ty * kTx + tx];
  }
  // Compares the bitmap with want(x, y, before) inside r and the old bits outside.
  template <typename Want>
  void Expect(const std::vector<bool>& before, const RECTL& r, Want want) const {
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        const bool old = before[size_t(y * kW + x)];
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ASSERT_EQ(Bit(dst_, x, y), in ? want(x, y, old) : old) << x << "," << y;
      }
  }

  SURFOBJ* dst_ = nullptr;
  std::vector<std::pair<HSURF, SURFOBJ*>> bitmaps_;
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<XLATEOBJ*> xlates_;
};

// A source: 24-bit colours and 4-bit indexes through a table, each pixel's
// luminance (inverted for codes with 0x40) under the matrix, then the code.
TEST_F(BandPnTest, SourcesAreThresholdedByLuminance) {
  SURFOBJ* rgb = Bitmap(40, 12, BMF_24BPP);
  Scramble(rgb, 7);
  SURFOBJ* nib = Bitmap(40, 12, BMF_4BPP);
  Scramble(nib, 9);
  std::vector<ULONG> table(16);
  for (ULONG i = 0; i < 16; ++i) table[i] = (i * 0x1F3A57u) & 0xFFFFFF;
  xlates_.push_back(eng::CreateTableXlate(table.data(), 16));
  SURFOBJ* mask = Bitmap(40, 12, BMF_1BPP);
  Scramble(mask, 11);
  struct Case {
    const char* name;
    SURFOBJ* src;
    XLATEOBJ* xlo;
    SURFOBJ* mask;
    ULONG pair;
  } cases[] = {
      {"SRCCOPY", rgb, nullptr, nullptr, 0x0404},
      {"NOTSRCCOPY", rgb, nullptr, nullptr, 0x4444},
      {"SRCAND", rgb, nullptr, nullptr, 0x2020},
      {"SRCPAINT", rgb, nullptr, nullptr, 0x1616},
      {"SRCINVERT", nib, xlates_[0], nullptr, 0x3636},
      {"SRCERASE", nib, xlates_[0], nullptr, 0x5353},
      {"masked", rgb, nullptr, mask, 0x0420},
      {"MERGEPAINT masked", nib, xlates_[0], mask, 0x5411},
  };
  const RECTL r{3, 1, 38, 10};
  const POINTL src{2, 1}, maskAt{1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scramble(dst_, 3);
    const std::vector<bool> before = Snapshot();
    RECTL rect = r;
    POINTL s = src, m = maskAt;
    ASSERT_TRUE(RasPnBitBlt(dst_, c.src, c.mask, c.xlo, &rect, &s, c.mask ? &m : nullptr, nullptr,
                            nullptr, c.pair));
    const ULONG bpp = c.src->iBitmapFormat == BMF_24BPP ? 24 : 4;
    Expect(before, r, [&](LONG x, LONG y, bool d) {
      const LONG sx = src.x + x - r.left, sy = src.y + y - r.top;
      const BYTE* row = static_cast<const BYTE*>(c.src->pvScan0) + sy * c.src->lDelta;
      ULONG colour = bpp == 24 ? ULONG(row[3 * sx]) | ULONG(row[3 * sx + 1]) << 8 |
                                     ULONG(row[3 * sx + 2]) << 16
                     : (sx & 1) ? row[sx / 2] & 0xF
                                : row[sx / 2] >> 4;
      if (c.xlo) colour = table[colour];
      ULONG code = c.pair & 0xFF;
      if (c.mask && Bit(c.mask, maskAt.x + x - r.left, maskAt.y + y - r.top))
        code = (c.pair >> 8) & 0xFF;
      int luma = Luma(colour);
      if (code & 0x40) luma = 255 - luma;
      return ModelCode(code, d, Threshold(luma, x, y));
    });
  }
}

TEST_F(BandPnTest, TheRenderersDeclineWhatTheyCannotDraw) {
  SURFOBJ* rgb = Bitmap(8, 8, BMF_24BPP);
  SURFOBJ* band = Bitmap(8, 8, BMF_24BPP);
  band->dhpdev = reinterpret_cast<DHPDEV>(pdev());
  RECTL r{0, 0, 8, 8};
  POINTL at{0, 0};
  EXPECT_TRUE(RasPnBitBlt(dst_, rgb, nullptr, nullptr, nullptr, &at, nullptr, nullptr, nullptr,
                          0x0404));  // only asked
  EXPECT_FALSE(
      RasPnBitBlt(band, rgb, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr, 0x0404));
  EXPECT_FALSE(
      RasPnBitBlt(dst_, rgb, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr, 0x8484));
  EXPECT_FALSE(
      RasPnBitBlt(dst_, rgb, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr, 0x0420));
  EXPECT_FALSE(RasPnBitBlt(dst_, rgb, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr, 0x04));
  EXPECT_FALSE(RasPnBitBlt(dst_, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr,
                           0x8484));  // neither source nor brush
  BRUSHOBJ solid{};
  solid.iSolidColor = 0x808080;
  EXPECT_FALSE(RasPnBrushBlt(band, nullptr, nullptr, &r, nullptr, &solid, nullptr, 0x8484));
  EXPECT_FALSE(RasPnBrushBlt(dst_, nullptr, nullptr, &r, nullptr, &solid, nullptr, 0x0404));
  EXPECT_FALSE(RasPnBrushBlt(dst_, nullptr, nullptr, &r, nullptr, &solid, nullptr, 0x84A0));
  // A hatch brush and a pattern scale of 1 are left to the engine.
  BRUSHOBJ* hatch = eng::CreateHatchBrush(dst_, HS_CROSS, 0, 1);
  brushes_.push_back(hatch);
  eng::BrushView view;
  ASSERT_TRUE(eng::ViewBrush(hatch, &view));
  ASSERT_TRUE(DrvRealizeBrush(hatch, dst_, view.pattern, nullptr, nullptr, HS_CROSS));
  pdev()->dm.ex.hbrScale = 2;
  EXPECT_FALSE(RasPnPatBlt(dst_, nullptr, &r, hatch, nullptr, 0x8484));
}

// A solid brush: the byte pattern of its realised halftone, row by the
// page's line, byte by the page's byte from the rectangle's first byte, the
// edge bytes keeping what lies outside.
TEST_F(BandPnTest, SolidBrushesLayTheirPatternByteByByte) {
  BRUSHOBJ solid{};
  solid.iSolidColor = 0x5A7090;
  SURFOBJ* mask = Bitmap(48, 12, BMF_1BPP);
  Scramble(mask, 5);
  const BYTE k = BYTE(255 - Luma(solid.iSolidColor));
  const DitherPlane& dp = pdev()->dither.ditherMono.plane[3];
  ASSERT_NE(dp.matrix, nullptr);
  const LONG rowBits = LONG(dp.width) * pdev()->dither.pDitherTimesMono[3];
  struct Case {
    const char* name;
    ULONG pair;
    bool masked;
    RECTL r;
  } cases[] = {
      {"PATCOPY", 0x8484, false, {3, 1, 38, 10}},
      {"PATINVERT", 0xB6B6, false, {0, 0, 45, 11}},
      {"DPa", 0xA0A0, false, {9, 2, 14, 9}},
      {"DPo", 0x9696, false, {17, 0, 23, 4}},
      {"Pn", 0xC4C4, false, {5, 3, 40, 8}},
      {"BLACKNESS", 0x0808, false, {2, 1, 7, 2}},
      {"DSTINVERT", 0x0D0D, false, {1, 1, 44, 10}},
      {"PATCOPY where the mask is set", 0x840A, true, {6, 2, 41, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scramble(dst_, 21);
    const std::vector<bool> before = Snapshot();
    RECTL rect = c.r;
    POINTL maskAt{2, 1};
    ASSERT_TRUE(RasPnBrushBlt(dst_, c.masked ? mask : nullptr, nullptr, &rect,
                              c.masked ? &maskAt : nullptr, &solid, nullptr, c.pair));
    const LONG phase = (c.r.left + kBand.x) / 8;
    Expect(before, c.r, [&](LONG x, LONG y, bool d) {
      const LONG byte = (phase + x / 8 - c.r.left / 8) % (rowBits / 8);
      const LONG col = (byte * 8 + x % 8) % LONG(dp.width);
      const LONG row = (y + kBand.y) % LONG(dp.height);
      const bool ink = k > dp.matrix[row * dp.stride + col];
      ULONG code = c.pair & 0xFF;
      if (c.masked && Bit(mask, maskAt.x + x - c.r.left, maskAt.y + y - c.r.top))
        code = (c.pair >> 8) & 0xFF;
      return ModelCode(code, d, (code & 0x40) ? !ink : ink);
    });
  }
}

// An engine pattern brush: each pattern pixel covers hbrScale x hbrScale
// pixels, its colour from the brush's table, thresholded by luminance.
TEST_F(BandPnTest, PatternBrushesAreScaledAndThresholded) {
  static const BYTE kRows[3] = {0xA0, 0x60, 0xC0};  // 3 x 3 pattern, bit 7 the left pixel
  SURFOBJ* pat = Bitmap(3, 3, BMF_1BPP);
  for (LONG y = 0; y < 3; ++y) static_cast<BYTE*>(pat->pvScan0)[y * pat->lDelta] = kRows[y];
  BRUSHOBJ* pbo = eng::CreatePatternBrush(dst_, pat, nullptr);
  brushes_.push_back(pbo);
  eng::BrushView view;
  ASSERT_TRUE(eng::ViewBrush(pbo, &view));
  const ULONG colours[2] = {0x2050C0, 0xE0D0A0};
  xlates_.push_back(eng::CreateTableXlate(colours, 2));
  ASSERT_TRUE(DrvRealizeBrush(pbo, dst_, view.pattern, nullptr, xlates_.back(), HS_DDI_MAX));
  for (const LONG scale : {2, 3, 4}) {
    for (const ULONG pair : {0x8484u, 0xC4C4u, 0xB6B6u}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " pair " << std::hex << pair);
      pdev()->dm.ex.hbrScale = SHORT(scale);
      Scramble(dst_, 33);
      const std::vector<bool> before = Snapshot();
      const RECTL r{4, 1, 42, 11};
      RECTL rect = r;
      ASSERT_TRUE(RasPnBitBlt(dst_, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, pbo,
                              nullptr, pair));
      Expect(before, r, [&](LONG x, LONG y, bool d) {
        const LONG px = ((x + kBand.x) % (scale * 3)) / scale;
        const LONG py = ((y + kBand.y) % (scale * 3)) / scale;
        const ULONG colour = colours[(kRows[py] >> (7 - px)) & 1];
        int luma = Luma(colour);
        if (pair & 0x40) luma = 255 - luma;
        return ModelCode(pair & 0xFF, d, Threshold(luma, x, y));
      });
    }
  }
}

// A blit on the device whose band bitmap is 1-bit is drawn by the driver,
// piece by piece of the clip: inside the clip's rectangles the brush, the
// rest as it was.
TEST_F(BandPnTest, ABandOfOneBitIsDrawnThroughTheClip) {
  SURFOBJ device{};
  device.iType = STYPE_DEVICE;
  device.dhsurf = reinterpret_cast<DHSURF>(pdev());
  device.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  pdev()->band.pso = dst_;
  BRUSHOBJ solid{};
  solid.iSolidColor = 0x000000;  // black: every dot
  const RECTL pieces[] = {{2, 1, 12, 5}, {20, 3, 30, 11}, {35, 0, 44, 2}};
  CLIPOBJ* complex = eng::CreateRegionClip(pieces, 3);
  CLIPOBJ* rect = eng::CreateRegionClip(pieces + 1, 1);
  struct Case {
    const char* name;
    CLIPOBJ* pco;
    std::vector<RECTL> inked;
  } cases[] = {{"trivial", nullptr, {{4, 2, 40, 9}}},
               {"one rectangle", rect, {{20, 3, 30, 9}}},
               {"three rectangles", complex, {{4, 2, 12, 5}, {20, 3, 30, 9}, {35, 2, 40, 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scramble(dst_, 41);
    const std::vector<bool> before = Snapshot();
    RECTL r{4, 2, 40, 9};
    ASSERT_TRUE(RasBitBlt(&device, nullptr, nullptr, c.pco, c.pco, nullptr, &r, nullptr, nullptr,
                          &solid, nullptr, 0xF0F0));
    EXPECT_EQ(r.left, 4);  // the caller's rectangle is given back
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        bool in = false;
        for (const RECTL& p : c.inked)
          in = in || (x >= p.left && x < p.right && y >= p.top && y < p.bottom);
        ASSERT_EQ(Bit(dst_, x, y), in || before[size_t(y * kW + x)]) << x << "," << y;
      }
  }
  pdev()->band.pso = nullptr;
  EngDeleteClip(complex);
  EngDeleteClip(rect);
}

}  // namespace
