/*
 * Checks the export that turns bitmaps into one-bit dots per ink, by computing the same dots one
 * pixel at a time and comparing both the bytes and the returned plane flags. Reference converts a
 * pixel on its own, compares its channels with the dither thresholds and sets bits in separate
 * planes or packed nibbles. The later tests fix single rules by hand: pad bits, threshold
 * polarity, phase wrap, and calls that must return 0 and leave the destination untouched.
 */
#include "colour/halftone.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/colour/dither_fixture.h"
#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

// K depends on the first input alone and runs from 255 at input 0 down to 128 at input 255.
uint32_t Cmyk(uint32_t c, const uint32_t* v) {
  return c < 3 ? 255 - v[c] : 255 - v[0] / 2;
}

// Dots of the same-size export computed pixel by pixel.
std::vector<BYTE> Reference(ColorTransformObject* x, const std::vector<BYTE>& bits, ULONG layout,
                            ULONG w, LONG lines, LONG stride, ULONG kind, const Dither& d,
                            ULONG flags) {
  const ULONG rows = ULONG(lines < 0 ? -lines : lines);
  // Rows round up to whole bytes: 9 pixels take 2 bytes per plane row, or 5 bytes at two pixels
  // per byte.
  const ULONG planeRow = (w + 7) / 8, chunkyRow = (w + 1) / 2;
  std::vector<BYTE> out(kind == 4 ? 4 * planeRow * rows : chunkyRow * rows, 0);
  const ULONG pitch = layout == 1 ? 3 : 4, skip = layout == 3 ? 1 : 0;
  for (ULONG j = 0; j < rows; ++j) {
    // With a negative line count the last row in memory is output first: for -4 lines, j = 0 reads
    // row 3.
    const ULONG memRow = lines < 0 ? rows - 1 - j : j;
    for (ULONG i = 0; i < w; ++i) {
      const BYTE* s = bits.data() + memRow * stride + pitch * i + skip;
      BYTE px[4] = {s[0], s[1], s[2], 0};
      // The fourth source byte counts only in layout 2 above 4800 pixels. With flag 4 nothing
      // converts px, so this byte then decides the K dot directly.
      if (layout == 2 && w > 4800) px[3] = s[3];
      if (!(flags & 4)) {
        SelectEvaluator(x);
        ConvertPixels(x, SIG_RGB, px, 1, SIG_CMYK, flags & 1);
      }
      for (int p = 0; p < 4; ++p) {
        const BYTE t = d.At(p, d.set.plane[p].yPhase + j, d.set.plane[p].xPhase + i);
        // Both tests are strict, so a value that exactly meets the threshold leaves no dot.
        const bool dot = d.set.mode == 0 ? 255 - px[p] < t : px[p] > t;
        if (!dot) continue;
        // The leftmost pixel takes the highest bit. In packed form C, M, Y, K are 8, 4, 2, 1 and
        // even pixels use the high nibble: M is 0x40 at pixel 0 and 0x04 at pixel 1.
        if (kind == 4)
          out[(p * rows + j) * planeRow + i / 8] |= BYTE(0x80 >> (i % 8));
        else
          out[j * chunkyRow + i / 2] |= BYTE((8 >> p) << (i % 2 ? 0 : 4));
      }
    }
  }
  if (flags & 2) {
    // Inversion complements every byte written, pad bits included.
    for (BYTE& b : out) b = BYTE(~b);
  }
  return out;
}

