#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;
using Px = std::array<BYTE, 4>;

// Channel shuffle (out = G, B, R) on node values: exact for inputs on nodes.
uint32_t Shuffle(uint32_t c, const uint32_t* v) {
  return c < 3 ? v[(c + 1) % 3] : 99;
}

// A transform whose every step leaves its own mark: curve 1 halves, the
// stage shuffles, inversion complements, black generation adds 1 to C and
// gives K = 7 (from K = 0 after clearing).
ImageSpec Marked(uint32_t inSpace, uint32_t outSpace, uint32_t outputs, uint32_t blackMode) {
  ImageSpec desc = Plain(Stage8(inSpace, outSpace, outputs, Shuffle));
  desc.blackMode = blackMode;
  desc.curve1On = true;
  for (int v = 0; v < 256; ++v) {
    desc.curve1[v] = BYTE(v / 2);
    desc.outCurve[0][v] = BYTE(v + 1);
    desc.outCurve[3][v] = BYTE(v + 7);
  }
  return desc;
}

TEST(PipelineTest, StepSetFollowsSpacesBlackModeAndFlags) {
  constexpr Px in{64, 96, 128, 0};
  // After each step, from `in`: curves (32, 48, 64), chain (48, 64, 32, 0 or 99).
  struct Case {
    const char* what;
    ULONG chainIn, chainOut, outputs, blackMode, reqIn, reqOut, flags;
    BOOL ok;
    Px out;
  };
  const Case cases[] = {
      {"RGB to CMYK chain, CMYK out",
       SIG_RGB,
       SIG_CMYK,
       4,
       1,
       SIG_RGB,
       SIG_CMYK,
       0,
       TRUE,
       {49, 64, 32, 106}},
      {"same, black mode 0", SIG_RGB, SIG_CMYK, 4, 0, SIG_RGB, SIG_CMYK, 0, TRUE, {48, 64, 32, 99}},
      {"CMY chain to CMY", SIG_RGB, SIG_CMY, 3, 0, SIG_RGB, SIG_CMY, 0, TRUE, {48, 64, 32, 0}},
      {"CMY chain, RGB out inverts",
       SIG_RGB,
       SIG_CMY,
       3,
       0,
       SIG_RGB,
       SIG_RGB,
       0,
       TRUE,
       {207, 191, 223, 255}},
      {"RGB chain, CMY out inverts",
       SIG_RGB,
       SIG_RGB,
       3,
       0,
       SIG_RGB,
       SIG_CMY,
       0,
       TRUE,
       {207, 191, 223, 255}},
      {"RGB chain, CMYK out, mode 3",
       SIG_RGB,
       SIG_RGB,
       3,
       3,
       SIG_RGB,
       SIG_CMYK,
       0,
       TRUE,
       {208, 191, 223, 7}},
      {"CMY chain, CMYK out, mode 3",
       SIG_RGB,
       SIG_CMY,
       3,
       3,
       SIG_RGB,
       SIG_CMYK,
       0,
       TRUE,
       {49, 64, 32, 7}},
      {"CMY chain, CMYK out, mode 1", SIG_RGB, SIG_CMY, 3, 1, SIG_RGB, SIG_CMYK, 0, FALSE, in},
      {"input space differs", SIG_RGB, SIG_CMYK, 4, 1, SIG_CMYK, SIG_CMYK, 0, FALSE, in},
      {"CMYK chain input: no curves",
       SIG_CMYK,
       SIG_CMYK,
       4,
       0,
       SIG_CMYK,
       SIG_CMYK,
       0,
       TRUE,
       {96, 128, 64, 99}},
      {"bypass, mode 3: invert and black",
       SIG_RGB,
       SIG_CMY,
       3,
       3,
       SIG_RGB,
       SIG_CMYK,
       1,
       TRUE,
       {192, 159, 127, 7}},
      {"bypass, mode 0: nothing", SIG_RGB, SIG_CMY, 3, 0, SIG_RGB, SIG_CMYK, 1, FALSE, in},
      {"bypass RGB to RGB", SIG_RGB, SIG_CMY, 3, 3, SIG_RGB, SIG_RGB, 1, FALSE, in},
  };
  for (const Case& c : cases) {
    Xform x = Make(Marked(c.chainIn, c.chainOut, c.outputs, c.blackMode));
    ASSERT_NE(x, nullptr) << c.what;
    SelectEvaluator(x.get());
    Px px = in;
    EXPECT_EQ(ConvertPixels(x.get(), c.reqIn, px.data(), 1, c.reqOut, c.flags), c.ok) << c.what;
    EXPECT_EQ(px, c.out) << c.what;
  }
}

