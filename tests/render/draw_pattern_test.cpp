// Pattern and hatch brushes realised by the engine, drawn into the planes:
// tiles anchored at page multiples of the pattern, the dither phase of each
// tile's page position, brush origins and masks, and the driver's own
// halftone when no colour module converts the tiles.
#include <vector>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/xlate.h"
#include "render/draw/brush_blt.h"
#include "render/draw/pattern_blt.h"
#include "render/draw/pattern_surface.h"
#include "render/driver/ddi_entry.h"
#include "render/geometry/translate.h"
#include "tests/render/draw_fixture.h"

namespace {

// A converter standing in for the colour module: ink C where the pattern
// pixel's red is below 128 and K where it is black, recording every call.
struct Call {
  RECTL src, dst;
  ULONG xPhase, yPhase;
  LONG biWidth;
};
// Shared by the whole program and appended to in call order, so TearDown empties it before the
// next test counts pieces.
std::vector<Call> g_calls;

// Writes into the planes without consulting the dither matrix, so a drawn pixel is simply on or
// off and a test can predict it from the pattern bit alone. Bits are ORed in and none are cleared:
// removing the old ink is left to the driver.
ULONG StubConvert(HCOLORXFORM, const BYTE* bits, const BITMAPINFOHEADER* h, const RECTL* src,
                  const RECTL* dst, const CMYKPlaneDesc* planes, const RECTL* clip,
                  const ColorDither* dither, ULONG) {
  g_calls.push_back({*src, *dst, dither->plane[0].xPhase, dither->plane[0].yPhase, h->biWidth});
  EXPECT_EQ(h->biBitCount, 1);
  EXPECT_EQ(clip->left, dst->left);
  const ULONG* table = reinterpret_cast<const ULONG*>(h + 1);
  // Rows of a 1-bit DIB are padded to 32 bits: a width of 8 or 32 gives 4 bytes, 40 gives 8.
  const LONG stride = (h->biWidth + 31) / 32 * 4;
  ULONG inked = 0;
  for (LONG j = 0; j < dst->bottom - dst->top; ++j)
    for (LONG i = 0; i < dst->right - dst->left; ++i) {
      const LONG sx = src->left + i, sy = src->top + j;
      const LONG row = h->biHeight < 0 ? sy : -h->biHeight - 1 - sy;
      // The leftmost pixel is the top bit of its byte: sx = 10 reads byte 1 shifted right by 5.
      // The bit then picks one of the two colours stored right after the header.
      const ULONG e = table[(bits[row * stride + sx / 8] >> (7 - sx % 8)) & 1];
      const LONG x = dst->left + i, y = dst->top + j;
      const BYTE bit = BYTE(0x80 >> (x & 7));
      // Red is the low byte of a table entry, so 0x0000FF (red 255) takes no C while 0x000000
      // takes both C and K. The comma keeps the plane write and the flag under the same condition.
      if ((e & 0xFF) < 128 && planes->planeC)
        planes->planeC[y * planes->bytesPerLine + x / 8] |= bit, inked |= 2;
      if (e == 0) planes->planeK[y * planes->bytesPerLine + x / 8] |= bit, inked |= 0x10;
    }
  // Nonzero even when no pixel took ink; 2 is added once C was written and 0x10 once K was.
  return 1 | inked;
}

// The last four rows are not symmetric left to right and the rows all differ, so a mirrored,
// shifted or upside-down tile shows up as wrong pixels.
constexpr BYTE kRows[8] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x01};

