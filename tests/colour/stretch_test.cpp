/*
 * A slow pixel-by-pixel model checks the stretching exports, which turn a source bitmap into
 * dithered one-bit ink planes. MakeDib builds a seeded random bitmap, Pixel reads one pixel back,
 * and Reference maps a clip pixel to its source pixel, converts it and holds it against a
 * threshold. Where the two are compared, model and export draw over equal copies of the planes, so
 * stray bits outside the clip show up too. The other tests use bytes worked out by hand for
 * sampling, clipping, colour tables and refused calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/colour/dither_fixture.h"
#include "tests/colour/fixtures.h"
#include "tests/colour/plane_fixture.h"

namespace {

using namespace fixture;

uint32_t Cmyk(uint32_t c, const uint32_t* v) {
  return c < 3 ? 255 - v[c] : 255 - v[0] / 2;
}

// A source bitmap: header with its table or masks, and the bits.
struct Dib {
  std::vector<BYTE> head;
  std::vector<BYTE> bits;
  const BITMAPINFOHEADER* h() const {
    return reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
  }
  BITMAPINFOHEADER* h() { return reinterpret_cast<BITMAPINFOHEADER*>(head.data()); }
};

ULONG RowBytes(ULONG bits, ULONG w) {
  // Rows are padded to whole 32-bit words: 13 pixels of 24 bits are 312 bits, which round up to 10
  // words or 40 bytes.
  return (w * bits + 31) / 32 * 4;
}

// One generator fills the table and then the pixels, so the seed fixes both. A negative h makes a
// top-down image of -h rows, and w has to be positive because it is cast to unsigned.
Dib MakeDib(ULONG bitCount, DWORD compression, LONG w, LONG h, uint32_t seed,
            std::array<DWORD, 3> masks = {}) {
  std::mt19937 rng(seed);
  Dib d;
  const ULONG entries = bitCount <= 8 ? 1u << bitCount : 0;
  const ULONG extra = entries ? entries * 4 : (compression == BI_BITFIELDS ? 12 : 0);
  d.head.assign(40 + extra, 0);
  BITMAPINFOHEADER* bh = d.h();
  bh->biSize = 40;
  bh->biWidth = w;
  bh->biHeight = h;
  bh->biPlanes = 1;
  bh->biBitCount = WORD(bitCount);
  bh->biCompression = compression;
  // The fourth byte of an entry is random too, because with flag 4 Reference takes it unconverted
  // as the black value.
  for (ULONG i = 0; i < entries * 4; ++i) d.head[40 + i] = BYTE(rng());
  if (compression == BI_BITFIELDS) std::memcpy(&d.head[40], masks.data(), 12);
  d.bits.resize(size_t(RowBytes(bitCount, ULONG(w))) * ULONG(h < 0 ? -h : h));
  for (BYTE& b : d.bits) b = BYTE(rng());
  return d;
}

// The source pixel at image column x, row y (row 0 the top), read plainly.
std::array<BYTE, 4> Pixel(const Dib& d, LONG x, LONG y) {
  const BITMAPINFOHEADER* h = d.h();
  const LONG H = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  // A positive height puts the bottom row first in memory: with 7 rows, image row 0 is memory row
  // 6.
  const LONG memRow = h->biHeight > 0 ? H - 1 - y : y;
  const BYTE* line = d.bits.data() + size_t(memRow) * RowBytes(h->biBitCount, ULONG(h->biWidth));
  // A table entry goes out in stored byte order, so its first byte is channel 0, whereas 24-bit
  // BI_RGB pixels are reversed.
  auto entry = [&](ULONG i) {
    return std::array<BYTE, 4>{d.head[40 + 4 * i], d.head[41 + 4 * i], d.head[42 + 4 * i],
                               d.head[43 + 4 * i]};
  };
  // Cuts one masked field out of the pixel and brings it to 8 bits. Long fields lose their low
  // bits and short ones get zeros below: mask 0x07E0 has lo 5 and n 6, so a full field gives 63 <<
  // 2 = 252, and the 12-bit mask 0xFFF0 gives v >> 4.
  auto field = [&](DWORD px, int c) -> BYTE {
    DWORD m;
    std::memcpy(&m, &d.head[40 + 4 * c], 4);
    // A zero mask has no lowest set bit, so the search below would shift past bit 31 without
    // finding one.
    if (!m) return 0;
    int lo = 0, n = 0;
    while (!(m >> lo & 1)) ++lo;
    while (lo + n < 32 && (m >> (lo + n) & 1)) ++n;
    const uint64_t v = (px >> lo) & ((1ull << n) - 1);
    return BYTE(n > 8 ? v >> (n - 8) : v << (8 - n));
  };
  switch (h->biBitCount) {
    case 1:
      return entry((line[x / 8] >> (7 - x % 8)) & 1);
    case 4:
      return entry(x % 2 ? line[x / 2] & 15 : line[x / 2] >> 4);
    case 8:
      return entry(line[x]);
    case 16: {
      const DWORD px = DWORD(line[2 * x] | line[2 * x + 1] << 8);
      if (h->biCompression == BI_BITFIELDS) return {field(px, 0), field(px, 1), field(px, 2), 0};
      // Bit 15 is ignored, and a full field gives 31 << 3 = 248, not 255.
      return {BYTE((px >> 10 & 31) << 3), BYTE((px >> 5 & 31) << 3), BYTE((px & 31) << 3), 0};
    }
    case 24: {
      const BYTE* p = line + 3 * x;
      if (h->biCompression == BI_BGR) return {p[0], p[1], p[2], 0};
      return {p[2], p[1], p[0], 0};
    }
    default: {
      DWORD px;
      std::memcpy(&px, line + 4 * x, 4);
      if (h->biCompression == BI_BITFIELDS) return {field(px, 0), field(px, 1), field(px, 2), 0};
      // The fourth value is 0, so without conversion the black plane gets no dot: neither
      // threshold test in Reference lets a 0 through.
      return {BYTE(px >> 16), BYTE(px >> 8), BYTE(px), 0};
    }
  }
}

// Every clip pixel computed on its own from the sampling rule, the source
// pixel, its conversion and its threshold.
void Reference(ColorTransformObject* x, const Dib& d, RECTL src, RECTL dst, RECTL clip, Planes& out,
               const Dither& dith, ULONG flags, bool gray, ULONG& result) {
  // Reversed source edges mirror the picture, and a destination whose top exceeds its bottom is
  // filled upwards. The edges are put in order here, and these flags carry the direction from then
  // on.
  const bool mx = src.left > src.right, my = src.top > src.bottom, fy = dst.top > dst.bottom;
  if (mx) std::swap(src.left, src.right);
  if (my) std::swap(src.top, src.bottom);
  if (fy) std::swap(dst.top, dst.bottom);
  const int64_t sw = src.right - src.left, sh = src.bottom - src.top;
  const int64_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  // Steps are 32.32 fixed point and start half a step in, at the centre of the first destination
  // pixel. From 13 columns to 5 the step is 2.6 and the start 1.3, which picks columns 1, 3, 6, 9
  // and 11. Both divisions round down, so the last position stays below the source width.
  const int64_t xs = (sw << 32) / dw, xh = (sw << 32) / (2 * dw);
  const int64_t ys = (sh << 32) / dh, yh = (sh << 32) / (2 * dh);
  const ULONG polarity = dith.set.mode;
  const bool inv = (flags & 2) != 0;
  // Mode 1 wants a value above the threshold, other modes one above 255 minus the threshold: 200
  // against 40 is a dot in mode 1 but not otherwise, as 200 is not above 215. Flag 2 flips the
  // written bits in modes 0 and 1 alone.
  const bool thrInv = polarity != 1, outInv = inv && (polarity == 0 || polarity == 1);
  result = 1;
  for (LONG Y = clip.top; Y < clip.bottom; ++Y) {
    // k counts from the clip edge and drives the dither matrix, while j counts from the
    // destination edge and drives sampling. With a destination from row 2 and a clip from row 4,
    // row 4 has k = 0 and j = 2, so moving the clip shifts the dither pattern but not the source
    // pixels picked.
    const LONG k = fy ? clip.bottom - 1 - Y : Y - clip.top;
    const int64_t j = fy ? dst.bottom - 1 - Y : Y - dst.top;
    const int64_t r = (yh + j * ys) >> 32;
    for (LONG X = clip.left; X < clip.right; ++X) {
      const int64_t c = (xh + (X - dst.left) * xs) >> 32;
      auto px =
          Pixel(d, LONG(src.left + (mx ? sw - 1 - c : c)), LONG(src.top + (my ? sh - 1 - r : r)));
      if (gray) {
        SelectEvaluator(x);
        // Gray output is converted even with flag 4 set. Conversion works in place and leaves the
        // four inks in px.
        ConvertPixels(x, SIG_RGB, px.data(), 1, SIG_CMYK, (flags & 1) | 0x10);
      } else if (!(flags & 4)) {
        SelectEvaluator(x);
        ConvertPixels(x, SIG_RGB, px.data(), 1, SIG_CMYK, flags & 0x11);
      }
      for (int p = gray ? 3 : 0; p < 4; ++p) {
        const DitherPlane& dp = dith.set.plane[p];
        const BYTE t = dith.At(p, dp.yPhase + ULONG(k), dp.xPhase + ULONG(X - clip.left));
        const bool dot = thrInv ? px[p] > 255 - t : px[p] > t;
        // Ink is recorded before the inversion, so a blank inverted plane, though full of ones,
        // adds nothing. Plane p adds 2 << p: 2 for cyan, 16 for black.
        if (dot) result |= 2u << p;
        out.Set(p, X, Y, dot != outInv);
      }
    }
  }
}

struct Format {
  ULONG bits;
  DWORD compression;
  std::array<DWORD, 3> masks;
};

TEST(StretchTest, EveryDepthMatchesThePixelModel) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither d1(1, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9);
  const Dither d0(0, {3, 7, 2, 6}, {4, 1, 2, 3}, {1, 2, 1, 5}, {3, 0, 1, 2}, 11);
  const Format formats[] = {
      {1, BI_RGB, {}},
      {4, BI_RGB, {}},
      {8, BI_RGB, {}},
      {16, BI_RGB, {}},
      {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
      {16, BI_BITFIELDS, {0x000F, 0, 0xFFF0}},  // a zero mask and a 12-bit one
      {24, BI_RGB, {}},
      {24, BI_BGR, {}},
      {32, BI_RGB, {}},
      {32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF}},
  };
  struct Geometry {
    RECTL src, dst, clip;
    LONG planeLines;
    ULONG flags;
  };
  // The second case reverses both source axes and also fills the destination upwards. The two row
  // flips cancel, so the columns come out mirrored and the rows upright, while the dither rows
  // count from the bottom of the clip.
  const Geometry geos[] = {
      {{1, 1, 12, 6}, {3, 2, 40, 30}, {5, 4, 37, 29}, 32, 0},  // enlarged, clipped
      {{12, 6, 1, 1}, {0, 30, 9, 2}, {0, 3, 9, 30}, -32, 2},   // mirrored both ways, inverted
      {{0, 0, 13, 7}, {2, 0, 15, 7}, {2, 0, 15, 7}, 8, 4},     // 1:1, device colour
      {{0, 0, 13, 7}, {0, 0, 5, 3}, {1, 1, 5, 3}, -4, 0},      // reduced
  };
  int n = 0;
  for (const Format& f : formats)
    for (LONG h : {7, -7})
      for (const Geometry& g : geos)
        for (const Dither* dith : {&d1, &d0}) {
          const Dib dib = MakeDib(f.bits, f.compression, 13, h, 100 + n, f.masks);
          // Copied before any drawing, so the comparison covers the bits outside the clip as well.
          Planes got(44, g.planeLines, 7 + n), want = got;
          ULONG expect = 0;
          Reference(x.get(), dib, g.src, g.dst, g.clip, want, *dith, g.flags, false, expect);
          CMYKPlaneDesc desc = got.Desc();
          const ULONG r =
              TranslateStretchRGBBitmapToBinary(x.get(), dib.bits.data(), dib.h(), &g.src, &g.dst,
                                                &desc, &g.clip, &dith->set, g.flags);
          for (int p = 0; p < 4; ++p)
            ASSERT_EQ(got.p[p], want.p[p]) << "bits " << f.bits << " comp " << f.compression
                                           << " height " << h << " case " << n << " plane " << p;
          EXPECT_EQ(r, expect) << n;
          ++n;
        }
}

TEST(StretchTest, SamplesAtPixelCentres) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither flat = Dither::Flat(1, 128);
  // 32-bit pixels, device colour: the cyan byte is the red byte.
  Dib d = MakeDib(32, BI_RGB, 4, -1, 1);
  const DWORD px[4] = {0x000000, 0xFF0000, 0x000000, 0xFF0000};
  std::memcpy(d.bits.data(), px, 16);
  struct Case {
    RECTL src, dst;
    BYTE cyan;
  };
  // The first case samples at 0.25, 0.75, 1.25 and 1.75, giving cyan 0, 0, 255, 255 and the bits
  // 0011. In the last one the edges are ordered to 1..3 and the index reflected, so column 2 (cyan
  // 0) comes before column 1 (cyan 255) and the second bit alone is set.
  const Case cases[] = {
      {{0, 0, 2, 1}, {0, 0, 4, 1}, 0x30},  // columns 0, 0, 1, 1
      {{0, 0, 4, 1}, {0, 0, 2, 1}, 0xC0},  // columns 1 and 3
      {{3, 0, 1, 1}, {0, 0, 2, 1}, 0x40},  // mirrored: columns 3, 2 then read backwards
  };
  for (const Case& c : cases) {
    Planes pl(8, 1, 0);
    // The clip covers two or four bits, so the rest of the byte has to start at 0 for the
    // whole-byte comparison.
    for (auto& v : pl.p) std::fill(v.begin(), v.end(), 0);
    CMYKPlaneDesc desc = pl.Desc();
    const RECTL clip = c.dst;
    TranslateStretchRGBBitmapToBinary(x.get(), d.bits.data(), d.h(), &c.src, &c.dst, &desc, &clip,
                                      &flat.set, 4);
    EXPECT_EQ(pl.p[0][0], c.cyan);
  }
}

TEST(StretchTest, ClipKeepsTheBitsAroundIt) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither flat = Dither::Flat(1, 128);
  Dib d = MakeDib(24, BI_BGR, 8, -1, 1);
  std::fill(d.bits.begin(), d.bits.end(), 0);  // no ink at all
  for (ULONG flags : {4u, 6u}) {
    Planes pl(16, 1, 0);
    for (auto& v : pl.p) std::fill(v.begin(), v.end(), 0xFF);
    CMYKPlaneDesc desc = pl.Desc();
    const RECTL src{0, 0, 8, 1}, dst{0, 0, 16, 1}, clip{5, 0, 11, 1};
    // No value passes the threshold, so the result has no ink bits even with flag 2, where the
    // clip pixels are written as ones.
    const ULONG r = TranslateStretchRGBBitmapToBinary(x.get(), d.bits.data(), d.h(), &src, &dst,
                                                      &desc, &clip, &flat.set, flags);
    EXPECT_EQ(r, COLOR_DONE);
    // Bits 7..3 of byte 0 and 4..0 of byte 1 lie outside the clip.
    EXPECT_EQ(pl.p[0][0], flags & 2 ? 0xFF : 0xF8);
    EXPECT_EQ(pl.p[0][1], flags & 2 ? 0xFF : 0x1F);
  }
}

TEST(StretchTest, GrayExportWritesOnlyBlack) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  Dither d(1, {0, 0, 0, 16}, {0, 0, 0, 3}, {0, 0, 0, 11}, {0, 0, 0, 1}, 5);
  const Dib dib = MakeDib(24, BI_RGB, 9, 5, 2);
  Planes got(20, 6, 3), want = got;
  ULONG expect = 0;
  const RECTL src{0, 0, 9, 5}, dst{1, 0, 19, 6}, clip{2, 1, 17, 6};
  // The model is not given flag 4 but the export below is; both convert, because gray output
  // ignores that flag.
  Reference(x.get(), dib, src, dst, clip, want, d, 0, true, expect);
  CMYKPlaneDesc desc = got.Desc();
  desc.planeC = desc.planeM = desc.planeY = nullptr;
  EXPECT_EQ(TranslateStretchRGBBitmapToGrayBinary(x.get(), dib.bits.data(), dib.h(), &src, &dst,
                                                  &desc, &clip, &d.set, 4),
            expect);
  EXPECT_EQ(expect, COLOR_DONE | COLOR_INKED_K);
  EXPECT_EQ(got.p[3], want.p[3]);
  // The colour export needs all four planes and matrices.
  desc = got.Desc();
  // The four plane pointers are back, so it is the zeros for the first three planes in the dither
  // set that make this call fail.
  EXPECT_EQ(TranslateStretchRGBBitmapToBinary(x.get(), dib.bits.data(), dib.h(), &src, &dst, &desc,
                                              &clip, &d.set, 0),
            0u);
}

TEST(StretchTest, BadCallsWriteNothing) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  Xform cmy = Make(Plain(Stage8(SIG_RGB, SIG_CMY, 3, Inverse)));
  const Dither flat = Dither::Flat(1, 1);
  struct Case {
    const char* what;
    std::function<void(Dib&, RECTL&, RECTL&, RECTL&, CMYKPlaneDesc&, HCOLORXFORM&)> spoil;
  };
  // Where there is a limit the numbers sit just past it: source column 9 of 8, clip column 17 of
  // 16, row 9 of 8. The 8 x 4 image takes 4 rows of 24 bytes, 96 in all, against a stated size of
  // 10.
  const Case cases[] = {
      {"null plane", [](auto&, auto&, auto&, auto&, auto& p, auto&) { p.planeY = nullptr; }},
      {"zero-width source", [](auto&, RECTL& s, auto&, auto&, auto&, auto&) { s.right = s.left; }},
      {"source beyond the image", [](auto&, RECTL& s, auto&, auto&, auto&, auto&) { s.right = 9; }},
      {"negative source", [](auto&, RECTL& s, auto&, auto&, auto&, auto&) { s.top = -1; }},
      {"destination right to left",
       [](auto&, auto&, RECTL& d, auto&, auto&, auto&) { std::swap(d.left, d.right); }},
      {"clip outside the destination",
       [](auto&, auto&, auto&, RECTL& c, auto&, auto&) { c.right = 17; }},
      {"empty clip", [](auto&, auto&, auto&, RECTL& c, auto&, auto&) { c.bottom = c.top; }},
      {"clip below the planes",
       [](auto&, auto&, RECTL& d, RECTL& c, auto&, auto&) { d.bottom = c.bottom = 9; }},
      {"plane lines too short",
       [](auto&, auto&, auto&, auto&, auto& p, auto&) { p.bytesPerLine = 1; }},
      {"no plane lines", [](auto&, auto&, auto&, auto&, auto& p, auto&) { p.lines = 0; }},
      {"unknown depth", [](Dib& d, auto&, auto&, auto&, auto&, auto&) { d.h()->biBitCount = 2; }},
      {"image bigger than its size",
       [](Dib& d, auto&, auto&, auto&, auto&, auto&) { d.h()->biSizeImage = 10; }},
      {"short header", [](Dib& d, auto&, auto&, auto&, auto&, auto&) { d.h()->biSize = 12; }},
      {"null transform", [](auto&, auto&, auto&, auto&, auto&, HCOLORXFORM& t) { t = nullptr; }},
  };
  for (const Case& c : cases) {
    Dib dib = MakeDib(24, BI_RGB, 8, 4, 3);
    // Zero bits are black, which this chain turns into 255 in all four inks, so a stray write
    // would lay dots.
    std::fill(dib.bits.begin(), dib.bits.end(), 0);
    RECTL src{0, 0, 8, 4}, dst{0, 0, 16, 8}, clip{0, 0, 16, 8};
    Planes pl(16, 8, 0);
    CMYKPlaneDesc desc = pl.Desc();
    HCOLORXFORM t = x.get();
    c.spoil(dib, src, dst, clip, desc, t);
    const auto before = pl.p;
    EXPECT_EQ(TranslateStretchRGBBitmapToBinary(t, dib.bits.data(), dib.h(), &src, &dst, &desc,
                                                &clip, &flat.set, 0),
              0u)
        << c.what;
    EXPECT_EQ(pl.p, before) << c.what;
  }
  // A transform that cannot give CMYK draws nothing and fails.
  Dib dib = MakeDib(24, BI_RGB, 8, 4, 3);
  RECTL src{0, 0, 8, 4}, dst{0, 0, 8, 4};
  Planes pl(8, 4, 0);
  CMYKPlaneDesc desc = pl.Desc();
  const auto before = pl.p;
  EXPECT_EQ(TranslateStretchRGBBitmapToBinary(cmy.get(), dib.bits.data(), dib.h(), &src, &dst,
                                              &desc, &dst, &flat.set, 0),
            0u);
  EXPECT_EQ(pl.p, before);
}

TEST(StretchTest, ColourTablesAreReadOnlyAsFarAsTheyReach) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither flat = Dither::Flat(1, 128);
  // Two entries given for an 8-bit image: index 5 reads as entry 0,0,0,0.
  std::vector<BYTE> head(40 + 8, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(head.data());
  *h = {40, 2, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  head[40] = 200;  // entry 0: C 200 in device colour
  std::vector<BYTE> bits = {0, 5, 0, 0};
  Planes pl(8, 1, 0);
  for (auto& v : pl.p) std::fill(v.begin(), v.end(), 0);
  CMYKPlaneDesc desc = pl.Desc();
  const RECTL r{0, 0, 2, 1};
  EXPECT_EQ(
      TranslateStretchRGBBitmapToBinary(x.get(), bits.data(), h, &r, &r, &desc, &r, &flat.set, 4),
      COLOR_DONE | COLOR_INKED_C);
  // Pixel 0 has 200 against the flat 128 and gets a dot; pixel 1 has 0 and gets none.
  EXPECT_EQ(pl.p[0][0], 0x80);
}

TEST(StretchTest, WideSourcesUseATemporaryRow) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither d(1, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9);
  // At four bytes a pixel this row needs 19600 bytes, more than the 19200 of a work row inside the
  // transform.
  const Dib dib = MakeDib(24, BI_RGB, 4900, 2, 4);
  const RECTL src{0, 0, 4900, 2}, dst{0, 0, 4900, 2};
  Planes got(4900, 2, 1), want = got;
  ULONG expect = 0;
  Reference(x.get(), dib, src, dst, dst, want, d, 0, false, expect);
  CMYKPlaneDesc desc = got.Desc();
  // Reset after the model has run, so the count below belongs to the one stretch call.
  eng::MemResetAllocCount();
  EXPECT_EQ(TranslateStretchRGBBitmapToBinary(x.get(), dib.bits.data(), dib.h(), &src, &dst, &desc,
                                              &dst, &d.set, 0),
            expect);
  EXPECT_EQ(eng::MemAllocCount(), 1u);
  EXPECT_EQ(got.p, want.p);
  eng::MemFailAt(1);
  EXPECT_EQ(TranslateStretchRGBBitmapToBinary(x.get(), dib.bits.data(), dib.h(), &src, &dst, &desc,
                                              &dst, &d.set, 0),
            0u);
  // Switches the forced failure off so that it cannot reach a later test.
  eng::MemFailAt(0);
}

}  // namespace
