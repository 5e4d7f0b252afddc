// Dither templates and sets: template shapes, tone scale and dot structure of
// every screen, rotations, gamma correction, phases and memory handling.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/eng/memory.h"
#include "render/dither/color_dither.h"
#include "render/dither/templates.h"
#include "render/pool.h"

namespace {

class DitherTest : public ::testing::Test {
 protected:
  void TearDown() override {
    eng::MemFailAt(0);
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 0u) << eng::MemLeakReport();
  }
};

struct PlaneShape {
  const char* name;
  const ColorDither* tmpl;
  int plane;
  ULONG width, height;
  int cells;  // halftone cells the screen holds
};

const PlaneShape kPlanes[] = {
    {"BEST600C", &DITHER_BEST600, 0, 52, 52, 104},
    {"BEST600M", &DITHER_BEST600, 1, 52, 52, 104},
    {"BEST600Y", &DITHER_BEST600, 2, 16, 16, 16},
    {"BEST600K", &DITHER_BEST600, 3, 40, 40, 32},
    {"BEST1200C", &DITHER_BEST1200, 0, 34, 68, 68},
    {"BEST1200M", &DITHER_BEST1200, 1, 34, 68, 68},
    {"BEST1200Y", &DITHER_BEST1200, 2, 16, 20, 8},
    {"BEST1200K", &DITHER_BEST1200, 3, 16, 24, 8},
    {"MONO600K", &DITHER_BEST600_MONO, 3, 16, 16, 8},
    {"MONO1200K", &DITHER_BEST1200_MONO, 3, 32, 32, 16},
};

TEST_F(DitherTest, TemplatesHaveTheirSizesPhasesAndPolarity) {
  for (const ColorDither* t :
       {&DITHER_BEST600, &DITHER_BEST1200, &DITHER_BEST600_MONO, &DITHER_BEST1200_MONO})
    EXPECT_EQ(t->mode, 1);
  for (const PlaneShape& s : kPlanes) {
    SCOPED_TRACE(s.name);
    const DitherPlane& p = s.tmpl->plane[s.plane];
    EXPECT_EQ(p.width, s.width);
    EXPECT_EQ(p.height, s.height);
    EXPECT_EQ(p.stride, s.width);
    EXPECT_EQ(p.xPhase, 0u);
    EXPECT_EQ(p.yPhase, 0u);
    ASSERT_NE(p.matrix, nullptr);
  }
  for (const ColorDither* t : {&DITHER_BEST600_MONO, &DITHER_BEST1200_MONO})
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(t->plane[p].width, 0u);
      EXPECT_EQ(t->plane[p].matrix, nullptr);
    }
  // Every pattern row of a brush is a whole number of bytes.
  const struct {
    const ColorDither* t;
    const LONG* times;
  } rows[] = {{&DITHER_BEST600, DITHER_TIMES_BEST600},
              {&DITHER_BEST1200, DITHER_TIMES_BEST1200},
              {&DITHER_BEST600_MONO, DITHER_TIMES_BEST600_MONO},
              {&DITHER_BEST1200_MONO, DITHER_TIMES_BEST1200_MONO}};
  for (const auto& r : rows)
    for (int p = 0; p < 4; ++p) EXPECT_EQ(LONG(r.t->plane[p].width) * r.times[p] % 8, 0);
  EXPECT_EQ(DITHER_TIMES_BEST600[0], 2);
  EXPECT_EQ(DITHER_TIMES_BEST1200[1], 4);
}

// Polarity 1 sets a dot where value > t - 1, so level v inks the cells with t <= v.
TEST_F(DitherTest, EveryScreenHasALinearMonotonicToneScale) {
  for (const PlaneShape& s : kPlanes) {
    SCOPED_TRACE(s.name);
    const DitherPlane& p = s.tmpl->plane[s.plane];
    const int n = int(p.width * p.height);
    std::array<int, 256> histogram{};
    for (int i = 0; i < n; ++i) ++histogram[p.matrix[i]];
    EXPECT_EQ(histogram[0], 0) << "threshold 0 would ink white";
    int inked = 0;
    double previous = 0;
    for (int v = 0; v < 256; ++v) {
      inked += histogram[v];
      double fraction = double(inked) / n;
      EXPECT_GE(fraction, previous);
      // Each level adds n / 255 dots, give or take one.
      EXPECT_NEAR(fraction, v / 255.0, 1.0 / 255 + 1.0 / n) << "level " << v;
      previous = fraction;
    }
    EXPECT_EQ(inked, n);
  }
}

