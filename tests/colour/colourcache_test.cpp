#include "ui/extern/colourcache.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/colourcache/printer_model.h"
#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

struct CacheDll {
  void* dll = dlopen(BinPath("VARNCOLC.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  ~CacheDll() {
    if (dll) dlclose(dll);
  }
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(dlsym(dll, name));
  }
};

ColorCacheParams Params(bool graphics) {
  ColorCacheParams p{};
  p.colourAdjust = 1;
  p.xResolution = p.yResolution = 600;
  p.one = 1;
  p.graphics = graphics;
  p.three = 3;
  return p;
}

// What the interface DLL does: create, size, copy, delete; the image must
// then make a transform in the colour module.
TEST(ColourCacheTest, TransformsSerialiseIntoValidImages) {
  CacheDll c;
  ASSERT_NE(c.dll, nullptr) << dlerror();
  auto create = c.Get<PFN_CreateColorTransformCCMCache>("CreateColorTransformCCMCache");
  auto copy = c.Get<PFN_CopyColorTransformHToM>("CopyColorTransformHToM");
  auto drop = c.Get<PFN_DeleteColorTransform>("DeleteColorTransform");
  ASSERT_TRUE(create && copy && drop && c.Get<void*>("TDX_GetGammaResource2"));
  for (bool graphics : {false, true}) {
    const ColorCacheParams p = Params(graphics);
    const ColorCacheAdjust adj{10, -5, {0, 0}};
    HANDLE h = create(&p, &adj, 3, 0, "VARNCMS0.BIN");
    ASSERT_NE(h, nullptr);
    DWORD size = 0;
    const DWORD need = copy(h, nullptr, &size);
    ASSERT_GT(need, 4780u);
    EXPECT_EQ(size, need);
    std::vector<BYTE> img(need);
    DWORD small = need - 1;
    EXPECT_EQ(copy(h, img.data(), &small), 0u);
    ASSERT_EQ(copy(h, img.data(), &size), need);
    drop(h);
    Xform x(CopyColorTransformMToHSized(img.data(), need));
    ASSERT_NE(x, nullptr);
    // White stays paper, black becomes black toner (pure K for graphics).
    COLOR in[2] = {}, out[2] = {};
    in[0].rgb = {65535, 65535, 65535, 0};
    ASSERT_TRUE(TranslateColors(x.get(), in, 2, COLOR_RGB, out, COLOR_CMYK));
    EXPECT_EQ(out[0].cmyk.cyan | out[0].cmyk.magenta | out[0].cmyk.yellow | out[0].cmyk.black, 0)
        << graphics;
    EXPECT_EQ(out[1].cmyk.black, 255 * 257);
    if (graphics) {
      EXPECT_EQ(out[1].cmyk.cyan | out[1].cmyk.magenta | out[1].cmyk.yellow, 0);
    }
  }
}

// The DLL keeps the transforms it built: whatever the order of the asks,
// each gets the transform of its own records, as built afresh.
TEST(ColourCacheTest, EveryAskGetsTheTransformOfItsOwnRecords) {
  CacheDll c;
  ASSERT_NE(c.dll, nullptr) << dlerror();
  auto create = c.Get<PFN_CreateColorTransformCCMCache>("CreateColorTransformCCMCache");
  auto copy = c.Get<PFN_CopyColorTransformHToM>("CopyColorTransformHToM");
  auto drop = c.Get<PFN_DeleteColorTransform>("DeleteColorTransform");
  ASSERT_TRUE(create && copy && drop);
  struct Ask {
    bool graphics;
    DWORD thick;
    BYTE correction;
    ColorCacheAdjust adjust;
  };
  // More different asks than the DLL keeps, so that kept ones give way.
  std::vector<Ask> asks;
  for (LONG b : {0, 40, -40})
    for (bool g : {false, true}) asks.push_back({g, 0, 0, {b, 0, {0, 0}}});
  asks.push_back({false, 1, 0, {}});
  asks.push_back({false, 0, 9, {}});
  asks.push_back({false, 0, 0, {0, 30, {0, 0}}});
  asks.push_back({true, 0, 0, {0, 0, {1, 0}}});
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < asks.size(); ++i) {
      const Ask& a = asks[round ? asks.size() - 1 - i : i];
      ColorCacheParams p = Params(a.graphics);
      p.thickMedia = a.thick;
      p.correction[17] = a.correction;
      HANDLE h = create(&p, &a.adjust, 3, 0, "VARNCMS0.BIN");
      ASSERT_NE(h, nullptr);
      DWORD size = 0;
      std::vector<BYTE> img(copy(h, nullptr, &size));
      ASSERT_EQ(copy(h, img.data(), &size), img.size());
      drop(h);
      const std::vector<uint8_t> fresh =
          colourcache::Serialise(colourcache::BuildPrinterTransform(p, a.adjust));
      EXPECT_TRUE(img == fresh) << "round " << round << " ask " << i;
    }
}

