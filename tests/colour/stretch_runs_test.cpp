// The run loop of the stretched halftoning against its per-pixel loop: same
// planes, same inked-plane flags, on images full of runs, edges and clips.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "colour/convert_memo.h"
#include "colour/halftone.h"
#include "colour/widen24.h"
#include "outside/colourcache/printer_model.h"
#include "platform/eng/reference_path.h"
#include "platform/win/cpu.h"
#include "tests/colour/dither_fixture.h"
#include "tests/colour/fixtures.h"
#include "tests/colour/plane_fixture.h"

namespace {

using namespace fixture;

using Rgb = std::array<BYTE, 3>;
using Painter = std::function<Rgb(LONG x, LONG y)>;

// A bitmap painted pixel by pixel: 24-bit BGR or RGB, 32-bit, or 8-bit with a
// 256-entry table (index = red byte, the table holding grey and colours).
struct Dib {
  std::vector<BYTE> head;
  std::vector<BYTE> bits;
  const BITMAPINFOHEADER* h() const {
    return reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
  }
};

Dib Paint(ULONG bitCount, DWORD compression, LONG w, LONG h, const Painter& paint) {
  Dib d;
  d.head.assign(40 + (bitCount == 8 ? 1024 : 0), 0);
  const LONG rows = h < 0 ? -h : h;
  const ULONG row = (ULONG(w) * bitCount + 31) / 32 * 4;
  auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(d.head.data());
  *bh = {40, w, h, 1, WORD(bitCount), compression, row * ULONG(rows), 0, 0, 0, 0};
  for (ULONG i = 0; bitCount == 8 && i < 256; ++i) {
    BYTE* e = &d.head[40 + 4 * i];
    e[0] = BYTE(i), e[1] = BYTE(i < 128 ? i : 255 - i), e[2] = BYTE(i % 3 ? i : 255);
  }
  d.bits.assign(size_t(row) * ULONG(rows), 0xA5);
  for (LONG y = 0; y < rows; ++y) {
    BYTE* line = d.bits.data() + size_t(h > 0 ? rows - 1 - y : y) * row;
    for (LONG x = 0; x < w; ++x) {
      const Rgb c = paint(x, y);
      if (bitCount == 8) {
        line[x] = c[0];
      } else if (bitCount == 32) {
        const BYTE q[4] = {c[2], c[1], c[0], 0};
        std::memcpy(line + 4 * x, q, 4);
      } else if (compression == BI_BGR) {
        std::memcpy(line + 3 * x, c.data(), 3);
      } else {
        const BYTE q[3] = {c[2], c[1], c[0]};
        std::memcpy(line + 3 * x, q, 3);
      }
    }
  }
  return d;
}

// Noise that depends on the pixel alone: its coordinates mixed into 32 bits.
Rgb Random(LONG x, LONG y) {
  uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return {BYTE(h), BYTE(h >> 8), BYTE(h >> 16)};
}

// Gradients with a little noise, as a photograph has.
Rgb Photo(LONG x, LONG y) {
  const int n = int(Random(x, y)[0] % 5) - 2;
  auto c = [n](int v) { return BYTE(v + n < 0 ? 0 : v + n > 255 ? 255 : v + n); };
  return {c(x * 5 % 256), c(y * 9 % 256), c((x + y) * 3 % 256)};
}

// White paper with colour bars whose lengths fall around byte and block
// edges, one-pixel lines both ways, and a row of black.
Rgb Flat(LONG x, LONG y) {
  static const LONG lengths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33};
  const Rgb white{255, 255, 255};
  if (y == 3) return {0, 0, 0};
  if (x == 11 || y == 6) return {200, 30, 90};
  LONG at = y % 4;  // bars start at shifting columns
  for (size_t i = 0; i < std::size(lengths); ++i) {
    if (x >= at && x < at + lengths[i]) return i % 2 ? Rgb{0, 0, 0} : Rgb{40, 140, 250};
    at += lengths[i] + 1 + LONG(i % 3);
  }
  return white;
}