// Clustered-dot screens: at light and mid-light tones every halftone cell holds
// one compact dot, so the dots form exactly one cluster per cell on the torus.
// ink: count clusters of dots (threshold <= level, 8-connected), else of white
// pixels (4-connected, the dual of the dots' connectivity).
int ClustersAt(const DitherPlane& p, int level, bool ink = true) {
  const int w = int(p.width), h = int(p.height);
  std::vector<int> seen(w * h, 0);
  int clusters = 0;
  for (int start = 0; start < w * h; ++start) {
    auto member = [&](int q) { return (p.matrix[q] <= level) == ink; };
    if (seen[start] || !member(start)) continue;
    ++clusters;
    std::vector<int> stack{start};
    seen[start] = 1;
    while (!stack.empty()) {
      int at = stack.back();
      stack.pop_back();
      int x = at % w, y = at / w;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!ink && dx && dy) continue;
          int q = ((y + dy + h) % h) * w + (x + dx + w) % w;
          if (!seen[q] && member(q)) {
            seen[q] = 1;
            stack.push_back(q);
          }
        }
    }
  }
  return clusters;
}

TEST_F(DitherTest, LightTonesFormOneDotAndDarkTonesOneHolePerCell) {
  for (const PlaneShape& s : kPlanes) {
    SCOPED_TRACE(s.name);
    const DitherPlane& p = s.tmpl->plane[s.plane];
    for (int level : {26, 51, 77})  // about 10, 20 and 30 percent
      EXPECT_EQ(ClustersAt(p, level), s.cells) << "level " << level;
    // Dark tones: one white hole per cell.
    for (int level : {178, 204, 229})
      EXPECT_EQ(ClustersAt(p, level, false), s.cells) << "level " << level;
  }
}

TEST_F(DitherTest, InksUseDifferentScreens) {
  for (const ColorDither* t : {&DITHER_BEST600, &DITHER_BEST1200}) {
    const DitherPlane& c = t->plane[0];
    const DitherPlane& m = t->plane[1];
    int same = 0;
    const int n = int(c.width * c.height);
    for (int i = 0; i < n; ++i) same += c.matrix[i] == m.matrix[i];
    EXPECT_LT(same, n / 10);
  }
}

// Black printed over a colour takes away the same share of the colour's dots
// as of the paper around them: over a stretch that repeats both screens, the
// pixels inked in both planes are (about) the product of the two coverages.
// A black screen locked onto a colour's cells would sit in the colour's holes
// or on its dots and shift the hue of every dark colour.
TEST_F(DitherTest, BlackDotsFallAlikeOnTheColoursDotsAndPaper) {
  for (const ColorDither* t : {&DITHER_BEST600, &DITHER_BEST1200}) {
    const DitherPlane& k = t->plane[3];
    for (int p = 0; p < 3; ++p) {
      const DitherPlane& c = t->plane[p];
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " plane " << p);
      const int w = std::lcm(int(c.width), int(k.width)),
                h = std::lcm(int(c.height), int(k.height));
      // How often each pair of thresholds meets over the common repeat; the
      // dot counts at every pair of levels follow from it.
      std::vector<uint32_t> pairs(256 * 256, 0);
      for (int y = 0; y < h; ++y) {
        const BYTE* cRow = c.matrix + (y % c.height) * c.width;
        const BYTE* kRow = k.matrix + (y % k.height) * k.width;
        for (int x = 0; x < w; ++x) ++pairs[size_t(cRow[x % c.width]) * 256 + kRow[x % k.width]];
      }
      for (int colourLevel : {51, 102, 153, 204}) {
        for (int blackLevel : {38, 77, 128, 178, 217}) {
          double inC = 0, inK = 0, inBoth = 0;
          for (int cv = 0; cv < 256; ++cv)
            for (int kv = 0; kv < 256; ++kv) {
              const double m = pairs[size_t(cv) * 256 + size_t(kv)];
              const bool dc = cv <= colourLevel, dk = kv <= blackLevel;
              inC += dc * m, inK += dk * m, inBoth += (dc && dk) * m;
            }
          const double n = double(w) * h;
          EXPECT_NEAR(inBoth / n, (inC / n) * (inK / n), 0.005)
              << "colour level " << colourLevel << ", black level " << blackLevel;
        }
      }
    }
  }
}

// A 3 x 2 template with distinct thresholds, turned by hand.
const BYTE kSmall[6] = {1, 2, 3, 4, 5, 6};
ColorDither SmallTemplate() {
  ColorDither t{};
  t.mode = 1;
  t.plane[3] = {3, 2, 0, 0, 3, 0, const_cast<BYTE*>(kSmall)};
  return t;
}

