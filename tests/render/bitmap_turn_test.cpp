// Turning source bitmaps, planes and patterns into device orientation, and
// the conversion of any depth to 24-bit rows.
#include "render/draw/bitmap_turn.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "render/draw/depth_convert.h"
#include "render/draw/pattern_surface.h"
#include "render/draw/rotate.h"
#include "tests/render/pdev_fixture.h"

namespace {

// The page-to-sheet point maps (device = map(page)), up to a shift:
// quarter clockwise (x, y) -> (-y, x), half (-x, -y), counter-clockwise (y, -x).
POINTL MapPoint(LONG kind, LONG x, LONG y) {
  switch (kind) {
    case 1:
      return {-y, x};
    case 2:
      return {-x, -y};
    case 3:
      return {y, -x};
    default:
      return {x, y};
  }
}

void SetTurn(PDEV* p, LONG kind) {
  p->device.sheetTurned = (kind == 1 || kind == 3) ? 1 : 0;
  p->dm.ex.flipFlags = (kind == 1 || kind == 2) ? 3 : 0;
}

ULONG Bpp(ULONG f) {
  const ULONG b[] = {0, 1, 4, 8, 16, 24, 32};
  return b[f];
}

ULONG GetPixel(const BYTE* bits, LONG stride, ULONG bpp, LONG x, LONG y) {
  const BYTE* row = bits + y * stride;
  const uint64_t bit = uint64_t(x) * bpp;
  ULONG v = 0;
  if (bpp < 8) return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
  for (ULONG i = 0; i < bpp / 8; ++i) v |= ULONG(row[bit / 8 + i]) << (8 * i);
  return v;
}

struct Bitmap {
  std::vector<BYTE> bits;
  SURFOBJ so{};
};

Bitmap RandomBitmap(ULONG format, LONG cx, LONG cy, unsigned seed) {
  Bitmap b;
  const LONG stride = LONG(TurnedRowStride(format, cx));
  b.bits.resize(size_t(stride) * cy);
  std::mt19937 rng(seed);
  for (BYTE& v : b.bits) v = BYTE(rng());
  b.so.sizlBitmap = {cx, cy};
  b.so.iBitmapFormat = format;
  b.so.lDelta = stride;
  b.so.pvBits = b.so.pvScan0 = b.bits.data();
  b.so.cjBits = ULONG(b.bits.size());
  b.so.iType = STYPE_BITMAP;
  return b;
}

class BitmapTurnTest : public PdevTest {
 protected:
  void TearDown() override {
    if (pdev()->scratch.pTempBuf) EngFreeUserMem(pdev()->scratch.pTempBuf);
    pdev()->scratch.pTempBuf = nullptr;
    PdevTest::TearDown();
  }
};

// Every pixel of a rectangle of an asymmetric bitmap lands where the page's
// point map puts it, at every depth and turn, for odd and even edges, for
// rectangles wider and taller than the copy's tiles, and for bottom-up sources.
TEST_F(BitmapTurnTest, SourceTurnFollowsThePointMap) {
  struct Source {
    LONG cx, cy;
    bool bottomUp;
    std::vector<RECTL> rects;
  };
  const Source sources[] = {
      {17, 11, false, {{0, 0, 13, 7}, {3, 2, 12, 9}, {1, 1, 2, 6}, {5, 0, 16, 11}}},
      {17, 11, true, {{3, 2, 12, 9}, {0, 0, 17, 11}}},
      {133,
       70,
       false,
       {{0, 0, 133, 70},
        {1, 3, 130, 69},
        {37, 5, 38, 70},
        {0, 64, 133, 65},
        {8, 1, 128, 60},
        // Rows of whole words of 24-bit pixels, and of five and six pixels.
        {3, 0, 23, 70},
        {100, 2, 105, 9},
        {100, 2, 106, 9}}},
  };
  for (const Source& s : sources)
    for (ULONG format = BMF_1BPP; format <= BMF_32BPP; ++format) {
      Bitmap b = RandomBitmap(format, s.cx, s.cy, format);
      // Pixel (x, y) of the source description sits at row y of the bits, or
      // row cy - 1 - y for a bottom-up one.
      SURFOBJ so = b.so;
      if (s.bottomUp) {
        so.pvScan0 = b.bits.data() + size_t(s.cy - 1) * b.so.lDelta;
        so.lDelta = -b.so.lDelta;
      }
      auto rowOf = [&](LONG y) { return s.bottomUp ? s.cy - 1 - y : y; };
      const ULONG bpp = Bpp(format);
      for (LONG kind = 1; kind <= 3; ++kind) {
        SetTurn(pdev(), kind);
        for (const RECTL& r : s.rects) {
          LONG stride = 0;
          auto* out = static_cast<BYTE*>(RotateSrcBitmap(pdev(), &so, &r, &stride));
          ASSERT_NE(out, nullptr);
          const LONG w = r.right - r.left, h = r.bottom - r.top;
          const LONG outW = kind == 2 ? w : h;
          EXPECT_EQ(ULONG(stride), TurnedRowStride(format, outW));
          LONG minX = 0x7FFFFFFF, minY = 0x7FFFFFFF;
          for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
              POINTL d = MapPoint(kind, x, y);
              minX = std::min(minX, d.x);
              minY = std::min(minY, d.y);
            }
          for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
              POINTL d = MapPoint(kind, x, y);
              ASSERT_EQ(GetPixel(out, stride, bpp, d.x - minX, d.y - minY),
                        GetPixel(b.bits.data(), b.so.lDelta, bpp, x, rowOf(y)))
                  << s.cx << "x" << s.cy << (s.bottomUp ? " bottom-up" : "") << " format " << format
                  << " kind " << kind << " at " << x << "," << y;
            }
          EngFreeUserMem(out);
        }
      }
    }
}