TEST(HalftoneTest, MatchesThePixelModel) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither d(1, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9);
  const Dither d0(0, {5, 4, 3, 16}, {3, 2, 4, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}, 10);
  std::mt19937 rng(3);
  struct Case {
    ULONG layout, w;
    LONG lines;
    ULONG kind, flags;
    const Dither* dither;
  };
  // Widths such as 9 and 13 leave a partly filled last byte, and 4803 passes the 4800 mark where
  // Reference starts to keep the fourth byte.
  const Case cases[] = {
      {1, 9, 3, 4, 0, &d},   {2, 9, 3, 4, 2, &d}, {3, 13, -4, 4, 0, &d0}, {2, 3, 2, 1, 0, &d},
      {1, 3, -2, 1, 2, &d0}, {2, 7, 5, 1, 4, &d}, {3, 8, 1, 4, 0, &d},    {2, 4803, 2, 4, 4, &d},
  };
  for (const Case& c : cases) {
    const ULONG pitch = c.layout == 1 ? 3 : 4;
    // Five spare bytes end each line and get random values too, so stepping by width instead of
    // stride would read wrong colours.
    const LONG stride = LONG(pitch * c.w + 5);
    const ULONG rows = ULONG(c.lines < 0 ? -c.lines : c.lines);
    std::vector<BYTE> bits(size_t(stride) * rows);
    for (BYTE& b : bits) b = BYTE(rng());
    const std::vector<BYTE> before = bits;
    const auto want =
        Reference(x.get(), bits, c.layout, c.w, c.lines, stride, c.kind, *c.dither, c.flags);
    std::vector<BYTE> dest(want.size(), 0x5A);
    const ULONG r =
        TranslateRGBBitmapToBinary(x.get(), bits.data(), c.layout, LONG(c.w), c.lines, stride,
                                   dest.data(), c.kind, &c.dither->set, c.flags);
    EXPECT_EQ(dest, want) << "layout " << c.layout << " width " << c.w << " kind " << c.kind;
    EXPECT_EQ(bits, before) << "the source stays as it was";
    // The result names every plane that got a dot on any line.
    ULONG planes = 0;
    // The plane flags describe dots before inversion, so an inverted case needs a second reference
    // without flag 2; otherwise complemented blank bytes would count as ink.
    const std::vector<BYTE> clean = (c.flags & 2)
                                        ? Reference(x.get(), bits, c.layout, c.w, c.lines, stride,
                                                    c.kind, *c.dither, c.flags & ~2u)
                                        : want;
    // Planes lie one after the other, so dividing the byte index gives the plane: at width 9 and 3
    // lines, bytes 6 to 11 are M.
    const ULONG planeBytes = (c.w + 7) / 8 * rows;
    for (size_t i = 0; i < clean.size(); ++i) {
      if (!clean[i]) continue;
      if (c.kind == 4) planes |= COLOR_INKED_C << (i / planeBytes);
      // 0x88 >> p picks ink p in both nibbles of a packed byte.
      for (int p = 0; c.kind == 1 && p < 4; ++p)
        if (clean[i] & (0x88 >> p)) planes |= COLOR_INKED_C << p;
    }
    EXPECT_EQ(r, COLOR_DONE | planes);
  }
}