Rgb White(LONG, LONG) {
  return {255, 255, 255};
}

// Rows that differ from the one before only in their first or last pixel.
Rgb Edges(LONG x, LONG y) {
  if (x == 44 && y % 2) return {90, 0, 255};
  if (x == 0 && y % 3 == 1) return {0, 0, 0};
  return {250, 250, 250};
}

// Runs of 1 to 5 pixels whose neighbours differ in a single byte, the byte
// moving from run to run, so that every run edge falls at every place of an
// eight-byte word.
Rgb ShortRuns(LONG x, LONG y) {
  LONG run = 0, at = y % 3;
  while (at + 1 + run % 5 <= x) at += 1 + run++ % 5;
  Rgb c{30, 30, 30};
  for (LONG t = 1; t <= run; ++t) c[size_t(t % 3)] ^= 30 ^ 230;  // run t changes byte t % 3 alone
  return c;
}

struct Geometry {
  const char* what;
  RECTL src, dst, clip;
};

// The geometries over a w x h source on planes of at least 2w + 6 columns.
std::vector<Geometry> Geometries(LONG w, LONG h) {
  return {
      {"1:1", {0, 0, w, h}, {0, 0, w, h}, {0, 0, w, h}},
      {"1:1 clipped mid-byte", {0, 0, w, h}, {3, 1, w + 3, h + 1}, {5, 2, w - 1, h}},
      {"1:1 part of the source", {2, 1, w - 3, h}, {9, 0, w + 4, h - 1}, {10, 0, w + 4, h - 1}},
      {"1:1 flipped", {0, 0, w, h}, {1, h, w + 1, 0}, {1, 0, w + 1, h}},
      {"1:1 one column", {0, 0, w, h}, {0, 0, w, h}, {13, 0, 14, h}},
      {"1:1 one row", {0, 0, w, h}, {0, 0, w, h}, {0, 2, w, 3}},
      {"mirrored across", {w, 0, 0, h}, {4, 0, w + 4, h}, {4, 0, w + 4, h}},
      {"mirrored down", {0, h, w, 0}, {0, 0, w, h}, {1, 0, w, h}},
      {"half-turned, clipped mid-byte", {w, h, 0, 0}, {3, 1, w + 3, h + 1}, {5, 2, w - 1, h}},
      {"doubled", {0, 0, w, h}, {1, 0, 2 * w + 1, 2 * h}, {2, 1, 2 * w - 3, 2 * h}},
      {"doubled, flipped", {0, 0, w, h}, {0, 2 * h, 2 * w, 0}, {0, 0, 2 * w, 2 * h}},
      {"reduced", {0, 0, w, h}, {0, 0, w / 2 + 1, h / 2}, {0, 0, w / 2 + 1, h / 2}},
      {"stretched unevenly", {1, 1, w - 1, h}, {3, 0, w + w / 3, h + 3}, {7, 1, w + 5, h + 2}},
      {"mirrored, stretched unevenly",
       {w - 2, 0, 1, h},
       {0, 0, 2 * w - 5, h + 2},
       {1, 0, 2 * w - 7, h + 1}},
      {"part enlarged, clipped to a few columns",
       {5, 2, 12, h},
       {2, 0, 2 * w + 1, h},
       {17, 0, 42, h}},
  };
}

struct Run {
  ULONG result;
  Planes planes;
};

Run Halftone(bool general, HCOLORXFORM x, const Dib& d, const Geometry& g, const Planes& start,
             const Dither& dith, ULONG flags, bool gray) {
  Run r{0, start};
  CMYKPlaneDesc desc = r.planes.Desc();
  eng::ScopedReferencePath loop(eng::FastPath::StretchRuns, general);
  r.result = gray ? TranslateStretchRGBBitmapToGrayBinary(x, d.bits.data(), d.h(), &g.src, &g.dst,
                                                          &desc, &g.clip, &dith.set, flags)
                  : TranslateStretchRGBBitmapToBinary(x, d.bits.data(), d.h(), &g.src, &g.dst,
                                                      &desc, &g.clip, &dith.set, flags);
  return r;
}

