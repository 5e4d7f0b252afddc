// The memo of converted colours against the conversion itself: every colour
// comes out as ConvertPixels makes it, held or not, slots shared or not.
#include "colour/convert_memo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "outside/colourcache/printer_model.h"
#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

Xform PrinterModel() {
  ColorCacheParams p{};
  p.colourAdjust = 1;
  p.xResolution = p.yResolution = 600;
  p.one = 1;
  p.three = 3;
  return Make(colourcache::BuildPrinterTransform(p, ColorCacheAdjust{}));
}

std::vector<BYTE> Converted(HCOLORXFORM x, std::vector<BYTE> px) {
  EXPECT_TRUE(ConvertPixels(x, SIG_RGB, px.data(), ULONG(px.size() / 4), SIG_CMYK, 0));
  return px;
}

std::vector<BYTE> Row(const std::vector<DWORD>& colours) {
  std::vector<BYTE> px(4 * colours.size());
  std::memcpy(px.data(), colours.data(), px.size());
  return px;
}

TEST(ConvertMemoTest, EveryColourComesOutAsConverted) {
  Xform x = PrinterModel();
  ASSERT_NE(x, nullptr);
  // Two colours of one slot, and 0 and 1, which empty slots hold.
  DWORD a = 0x102030, b = a + 1;
  while (ConvertMemo::SlotOf(b) != ConvertMemo::SlotOf(a)) ++b;
  std::mt19937 rng(7);
  std::vector<DWORD> noise(6000);
  for (DWORD& c : noise) c = rng() & 0xFFFFFF;
  const std::vector<std::vector<DWORD>> rows = {
      {0, 1, 0, 1, a, b, a, b, b, a},  // shared slots, both orders, twice in one row
      {a, a, b, b, 0, 0xFFFFFF, 0xFFFFFF, 1},
      noise,  // more misses than a work row
      noise,  // every colour held now, but those whose slots later ones took
      {b, a, 1, 0},
  };
  ConvertMemo* memo = ConvertMemo::Create(6000);
  ASSERT_NE(memo, nullptr);
  // Before its evaluator is chosen the transform fails every conversion;
  // what a failure leaves must not be kept.
  std::vector<BYTE> failed = Row(rows[0]);
  memo->Convert(x.get(), failed.data(), LONG(rows[0].size()), 0);
  SelectEvaluator(x.get());
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<BYTE> got = Row(rows[r]);
    memo->Convert(x.get(), got.data(), LONG(rows[r].size()), 0);
    EXPECT_EQ(got, Converted(x.get(), Row(rows[r]))) << "row " << r;
  }
  // Row 0 finds its colours again after their first misses; row 3 most of the noise.
  EXPECT_GT(memo->hits(), 5000u);
  EXPECT_LT(memo->hits(), memo->lookups());
  ConvertMemo::Free(memo);
}

// Rows whose colours the memo does not hold set it aside for 64 rows, then
// 128, and a row it serves well brings the rest back to 64; every row comes
// out as converted either way.
TEST(ConvertMemoTest, SetsItselfAsideWhileRowsAreNotFound) {
  Xform x = PrinterModel();
  ASSERT_NE(x, nullptr);
  SelectEvaluator(x.get());
  constexpr LONG kWidth = 200;
  ConvertMemo* memo = ConvertMemo::Create(kWidth);
  ASSERT_NE(memo, nullptr);
  std::mt19937 rng(11);
  std::vector<DWORD> repeated;
  // Row by row: the colours (a new noise row, or the same row again) and the
  // rows the memo has looked up after it.
  auto row = [&](bool again) {
    std::vector<DWORD> c(kWidth);
    for (DWORD& v : c) v = rng() & 0xFFFFFF;
    if (again) c = repeated;
    repeated = c;
    std::vector<BYTE> got = Row(c);
    memo->ConvertRow(x.get(), got.data(), kWidth, 0);
    EXPECT_EQ(got, Converted(x.get(), Row(c)));
    return LONG(memo->lookups() / kWidth);
  };
  EXPECT_EQ(row(false), 1);  // the first row fills the memo, unjudged
  EXPECT_EQ(row(false), 2);  // judged: nothing found
  for (int i = 0; i < 64; ++i) ASSERT_EQ(row(false), 2);
  EXPECT_EQ(row(false), 3);  // refills, unjudged
  EXPECT_EQ(row(false), 4);  // judged poor again: twice the rest
  for (int i = 0; i < 128; ++i) ASSERT_EQ(row(false), 4);
  EXPECT_EQ(row(false), 5);  // refills
  EXPECT_EQ(row(true), 6);   // the same colours: all found, the rest back to 64
  EXPECT_EQ(row(false), 7);  // poor
  for (int i = 0; i < 64; ++i) ASSERT_EQ(row(false), 7);
  EXPECT_EQ(row(false), 8);
  ConvertMemo::Free(memo);
}

TEST(ConvertMemoTest, RowsNoWiderThanItWasMadeFor) {
  EXPECT_EQ(ConvertMemo::Create(0), nullptr);
  EXPECT_EQ(ConvertMemo::Create(-5), nullptr);
  EXPECT_EQ(ConvertMemo::Create(ConvertMemo::kWidest + 1), nullptr);
  Xform x = PrinterModel();
  ConvertMemo* memo = ConvertMemo::Create(3);
  ASSERT_NE(memo, nullptr);
  std::vector<BYTE> px = Row({0x112233, 0x445566, 0x778899, 0xAABBCC});
  const std::vector<BYTE> last(px.begin() + 12, px.end());
  memo->Convert(x.get(), px.data(), 4, 0);
  EXPECT_EQ(std::vector<BYTE>(px.begin() + 12, px.end()), last);  // past the width: untouched
  EXPECT_EQ(memo->lookups(), 3u);
  ConvertMemo::Free(memo);
}

}  // namespace