class PatternTest : public DrawTest {
 protected:
  // Brushes go before the bitmaps they were created from, and each bitmap is unlocked before it is
  // deleted.
  void TearDown() override {
    for (BRUSHOBJ* b : brushes_) eng::DeleteBrush(b);
    for (XLATEOBJ* x : xlates_) eng::DeleteXlate(x);
    for (auto& [h, so] : bitmaps_) EngUnlockSurface(so), EngDeleteSurface(h);
    g_calls.clear();
    DrawTest::TearDown();
  }
  // Takes one byte per row, so cx may be at most 8. The bitmap stays locked, and the fixture owns
  // it until TearDown; callers must not delete it.
  SURFOBJ* Bitmap1(LONG cx, LONG cy, const BYTE* rows) {
    HSURF h =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(h);
    // Steps by lDelta because the surface's rows are wider than the single byte copied into each.
    for (LONG y = 0; y < cy; ++y) static_cast<BYTE*>(so->pvScan0)[y * so->lDelta] = rows[y];
    bitmaps_.push_back({h, so});
    return so;
  }
  XLATEOBJ* Table(std::vector<ULONG> t) {
    xlates_.push_back(eng::CreateTableXlate(t.data(), ULONG(t.size())));
    return xlates_.back();
  }
  // An engine pattern brush of kRows (index 0 = colour0), realised by the driver.
  BRUSHOBJ* PatternBrush(ULONG colour0, ULONG colour1, const BYTE* maskRows = nullptr) {
    SURFOBJ* pat = Bitmap1(8, 8, kRows);
    SURFOBJ* mask = maskRows ? Bitmap1(8, 8, maskRows) : nullptr;
    BRUSHOBJ* pbo = eng::CreatePatternBrush(&surf_, pat, nullptr, mask);
    brushes_.push_back(pbo);
    eng::BrushView view;
    EXPECT_TRUE(eng::ViewBrush(pbo, &view));
    // Realises the brush directly instead of waiting for a drawing call, so a failure is reported
    // here. The table turns pattern bit 0 into colour0 and bit 1 into colour1.
    EXPECT_TRUE(DrvRealizeBrush(pbo, &surf_, view.pattern, view.mask, Table({colour0, colour1}),
                                HS_DDI_MAX));
    return pbo;
  }
  // Passes no source surface, so it suits only operations on brush and destination. The rectangle
  // is taken by value, which lets callers pass a const target.
  BOOL Fill(BRUSHOBJ* pbo, RECTL r, CLIPOBJ* pco, ROP4 rop4, POINTL* org = nullptr) {
    return DrvBitBlt(&surf_, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pbo, org, rop4);
  }
  static bool PatternBit(const BYTE* rows, LONG x, LONG y) {
    // The second modulo keeps the index in 0..7 for negative coordinates too: x = -3 gives -3 % 8
    // = -3, then 5.
    return (rows[((y % 8) + 8) % 8] >> (7 - ((x % 8) + 8) % 8)) & 1;
  }

  std::vector<BRUSHOBJ*> brushes_;
  std::vector<XLATEOBJ*> xlates_;
  std::vector<std::pair<HSURF, SURFOBJ*>> bitmaps_;
};