void ExpectSame(HCOLORXFORM x, const Dib& d, const Geometry& g, const Planes& start,
                const Dither& dith, ULONG flags, bool gray, const std::string& what) {
  const Run fast = Halftone(false, x, d, g, start, dith, flags, gray);
  const Run slow = Halftone(true, x, d, g, start, dith, flags, gray);
  ASSERT_NE(slow.result, 0u) << what;
  ASSERT_EQ(fast.result, slow.result) << what;
  for (int p = 0; p < 4; ++p)
    ASSERT_EQ(fast.planes.p[p], slow.planes.p[p]) << what << " plane " << p;
}

// The printer model; graphics use the cached evaluator.
Xform PrinterModel(bool graphics) {
  ColorCacheParams p{};
  p.colourAdjust = 1;
  p.graphics = graphics;
  p.xResolution = p.yResolution = 600;
  p.one = 1;
  p.three = 3;
  return Make(colourcache::BuildPrinterTransform(p, ColorCacheAdjust{}));
}

// Two stages through 16-bit pixels, with the stage caches.
Xform RandomChain() {
  ImageSpec desc = Plain(RandomStage(2, 3, 3, 17, 41));
  desc.stages.push_back(RandomStage(1, 3, 4, 33, 42));
  desc.stages[1].inSpace = SIG_CMY;
  desc.stages[1].outSpace = SIG_CMYK;
  for (StageSpec& st : desc.stages) st.cache.assign(5 * 12, 0);
  desc.evaluatorKind = 1;
  return Make(desc);
}

TEST(StretchRunsTest, RunLoopMatchesThePixelLoop) {
  Xform model = PrinterModel(false), graphics = PrinterModel(true), chain = RandomChain();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(graphics, nullptr);
  ASSERT_NE(chain, nullptr);
  const HCOLORXFORM xforms[] = {model.get(), graphics.get(), chain.get()};
  const Dither dithers[] = {
      {1, {5, 16, 52, 40}, {3, 16, 52, 40}, {4, 0, 17, 39}, {2, 5, 0, 11}, 9},
      {0, {3, 7, 18, 1}, {4, 1, 2, 3}, {1, 2, 16, 0}, {3, 0, 1, 2}, 11},
      {2, {17, 33, 16, 64}, {2, 3, 5, 2}, {16, 1, 0, 63}, {1, 2, 4, 1}, 13},
  };
  const std::pair<const char*, Painter> images[] = {{"random", Random}, {"photo", Photo},
                                                    {"flat", Flat},     {"white", White},
                                                    {"edges", Edges},   {"short runs", ShortRuns}};
  struct Format {
    ULONG bits;
    DWORD compression;
    LONG sign;  // 1 bottom-up, -1 top-down
  };
  const Format formats[] = {{24, BI_BGR, -1}, {24, BI_RGB, 1}, {32, BI_RGB, -1}, {8, BI_RGB, 1}};
  const LONG w = 45, h = 9;
  uint32_t seed = 1;
  for (const Format& f : formats)
    for (const auto& [name, paint] : images) {
      const Dib dib = Paint(f.bits, f.compression, w, f.sign * h, paint);
      for (const Geometry& g : Geometries(w, h))
        for (LONG planeLines : {2 * h + 1, -(2 * h + 1)}) {
          const Planes start(2 * w + 6, planeLines, seed++);
          for (size_t k = 0; k < std::size(dithers); ++k)
            for (ULONG flags : {0u, 2u, 4u, 1u})
              for (bool gray : {false, true}) {
                if (flags == 1 && !gray) continue;  // bypass: the gray conversion only
                const HCOLORXFORM x = xforms[(k + flags + seed) % 3];
                ExpectSame(x, dib, g, start, dithers[k], flags, gray,
                           std::string(name) + " " + g.what + " bits " + std::to_string(f.bits) +
                               " lines " + std::to_string(planeLines) + " dither " +
                               std::to_string(k) + " flags " + std::to_string(flags) +
                               (gray ? " gray" : " colour"));
              }
        }
    }
}

