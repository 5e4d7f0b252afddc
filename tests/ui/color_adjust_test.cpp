// The colour adjustment of picture palettes, against values worked by hand.
#include "ui/controls/color_adjust.h"

#include <gtest/gtest.h>

namespace {

RGBQUAD Rgb(BYTE r, BYTE g, BYTE b) {
  return RGBQUAD{b, g, r, 0};
}

MemBmpColorAdjust Curve(int16_t brightness, int16_t contrast) {
  return {{brightness, brightness, brightness}, {contrast, contrast, contrast}, 0, 0};
}

TEST(ColorAdjust, BrightnessAndContrastPerChannel) {
  struct Case {
    int16_t brightness, contrast;
    BYTE in, out;
  } cases[] = {
      {0, 0, 77, 77},      // gain 100, offset 0
      {0, 64, 128, 128},   // gain 200, offset -12800
      {0, 64, 192, 255},   // (38400 - 12800) / 100 = 256, clamped
      {0, 64, 60, 0},      // below zero, clamped
      {40, 0, 100, 140},   // offset 4000
      {0, -64, 200, 164},  // gain 50, offset 6400: (10000 + 6400) / 100
      {0, 128, 10, 128},   // gain 0, offset 12800
      {0, 300, 10, 128},   // clamped to 128
      {-500, 0, 200, 0},   // brightness clamped to -255
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.brightness << "/" << k.contrast << " " << int(k.in));
    RGBQUAD q = controls::AdjustColor(Curve(k.brightness, k.contrast), Rgb(k.in, k.in, k.in));
    EXPECT_EQ(q.rgbRed, k.out);
    EXPECT_EQ(q.rgbGreen, k.out);
    EXPECT_EQ(q.rgbBlue, k.out);
  }
}

TEST(ColorAdjust, ChannelsAreAdjustedApart) {
  MemBmpColorAdjust a{{10, 0, -10}, {0, 64, 0}, 0, 0};
  RGBQUAD q = controls::AdjustColor(a, Rgb(100, 150, 100));
  EXPECT_EQ(q.rgbRed, 110);
  EXPECT_EQ(q.rgbGreen, 172);  // 150 x 200 - 12800 = 17200
  EXPECT_EQ(q.rgbBlue, 90);
}

TEST(ColorAdjust, SaturationShiftThroughHueSaturationValue) {
  MemBmpColorAdjust grey{{0, 0, 0}, {0, 0, 0}, -100, 0};
  for (RGBQUAD c : {Rgb(200, 30, 90), Rgb(10, 250, 20), Rgb(0, 0, 255), Rgb(5, 5, 5)}) {
    RGBQUAD q = controls::AdjustColor(grey, c);
    BYTE v = std::max({c.rgbRed, c.rgbGreen, c.rgbBlue});
    EXPECT_EQ(q.rgbRed, v);
    EXPECT_EQ(q.rgbGreen, v);
    EXPECT_EQ(q.rgbBlue, v);
  }
  // (200, 100, 100): V 200, S 50, H 0; +50 gives S 100: sector 0, g 0:
  // (V, t, p) with p = 0 and t = 0.
  MemBmpColorAdjust more{{0, 0, 0}, {0, 0, 0}, 50, 0};
  RGBQUAD q = controls::AdjustColor(more, Rgb(200, 100, 100));
  EXPECT_EQ(q.rgbRed, 200);
  EXPECT_EQ(q.rgbGreen, 0);
  EXPECT_EQ(q.rgbBlue, 0);
  // (100, 200, 50): V 200, S 75, H = 480 + (50 - 100) x 60 / 150 - 360 = 100;
  // -25 gives S 50: sector 1, g = 166 - 100 = 66, q = (100 - 33) x 200 / 100
  // = 134, p = 100: (q, V, p).
  MemBmpColorAdjust less{{0, 0, 0}, {0, 0, 0}, -25, 0};
  q = controls::AdjustColor(less, Rgb(100, 200, 50));
  EXPECT_EQ(q.rgbRed, 134);
  EXPECT_EQ(q.rgbGreen, 200);
  EXPECT_EQ(q.rgbBlue, 100);
  EXPECT_TRUE(controls::IsNoAdjustment(MemBmpColorAdjust{}));
  EXPECT_FALSE(controls::IsNoAdjustment(less));
}

}  // namespace