TEST(ColourCacheTest, PrinterModelBalancesGreyStartsBlackLateAndLimitsInk) {
  const ColorCacheParams p = Params(false);
  const ColorCacheAdjust adj{};
  Xform x = Make(colourcache::BuildPrinterTransform(p, adj));
  ASSERT_NE(x, nullptr);
  SelectEvaluator(x.get());
  const uint32_t limit = colourcache::InkLimitFor(p);
  uint32_t firstBlack = 256;
  for (int v = 255; v >= 0; --v) {
    BYTE px[4] = {BYTE(v), BYTE(v), BYTE(v), 0};
    ASSERT_TRUE(ConvertPixels(x.get(), SIG_RGB, px, 1, SIG_CMYK, 0));
    // The cyan toner supplies some of a grey's green and the magenta some of
    // its blue, so a neutral takes less magenta than cyan and less yellow still.
    EXPECT_GE(px[0], px[1]) << v;
    EXPECT_GE(px[1], px[2]) << v;
    EXPECT_LE(px[0] + px[1] + px[2] + px[3], limit) << v;
    if (px[3] && firstBlack == 256) firstBlack = v;
  }
  // Black only in the shadows: light and middle greys carry none.
  EXPECT_LT(firstBlack, 150u);
  EXPECT_GT(firstBlack, 60u);

  // Greys on the table's nodes, by hand: cyan c = 1 - grey; magenta m with
  // (1 - m)(1 - 0.06 c) = 1 - c and yellow y with (1 - y)(1 - 0.10 m) = 1 - c,
  // so that red, green and blue come back alike where the dots lie apart.
  const struct {
    BYTE grey, c, m, y;
  } greys[] = {{192, 63, 60, 58}, {128, 127, 123, 121}, {64, 191, 188, 186}};
  for (const auto& g : greys) {
    BYTE px[4] = {g.grey, g.grey, g.grey, 0};
    ASSERT_TRUE(ConvertPixels(x.get(), SIG_RGB, px, 1, SIG_CMYK, 0));
    EXPECT_EQ(px[0], g.c) << int(g.grey);
    EXPECT_EQ(px[1], g.m) << int(g.grey);
    EXPECT_EQ(px[2], g.y) << int(g.grey);
  }
}

TEST(ColourCacheTest, GammaCurvesAreMonotoneAndFollowTheSensor) {
  CacheDll c;
  auto gamma = c.Get<PFN_TDX_GetGammaResource2>("TDX_GetGammaResource2");
  ASSERT_NE(gamma, nullptr);
  GammaParams g{};
  g.xResolution = g.yResolution = 600;
  BYTE plain[GAMMA_BYTES], measured[GAMMA_BYTES];
  BYTE sensor[SENSOR_BYTES] = {160, 128, 100, 0};
  ASSERT_TRUE(gamma(&g, nullptr, plain));
  ASSERT_TRUE(gamma(&g, sensor, measured));
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(plain[256 * ch], 0);
    EXPECT_EQ(plain[256 * ch + 255], 255);
    for (int k = 1; k < 256; ++k) ASSERT_GE(plain[256 * ch + k], plain[256 * ch + k - 1]);
    EXPECT_LT(plain[256 * ch + 128], 128);  // dot gain: the curve lies below the diagonal
  }
  EXPECT_LT(measured[128], plain[128]);              // denser cyan, more correction
  EXPECT_EQ(measured[256 + 128], plain[256 + 128]);  // nominal
  EXPECT_GT(measured[512 + 128], plain[512 + 128]);
  EXPECT_FALSE(gamma(nullptr, nullptr, plain));
}

}  // namespace
