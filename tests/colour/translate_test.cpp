#include <gtest/gtest.h>

#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

// RGB to CMYK with C = 255 - R, M = 255 - G, Y = 255 - B, K = 255 - R / 2 on the nodes.
uint32_t Cmyk(uint32_t c, const uint32_t* v) {
  return c < 3 ? 255 - v[c] : 255 - v[0] / 2;
}

TEST(TranslateColorsTest, SixteenBitColoursNarrowAndWiden) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  COLOR in[3] = {}, out[3] = {};
  in[0].rgb = {65535, 0, 0, 0};                        // 255, 0, 0 -> 0, 255, 255, 128
  in[1].rgb = {128, 127, 65535, 0};                    // 1, 0, 255
  in[2].rgb = {257 * 16 + 128, 257 * 32 + 127, 0, 0};  // 17 and 32
  ASSERT_TRUE(TranslateColors(x.get(), in, 3, COLOR_RGB, out, COLOR_CMYK));
  EXPECT_EQ(out[0].cmyk.cyan, 0);
  EXPECT_EQ(out[0].cmyk.magenta, 255 * 257);
  EXPECT_EQ(out[0].cmyk.yellow, 255 * 257);
  EXPECT_EQ(out[0].cmyk.black, 128 * 257);
  EXPECT_EQ(out[1].cmyk.cyan, 254 * 257);
  EXPECT_EQ(out[1].cmyk.magenta, 255 * 257);
  EXPECT_EQ(out[1].cmyk.yellow, 0);
  EXPECT_EQ(out[2].cmyk.cyan, 238 * 257);
  EXPECT_EQ(out[2].cmyk.magenta, 223 * 257);
  // In place: the output overwrites the input array.
  ASSERT_TRUE(TranslateColors(x.get(), in, 1, COLOR_RGB, in, COLOR_CMYK));
  EXPECT_EQ(in[0].cmyk.black, 128 * 257);
}

TEST(TranslateColorsTest, CmykToRgbThroughAFourInputTable) {
  // R, G, B = 255 - C, 255 - M, 255 - Y - K / 2 on the nodes.
  const StageSpec s = colourcache::MakeStage(
      1, 4, 3, 17, SIG_CMYK, SIG_RGB, [](const uint32_t* idx, uint32_t* out) {
        uint32_t v[4];
        for (int a = 0; a < 4; ++a) v[a] = colourcache::NodeValue8(idx[a], 17);
        out[0] = 255 - v[0];
        out[1] = 255 - v[1];
        out[2] = v[2] + v[3] / 2 > 255 ? 0 : 255 - v[2] - v[3] / 2;
      });
  Xform x = Make(Plain(s));
  COLOR c[1];
  c[0].cmyk = {32 * 257, 255 * 257, 64 * 257 + 100, 160 * 257};
  ASSERT_TRUE(TranslateColors(x.get(), c, 1, COLOR_CMYK, c, COLOR_RGB));
  EXPECT_EQ(c[0].rgb.red, 223 * 257);
  EXPECT_EQ(c[0].rgb.green, 0);
  EXPECT_EQ(c[0].rgb.blue, (255 - 64 - 80) * 257);
  EXPECT_EQ(c[0].rgb.pad, 160 * 257);  // the fourth value is not written
  // An RGB request does not fit a CMYK-input chain.
  EXPECT_FALSE(TranslateColors(x.get(), c, 1, COLOR_RGB, c, COLOR_RGB));
}

TEST(TranslateColorsTest, RefusalsLeaveTheOutputUnwritten) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  COLOR in[1] = {}, out[1];
  out[0].cmyk = {1, 2, 3, 4};
  EXPECT_FALSE(TranslateColors(nullptr, in, 1, COLOR_RGB, out, COLOR_CMYK));
  EXPECT_FALSE(TranslateColors(x.get(), in, 1, COLOR_Lab, out, COLOR_CMYK));
  EXPECT_FALSE(TranslateColors(x.get(), in, 1, COLOR_RGB, out, COLOR_XYZ));
  EXPECT_FALSE(TranslateColors(x.get(), in, 1, COLOR_CMYK, out, COLOR_CMYK));  // chain wants RGB
  EXPECT_EQ(out[0].cmyk.black, 4);
}

