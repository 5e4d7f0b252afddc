// The one-pass RGB-to-CMYK conversion against the steps one after the other
// (the plain path: input curves, the stage chain, black generation), over
// transforms with every option the one pass takes and pixels of every kind.
#include "colour/fused_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "outside/colourcache/printer_model.h"
#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;
using Bytes = std::vector<BYTE>;

// Converts a copy of the pixels, through the one pass or, with it set
// aside, through the steps.
Bytes Converted(ColorTransformObject* x, const Bytes& in, bool plain) {
  Bytes px = in;
  const FusedConvert* fused = x->fused;
  if (plain) x->fused = nullptr;
  SelectEvaluator(x);
  const BOOL ok = ConvertPixels(x, SIG_RGB, px.data(), ULONG(px.size() / 4), SIG_CMYK, 0);
  x->fused = fused;
  EXPECT_TRUE(ok);
  return px;
}

// Pixels of every kind: random colours (the fourth byte too), runs of one
// colour of every length, the ends and grid nodes of every channel, and the
// blacks, whites and greys where curves and forcing decide.
Bytes TestPixels(std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes px;
  auto add = [&](BYTE r, BYTE g, BYTE b, BYTE x) { px.insert(px.end(), {r, g, b, x}); };
  for (int i = 0; i < 3000; ++i) add(BYTE(rng()), BYTE(rng()), BYTE(rng()), BYTE(rng()));
  for (int len = 1; len <= 20; ++len) {
    const BYTE r = BYTE(rng()), g = BYTE(rng()), b = BYTE(rng());
    for (int i = 0; i < len; ++i) add(r, g, b, BYTE(rng()));
  }
  const int edges[] = {0, 1, 15, 16, 17, 127, 128, 239, 240, 241, 254, 255};
  for (int r : edges)
    for (int g : edges)
      for (int b : edges) add(BYTE(r), BYTE(g), BYTE(b), 0);
  for (int v = 0; v < 256; ++v) add(BYTE(v), BYTE(v), BYTE(v), BYTE(v));
  px.erase(px.end() - 4 * 3, px.end());  // a count that is not a multiple of eight
  return px;
}

colourcache::Curve RandomCurve(std::mt19937& rng) {
  colourcache::Curve c;
  for (auto& v : c) v = uint8_t(rng());
  return c;
}

struct Options {
  std::string what;
  uint32_t grid, outputs, outSpace, blackMode, blackOptions;
  bool curves, outCurves;
};

ImageSpec Spec(const Options& o, std::uint32_t seed) {
  std::mt19937 rng(seed);
  StageSpec stage = RandomStage(1, 3, o.outputs, o.grid, seed);
  stage.inSpace = SIG_RGB;
  stage.outSpace = o.outSpace;
  ImageSpec desc;
  desc.stages.push_back(stage);
  desc.blackMode = o.blackMode;
  desc.blackOptions = o.blackOptions;
  desc.curve1On = desc.curve2On = o.curves;
  if (o.curves) desc.curve1 = RandomCurve(rng), desc.curve2 = RandomCurve(rng);
  if (o.outCurves)
    for (auto& c : desc.outCurve) c = RandomCurve(rng);
  // Black tables rising and falling, ink limits of every height, some below K
  // (no limit there).
  for (auto& e : desc.blackTable) e = uint16_t(rng());
  for (size_t k = 0; k < desc.inkTable.size(); ++k)
    desc.inkTable[k] = uint16_t(rng() % 4 ? k + rng() % 800 : rng() % 256);
  return desc;
}

