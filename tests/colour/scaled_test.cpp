/*
 * Scales small 32-bit bitmaps to four packed 1-bit planes and compares every output byte with a
 * bilinear model worked out pixel by pixel. Source channels in the comparison are multiples of 16,
 * which the colour transform reproduces exactly, so a mismatch points to the sampling, the
 * dithering or the bit packing. Separate tests cover the row order of a negative line count and
 * the calls that must return FALSE with the destination untouched.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/colour/dither_fixture.h"
#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

// CMYK = R, G, B, 255 - R on node values, so node-valued pixels convert exactly.
uint32_t Direct(uint32_t c, const uint32_t* v) {
  return c < 3 ? v[c] : 255 - v[0];
}

// The bilinear rule written out per output pixel, on node-valued input.
std::vector<BYTE> Reference(const std::vector<BYTE>& src, ULONG w, ULONG lines, ULONG stride,
                            const Dither& d, ULONG dw, ULONG dl) {
  // Step in 1/256ths of a source pixel, so that the ends of both ranges meet: 3 pixels to 5 give
  // (2 << 8) / 4 = 128, half a pixel. A single output pixel would divide by zero, hence the 0.
  auto step = [](ULONG s, ULONG t) { return t == 1 ? 0u : ((s - 1) << 8) / (t - 1); };
  const ULONG xs = step(w, dw), ys = step(lines, dl), rowBytes = (dw + 7) / 8;
  std::vector<BYTE> out(4 * rowBytes * dl, 0);
  // Repeats the mapping of Direct on the raw bytes; the two must change together.
  auto at = [&](ULONG row, ULONG col, int p) -> int {
    const BYTE* px = &src[row * stride + 4 * col];
    return p < 3 ? px[p] : 255 - px[0];
  };
  for (ULONG j = 0; j < dl; ++j) {
    const bool lastRow = j + 1 == dl;
    // The last row is pinned to the last source line because the truncated step can fall short: 5
    // lines to 11 give a step of 102, and 10 * 102 >> 8 is 3, not 4. Pinning also keeps r + 1
    // inside the source.
    const ULONG r = lastRow ? lines - 1 : j * ys >> 8, r2 = lastRow || lines == 1 ? r : r + 1;
    const int h = lastRow ? 0 : int(j * ys & 255);
    for (ULONG i = 0; i < dw; ++i) {
      const bool lastCol = i + 1 == dw;
      const ULONG c = lastCol ? w - 1 : i * xs >> 8, c2 = lastCol ? c : c + 1;
      const int v = lastCol ? 0 : int(i * xs & 255);
      for (int p = 0; p < 4; ++p) {
        const int a = at(r, c, p), b = at(r, c2, p), e = at(r2, c, p), f = at(r2, c2, p);
        // Across first, then down, with each shift rounding towards minus infinity: from 16 to 0
        // at v = 85 the change is -1360 >> 8 = -6, giving 10. Another order or rounding could move
        // a value across its threshold.
        const int top = a + ((b - a) * v >> 8), bottom = e + ((f - e) * v >> 8);
        const BYTE value = BYTE(top + ((bottom - top) * h >> 8));
        const DitherPlane& dp = d.set.plane[p];
        // A value equal to its threshold leaves the bit clear.
        if (value > d.At(p, dp.yPhase + j, dp.xPhase + i))
          out[(p * dl + j) * rowBytes + i / 8] |= BYTE(0x80 >> (i % 8));
      }
    }
  }
  return out;
}

TEST(ScaledTest, BilinearSamplesMatchThePixelModel) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Direct)));
  const Dither d(1, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9);
  const Dither d0(0, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9);
  std::mt19937 rng(5);
  struct Case {
    ULONG w, lines, dw, dl;
  };
  for (Case c : {Case{3, 2, 5, 4}, Case{7, 5, 19, 11}, Case{9, 6, 4, 3}, Case{5, 1, 1, 1},
                 Case{6, 4, 1, 9}, Case{4, 8, 13, 2}}) {
    // Four spare bytes per line expose any code that takes the stride to be 4 * width.
    const ULONG stride = 4 * c.w + 4;
    std::vector<BYTE> src(stride * c.lines);
    for (BYTE& b : src) b = BYTE(16 * (rng() % 16));  // node values
    const auto want = Reference(src, c.w, c.lines, stride, d, c.dw, c.dl);
    // The non-zero fill shows that clear bits and row padding are written too.
    std::vector<BYTE> dest(want.size(), 0x5A);
    EXPECT_EQ(
        TranslateRGBBitmapToBinaryWithScaling(x.get(), src.data(), 2, LONG(c.w), LONG(c.lines),
                                              LONG(stride), dest.data(), 0, &d.set, 2, c.dw, c.dl),
        TRUE);
    EXPECT_EQ(dest, want) << c.w << "x" << c.lines << " to " << c.dw << "x" << c.dl;
    // The polarity word does not change this export.
    std::vector<BYTE> dest0(want.size(), 0);
    // The flags argument also drops from 2 to 0, and the planes must still be the same.
    TranslateRGBBitmapToBinaryWithScaling(x.get(), src.data(), 2, LONG(c.w), LONG(c.lines),
                                          LONG(stride), dest0.data(), 0, &d0.set, 0, c.dw, c.dl);
    EXPECT_EQ(dest0, want);
  }
}

TEST(ScaledTest, BottomUpSourcesStartAtTheLastLine) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Direct)));
  const Dither flat = Dither::Flat(1, 100);
  // Red 240 exceeds the threshold of 100 and sets the first plane, while its black, 255 - 240 =
  // 15, does not. Starting from the wrong end would set the fourth plane instead.
  std::vector<BYTE> src = {240, 0, 0, 0, 0, 0, 0, 0};  // line 0 in memory red, line 1 black
  std::vector<BYTE> dest(4, 0);
  ASSERT_TRUE(TranslateRGBBitmapToBinaryWithScaling(x.get(), src.data(), 2, 1, -2, 4, dest.data(),
                                                    0, &flat.set, 0, 1, 1));
  // The single output row is the last source row processed: line 0 in memory.
  EXPECT_EQ(dest, (std::vector<BYTE>{0x80, 0, 0, 0}));
}

TEST(ScaledTest, CallsItCannotDoFailWithoutWriting) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Direct)));
  Xform cmy = Make(Plain(Stage8(SIG_RGB, SIG_CMY, 3, Inverse)));
  const Dither flat = Dither::Flat(1, 100);
  // The source holds the widest case's 4801 pixels, and its value of 200 is above the threshold,
  // so a call that went ahead would leave visible dots.
  std::vector<BYTE> src(4 * 4801, 200), dest(4 * 4, 0x5A);
  struct Case {
    const char* what;
    HCOLORXFORM xf;
    ULONG layout;
    LONG w, lines, stride;
    ULONG flags, dw, dl;
    const ColorDither* set;
  };
  const Case cases[] = {
      {"layout 1", x.get(), 1, 2, 1, 8, 0, 8, 1, &flat.set},
      {"layout 3", x.get(), 3, 2, 1, 8, 0, 8, 1, &flat.set},
      {"width 4801", x.get(), 2, 4801, 1, 4 * 4801, 0, 8, 1, &flat.set},
      {"device colour", x.get(), 2, 2, 1, 8, 4, 8, 1, &flat.set},
      {"no width", x.get(), 2, 0, 1, 8, 0, 8, 1, &flat.set},
      {"no lines", x.get(), 2, 2, 0, 8, 0, 8, 1, &flat.set},
      {"no output width", x.get(), 2, 2, 1, 8, 0, 0, 1, &flat.set},
      {"no dither", x.get(), 2, 2, 1, 8, 0, 8, 1, nullptr},
      {"stride short", x.get(), 2, 2, 2, 4, 0, 8, 1, &flat.set},
      {"null transform", nullptr, 2, 2, 1, 8, 0, 8, 1, &flat.set},
      {"transform without CMYK", cmy.get(), 2, 2, 1, 8, 0, 8, 1, &flat.set},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        TranslateRGBBitmapToBinaryWithScaling(c.xf, src.data(), c.layout, c.w, c.lines, c.stride,
                                              dest.data(), 0, c.set, c.flags, c.dw, c.dl),
        FALSE)
        << c.what;
    EXPECT_EQ(dest, std::vector<BYTE>(16, 0x5A)) << c.what;
  }
}

}  // namespace