TEST(TranslateColorsTest, LongArraysUseATemporaryRow) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  std::vector<COLOR> in(4801), out(4801);
  for (auto& c : in) c.rgb = {65535, 65535, 65535, 0};
  eng::MemResetAllocCount();
  ASSERT_TRUE(TranslateColors(x.get(), in.data(), 4800, COLOR_RGB, out.data(), COLOR_CMYK));
  EXPECT_EQ(eng::MemAllocCount(), 0u);
  ASSERT_TRUE(TranslateColors(x.get(), in.data(), 4801, COLOR_RGB, out.data(), COLOR_CMYK));
  EXPECT_EQ(eng::MemAllocCount(), 1u);
  EXPECT_EQ(out[4800].cmyk.black, 128 * 257);
  eng::MemFailAt(1);
  EXPECT_FALSE(TranslateColors(x.get(), in.data(), 4801, COLOR_RGB, out.data(), COLOR_CMYK));
  eng::MemFailAt(0);
  EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 1u);
}

// An RGB-to-CMY chain that only complements: RGB out inverts back, so the
// pixels come out as they went in (on node values) and the layouts show.
TEST(TranslateBitsTest, LayoutsRoundTripWithTheFourthByteCleared) {
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMY, 3, Inverse)));
  struct Case {
    ULONG layout;
    std::vector<BYTE> in, out;
  };
  const Case cases[] = {
      {LAYOUT_RGB24, {16, 32, 48, 64, 80, 96, 9, 9}, {16, 32, 48, 64, 80, 96, 9, 9}},
      {LAYOUT_RGBX32, {16, 32, 48, 5, 64, 80, 96, 5}, {16, 32, 48, 0, 64, 80, 96, 0}},
      {LAYOUT_XRGB32, {5, 16, 32, 48, 5, 64, 80, 96}, {0, 16, 32, 48, 0, 64, 80, 96}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bits = c.in, dest(8, 0xEE);
    ASSERT_TRUE(TranslateRGBBitmapBits(x.get(), bits.data(), c.layout, 2, 1, 8, dest.data()));
    EXPECT_EQ(std::vector<BYTE>(dest.begin(), dest.begin() + (c.layout == 1 ? 6 : 8)),
              std::vector<BYTE>(c.out.begin(), c.out.begin() + (c.layout == 1 ? 6 : 8)))
        << c.layout;
    EXPECT_EQ(bits, c.in);
    ASSERT_TRUE(TranslateRGBBitmapBits(x.get(), bits.data(), c.layout, 2, -1, 8, nullptr));
    EXPECT_EQ(bits, c.out);
  }
  std::vector<BYTE> bits(8);
  EXPECT_FALSE(TranslateRGBBitmapBits(x.get(), bits.data(), 4, 2, 1, 8, nullptr));
  EXPECT_FALSE(TranslateRGBBitmapBits(x.get(), bits.data(), 1, -1, 1, 8, nullptr));
  EXPECT_FALSE(TranslateRGBBitmapBits(x.get(), bits.data(), 1, 2, 0, 8, nullptr));
  EXPECT_FALSE(TranslateRGBBitmapBits(nullptr, bits.data(), 1, 2, 1, 8, nullptr));
}

TEST(TranslateBitsTest, WideLinesLeaveASeparateSourceAlone) {
  // Complement only: RGB out from a CMY chain ending in CMYK space fails per line.
  Xform x = Make(Plain(Stage8(SIG_RGB, SIG_CMY, 3, Inverse)));
  const LONG w = 5000;
  std::vector<BYTE> src(size_t(w) * 4 * 2), dst(src.size(), 0);
  for (size_t i = 0; i < src.size(); ++i) src[i] = BYTE(i % 4 == 3 ? 1 : 16 * (i % 16));
  const std::vector<BYTE> orig = src;
  ASSERT_TRUE(TranslateRGBBitmapBits(x.get(), src.data(), LAYOUT_RGBX32, w, 2, w * 4, dst.data()));
  EXPECT_EQ(src, orig);
  for (size_t i = 0; i < dst.size(); ++i) ASSERT_EQ(dst[i], i % 4 == 3 ? 0 : orig[i]) << i;
  // A chain ending in CMYK cannot give RGB: every line fails, the last decides.
  Xform cmyk = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  EXPECT_FALSE(TranslateRGBBitmapBits(cmyk.get(), src.data(), LAYOUT_RGB24, 4, 2, 12, dst.data()));
}

}  // namespace