TEST(HalftoneTest, PadBitsThresholdsAndPhase) {
  // Device colour, all thresholds 128: 200 is a dot, 100 is not; 129 > 128.
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  const Dither flat = Dither::Flat(1, 128), flat0 = Dither::Flat(0, 128);
  std::vector<BYTE> row(9 * 4, 0);
  for (int i = 0; i < 9; ++i) row[4 * i] = 200;  // cyan everywhere
  row[4 * 8] = 129;
  std::vector<BYTE> dest(8, 0);
  EXPECT_EQ(
      TranslateRGBBitmapToBinary(x.get(), row.data(), 2, 9, 1, 36, dest.data(), 4, &flat.set, 4),
      COLOR_DONE | COLOR_INKED_C);
  EXPECT_EQ(dest, (std::vector<BYTE>{0xFF, 0x80, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(
      TranslateRGBBitmapToBinary(x.get(), row.data(), 2, 9, 1, 36, dest.data(), 4, &flat.set, 6),
      COLOR_DONE | COLOR_INKED_C);
  // Inversion also flips the seven pad bits, turning 0x80 into 0x7F. The empty planes become 0xFF,
  // yet the result still names cyan alone.
  EXPECT_EQ(dest, (std::vector<BYTE>{0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Polarity 0: a dot when 255 - value < threshold: 200 yes, 129 (126 < 128) yes, 100 no.
  row[4 * 7] = 100;
  EXPECT_EQ(
      TranslateRGBBitmapToBinary(x.get(), row.data(), 2, 9, 1, 36, dest.data(), 4, &flat0.set, 4),
      COLOR_DONE | COLOR_INKED_C);
  EXPECT_EQ(dest[0], 0xFE);
  EXPECT_EQ(dest[1], 0x80);
  // Width 4, x phase 3: the first pixel uses column 3, the second column 0.
  const Dither phase(1, {4, 1, 1, 1}, {1, 1, 1, 1}, {3, 0, 0, 0}, {}, 0, 255);
  // The first pixel's 50 exceeds the 10 in column 3 and gives a dot. The second pixel has the same
  // value but no dot, which shows that it read another column.
  const_cast<BYTE&>(phase.matrix[0][3]) = 10;
  std::vector<BYTE> two = {50, 0, 0, 0, 50, 0, 0, 0};
  EXPECT_EQ(
      TranslateRGBBitmapToBinary(x.get(), two.data(), 2, 2, 1, 8, dest.data(), 4, &phase.set, 4),
      COLOR_DONE | COLOR_INKED_C);
  EXPECT_EQ(dest[0], 0x80);
}

TEST(HalftoneTest, BadCallsWriteNothing) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  Xform cmy = Make(Plain(Stage8(SIG_RGB, SIG_CMY, 3, Inverse)));  // no black generation
  const Dither d = Dither::Flat(1, 128);
  Dither empty = Dither::Flat(1, 128);
  empty.set.plane[2].width = 0;
  Dither badPhase = Dither::Flat(1, 128);
  badPhase.set.plane[1].yPhase = 1;
  // The fourth bytes are 200 as well, yet the last call expects no K dot, because at width 2 they
  // are not taken as K.
  std::vector<BYTE> bits(64, 200), dest(64, 0x5A);
  struct Case {
    const char* what;
    HCOLORXFORM xf;
    ULONG layout;
    LONG w, lines, stride;
    ULONG kind;
    const ColorDither* set;
    BYTE* src;
  };
  // The short stride fails because 3 pixels of 4 bytes need 12 bytes and the stride gives 8.
  const Case cases[] = {
      {"negative width", x.get(), 2, -1, 1, 8, 4, &d.set, bits.data()},
      {"no lines", x.get(), 2, 2, 0, 8, 4, &d.set, bits.data()},
      {"null source", x.get(), 2, 2, 1, 8, 4, &d.set, nullptr},
      {"null dither", x.get(), 2, 2, 1, 8, 4, nullptr, bits.data()},
      {"empty plane", x.get(), 2, 2, 1, 8, 4, &empty.set, bits.data()},
      {"phase outside", x.get(), 2, 2, 1, 8, 4, &badPhase.set, bits.data()},
      {"null transform", nullptr, 2, 2, 1, 8, 4, &d.set, bits.data()},
      {"kind 2", x.get(), 2, 2, 1, 8, 2, &d.set, bits.data()},
      {"layout 4", x.get(), 4, 2, 1, 8, 4, &d.set, bits.data()},
      {"stride short of a line", x.get(), 2, 3, 2, 8, 4, &d.set, bits.data()},
      {"transform without CMYK", cmy.get(), 2, 2, 1, 8, 4, &d.set, bits.data()},
  };
  // Bypass gives CMYK only through black mode 3.
  EXPECT_EQ(TranslateRGBBitmapToBinary(x.get(), bits.data(), 2, 2, 1, 8, dest.data(), 4, &d.set, 1),
            0u);
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateRGBBitmapToBinary(c.xf, c.src, c.layout, c.w, c.lines, c.stride, dest.data(),
                                         c.kind, c.set, 0),
              0u)
        << c.what;
    // All cases share dest, so a stray write also fails the cases after it.
    EXPECT_EQ(dest, std::vector<BYTE>(64, 0x5A)) << c.what;
  }
  // The cache form is the same export.
  EXPECT_EQ(
      TranslateRGBBitmapToBinaryCache(x.get(), bits.data(), 2, 2, 1, 8, dest.data(), 4, &d.set, 4),
      COLOR_DONE | COLOR_INKED_C | COLOR_INKED_M | COLOR_INKED_Y);
}

}  // namespace