TEST_F(BitmapTurnTest, SourceTurnSmallCasesAndRefusals) {
  // 3 x 2 at 8 bits, counter-clockwise: 3 rows of 2, the first row the
  // rightmost column read top to bottom.
  BYTE px[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  SURFOBJ so{};
  so.sizlBitmap = {3, 2};
  so.iBitmapFormat = BMF_8BPP;
  so.lDelta = 4;
  so.pvScan0 = so.pvBits = px;
  SetTurn(pdev(), 3);
  RECTL r{0, 0, 3, 2};
  LONG stride = 0;
  auto* out = static_cast<BYTE*>(RotateSrcBitmap(pdev(), &so, &r, &stride));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(stride, 4);
  const BYTE want[3][2] = {{3, 6}, {2, 5}, {1, 4}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(out[y * 4 + x], want[y][x]);
  EngFreeUserMem(out);

  // A work buffer large enough is reused.
  pdev()->scratch.pTempBuf = EngAllocUserMem(64, RENDER_POOL_TAG);
  pdev()->scratch.cbTempBuf = 64;
  EXPECT_EQ(RotateSrcBitmap(pdev(), &so, &r, &stride), pdev()->scratch.pTempBuf);

  // No turn, unknown formats, rectangles outside the bitmap, no memory.
  SetTurn(pdev(), 0);
  EXPECT_EQ(RotateSrcBitmap(pdev(), &so, &r, &stride), nullptr);
  SetTurn(pdev(), 1);
  so.iBitmapFormat = BMF_8RLE;
  EXPECT_EQ(RotateSrcBitmap(pdev(), &so, &r, &stride), nullptr);
  so.iBitmapFormat = BMF_8BPP;
  for (RECTL bad : {RECTL{0, 0, 4, 2}, RECTL{-1, 0, 2, 2}, RECTL{0, 0, 3, 3}, RECTL{2, 0, 2, 2}})
    EXPECT_EQ(RotateSrcBitmap(pdev(), &so, &bad, &stride), nullptr);
  EngFreeUserMem(pdev()->scratch.pTempBuf);
  pdev()->scratch.pTempBuf = nullptr;
  pdev()->scratch.cbTempBuf = 0;
  eng::MemFailAt(1);
  EXPECT_EQ(RotateSrcBitmap(pdev(), &so, &r, &stride), nullptr);
}

// A band turned where it lies: pixel (x, y) of the part goes to (w - 1 - x,
// h - 1 - y), and the pixels beside the part and below it stay as they were;
// for odd and even row counts, rows shorter than a shuffle step and wider
// ones, parts narrower than the bitmap and bottom-up bitmaps.
TEST_F(BitmapTurnTest, HalfTurnInPlaceSwapsRowsEachReadBackwards) {
  struct Part {
    LONG cx, cy, w, h;
    bool bottomUp;
  };
  const Part parts[] = {{1, 1, 1, 1, false},     {5, 3, 5, 3, false},    {6, 4, 6, 4, false},
                        {17, 11, 17, 11, false}, {17, 11, 13, 6, false}, {133, 9, 131, 7, true},
                        {133, 8, 133, 8, true}};
  for (const Part& pt : parts) {
    Bitmap b = RandomBitmap(BMF_24BPP, pt.cx, pt.cy, unsigned(pt.cx * 31 + pt.cy));
    const std::vector<BYTE> before = b.bits;
    SURFOBJ so = b.so;
    auto rowOf = [&](LONG y) { return pt.bottomUp ? pt.cy - 1 - y : y; };
    if (pt.bottomUp) {
      so.pvScan0 = b.bits.data() + size_t(pt.cy - 1) * b.so.lDelta;
      so.lDelta = -b.so.lDelta;
    }
    ASSERT_TRUE(HalfTurnInPlace24(&so, pt.w, pt.h));
    for (LONG y = 0; y < pt.cy; ++y)
      for (LONG x = 0; x < pt.cx; ++x) {
        const bool inside = x < pt.w && y < pt.h;
        const LONG sx = inside ? pt.w - 1 - x : x, sy = inside ? pt.h - 1 - y : y;
        ASSERT_EQ(GetPixel(b.bits.data(), b.so.lDelta, 24, x, rowOf(y)),
                  GetPixel(before.data(), b.so.lDelta, 24, sx, rowOf(sy)))
            << pt.cx << "x" << pt.cy << " part " << pt.w << "x" << pt.h << " at " << x << "," << y;
      }
  }
  // Refusals leave the bitmap as it was.
  Bitmap b = RandomBitmap(BMF_24BPP, 8, 4, 5);
  const std::vector<BYTE> before = b.bits;
  EXPECT_FALSE(HalfTurnInPlace24(&b.so, 9, 4));
  EXPECT_FALSE(HalfTurnInPlace24(&b.so, 8, 5));
  EXPECT_FALSE(HalfTurnInPlace24(&b.so, 0, 4));
  eng::MemFailAt(1);
  EXPECT_FALSE(HalfTurnInPlace24(&b.so, 8, 4));
  b.so.iBitmapFormat = BMF_32BPP;
  EXPECT_FALSE(HalfTurnInPlace24(&b.so, 2, 4));
  EXPECT_EQ(b.bits, before);
}

// Halftoned planes turn as the page does: for each turn, every set bit of
// each plane lands at the point map's place.
TEST_F(BitmapTurnTest, PlanesTurnFollowThePointMap) {
  const LONG w = 21, h = 10, rowBytes = (w + 7) / 8;
  for (LONG kind = 1; kind <= 3; ++kind) {
    SetTurn(pdev(), kind);
    std::mt19937 rng{unsigned(kind)};
    const LONG planes = kind == 2 ? 1 : 4;
    auto* block =
        static_cast<BYTE*>(EngAllocUserMem(size_t(rowBytes) * h * planes, RENDER_POOL_TAG));
    std::vector<BYTE> copy(size_t(rowBytes) * h * planes);
    for (size_t i = 0; i < copy.size(); ++i) copy[i] = block[i] = BYTE(rng());
    // The device rectangle covers the meaningful pixels.
    RECTL dev = kind == 2 ? RECTL{0, 0, w, h} : RECTL{0, 0, h, w};
    BYTE* out = Rotate1BPPNPlaneBitmap(pdev(), block, w, h, &dev, planes);
    ASSERT_NE(out, nullptr);
    const LONG outRow = kind == 2 ? rowBytes : (h + 7) / 8;
    const LONG outRows = kind == 2 ? h : (w + 3) & ~3;
    for (LONG p = 0; p < planes; ++p)
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
          POINTL d = MapPoint(kind, x, y);
          // Shift so that the map's image starts at 0.
          if (kind == 1) d.x += h - 1;
          if (kind == 2) d = {d.x + w - 1, d.y + h - 1};
          if (kind == 3) d.y += w - 1;
          const BYTE* src = copy.data() + size_t(p) * rowBytes * h;
          const BYTE* dst = out + size_t(p) * outRow * outRows;
          ASSERT_EQ(GetPixel(dst, outRow, 1, d.x, d.y), GetPixel(src, rowBytes, 1, x, y))
              << "kind " << kind << " plane " << p << " at " << x << "," << y;
        }
    EngFreeUserMem(out);
  }
  // Upright pages keep the block; without memory the old block is freed too.
  SetTurn(pdev(), 0);
  auto* block = static_cast<BYTE*>(EngAllocUserMem(8, RENDER_POOL_TAG));
  RECTL dev{0, 0, 8, 8};
  EXPECT_EQ(Rotate1BPPNPlaneBitmap(pdev(), block, 8, 8, &dev, 1), block);
  SetTurn(pdev(), 1);
  eng::MemFailAt(1);
  EXPECT_EQ(Rotate1BPPNPlaneBitmap(pdev(), block, 8, 8, &dev, 1), nullptr);
}

// The whole turned block, padding bits and rows included, for planes wider
// and taller than a byte block and device rectangles that leave padding
// pixels at the end of the source rows (or rows): only the meaningful pixels
// move, everything else is 0.
TEST_F(BitmapTurnTest, TurnedPlanesHoldOnlyTheMeaningfulPixels) {
  struct Case {
    LONG w, h, less;  // less: padding pixels the device rectangle leaves out
  };
  const Case cases[] = {{21, 10, 0}, {67, 35, 0}, {67, 35, 5}, {64, 16, 3}, {9, 17, 1}};
  for (const Case& c : cases)
    for (LONG kind = 1; kind <= 3; ++kind) {
      SetTurn(pdev(), kind);
      const LONG rowBytes = (c.w + 7) / 8, planes = 2;
      std::mt19937 rng{unsigned(c.w * 7 + kind)};
      auto* block =
          static_cast<BYTE*>(EngAllocUserMem(size_t(rowBytes) * c.h * planes, RENDER_POOL_TAG));
      std::vector<BYTE> copy(size_t(rowBytes) * c.h * planes);
      for (size_t i = 0; i < copy.size(); ++i) copy[i] = block[i] = BYTE(rng());
      // Kind 2 and 1 read the meaningful count from the rectangle's width, kind 3
      // from its height.
      const LONG n2 = c.w - c.less, n3 = c.w - c.less, m1 = c.h - c.less;
      RECTL dev = kind == 2 ? RECTL{0, 0, n2, c.h}
                            : (kind == 3 ? RECTL{0, 0, c.h, n3} : RECTL{0, 0, m1, c.w});
      BYTE* out = Rotate1BPPNPlaneBitmap(pdev(), block, c.w, c.h, &dev, planes);
      ASSERT_NE(out, nullptr);
      const LONG outRow = kind == 2 ? rowBytes : (c.h + 7) / 8;
      const LONG outRows = kind == 2 ? c.h : (c.w + 3) & ~3;
      const LONG outW = kind == 2 ? c.w : c.h;
      for (LONG p = 0; p < planes; ++p) {
        const BYTE* src = copy.data() + size_t(p) * rowBytes * c.h;
        const BYTE* dst = out + size_t(p) * outRow * outRows;
        for (LONG y = 0; y < outRows; ++y)
          for (LONG x = 0; x < outRow * 8; ++x) {
            ULONG want = 0;
            if (x < outW) {
              if (kind == 2 && x < n2)
                want = GetPixel(src, rowBytes, 1, n2 - 1 - x, c.h - 1 - y);
              else if (kind == 3 && y < n3)
                want = GetPixel(src, rowBytes, 1, n3 - 1 - y, x);
              else if (kind == 1 && y < c.w && x < m1)
                want = GetPixel(src, rowBytes, 1, y, m1 - 1 - x);
            }
            ASSERT_EQ(GetPixel(dst, outRow, 1, x, y), want)
                << c.w << "x" << c.h << " less " << c.less << " kind " << kind << " plane " << p
                << " at " << x << "," << y;
          }
      }
      EngFreeUserMem(out);
    }
}

// A half turn of a mask: rows from the bottom, each read backwards from the
// end of its padded row, the padding past the mask's width cleared first;
// the mask point moves to the same pixel. Widths on and off byte
// boundaries, rows padded further, top-down and bottom-up.
TEST_F(BitmapTurnTest, MaskHalfTurnMirrorsEveryBit) {
  SetTurn(pdev(), 2);
  struct Case {
    LONG cx, cy, delta;
    bool bottomUp;
  } cases[] = {{1, 3, 4, false},  {8, 2, 4, false},  {13, 5, 4, true},
               {64, 4, 8, false}, {70, 6, 12, true}, {200, 3, 32, false}};
  for (const Case& c : cases) {
    std::vector<BYTE> bits(size_t(c.delta) * c.cy);
    std::mt19937 rng(unsigned(c.cx));
    for (BYTE& b : bits) b = BYTE(rng());
    SURFOBJ so{};
    so.sizlBitmap = {c.cx, c.cy};
    so.iBitmapFormat = BMF_1BPP;
    so.lDelta = c.bottomUp ? -c.delta : c.delta;
    so.pvBits = bits.data();
    so.pvScan0 = c.bottomUp ? bits.data() + size_t(c.delta) * (c.cy - 1) : bits.data();
    auto bit = [&](LONG x, LONG y) {
      const BYTE* row = static_cast<const BYTE*>(so.pvScan0) + y * so.lDelta;
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    };
    const RECTL target{0, 0, 1, 1};
    POINTL pt{0, 0};
    LONG stride = 0, rows = 0, width = 0;
    BYTE* out = RotateMaskBitmap(pdev(), &so, &stride, &pt, &target, &rows, &width);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(stride, c.delta);
    EXPECT_EQ(rows, c.cy);
    EXPECT_EQ(width, 8 * c.delta);
    EXPECT_EQ(pt.x, 8 * c.delta - 1);
    EXPECT_EQ(pt.y, c.cy - 1);
    for (LONG y = 0; y < c.cy; ++y)
      for (LONG x = 0; x < 8 * c.delta; ++x) {
        const LONG sx = 8 * c.delta - 1 - x, sy = c.cy - 1 - y;
        const int want = sx < c.cx ? bit(sx, sy) : 0;
        ASSERT_EQ((out[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1, want)
            << c.cx << "x" << c.cy << " at " << x << "," << y;
      }
    EngFreeMem(out);
  }
}

TEST_F(BitmapTurnTest, ConvertsEveryDepthTo24BitRows) {
  // One row of known pixels per depth, read from x = 1 so sub-byte sources
  // start mid-byte.
  struct Case {
    ULONG format;
    std::vector<BYTE> row;
    std::vector<ULONG> want;  // values of pixels 1..3
  };
  const Case cases[] = {
      {BMF_1BPP, {0b01100000, 0, 0, 0}, {1, 1, 0}},
      {BMF_4BPP, {0x0A, 0xBC, 0, 0}, {0xA, 0xB, 0xC}},
      {BMF_8BPP, {9, 8, 7, 6}, {8, 7, 6}},
      {BMF_16BPP, {0, 0, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A}, {0x1234, 0x5678, 0x9ABC}},
      {BMF_24BPP, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0}, {0x030201, 0x060504, 0x090807}},
      {BMF_32BPP,
       {0, 0, 0, 0, 1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF},
       {0x030201, 0x060504, 0x090807}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> src = c.row;
    src.insert(src.end(), c.row.begin(), c.row.end());  // two equal rows
    SURFOBJ so{};
    so.iBitmapFormat = c.format;
    so.sizlBitmap = {4, 2};
    so.lDelta = LONG(c.row.size());
    so.pvScan0 = src.data();
    std::vector<BYTE> dst(24, 0xEE);
    Make24BPPBitmapFromOtherBPPSurfobj(&so, dst.data(), nullptr, POINTL{1, 0}, Bpp(c.format),
                                       SIZEL{3, 2});
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const BYTE* p = dst.data() + y * 12 + 3 * x;  // rows of (9 + 3) & ~3 bytes
        EXPECT_EQ(ULONG(p[0] | p[1] << 8 | p[2] << 16), c.want[x] & 0xFFFFFF)
            << "format " << c.format << " pixel " << x;
      }
  }
}

TEST_F(BitmapTurnTest, ColourRecordConverters) {
  USHORT rgb[3];
  MakeWordToByte_RGBColor(0x00336699, rgb);
  EXPECT_EQ(rgb[0], 0x9999);
  EXPECT_EQ(rgb[1], 0x6666);
  EXPECT_EQ(rgb[2], 0x3333);
  MakeWordToByte_RGBColor(0xFF, rgb);
  EXPECT_EQ(rgb[0], 0xFFFF);
  const USHORT cmyk[4] = {0x1201, 0x3402, 0x5603, 0x7804};
  BYTE out[4];
  MakeByteToWord_CMYKColor(out, cmyk);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 4);
}

TEST_F(BitmapTurnTest, PatternSurfacesRepeatThePattern) {
  struct Case {
    ULONG format;
    LONG cx;
    SIZEL repeat;
  };
  const Case cases[] = {{BMF_1BPP, 8, {3, 1}}, {BMF_1BPP, 5, {3, 2}},  {BMF_4BPP, 3, {5, 3}},
                        {BMF_8BPP, 8, {3, 1}}, {BMF_24BPP, 7, {2, 4}}, {BMF_32BPP, 2, {1, 2}}};
  for (const Case& c : cases) {
    const Bitmap pat = RandomBitmap(c.format, c.cx, 8, c.format * 7 + unsigned(c.cx));
    SURFOBJ* so = CreatePatternBitmapSurface(&pat.so, &c.repeat);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->sizlBitmap.cx, c.cx * c.repeat.cx);
    EXPECT_EQ(so->sizlBitmap.cy, 8 * c.repeat.cy);
    EXPECT_EQ(ULONG(so->lDelta), TurnedRowStride(c.format, so->sizlBitmap.cx));
    const ULONG bpp = Bpp(c.format);
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so->sizlBitmap.cx; ++x)
        ASSERT_EQ(GetPixel(static_cast<BYTE*>(so->pvScan0), so->lDelta, bpp, x, y),
                  GetPixel(pat.bits.data(), pat.so.lDelta, bpp, x % c.cx, y % 8))
            << "format " << c.format << " at " << x << "," << y;
    FreePatternBitmapSurface(so);
  }
  // The 5-pixel 1-bit pattern three times is 15 pixels, bit-packed in 4-byte rows.
  const Bitmap pat = RandomBitmap(BMF_1BPP, 5, 8, 1);
  SURFOBJ* once = CreatePatternBitmapSurface(&pat.so, nullptr);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->sizlBitmap.cx, 5);
  FreePatternBitmapSurface(once);
  // Each of the two allocations failing leaves nothing behind.
  for (SIZE_T n : {1u, 2u}) {
    eng::MemFailAt(n);
    EXPECT_EQ(CreatePatternBitmapSurface(&pat.so, nullptr), nullptr);
  }
  eng::MemFailAt(0);
  SIZEL bad{0, 1};
  EXPECT_EQ(CreatePatternBitmapSurface(&pat.so, &bad), nullptr);
}

}  // namespace