TEST(PipelineTest, ChainOffSkipsOnlyTheStages) {
  ImageSpec desc = Marked(SIG_RGB, SIG_CMY, 3, 0);
  desc.cmmOn = 2;
  Xform x = Make(desc);
  SelectEvaluator(x.get());
  Px px{64, 96, 128, 0};
  EXPECT_TRUE(ConvertPixels(x.get(), SIG_RGB, px.data(), 1, SIG_CMY, 0));
  EXPECT_EQ(px, (Px{32, 48, 64, 0}));
  EXPECT_TRUE(ConvertPixels(x.get(), SIG_RGB, px.data(), 0, SIG_CMY, 0));
}

TEST(PipelineTest, GrayUsesCurvesUnlessBypassed) {
  Xform x = Make(Marked(SIG_RGB, SIG_CMY, 3, 0));
  struct Case {
    Px in;
    ULONG flags;
    BYTE k;
  };
  const Case cases[] = {
      {{255, 255, 255, 9}, 0x11, 0},
      {{0, 0, 0, 9}, 0x11, 255},
      {{255, 0, 0, 9}, 0x11, 179},  // 255 - (77 x 255 >> 8)
      {{0, 255, 0, 0}, 0x11, 105},  // 255 - (151 x 255 >> 8)
      {{200, 100, 50, 0}, 0x10, 255 - ((77 * 100 + 151 * 50 + 28 * 25) >> 8)},  // halved first
  };
  for (const Case& c : cases) {
    Px px = c.in;
    EXPECT_TRUE(ConvertPixels(x.get(), SIG_RGB, px.data(), 1, SIG_CMYK, c.flags));
    EXPECT_EQ(px, (Px{0, 0, 0, c.k}));
  }
}

// Rows of every length up to 37 pixels, of random pixels and of the
// channels' extremes, against the weighted sum worked out pixel by pixel.
TEST(PipelineTest, GrayRowsMatchTheWeightedSumOfEachPixel) {
  std::uint64_t seed = 9;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return BYTE(seed >> 56);
  };
  for (ULONG n = 0; n <= 37; ++n) {
    std::vector<BYTE> row(4 * n);
    for (BYTE& b : row) b = n % 3 == 0 ? BYTE(next() & 0x80 ? 255 : 0) : next();
    std::vector<BYTE> want(4 * n, 0);
    for (ULONG i = 0; i < n; ++i)
      want[4 * i + 3] =
          BYTE(255 - ((77 * row[4 * i] + 151 * row[4 * i + 1] + 28 * row[4 * i + 2]) >> 8));
    GrayFromRgb(row.data(), n);
    EXPECT_EQ(row, want) << n << " pixels";
  }
}

TEST(PipelineTest, InputCurvesSkipBlackWhiteAndTheFourthByte) {
  ImageSpec desc = Marked(SIG_RGB, SIG_CMY, 3, 0);
  desc.curve2On = true;
  for (int v = 0; v < 256; ++v) desc.curve2[v] = BYTE(255 - v);
  Xform x = Make(desc);
  BYTE px[16] = {0, 0, 0, 7, 255, 255, 255, 7, 10, 20, 30, 7, 255, 255, 0, 7};
  ApplyInputCurves(x.get(), px, 4);
  // curve 2 complements, then curve 1 halves; (255, 255, 0) becomes (0, 0, 255)
  // after curve 2, which curve 1 still changes.
  const BYTE want[16] = {0, 0, 0, 7, 255, 255, 255, 7, 122, 117, 112, 7, 0, 0, 127, 7};
  EXPECT_EQ(0, memcmp(px, want, 16));
}

TEST(PipelineTest, ReciprocalTable) {
  EXPECT_EQ(Reciprocal(0), 65535);
  EXPECT_EQ(Reciprocal(1), 65535);
  EXPECT_EQ(Reciprocal(2), 32768);
  EXPECT_EQ(Reciprocal(3), 21845);
  EXPECT_EQ(Reciprocal(6), 10923);
  EXPECT_EQ(Reciprocal(255), 257);
}