// A band as the banded pipeline hands it over: wider than a work row, white
// margins, picture pixels doubled both ways, text-like black strokes.
TEST(StretchRunsTest, BandWiderThanAWorkRowMatches) {
  Xform model = PrinterModel(true), chain = RandomChain();
  const LONG w = 4960, h = 12;
  const Dib dib = Paint(24, BI_BGR, w, -h, [](LONG x, LONG y) -> Rgb {
    if (x < 300 || x >= 4700) return {255, 255, 255};
    if (y > 8 && (x / 3) % 9 == 0) return {0, 0, 0};
    return Photo(x / 2, y / 2);
  });
  const Dither d(1, {52, 52, 16, 40}, {52, 52, 16, 40}, {7, 0, 3, 21}, {1, 0, 0, 5}, 5);
  // A matrix row longer than the repeated buffer is read entry by entry.
  const Dither long_(1, {1100, 3, 5, 1030}, {2, 1, 1, 1}, {1099, 0, 2, 17}, {1, 0, 0, 0}, 6);
  const Geometry geos[] = {
      {"band", {0, 0, w, h}, {0, 0, w, h}, {0, 0, w, h}},
      {"band clipped", {0, 0, w, h}, {0, 0, w, h}, {301, 1, 4803, h}},
      {"half-size picture", {0, 0, w / 2, h / 2}, {0, 0, w, h}, {0, 0, w, h}},
      {"band read backwards", {w, h, 0, 0}, {0, 0, w, h}, {0, 0, w, h}},
      {"band read backwards, clipped", {w, h, 0, 0}, {0, 0, w, h}, {301, 1, 4803, h}},
  };
  const Planes start(w, h, 3);
  for (const Geometry& g : geos)
    for (const Dither* dith : {&d, &long_})
      for (bool gray : {false, true})
        for (HCOLORXFORM x : {model.get(), chain.get()})
          ExpectSame(x, dib, g, start, *dith, 0, gray,
                     std::string(g.what) + (gray ? " gray" : " colour"));
}

// Rows without repeats switch a 1:1 call to straight reads for a while, rows
// with long runs switch it back; each stretch of rows comes out the same,
// also when the rows are read backwards.
TEST(StretchRunsTest, SwitchingBetweenRunsAndStraightRowsMatches) {
  Xform model = PrinterModel(false);
  const LONG w = 70, h = 60;
  const Dib dib = Paint(24, BI_BGR, w, -h, [](LONG x, LONG y) {
    return (y / 20) % 2 ? Flat(x % 45, y) : Random(x, y);
  });
  const Dither d(1, {5, 16, 52, 40}, {3, 16, 52, 40}, {4, 0, 17, 39}, {2, 5, 0, 11}, 9);
  const Geometry geos[] = {{"1:1", {0, 0, w, h}, {0, 0, w, h}, {1, 0, w - 2, h}},
                           {"half-turned", {w, h, 0, 0}, {0, 0, w, h}, {1, 0, w - 2, h}}};
  const Planes start(w, h, 5);
  for (const Geometry& g : geos)
    for (bool gray : {false, true})
      ExpectSame(model.get(), dib, g, start, d, 0, gray,
                 std::string(g.what) + (gray ? " gray" : " colour"));
}