std::vector<int> Matrix(const DitherPlane& p) {
  return std::vector<int>(p.matrix, p.matrix + p.width * p.height);
}

TEST_F(DitherTest, RotationsTurnTheTemplateAndHonourTheOffsets) {
  const struct {
    LONG rotation, a, b;
    ULONG width, height;
    std::vector<int> expect;
  } cases[] = {
      {0, 0, 0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {0, 7, 9, 3, 2, {1, 2, 3, 4, 5, 6}},  // offsets unused without a turn
      {5, 1, 1, 3, 2, {1, 2, 3, 4, 5, 6}},  // unknown rotations do not turn
      {1, 0, 0, 2, 3, {1, 4, 3, 6, 2, 5}},
      {1, 1, 0, 2, 3, {2, 5, 1, 4, 3, 6}},
      {1, -2, 0, 2, 3, {2, 5, 1, 4, 3, 6}},  // -2 mod 3 = 1
      {2, 0, 0, 3, 2, {6, 5, 4, 3, 2, 1}},
      {2, 1, 1, 3, 2, {2, 1, 3, 5, 4, 6}},
      {3, 0, 0, 2, 3, {6, 3, 5, 2, 4, 1}},
      {3, 1, 1, 2, 3, {2, 5, 1, 4, 3, 6}},
  };
  const ColorDither t = SmallTemplate();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "rotation " << c.rotation << " offsets " << c.a << "," << c.b);
    ColorDither set{};
    ASSERT_TRUE(MakeColorDither(&set, &t, nullptr, c.rotation, c.a, c.b));
    const DitherPlane& d = set.plane[3];
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.stride, c.width);
    EXPECT_EQ(Matrix(d), c.expect);
    EXPECT_EQ(set.plane[0].matrix, nullptr);
    DeleteColorDither(&set);
  }
}

TEST_F(DitherTest, QuarterTurnOfTheTallScreenReadsItsColumns) {
  ColorDither set{};
  ASSERT_TRUE(MakeColorDither(&set, &DITHER_BEST1200, nullptr, 1, 0, 0));
  const DitherPlane& t = DITHER_BEST1200.plane[0];
  const DitherPlane& d = set.plane[0];
  ASSERT_EQ(d.width, 68u);
  ASSERT_EQ(d.height, 34u);
  // Row k of the turned matrix is template column -k (mod 34), top to bottom:
  // each row walks all 68 template rows.
  for (int k = 0; k < 34; ++k)
    for (int l = 0; l < 68; ++l)
      ASSERT_EQ(d.matrix[k * 68 + l], t.matrix[l * 34 + (34 - k) % 34]) << k << "," << l;
  // Y and K turn too.
  EXPECT_EQ(set.plane[2].width, 20u);
  EXPECT_EQ(set.plane[2].height, 16u);
  EXPECT_EQ(set.plane[3].width, 24u);
  DeleteColorDither(&set);
}

