// The ink-term operation codes against the Windows ROP3 truth tables.
#include <gtest/gtest.h>

#include <map>

#include "render/draw/rop.h"
#include "tests/render/draw_fixture.h"

namespace {

// Ink result of a code on single ink bits, through the byte evaluation.
bool CodeInk(ULONG code, bool d, bool x) {
  // Each bit is spread over a whole byte; a result with mixed bits would read as no ink.
  return EvalOurRop(code, d ? 0xFF : 0, x ? 0xFF : 0) == 0xFF;
}

bool Rop3UsesSource(BYTE r) {
  // Bit number p*4 + s*2 + d of a ROP3 holds its result, so shifting by 2 lays the s = 1 half over
  // the s = 0 half. For 0xCC that compares 0x33 with 0, so the source matters; for 0xF0 both are
  // 0x30.
  return ((r >> 2) & 0x33) != (r & 0x33);
}
bool Rop3UsesPattern(BYTE r) {
  return ((r >> 4) & 0x0F) != (r & 0x0F);
}

TEST(OurRop, EveryCodeIsTheInkFormOfItsRop3) {
  int drawn = 0;
  for (int r = 0; r < 256; ++r) {
    const ULONG code = ulOurRop[r];
    if (!code) continue;
    ++drawn;
    const bool usesPattern = code & OURROP_PATTERN;
    const bool noOperand = code & OURROP_NO_OPERAND;
    if (!noOperand) {
      EXPECT_TRUE(usesPattern ? Rop3UsesPattern(BYTE(r)) : Rop3UsesSource(BYTE(r)))
          << std::hex << r;
    }
    for (int bits = 0; bits < 8; ++bits) {
      const bool p = bits & 4, s = bits & 2, d = bits & 1;
      const bool operand = usesPattern ? p : s;
      // The operand the code does not name still varies over the eight cases, so a ROP3 that
      // depends on both pattern and source would fail here.
      EXPECT_EQ(CodeInk(code, d, operand), InkRop3(BYTE(r), p, s, d))
          << std::hex << "rop3 " << r << " code " << code << " p" << p << " s" << s << " d" << d;
    }
  }
  // 16 codes on source and destination plus 16 on pattern and destination, less the four that use
  // neither: 0x00, 0x55, 0xAA and 0xFF.
  EXPECT_EQ(drawn, 28);
}

TEST(OurRop, TableHoldsTheListedCodes) {
  const std::map<int, ULONG> listed = {
      {0x00, 0x08}, {0x05, 0x91}, {0x0A, 0xE2}, {0x0F, 0xC4}, {0x11, 0x11}, {0x22, 0x62},
      {0x33, 0x44}, {0x44, 0x53}, {0x50, 0xD3}, {0x55, 0x0D}, {0x5A, 0xB6}, {0x5F, 0xA7},
      {0x66, 0x36}, {0x77, 0x27}, {0x88, 0x20}, {0x99, 0x31}, {0xA0, 0xA0}, {0xA5, 0xB1},
      {0xAA, 0x0A}, {0xAF, 0xD4}, {0xBB, 0x54}, {0xCC, 0x04}, {0xDD, 0x65}, {0xEE, 0x16},
      {0xF0, 0x84}, {0xF5, 0xE5}, {0xFA, 0x96}, {0xFF, 0x0C}};
  for (int r = 0; r < 256; ++r) {
    auto it = listed.find(r);
    EXPECT_EQ(ulOurRop[r], it == listed.end() ? 0u : it->second) << std::hex << r;
  }
}

TEST(OurRop, CodePairsOfRop4s) {
  EXPECT_EQ(RopCodePair(0xCCCC), 0x0404u);
  EXPECT_EQ(RopCodePair(0xF0F0), 0x8484u);
  // The halves change places: 0xF0 from the low byte gives the high 0x84, and 0xAA gives the low
  // 0x0A.
  EXPECT_EQ(RopCodePair(0xAAF0), 0x840Au);
  // 0xB8 has no code, which makes the whole pair 0.
  EXPECT_EQ(RopCodePair(0xB8B8), 0u);
  EXPECT_TRUE(IsBrushRopPair(0x8484, false));
  EXPECT_FALSE(IsBrushRopPair(0x840A, false));
  EXPECT_TRUE(IsBrushRopPair(0x840A, true));
  EXPECT_FALSE(IsBrushRopPair(0x0404, false));
  EXPECT_TRUE(IsSourceRopPair(0x0404, false));
  // One half needs the pattern and the other the source, so even a mask does not help.
  EXPECT_FALSE(IsSourceRopPair(0x8404, true));
  EXPECT_FALSE(IsSourceRopPair(0x0000, false));
}

}  // namespace