// Checks the result twice: first the finished pixels, then the recorded converter calls that
// produced them. The width of 42 and the odd corner force partial pieces at the edges.
TEST_F(PatternTest, TilesSitAtPatternMultiplesWithTheirPagePhase) {
  MakePage(300, 0, 1);  // bitmap brushes unscaled
  pdev()->colour.TranslateStretchRGBBitmapToBinary = StubConvert;
  BRUSHOBJ* pbo = PatternBrush(0x000000, 0xFFFFFF);  // index 0 black: C and K
  Scramble(7);
  // Taken after Scramble and before the fill, as the reference for pixels outside the target.
  const std::vector<BYTE> before = Snapshot(0);
  POINTL org{2, 1};
  const RECTL target{3, 5, 45, 29};  // width 42, not a multiple of 8
  ASSERT_TRUE(Fill(pbo, target, nullptr, 0xF0F0, &org));

  // Pixels: the pattern from the brush origin, the page outside untouched.
  const LONG bytes = LONG(pdev()->device.planeBytes);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      const bool in = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
      // Ink is the inverse of the pattern bit because bit 0 is black. Pixel (3,5) with origin
      // (2,1) reads column 1 of row 4, 0xF0, which is 1: white, no ink.
      const bool want =
          in ? !PatternBit(kRows, x - org.x, y - org.y) : SnapBit(before, bytes, x, y);
      ASSERT_EQ(Bit(0, x, y), want) << x << "," << y;
      if (in) {
        ASSERT_EQ(Bit(3, x, y), want) << x << "," << y;
      }
    }

  // Pieces: corners at multiples of the (widened) pattern size, each with
  // the dither phase of its page position and the matching pattern offset.
  ASSERT_FALSE(g_calls.empty());
  // The driver chooses the widened tile width, so it is read from the first call; the checks below
  // hold for whichever multiple of 8 it picks.
  const LONG cx = g_calls[0].biWidth, cy = 8;
  EXPECT_EQ(cx % 8, 0);
  const DitherPlane& c = pdev()->dither.ditherColor.plane[0];
  size_t k = 0;
  // Walks the pieces in the order the driver must issue them, left to right and then down. From y
  // = 5 the rows start at 5, 8, 16 and 24, with heights 3, 8, 8 and 5.
  for (LONG y = target.top; y < target.bottom; y = (y / cy + 1) * cy)
    for (LONG x = target.left; x < target.right; x = (x / cx + 1) * cx, ++k) {
      ASSERT_LT(k, g_calls.size());
      const Call& call = g_calls[k];
      const LONG w = std::min((x / cx + 1) * cx, target.right) - x;
      const LONG h = std::min((y / cy + 1) * cy, target.bottom) - y;
      // The brush origin does not appear here although the pixels above depend on it, so the shift
      // must already be in the tile's bits.
      EXPECT_EQ(call.src.left, x % cx);
      EXPECT_EQ(call.src.top, y % cy);
      EXPECT_EQ(call.src.right - call.src.left, w);
      EXPECT_EQ(call.src.bottom - call.src.top, h);
      EXPECT_EQ(call.dst.left, x % 8);  // tile bytes line up with page bytes
      // The phase follows the page position, not the piece, so the halftone runs on without a seam
      // from one tile to the next.
      EXPECT_EQ(call.xPhase, ULONG(x) % c.width);
      EXPECT_EQ(call.yPhase, ULONG(y) % c.height);
    }
  // Catches surplus calls; the loop itself only catches missing ones.
  EXPECT_EQ(k, g_calls.size());
  EXPECT_EQ(pdev()->sheet.planesTouched & (PLANE_C | PLANE_K), PLANE_C | PLANE_K);
}

// Leaves the converter unset, unlike the other tests, and compares each plane with the halftone
// worked out here from the dither matrices.
TEST_F(PatternTest, WithoutAColourModuleHatchesGetTheDriversOwnHalftone) {
  for (SHORT colorOutput : {1, 0}) {
    SCOPED_TRACE(colorOutput);
    MakePage(600, 0, colorOutput);
    BRUSHOBJ* pbo = eng::CreateHatchBrush(&surf_, HS_CROSS, 0, 1);
    brushes_.push_back(pbo);
    eng::BrushView view;
    ASSERT_TRUE(eng::ViewBrush(pbo, &view));
    ASSERT_TRUE(
        DrvRealizeBrush(pbo, &surf_, view.pattern, nullptr, Table({0x000000, 0xFFFFFF}), HS_CROSS));
    Scramble(3);
    const RECTL target{5, 2, 70, 33};
    ASSERT_TRUE(Fill(pbo, target, nullptr, 0xF0F0));
    const ColorDither& set = colorOutput ? pdev()->dither.ditherColor : pdev()->dither.ditherMono;
    const BYTE* hatch = eng::HatchBits(HS_CROSS);
    // A colour page is checked on all four planes, with K expected empty; a mono page on K alone.
    for (int p = colorOutput ? 0 : 3; p < 4; ++p)
      for (LONG y = target.top; y < target.bottom; ++y)
        for (LONG x = target.left; x < target.right; ++x) {
          // Lines are black: full ink in C, M, Y (colour) or K (mono), never K on colour.
          const bool line = !PatternBit(hatch, x, y);
          const DitherPlane& dp = set.plane[p];
          // A dot is set where the ink level exceeds the threshold, so a matrix cell of 255 stays
          // clear even at full ink. The cell is found from the absolute page position, not from
          // the target's corner.
          const bool dot = 255 > dp.matrix[(y % dp.height) * dp.stride + x % dp.width];
          const bool want = line && dot && (colorOutput ? p < 3 : p == 3);
          ASSERT_EQ(Bit(p, x, y), want) << p << " at " << x << "," << y;
        }
  }
}