TEST_F(DitherTest, GammaAdjustMapsThresholdsThroughTheCurve) {
  std::array<BYTE, 256> linear{}, low{}, step{};
  for (int k = 0; k < 256; ++k) {
    linear[k] = BYTE(k);
    low[k] = BYTE(k * 199 / 255);  // never reaches 200
    step[k] = k < 128 ? 0 : 255;
  }
  const std::array<BYTE, 7> in = {0, 1, 2, 100, 199, 200, 255};
  const struct {
    const char* name;
    const BYTE* curve;
    LONG mode;
    std::array<BYTE, 7> expect;
  } cases[] = {
      {"linear", linear.data(), 1, {0, 0, 1, 99, 198, 199, 254}},
      {"linear inverted polarity", linear.data(), 0, {255, 255, 254, 156, 57, 56, 1}},
      {"curve below 200", low.data(), 1, {0, 1, 2, 128, 254, 255, 255}},
      {"curve below 200 inverted", low.data(), 0, {255, 254, 253, 127, 1, 0, 0}},
      {"step", step.data(), 1, {0, 127, 127, 127, 127, 127, 127}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<BYTE, 7> m = in;
    DitherPlane p{7, 1, 0, 0, 7, 0, m.data()};
    GammaAdjust(&p, c.curve, c.mode);
    EXPECT_EQ(m, c.expect);
  }
}

TEST_F(DitherTest, NoGammaAdjustStoresThePolarity) {
  std::array<BYTE, 4> m1 = {0, 1, 128, 255}, m0 = m1;
  DitherPlane p1{4, 1, 0, 0, 4, 0, m1.data()}, p0{4, 1, 0, 0, 4, 0, m0.data()};
  NoGammaAdjust(&p1, 1);
  NoGammaAdjust(&p0, 0);
  EXPECT_EQ(m1, (std::array<BYTE, 4>{0, 0, 127, 254}));
  EXPECT_EQ(m0, (std::array<BYTE, 4>{255, 255, 128, 1}));
}

TEST_F(DitherTest, MakeColorDitherAppliesEachPlanesCurve) {
  std::array<BYTE, 1024> curves{};
  for (int k = 0; k < 256; ++k) {
    curves[k] = BYTE(k);    // C linear
    curves[256 + k] = 0;    // M never reaches a threshold
    curves[512 + k] = 255;  // Y reaches every threshold at level 0
    curves[768 + k] = BYTE(k);
  }
  ColorDither set{};
  ASSERT_TRUE(MakeColorDither(&set, &DITHER_BEST600, curves.data(), 0, 0, 0));
  for (int i = 0; i < 52 * 52; ++i) {
    ASSERT_EQ(set.plane[0].matrix[i], DITHER_BEST600.plane[0].matrix[i] - 1);
    ASSERT_EQ(set.plane[1].matrix[i], 255);
  }
  for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(set.plane[2].matrix[i], 0);
  DeleteColorDither(&set);

  // The no-curve marker stores t - 1 under polarity 1.
  ASSERT_TRUE(MakeColorDither(&set, &DITHER_BEST600_MONO, DITHER_NO_GAMMA, 0, 0, 0));
  for (int i = 0; i < 16 * 16; ++i)
    ASSERT_EQ(set.plane[3].matrix[i], DITHER_BEST600_MONO.plane[3].matrix[i] - 1);
  DeleteColorDither(&set);
}

TEST_F(DitherTest, OffsetsWrapIntoEachPlane) {
  ColorDither set{};
  ASSERT_TRUE(MakeColorDither(&set, &DITHER_BEST600, nullptr, 0, 0, 0));
  const struct {
    LONG x, y;
    std::array<ULONG, 4> xPhase, yPhase;  // C 52, M 52, Y 16, K 40
  } cases[] = {
      {-5, 0, {47, 47, 11, 35}, {0, 0, 0, 0}},
      {-16, -52, {36, 36, 0, 24}, {0, 0, 12, 28}},
      {-52, 3, {0, 0, 12, 28}, {3, 3, 3, 3}},
      {100, 41, {48, 48, 4, 20}, {41, 41, 9, 1}},
  };
  for (const auto& c : cases) {
    SetColorDitherOffset(&set, c.x, c.y);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(set.plane[p].xPhase, c.xPhase[p]) << c.x << " plane " << p;
      EXPECT_EQ(set.plane[p].yPhase, c.yPhase[p]) << c.y << " plane " << p;
    }
  }
  DeleteColorDither(&set);

  // Planes without a matrix keep phase 0.
  ASSERT_TRUE(MakeColorDither(&set, &DITHER_BEST600_MONO, nullptr, 0, 0, 0));
  SetColorDitherOffset(&set, -5, -5);
  EXPECT_EQ(set.plane[0].xPhase, 0u);
  EXPECT_EQ(set.plane[3].xPhase, 11u);
  EXPECT_EQ(set.plane[3].yPhase, 11u);
  DeleteColorDither(&set);
}

TEST_F(DitherTest, MonochromeSetOwnsOnlyItsBlackMatrix) {
  ColorDither set{};
  ASSERT_TRUE(MakeColorDither(&set, &DITHER_BEST1200_MONO, nullptr, 3, 0, 0));
  EXPECT_TRUE(ColorDitherReady(&set));
  EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 1u);
  EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).bytes, 32u * 32u);
  DeleteColorDither(&set);
  EXPECT_EQ(set.plane[3].matrix, nullptr);
  EXPECT_FALSE(ColorDitherReady(&set));
}

TEST_F(DitherTest, AllocationFailureLeavesAnEmptySet) {
  for (SIZE_T failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE(failAt);
    ColorDither set{};
    eng::MemFailAt(failAt);
    EXPECT_FALSE(MakeColorDither(&set, &DITHER_BEST600, nullptr, 1, 3, 4));
    eng::MemFailAt(0);
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 0u);
    EXPECT_FALSE(ColorDitherReady(&set));
    for (const DitherPlane& p : set.plane) {
      EXPECT_EQ(p.width, 0u);
      EXPECT_EQ(p.matrix, nullptr);
    }
    DeleteColorDither(&set);
  }
}

}  // namespace
