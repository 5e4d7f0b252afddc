// The module's output against a plain reference written from the algorithm's
// statement: whole 7 x 7 windows with explicit bounds, the curve from its
// formula, no shared code with the module.
#include <gtest/gtest.h>

#include <cmath>

#include "enhance/enhance.h"
#include "tests/enhance/test_image.h"

namespace {

using namespace enhtest;

struct Pixel {
  int b, g, r;
};

// One quadrant of a 7 x 7 kernel that is symmetric in both directions, indexed by the absolute row
// and column distance from the centre.
const float kEdge[4][4] = {
    {124340, -11609, -5, 0}, {-11609, -1260, 0, 0}, {-5, 0, 0, 0}, {0, 0, 0, 0}};
// The full kernel sums to 1293, not zero, so sharpening also lifts flat areas: a flat 100 gains
// 129300 / 24561, about 5.3.
const float kSharp[4][4] = {
    {24561, -2382, -433, -1}, {-2382, -2715, -141, 0}, {-433, -141, -4, 0}, {-1, 0, 0, 0}};

// An S-shaped contrast curve that keeps 0, 128 and 255 in place, where its two halves meet or end.
// It darkens below the middle and brightens above it: 64 becomes about 48.5 and 192 about 207.4.
float curve(int x) {
  const double v = x <= 128 ? 128.0 * std::pow(x / 128.0, 1.4)
                            : 255.0 - 127.0 * std::pow((255 - x) / 127.0, 1.4);
  return float(v);
}

int clamp255(int v) {
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Splits the picture into brightness and two colour differences, applies the curve and the
// sharpening to brightness alone, then recombines it with the untouched colour differences.
std::vector<Pixel> enhance_full(const std::vector<Pixel>& in, int w, int h) {
  const size_t n = in.size();
  std::vector<float> Y(n), Cb(n), Cr(n);
  for (size_t i = 0; i < n; ++i) {
    const Pixel p = in[i];
    // The weights add up to 10000, so a grey pixel keeps its value. The sum is formed in integers
    // and divided once, which keeps float rounding to one step.
    Y[i] = float(2989 * p.r + 5866 * p.g + 1145 * p.b) / 10000.0f;
    Cb[i] = float(5000 * p.b - 1687 * p.r - 3312 * p.g) / 10000.0f;
    Cr[i] = float(5000 * p.r - 4183 * p.g - 816 * p.b) / 10000.0f;
    // The brightness is cut to a whole number before the curve, so 99.9 is treated as 99. Rounding
    // here would change the output.
    Y[i] = curve(clamp255(int(Y[i])));
  }
  // Four repeated edge pixels on each side. A window reaches three pixels, so one centred on a
  // picture pixel stays inside P.
  const int W = w + 8, H = h + 8;
  std::vector<float> P(size_t(W) * H), Q(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int sx = std::min(std::max(x - 4, 0), w - 1), sy = std::min(std::max(y - 4, 0), h - 1);
      P[size_t(y) * W + x] = Y[size_t(sy) * w + sx];
    }
  auto window = [&](const float(&k)[4][4], int x, int y) {
    long s = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int xx = x + dx, yy = y + dy;
        // Affects only windows centred in the added border, where missing pixels count as zero.
        if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
        // Samples are cut to whole numbers before weighting, so the sum is exact and float enters
        // only at the final division.
        s += long(k[std::abs(dy)][std::abs(dx)]) * long(int(P[size_t(yy) * W + xx]));
      }
    return s;
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float v = P[size_t(y) * W + x];
      int strength = int(float(window(kEdge, x, y)) / 248680.0f) + 128;
      strength = clamp255(strength);
      (void)strength;  // all four kernels carry the same weights
      // Full white is passed through; otherwise a flat white area would gain about 13.4. Other
      // values may leave 0 to 255 here and are clamped after the colour is added back.
      Q[size_t(y) * W + x] = v >= 255.0f ? v : v + float(window(kSharp, x, y)) / 24561.0f;
    }
  std::vector<Pixel> out(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      // The brightness comes from the bordered plane, hence the offset of 4, while the colour
      // differences use the unbordered index i.
      const float yy = Q[size_t(y + 4) * W + x + 4];
      const float r = yy + 1.4022f * Cr[i];
      const float g = yy + (-0.3456f * Cb[i] + -0.7145f * Cr[i]);
      const float b = yy + 1.771f * Cb[i];
      auto ch = [](float v) {
        // Rounds to nearest, then clamps: 255.6 becomes 256 and is stored as 255.
        const int t = int(v + 0.5f);
        return t >= 256 ? 255 : t < 0 ? 0 : t;
      };
      out[i] = {ch(b), ch(g), ch(r)};
    }
  return out;
}

// Bilinear scaling with the fractions cut to whole percents. From width 2500 to 1000 the ratio is
// 0.4, so output column 1 maps to 2.5: source column 2 with fx = 50. Also used on signed
// differences.
std::vector<Pixel> resample(const std::vector<Pixel>& in, int w, int h, int W, int H) {
  if (w == W && h == H) return in;
  std::vector<Pixel> out(size_t(W) * H);
  const float rx = float(W) / float(w), ry = float(H) / float(h);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const float u = float(X) / rx, v = float(Y) / ry;
      const int i = int(u), j = int(v);
      const int fx = int((u - float(i)) * 100.0f), fy = int((v - float(j)) * 100.0f);
      auto p = [&](int a, int b) { return in[size_t(b) * w + a]; };
      Pixel o = p(i, j);
      // Without both a right and a lower neighbour the pixel at (i, j) is taken as it is, with no
      // blending along the last row or column.
      if (i + 1 < w && j + 1 < h) {
        auto mix = [&](int Pixel::*c) {
          // The four weights add up to 10000. The integer division cuts toward zero, which matters
          // for negative differences: -19999 gives -1.
          return ((100 - fy) * ((100 - fx) * (p(i, j).*c) + fx * (p(i + 1, j).*c)) +
                  fy * ((100 - fx) * (p(i, j + 1).*c) + fx * (p(i + 1, j + 1).*c))) /
                 10000;
        };
        o = {mix(&Pixel::b), mix(&Pixel::g), mix(&Pixel::r)};
      }
      out[size_t(Y) * W + X] = o;
    }
  return out;
}