TEST_F(PatternTest, BrushMaskChoosesPatternOrDestination) {
  MakePage(300, 0, 1);  // bitmap brushes unscaled
  pdev()->colour.TranslateStretchRGBBitmapToBinary = StubConvert;
  // Mixes full, empty and partial rows, so the mask changes both from row to row and within a
  // byte.
  static constexpr BYTE kMask[8] = {0xFF, 0x00, 0xF0, 0x0F, 0x3C, 0xC3, 0x55, 0x80};
  BRUSHOBJ* pbo = PatternBrush(0x000000, 0xFFFFFF, kMask);
  Scramble(11);
  const std::vector<BYTE> before = Snapshot(0);
  const RECTL target{1, 1, 60, 20};
  // The high byte 0xAA applies where the mask is 0 and keeps the destination.
  ASSERT_TRUE(Fill(pbo, target, nullptr, 0xAAF0));  // pattern where the mask is 1
  const LONG bytes = LONG(pdev()->device.planeBytes);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      const bool in = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
      // The mask is tested before the pattern. In row 2 the mask is 0xF0 and the pattern 0x24: x =
      // 1 is inked, x = 2 is cleared, and x = 5 keeps its old value.
      const bool want =
          in && PatternBit(kMask, x, y) ? !PatternBit(kRows, x, y) : SnapBit(before, bytes, x, y);
      ASSERT_EQ(Bit(0, x, y), want) << x << "," << y;
    }
  // Unequal codes need a mask: an unmasked brush cannot take 0xAAF0.
  EXPECT_FALSE(Fill(PatternBrush(0, 0xFFFFFF), target, nullptr, 0xAAF0));
}

// The stub writes just C and K, yet the expected ink is the same in all four planes, so M and Y
// must gain the black pixels as well.
TEST_F(PatternTest, OverprintAddsOnlyThePatternsBlackToEveryPlane) {
  MakePage(300, 0, 1);  // bitmap brushes unscaled
  pdev()->colour.TranslateStretchRGBBitmapToBinary = StubConvert;
  pdev()->fState |= PDEV_OVERPRINT;
  BRUSHOBJ* pbo = PatternBrush(0x000000, 0x0000FF);  // black and red (C from red only)
  Scramble(5);
  std::vector<BYTE> before[4];
  for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
  const RECTL target{0, 0, 40, 16};
  ASSERT_TRUE(Fill(pbo, target, nullptr, 0xF0F0));
  const LONG bytes = LONG(pdev()->device.planeBytes);
  for (int p = 0; p < 4; ++p)
    for (LONG y = target.top; y < target.bottom; ++y)
      for (LONG x = target.left; x < target.right; ++x)
        ASSERT_EQ(Bit(p, x, y), SnapBit(before[p], bytes, x, y) || !PatternBit(kRows, x, y))
            << p << " at " << x << "," << y;
}