// A picture large enough to look its colours up in a memo comes out as the
// per-pixel loop makes it, through the fused conversion and through a chain
// with stage caches: photograph rows (most colours held), noise (almost none,
// so the memo is set aside), the two in turn, and colours that share slots
// side by side.
TEST(StretchRunsTest, LargePictureThroughTheColourMemoMatches) {
  Xform model = PrinterModel(false), chain = RandomChain();
  const LONG w = 700, h = 380;  // 266,000 pixels
  DWORD a = 0x204060, b = a + 1;
  while (ConvertMemo::SlotOf(b) != ConvertMemo::SlotOf(a)) ++b;
  const std::pair<const char*, Painter> images[] = {
      {"photo", [](LONG x, LONG y) { return Photo(x / 3, y / 2); }},
      {"random", Random},
      {"noise and photograph in turn",  // the memo set aside and taken up again
       [](LONG x, LONG y) { return (y / 40) % 2 ? Random(x, y) : Photo(x / 3, y / 2); }},
      {"shared slots",
       [a, b](LONG x, LONG y) -> Rgb {
         const DWORD c = (x / (1 + y % 3) + y) % 2 ? a : b;
         return {BYTE(c), BYTE(c >> 8), BYTE(c >> 16)};
       }},
  };
  const Dither d(1, {5, 16, 52, 40}, {3, 16, 52, 40}, {4, 0, 17, 39}, {2, 5, 0, 11}, 9);
  const Geometry geos[] = {
      {"1:1", {0, 0, w, h}, {0, 0, w, h}, {0, 0, w, h}},
      {"doubled", {0, 0, w / 2, h / 2}, {0, 0, w, h}, {1, 0, w, h}},
  };
  const Planes start(w, h, 11);
  for (const auto& [name, paint] : images) {
    const Dib dib = Paint(24, BI_BGR, w, -h, paint);
    for (const Geometry& g : geos)
      for (HCOLORXFORM x : {model.get(), chain.get()})
        ExpectSame(x, dib, g, start, d, 0, false, std::string(name) + " " + g.what);
  }
}

// The zero-ink fill keeps the bits around the clip, inverted output included.
TEST(StretchRunsTest, WhiteRowsFillOnlyTheClip) {
  Xform model = PrinterModel(false);
  const Dib dib = Paint(24, BI_BGR, 40, -2, White);
  const Dither d = Dither::Flat(1, 0);  // the lowest threshold: any ink makes a dot
  const RECTL src{0, 0, 40, 2}, dst{0, 0, 40, 2}, clip{3, 0, 13, 2};
  for (ULONG flags : {0u, 2u}) {
    Planes pl(40, 2, 0);
    for (auto& v : pl.p) std::fill(v.begin(), v.end(), 0x5A);
    CMYKPlaneDesc desc = pl.Desc();
    EXPECT_EQ(TranslateStretchRGBBitmapToBinary(model.get(), dib.bits.data(), dib.h(), &src, &dst,
                                                &desc, &clip, &d.set, flags),
              COLOR_DONE);
    // Columns 3..12: bits 4..0 of byte 0 and 7..3 of byte 1.
    const BYTE fill = flags ? 0xFF : 0;
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(pl.p[p][0], BYTE((0x5A & 0xE0) | (fill & 0x1F))) << p;
      EXPECT_EQ(pl.p[p][1], BYTE((0x5A & 0x07) | (fill & 0xF8))) << p;
      EXPECT_EQ(pl.p[p][2], 0x5A) << p;
    }
  }
}

}  // namespace

// The shuffled widening of 24-bit rows reads nothing past a row that ends
// its buffer, widens all but its last few pixels, and widens as the word
// formula of the pixel loop does.
TEST(StretchRunsTest, WidenedRowsStayInsideTheirBytes) {
  std::mt19937 rnd(4);
  for (LONG n = 0; n <= 21; ++n)
    for (bool inOrder : {true, false}) {
      std::vector<BYTE> row(3 * SIZE_T(n));
      for (BYTE& b : row) b = BYTE(rnd());
      std::vector<BYTE> words(4 * SIZE_T(n), 0xEE);
      const LONG done = WidenPixels24(row.data(), n, inOrder, words.data());
      ASSERT_GE(done, 0);
      ASSERT_LE(done, n);
      // With the shuffle it leaves at most the last five pixels to the caller.
      if (HaveByteShuffle()) {
        EXPECT_GE(done + 5, n) << n << " pixels";
      }
      for (LONG i = 0; i < done; ++i) {
        const BYTE* q = row.data() + 3 * i;
        const BYTE want[4] = {inOrder ? q[0] : q[2], q[1], inOrder ? q[2] : q[0], 0};
        EXPECT_EQ(0, std::memcmp(words.data() + 4 * i, want, 4)) << n << " pixels, pixel " << i;
      }
    }
}