TEST(PipelineTest, ComputeBlackValues) {
  std::array<WORD, 256> t{};
  t[100] = 200 << 8 | 100;
  t[50] = 180 << 8 | 60;
  t[252] = 250 << 8 | 90;
  t[254] = 222 << 8 | 111;
  t[255] = 240 << 8 | 1;
  std::array<WORD, 256> falling{};
  falling[50] = 60 << 8 | 180;
  struct Case {
    const std::array<WORD, 256>& table;
    BYTE c, m, y, k;
  };
  const Case cases[] = {
      {t, 255, 255, 255, 240},       // all full: the high byte of entry 255
      {t, 100, 100, 100, 200},       // neutral: 100 x 155 x 423 >> 16 = 100 added
      {t, 252, 252, 252, 249},       // neutral, n = 3: 3 x R(3) < 65536 truncates one short
      {t, 255, 100, 50, 60},         // one channel full: the low byte
      {t, 150, 100, 50, 121},        // 60 + (120 x 105 x 320 >> 16)
      {falling, 150, 100, 50, 119},  // falls from 180 by 61, no wrap-around
      {t, 254, 255, 254, 111},       // n = 1, max full: low
      {t, 254, 254, 254, 222},       // n = 1: high
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeBlack(c.table.data(), c.c, c.m, c.y), c.k)
        << int(c.c) << "," << int(c.m) << "," << int(c.y);
}

TEST(PipelineTest, RemoveUnderColourValues) {
  struct Case {
    Px in, out;
  };
  const Case cases[] = {
      {{200, 100, 50, 9}, {187, 86, 37, 9}},  // each channel loses about 50 x 55 / 205
      {{50, 200, 100, 9}, {37, 187, 86, 9}},  // the same whichever channel is largest
      {{100, 100, 100, 0}, {0, 0, 0, 0}},     // neutral: all under colour
      {{255, 255, 255, 0}, {0, 0, 0, 0}},
      {{255, 254, 254, 0}, {255, 254, 254, 0}},  // min 254 with a difference
      {{254, 254, 254, 0}, {0, 0, 0, 0}},
      {{255, 0, 0, 0}, {255, 0, 0, 0}},  // no under colour to remove
  };
  for (const Case& c : cases) {
    Px px = c.in;
    RemoveUnderColour(px.data());
    EXPECT_EQ(px, c.out) << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]);
  }
}

TEST(PipelineTest, LimitInkValues) {
  std::array<WORD, 256> t{};
  t[0] = 600;
  t[100] = 300;
  t[200] = 150;  // below K: no limit
  struct Case {
    Px in, out;
  };
  const Case cases[] = {
      {{255, 255, 255, 0}, {204, 204, 204, 0}},      // d = 600, x = 165, r = 10 + 41
      {{255, 255, 10, 100}, {155, 155, 0, 100}},     // d = 200, x = 320, r = 20 + 80
      {{100, 100, 100, 100}, {69, 69, 69, 100}},     // x = 100, r = 6 + 25
      {{255, 255, 255, 200}, {255, 255, 255, 200}},  // entry below K: no limit
  };
  for (const Case& c : cases) {
    Px px = c.in;
    LimitInk(t.data(), px.data());
    EXPECT_EQ(px, c.out);
  }
}

TEST(PipelineTest, GenerateBlackForcingRoutinesAndRuns) {
  ImageSpec desc = Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Same));
  desc.blackMode = 1;
  desc.blackTable[100] = 200 << 8 | 100;
  for (int v = 0; v < 256; ++v) desc.outCurve[1][v] = BYTE(v ^ 1);
  struct Case {
    DWORD options;
    Px in, out;
  };
  const Case cases[] = {
      {BLACK_FORCE_PURE_STRICT, {255, 255, 255, 0}, {0, 1, 0, 255}},
      {BLACK_FORCE_PURE_STRICT, {10, 20, 30, 255}, {10, 21, 30, 255}},
      {BLACK_FORCE_PURE, {10, 20, 30, 255}, {0, 1, 0, 255}},
      {BLACK_FORCE_PURE, {255, 255, 255, 9}, {0, 1, 0, 255}},
      {BLACK_FORCE_PURE | BLACK_FORCE_PURE_STRICT, {10, 20, 30, 255}, {10, 21, 30, 255}},
      {BLACK_FROM_TABLE, {100, 100, 100, 0}, {100, 101, 100, 200}},
      {BLACK_FROM_TABLE | BLACK_UCR, {100, 100, 100, 0}, {0, 1, 0, 200}},
      {0, {100, 100, 100, 0}, {100, 101, 100, 0}},  // short routine: no black
  };
  for (const Case& c : cases) {
    desc.blackOptions = c.options;
    Xform x = Make(desc);
    // Three equal pixels: the run cache repeats the first result.
    BYTE px[12];
    for (int i = 0; i < 3; ++i) memcpy(px + 4 * i, c.in.data(), 4);
    GenerateBlack(x.get(), px, 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(0, memcmp(px + 4 * i, c.out.data(), 4)) << "options " << c.options << " px " << i;
  }
}

}  // namespace