TEST_F(PatternTest, ComplexClipsOnBothPageKindsEqualTheUnclippedFillAndedWithTheClip) {
  MakePage(300, 0, 1);  // bitmap brushes unscaled
  pdev()->colour.TranslateStretchRGBBitmapToBinary = StubConvert;
  BRUSHOBJ* pbo = PatternBrush(0x000000, 0xFFFFFF);
  // Within 40 x 40, so the same page rectangles fit both page kinds.
  const RECTL target{2, 3, 38, 38};
  // The rectangles are disjoint, in top-to-bottom bands, and leave parts of the target uncovered,
  // such as x from 20 to 38 above y = 10.
  const std::vector<RECTL> rects = {
      {0, 0, 20, 10}, {4, 10, 30, 25}, {25, 25, 40, 32}, {0, 32, 40, 40}};
  for (LONG turned : {0, 1}) {
    SCOPED_TRACE(turned);
    pdev()->device.sheetTurned = turned;
    // The planes keep their shape; just the page's logical width and height change places when the
    // sheet is turned.
    pdev()->device.pageSize = turned ? SIZEL{kHeight, kWidth} : SIZEL{kWidth, kHeight};
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    ASSERT_TRUE(Fill(pbo, target, nullptr, 0xF0F0));
    const std::vector<BYTE> whole = Snapshot(0);
    // Cleared again so that ink found after the clipped fill can come from that fill alone;
    // otherwise the first fill would hide a clip that lets too little through.
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    CLIPOBJ* pco = eng::CreateRegionClip(rects.data(), rects.size());
    ASSERT_TRUE(Fill(pbo, target, pco, 0xF0F0));
    EngDeleteClip(pco);
    const LONG bytes = LONG(pdev()->device.planeBytes);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        bool inClip = false;
        for (const RECTL& c : rects) {
          RECTL m = c;
          // The clip is given in page coordinates, while Bit reads plane coordinates, so each
          // rectangle is mapped the way the page is turned before the comparison.
          TranslateCoordinatesForRECTLEnableMinus(pdev(), &m);
          if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) inClip = true;
        }
        ASSERT_EQ(Bit(0, x, y), SnapBit(whole, bytes, x, y) && inClip) << x << "," << y;
      }
  }
}

// A blit mask (0xE2E2: the brush where a 1-bit source is white) selects the
// pattern per pixel exactly where a masked solid fill would ink, upright and
// turned.
TEST_F(PatternTest, BlitMasksSelectThePatternWhereAMaskedSolidFillInks) {
  // Three draws build the expectation: the bare pattern, a masked solid fill that shows which
  // pixels are selected, and the blit itself over scrambled planes.
  MakePage(300, 0, 1);
  pdev()->colour.TranslateStretchRGBBitmapToBinary = StubConvert;
  BRUSHOBJ* pbo = PatternBrush(0x000000, 0xFFFFFF);
  static constexpr BYTE kSrc[12] = {0xF0, 0x3C, 0x81, 0xFF, 0x00, 0x5A,
                                    0xC3, 0x18, 0xE7, 0x24, 0x7E, 0x99};
  SURFOBJ* src = Bitmap1(8, 12, kSrc);
  const RECTL target{5, 3, 13, 15};  // 8 x 12: the whole source
  const LONG bytes = LONG(pdev()->device.planeBytes);
  for (LONG turned : {0, 1}) {
    SCOPED_TRACE(turned);
    pdev()->device.sheetTurned = turned;
    pdev()->device.pageSize = turned ? SIZEL{kHeight, kWidth} : SIZEL{kWidth, kHeight};
    auto clear = [&] {
      for (BYTE* pl : pdev()->sheet.plane)
        std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    };
    clear();
    ASSERT_TRUE(Fill(pbo, target, nullptr, 0xF0F0));
    const std::vector<BYTE> pattern = Snapshot(0);
    clear();
    BRUSHOBJ solid{};
    solid.iSolidColor = 0x123456;
    RECTL r = target;
    POINTL at{0, 0};
    // Low byte 0x00 is black whatever the brush, so the solid colour does not matter; high byte
    // 0xAA leaves the cleared plane empty where the mask is 0.
    ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, src, nullptr, nullptr, &r, nullptr, &at, &solid, nullptr,
                          0xAA00));  // all ink where the mask is 1
    const std::vector<BYTE> selected = Snapshot(0);
    Scramble(8);
    const std::vector<BYTE> before = Snapshot(0);
    r = target;
    ASSERT_TRUE(
        DrvBitBlt(&surf_, src, nullptr, nullptr, nullptr, &r, &at, nullptr, pbo, nullptr, 0xE2E2));
    LONG picked = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        const bool sel = SnapBit(selected, bytes, x, y);
        picked += sel;
        ASSERT_EQ(Bit(0, x, y), sel ? SnapBit(pattern, bytes, x, y) : SnapBit(before, bytes, x, y))
            << x << "," << y;
      }
    // Guards against an empty selection, with which the comparison would pass without testing the
    // pattern. The source has 46 set bits.
    EXPECT_GT(picked, 20);
  }
}