TEST(FusedConvertTest, GivesTheStepsResultForEveryOption) {
  const Options options[] = {
      {"printer model shape", 17, 3, SIG_CMY, 3, BLACK_FROM_TABLE, false, false},
      {"33 points", 33, 3, SIG_CMY, 3, BLACK_FROM_TABLE, false, true},
      {"CMYK table, no black generation", 17, 4, SIG_CMYK, 0, 0, false, false},
      {"CMYK table, K kept, short routine", 17, 4, SIG_CMYK, 1, 0, true, true},
      {"CMYK table, K cleared, from table", 33, 4, SIG_CMYK, 3, BLACK_FROM_TABLE, true, true},
      {"CMYK table, K kept, from table", 17, 4, SIG_CMYK, 2, BLACK_FROM_TABLE, false, true},
      {"forcing C=M=Y=255 or K=255", 17, 4, SIG_CMYK, 1, BLACK_FORCE_PURE, false, true},
      {"forcing C=M=Y=255 and K=0", 17, 3, SIG_CMY, 3, BLACK_FORCE_PURE_STRICT, true, true},
      {"both forcing bits, from table", 33, 4, SIG_CMYK, 1,
       BLACK_FROM_TABLE | BLACK_FORCE_PURE | BLACK_FORCE_PURE_STRICT, false, true},
      {"input curves only", 17, 3, SIG_CMY, 3, BLACK_FROM_TABLE | BLACK_FORCE_PURE, true, false},
  };
  std::uint32_t seed = 1;
  for (const Options& o : options)
    for (int variant = 0; variant < 3; ++variant, ++seed) {
      SCOPED_TRACE(o.what + " variant " + std::to_string(variant));
      Xform x = Make(Spec(o, seed));
      ASSERT_NE(x, nullptr);
      ASSERT_NE(x->fused, nullptr);
      const Bytes in = TestPixels(seed);
      EXPECT_EQ(Converted(x.get(), in, false), Converted(x.get(), in, true));
      // Every length of run, each starting anywhere relative to eight pixels.
      for (size_t n = 0; n <= 19; ++n) {
        const Bytes part(in.begin() + 4 * 3, in.begin() + 4 * (3 + n));
        EXPECT_EQ(Converted(x.get(), part, false), Converted(x.get(), part, true)) << n;
      }
    }
}

// The printer model as the colour-cache DLL builds it, brightness and
// contrast adjusted or not, on a photograph-like run as long as a work row.
TEST(FusedConvertTest, PrinterModelGivesTheStepsResult) {
  for (LONG brightness : {0, 20}) {
    ColorCacheParams p{};
    p.colourAdjust = 1;
    ColorCacheAdjust adj{};
    adj.brightness = brightness;
    adj.contrast = brightness / 2;
    Xform x = Make(colourcache::BuildPrinterTransform(p, adj));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->fused, nullptr);
    Bytes in(4 * COLOR_ROW_PIXELS);
    for (size_t i = 0; i < in.size(); i += 4) {
      const size_t n = i / 4;
      in[i] = BYTE(n * 255 / COLOR_ROW_PIXELS);
      in[i + 1] = BYTE((n * 7) % 256);
      in[i + 2] = BYTE(255 - n % 200);
    }
    EXPECT_EQ(Converted(x.get(), in, false), Converted(x.get(), in, true));
  }
}

// Black generation's table gives what ComputeBlack gives for every smallest
// and largest channel.
TEST(FusedConvertTest, BlackTableHoldsComputeBlack) {
  Options o{"", 17, 3, SIG_CMY, 3, BLACK_FROM_TABLE, false, false};
  for (std::uint32_t seed : {5u, 6u}) {
    Xform x = Make(Spec(o, seed));
    ASSERT_NE(x->fused, nullptr);
    for (ULONG mn = 0; mn < 256; ++mn)
      for (ULONG mx = mn; mx < 256; ++mx)
        ASSERT_EQ(x->fused->black[mn][mx],
                  ComputeBlack(x->blackTable, BYTE(mn), BYTE(mx), BYTE(mn + (mx - mn) / 2)))
            << mn << " " << mx;
  }
}

// Shapes the one pass does not take keep to the steps.
TEST(FusedConvertTest, OtherShapesHaveNoOnePass) {
  const Options base{"", 17, 3, SIG_CMY, 3, BLACK_FROM_TABLE, false, false};
  struct Case {
    const char* what;
    void (*change)(ImageSpec&);
  } cases[] = {
      {"under-colour removal", [](ImageSpec& d) { d.blackOptions |= BLACK_UCR; }},
      {"cached evaluator",
       [](ImageSpec& d) {
         d.evaluatorKind = 1;
         d.stages[0].cache.assign(40, 0);
       }},
      {"stage chain off", [](ImageSpec& d) { d.cmmOn = 0; }},
      {"CMY chain without black mode 3", [](ImageSpec& d) { d.blackMode = 1; }},
      {"CMYK input", [](ImageSpec& d) { d.stages[0].inSpace = SIG_CMYK; }},
      {"two stages",
       [](ImageSpec& d) {
         d.stages = {RandomStage(2, 3, 3, 17, 1), RandomStage(1, 3, 3, 17, 2)};
         d.stages[0].inSpace = SIG_RGB;
       }},
  };
  for (const Case& c : cases) {
    ImageSpec desc = Spec(base, 9);
    c.change(desc);
    Xform x = Make(desc);
    ASSERT_NE(x, nullptr) << c.what;
    EXPECT_EQ(x->fused, nullptr) << c.what;
  }
}

}  // namespace
