/*
 * Checks the stage evaluators against a plain integer interpolation of the same tables, with no
 * tolerance. Inputs supplies edge values and random ones, Eval rewrites the pixels in place, and
 * Reference computes the wanted values from the stage description. For chains, one Reference
 * result feeds the next as 16-bit input. The remaining tests pin down the choice of cell, the
 * order in which cache entries are replaced, the temporary buffer for long runs, and the calls
 * that must return -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

// The interpolation written out plainly: grid index and fraction per input,
// the inputs visited in decreasing order of fraction, each step's
// difference weighted by its fraction.
std::array<uint32_t, 4> Reference(const StageSpec& s, const uint32_t* in, bool wide) {
  // A grid of 17 points has 16 cells, so an 8-bit input has 256 / 16 = 16 levels per cell, or 4
  // bits; 33 points leave 3 bits. Wide inputs add eight bits to either.
  const int shift = wide ? (s.grid == 17 ? 12 : 11) : (s.grid == 17 ? 4 : 3);
  const uint32_t full = wide ? 65535 : 255, mask = (1u << shift) - 1;
  uint32_t idx[4], f[4];
  for (uint32_t a = 0; a < s.inputs; ++a) {
    // Full scale needs its own case: 255 >> 4 is cell 15 with fraction 15, just short of the last
    // node. Cell 15 with fraction 16 of 16 lands on node 16 without stepping outside the table.
    idx[a] = in[a] == full ? s.grid - 2 : in[a] >> shift;
    f[a] = in[a] == full ? mask + 1 : in[a] & mask;
  }
  std::vector<uint32_t> order(s.inputs);
  for (uint32_t a = 0; a < s.inputs; ++a) order[a] = a;
  // Tied inputs may go in either order: their steps share one weight, so the node between them
  // cancels out.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return f[a] > f[b]; });
  auto node = [&](const uint32_t* i) {
    uint32_t n = 0;
    // Input 0 varies slowest, and a node holds four entries whatever the output count. With 17
    // points, node (1, 0, 2) is number 289 + 2 = 291 and its entries start at 1164.
    for (uint32_t a = 0; a < s.inputs; ++a) n = n * s.grid + i[a];
    return n;
  };
  // Zero-filled, so a stage with three outputs is expected to leave 0 in the fourth channel.
  std::array<uint32_t, 4> out{};
  for (uint32_t c = 0; c < s.outputs; ++c) {
    uint32_t at[4] = {idx[0], idx[1], idx[2], idx[3]};
    int32_t prev = int32_t(colourcache::TableEntry(s, node(at) * 4 + c));
    // The sum is scaled by the cell width. Because the fractions decrease, it stays a mix of node
    // values with no negative weight, at most 65535 * 4096 = 268431360, which fits 32 bits. The
    // final shift therefore truncates a non-negative number.
    int32_t acc = prev * (1 << shift);
    for (uint32_t k = 0; k < s.inputs; ++k) {
      ++at[order[k]];
      const int32_t t = int32_t(colourcache::TableEntry(s, node(at) * 4 + c));
      acc += (t - prev) * int32_t(f[order[k]]);
      prev = t;
    }
    out[c] = uint32_t(acc >> shift);
  }
  return out;
}

// Inputs that hit ties, grid points, full scale and the top cell, then random ones.
std::vector<std::array<uint32_t, 4>> Inputs(uint32_t inputs, uint32_t full, uint32_t seed) {
  // For 8-bit inputs these are 0, 5, 20, 240, 255 and 127.
  const uint32_t special[] = {0, 5, full / 16 + 5, full - 15, full, full / 2};
  std::vector<std::array<uint32_t, 4>> v;
  // 6^3 or 6^4, so the base-6 digits of i run through every combination of the special values.
  const uint32_t n = inputs == 3 ? 216 : 1296;
  for (uint32_t i = 0; i < n; ++i)
    v.push_back({special[i % 6], special[i / 6 % 6], special[i / 36 % 6],
                 inputs == 4 ? special[i / 216 % 6] : 0});
  std::mt19937 rng(seed);
  std::uniform_int_distribution<uint32_t> d(0, full);
  // The fourth value is random even for three-input stages, where it must not affect the result.
  for (int i = 0; i < 3000; ++i) v.push_back({d(rng), d(rng), d(rng), d(rng)});
  return v;
}

// Pixels are four bytes before and after, whatever the stage's shape. Success returns the pixel
// count, failure -1.
LONG Eval(ColorTransformObject* x, std::vector<BYTE>& px) {
  return EvaluateStages(x->stages, x->stageCount, px.data(), LONG(px.size() / 4));
}

TEST(InterpTest, SingleStagesMatchTheReference) {
  struct Shape {
    uint32_t inputs, outputs, grid;
  };
  for (Shape sh : {Shape{3, 3, 17}, Shape{3, 4, 33}, Shape{4, 4, 17}, Shape{4, 3, 33}}) {
    StageSpec s = RandomStage(1, sh.inputs, sh.outputs, sh.grid, sh.grid + sh.inputs);
    Xform x = Make(Plain(s));
    ASSERT_NE(x, nullptr);
    const auto inputs = Inputs(sh.inputs, 255, 7);
    std::vector<BYTE> px;
    for (const auto& in : inputs)
      for (int c = 0; c < 4; ++c) px.push_back(BYTE(in[c]));
    ASSERT_EQ(Eval(x.get(), px), LONG(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i) {
      const auto want = Reference(s, inputs[i].data(), false);
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(px[4 * i + c], want[c])
            << sh.inputs << "x" << sh.outputs << "/" << sh.grid << " pixel " << i << " ch " << c;
    }
  }
}

TEST(InterpTest, GridPointsAndFullScaleAreExact) {
  StageSpec s = RandomStage(1, 3, 4, 17, 3);
  Xform x = Make(Plain(s));
  auto entry = [&](uint32_t i0, uint32_t i1, uint32_t i2, uint32_t c) {
    return colourcache::TableEntry(s, ((i0 * 17 + i1) * 17 + i2) * 4 + c);
  };
  // 255 reaches node 16 exactly, 240 is node 15 with no fraction.
  std::vector<BYTE> px = {255, 240, 0, 0, 16, 255, 32, 0, 240, 240, 240, 0};
  ASSERT_EQ(Eval(x.get(), px), 3);
  for (uint32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(px[c], entry(16, 15, 0, c));
    EXPECT_EQ(px[4 + c], entry(1, 16, 2, c));
    EXPECT_EQ(px[8 + c], entry(15, 15, 15, c));
  }
}

TEST(InterpTest, TheTetrahedronFollowsTheLargestFraction) {
  // Only node (1, 0, 0) is non-zero, so the result shows which cell was used:
  // fx >= fy >= fz walks through corner 1 and weighs it by fx - fy.
  StageSpec s =
      colourcache::MakeStage(1, 3, 3, 17, SIG_RGB, SIG_CMY, [](const uint32_t* i, uint32_t* o) {
        o[0] = (i[0] == 1 && i[1] == 0 && i[2] == 0) ? 160 : 0;
      });
  Xform x = Make(Plain(s));
  std::vector<BYTE> px = {12, 4, 2, 0, 4, 12, 2, 0, 8, 8, 8, 0};
  ASSERT_EQ(Eval(x.get(), px), 3);
  // Stepping to corner 1 adds 160 * 12 and leaving it takes off 160 * 4, so 1280 / 16 = 80
  // remains.
  EXPECT_EQ(px[0], 160 * (12 - 4) / 16);  // corners 1, 3, 7
  EXPECT_EQ(px[4], 0);                    // corners 2, 3, 7 never touch corner 1
  EXPECT_EQ(px[8], 0);                    // equal fractions: straight to corner 7
}

TEST(InterpTest, MultiStageChainsCarrySixteenBits) {
  StageSpec first = RandomStage(2, 3, 3, 17, 11);
  StageSpec middle = RandomStage(2, 4, 4, 33, 12);
  StageSpec last = RandomStage(1, 3, 4, 33, 13);
  for (bool withMiddle : {false, true}) {
    ImageSpec desc = Plain(first);
    if (withMiddle) desc.stages.push_back(middle);
    desc.stages.push_back(last);
    Xform x = Make(desc);
    ASSERT_NE(x, nullptr);
    const auto inputs = Inputs(3, 255, 5);
    std::vector<BYTE> px;
    for (const auto& in : inputs)
      for (int c = 0; c < 4; ++c) px.push_back(BYTE(in[c]));
    ASSERT_EQ(Eval(x.get(), px), LONG(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i) {
      auto v = Reference(first, inputs[i].data(), false);
      // The middle stage reads four inputs, so the channel that the three-output first stage does
      // not produce must be a definite 0.
      EXPECT_EQ(v[3], 0u);
      if (withMiddle) v = Reference(middle, v.data(), true);
      const auto want = Reference(last, v.data(), true);
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(px[4 * i + c], want[c]) << "pixel " << i << " middle " << withMiddle;
    }
  }
}

TEST(InterpTest, CachedEvaluatorUsesAndRefreshesItsEntries) {
  StageSpec s = RandomStage(1, 3, 4, 17, 21);
  // Five entries of eight bytes, four of input followed by four of output. Entries 1, 2 and 4 stay
  // zero and so also match input (0, 0, 0, 0); getting 7 rather than 0 shows that entry 0
  // answered.
  s.cache.assign(5 * 8, 0);
  // Entry 3 claims input (1, 2, 3, 0) gives (9, 9, 9, 9); entry 0 is (0,0,0,0) -> (7,...).
  const BYTE e0[8] = {0, 0, 0, 0, 7, 7, 7, 7}, e3[8] = {1, 2, 3, 0, 9, 9, 9, 9};
  std::copy(e0, e0 + 8, s.cache.begin());
  std::copy(e3, e3 + 8, s.cache.begin() + 24);
  ImageSpec desc = Plain(s);
  desc.evaluatorKind = 1;
  Xform x = Make(desc);
  ASSERT_NE(x, nullptr);
  std::vector<BYTE> px = {0,  0,  0,   0, 1,   2,   3,   0, 50,  60,  70,  0,
                          80, 90, 100, 0, 110, 120, 130, 0, 140, 150, 160, 0};
  ASSERT_EQ(EvaluateStagesCached(x->stages, 1, px.data(), 6), 6);
  EXPECT_EQ(std::vector<BYTE>(px.begin(), px.begin() + 8),
            (std::vector<BYTE>{7, 7, 7, 7, 9, 9, 9, 9}));
  // Four misses went to entries 2, 3, 4, 2: entry 2 holds the last one.
  const BYTE* cache = x->stages[0].cache;
  EXPECT_EQ(cache[16], 140);
  EXPECT_EQ(cache[24], 80);
  EXPECT_EQ(cache[32], 110);
  EXPECT_EQ(0, memcmp(cache + 20, px.data() + 20, 4));
  EXPECT_EQ(0, memcmp(cache, e0, 8));
  const uint32_t in[4] = {140, 150, 160, 0};
  const auto want = Reference(s, in, false);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(px[20 + c], want[c]);
}

TEST(InterpTest, LongRunsOfTwoStagesTakeATemporaryBuffer) {
  ImageSpec desc = Plain(RandomStage(2, 3, 3, 17, 31));
  desc.stages.push_back(RandomStage(1, 3, 3, 17, 32));
  Xform x = Make(desc);
  std::mt19937 rng(1);
  std::vector<BYTE> a(4801 * 4);
  for (auto& b : a) b = BYTE(rng());
  std::vector<BYTE> b = a;
  eng::MemResetAllocCount();
  EXPECT_EQ(EvaluateStages(x->stages, 2, a.data(), 4800), 4800);
  EXPECT_EQ(eng::MemAllocCount(), 0u);
  // One pixel more than 4800 costs exactly one allocation. Both runs start from the same bytes, so
  // their first 4800 pixels must agree.
  EXPECT_EQ(EvaluateStages(x->stages, 2, b.data(), 4801), 4801);
  EXPECT_EQ(eng::MemAllocCount(), 1u);
  EXPECT_EQ(0, memcmp(a.data(), b.data(), 4800 * 4));
  eng::MemFailAt(1);
  EXPECT_EQ(EvaluateStages(x->stages, 2, b.data(), 4801), -1);
  eng::MemFailAt(0);
  // One block left means that neither the successful long run nor the failed one kept its buffer.
  EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 1u);  // the transform alone
}

TEST(InterpTest, StagesThatCannotBeEvaluatedFail) {
  // Skips the validated copy that Make asks for, so a description with an unusable stage still
  // yields an object to evaluate.
  auto unchecked = [](const ImageSpec& desc) {
    const auto bytes = colourcache::Serialise(desc);
    return Xform(CreateTransformObject(reinterpret_cast<const ColorTransformImage*>(bytes.data())));
  };
  std::vector<BYTE> px(16, 100);
  Xform wide = unchecked(Plain(RandomStage(2, 3, 4, 17, 1)));  // single with 16-bit entries
  EXPECT_EQ(EvaluateStages(wide->stages, 1, px.data(), 4), -1);
  StageSpec none = RandomStage(1, 3, 3, 17, 1);
  none.table.clear();
  Xform empty = unchecked(Plain(none));
  EXPECT_EQ(EvaluateStages(empty->stages, 1, px.data(), 4), -1);
  Xform ok = Make(Plain(RandomStage(1, 3, 3, 17, 1)));
  // Zero pixels is a success that returns 0, unlike a negative count, zero stages or null pixels.
  EXPECT_EQ(EvaluateStages(ok->stages, 1, px.data(), 0), 0);
  EXPECT_EQ(EvaluateStages(ok->stages, 1, px.data(), -1), -1);
  EXPECT_EQ(EvaluateStages(ok->stages, 0, px.data(), 4), -1);
  EXPECT_EQ(EvaluateStages(ok->stages, 1, nullptr, 4), -1);
  // The cached evaluator needs the cache the image did not give.
  EXPECT_EQ(EvaluateStagesCached(ok->stages, 1, px.data(), 4), -1);
}

}  // namespace