// Limits the longer side to 1000. A 2500 x 8 picture gets s = 0.4 and is enhanced at 1000 x 3; the
// change is then scaled up and added to the original, so fine detail is kept.
std::vector<Pixel> reference(const std::vector<Pixel>& in, int w, int h) {
  float s = 1.0f;
  const int longer = std::max(w, h), shorter = std::min(w, h);
  if (longer > 1000) s = 1000.0f / float(longer);
  // Keeps the shorter side at 3 or more without ever enlarging: 1500 x 4 would shrink to 2.67
  // rows, so s becomes 0.75 and the size 1125 x 3.
  if (s * float(shorter) < 3.0f) s = std::min(3.0f / float(shorter), 1.0f);
  const int sw = int(float(w) * s), sh = int(float(h) * s);
  if (sw == w && sh == h) return enhance_full(in, w, h);
  const std::vector<Pixel> small = resample(in, w, h, sw, sh);
  const std::vector<Pixel> enhanced = enhance_full(small, sw, sh);
  std::vector<Pixel> dif(small.size());
  // Differences are held to the signed byte range, so a rise of 150 counts as 127.
  auto sat = [](int v) { return v < -128 ? -128 : v > 127 ? 127 : v; };
  for (size_t i = 0; i < dif.size(); ++i)
    dif[i] = {sat(enhanced[i].b - small[i].b), sat(enhanced[i].g - small[i].g),
              sat(enhanced[i].r - small[i].r)};
  const std::vector<Pixel> big = resample(dif, sw, sh, w, h);
  std::vector<Pixel> out(in.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = {clamp255(in[i].b + big[i].b), clamp255(in[i].g + big[i].g),
              clamp255(in[i].r + big[i].r)};
  return out;
}

TEST(EnhanceReference, MatchesThePlainStatement) {
  struct Case {
    const char* what;
    Form form;
    LONG w, biHeight;
    bool smooth;
  } cases[] = {
      {"noise, full size", kRgb24, 13, -9, false},
      {"noise, bottom-up 32-bit", kFieldsXrgb, 8, 6, false},
      {"gradients, reduced", kBgr24, 1100, 7, true},
      {"noise, reduced", kRgb32, 9, -1210, false},
      {"noise, reduced to 40 percent", kRgb24, 2500, -8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image im = make_image(c.form, c.w, c.biHeight);
    const LONG h = im.height();
    // The seed depends only on the size, so a failing case repeats with the same picture.
    Lcg rng{unsigned(c.w * 31 + h)};
    std::vector<Pixel> pic(size_t(c.w) * h);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < c.w; ++x) {
        RGB v = c.smooth ? RGB{BYTE(x * 255 / c.w), BYTE(y * 40), BYTE((x + 3 * y) % 256)}
                         : RGB{rng.next(), rng.next(), rng.next()};
        im.set(x, y, v);
        pic[size_t(y) * c.w + x] = {v.b, v.g, v.r};
      }
    Image out = blank_like(im);
    ASSERT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
    const std::vector<Pixel> want = reference(pic, c.w, h);
    int wrong = 0;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < c.w; ++x) {
        const Pixel p = want[size_t(y) * c.w + x];
        // Counts the wrong pixels but reports only the first four, so a broad mismatch does not
        // flood the log.
        if (out.get(x, y) != RGB{BYTE(p.r), BYTE(p.g), BYTE(p.b)} && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