TEST_F(PatternTest, BitmapBrushesGrowWithResolutionAndScaleHatchesStay) {
  struct Case {
    SHORT resOption;
    bool hatch;
    LONG cx, cy;
  } cases[] = {{0, false, 32, 32}, {1, false, 32, 64}, {0, true, 8, 8}, {1, true, 8, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resOption << " " << c.hatch);
    MakePage(600, c.resOption, 1);
    pdev()->dm.ex.hbrScale = 2;
    BRUSHOBJ* pbo = PatternBrush(0, 0xFFFFFF);
    auto* rb = static_cast<RealizedBrush*>(pbo->pvRbrush);
    // Marks the brush as a hatch but keeps the kRows bits, so one pixel check serves both kinds.
    if (c.hatch) rb->iHatch = HS_CROSS;
    SURFOBJ* so = CreateRotatedPatternBrushSrcSurface(pdev(), rb, nullptr);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->sizlBitmap.cx, c.cx);
    EXPECT_EQ(so->sizlBitmap.cy, c.cy);
    // Every scaled pixel is the pattern pixel it grew from.
    const LONG sx = c.cx / 8, sy = c.cy / 8;
    for (LONG y = 0; y < c.cy; ++y)
      for (LONG x = 0; x < c.cx; ++x) {
        const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
        // Dividing by the scale finds the source pixel: with sx = 4, column 13 comes from pattern
        // column 3.
        ASSERT_EQ((row[x / 8] >> (7 - x % 8)) & 1, PatternBit(kRows, x / sx, y / sy))
            << x << "," << y;
      }
    FreeRotatedPatternBrushSrcSurface(pdev(), rb, so);
  }
}

TEST_F(PatternTest, EveryAllocationFailureLeavesNothingBehind) {
  MakePage(300, 0, 1);  // bitmap brushes unscaled
  pdev()->colour.TranslateStretchRGBBitmapToBinary = StubConvert;
  BRUSHOBJ* pbo = PatternBrush(0x000000, 0xFFFFFF);
  const RECTL clipRects[] = {{0, 0, 20, 10}, {4, 10, 30, 25}};
  // Counted once the page and the realised brush exist, and not renewed in the loop, so a block
  // lost in one round also fails the later ones.
  const SIZE_T page = eng::MemUsage(RENDER_POOL_TAG).blocks;
  for (LONG turned : {0, 1}) {
    pdev()->device.sheetTurned = turned;
    // Where the fill needs fewer than n allocations, nothing fails and the round checks an
    // ordinary draw.
    for (SIZE_T n = 1; n < 12; ++n) {
      SCOPED_TRACE(n);
      CLIPOBJ* pco = eng::CreateRegionClip(clipRects, 2);
      // Armed after the clip is created, so its allocations are not counted, and disarmed before
      // the clip is deleted.
      eng::MemFailAt(n);
      RECTL r{0, 0, 30, 30};
      // The result is ignored because the fill may succeed or fail; what counts is the number of
      // blocks left.
      DrvBitBlt(&surf_, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0);
      eng::MemFailAt(0);
      EngDeleteClip(pco);
      EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, page) << eng::MemLeakReport();
    }
  }
}

}  // namespace
