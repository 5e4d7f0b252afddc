// Glyph parts ORed into the text bitmap.
#include "render/draw/text.h"

#include <cstring>
#include <random>
#include <vector>

#include "platform/eng/clip.h"
#include "platform/eng/font.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/pdev_fixture.h"

namespace {

bool Bit(const std::vector<BYTE>& b, LONG stride, LONG x, LONG y) {
  return (b[size_t(y * stride + (x >> 3))] >> (7 - (x & 7))) & 1;
}

// A solid 11 x 3 glyph placed at several bit offsets, cut by parts and by
// the bitmap's edges: exactly the covered bits are set, others kept.
TEST(CopyTextBmp4, OrsTheClippedPartAtItsBitPosition) {
  alignas(8) BYTE glyphMem[sizeof(GLYPHBITS) + 16] = {};
  auto* gb = reinterpret_cast<GLYPHBITS*>(glyphMem);
  gb->sizlBitmap = {11, 3};
  for (int i = 0; i < 6; ++i) gb->aj[i] = (i & 1) ? 0xE0 : 0xFF;  // rows of 2 bytes, 11 bits
  struct Case {
    POINTL at;
    RECTL part;
  };
  const Case cases[] = {{{0, 0}, {0, 0, 11, 3}},    {{5, 1}, {5, 1, 16, 4}},
                        {{7, 0}, {9, 1, 14, 2}},    {{27, 2}, {27, 2, 38, 5}},
                        {{-3, -1}, {-3, -1, 8, 2}}, {{60, 0}, {60, 0, 71, 3}}};
  for (const Case& c : cases) {
    const LONG stride = 8;  // 64 pixels
    std::vector<BYTE> bits(size_t(stride) * 4, 0);
    bits[0] = 0x01;  // a bit set before must stay
    SURFOBJ so{};
    so.sizlBitmap = {64, 4};
    so.lDelta = stride;
    so.pvScan0 = so.pvBits = bits.data();
    EXPECT_TRUE(CopyTextBmp4(gb, &c.part, &so, &c.at));
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 64; ++x) {
        const bool inPart =
            x >= c.part.left && x < c.part.right && y >= c.part.top && y < c.part.bottom;
        const bool inGlyph = x >= c.at.x && x < c.at.x + 11 && y >= c.at.y && y < c.at.y + 3;
        const bool want = (inPart && inGlyph) || (x == 7 && y == 0);
        ASSERT_EQ(Bit(bits, stride, x, y), want)
            << "glyph at " << c.at.x << " pixel " << x << "," << y;
      }
  }
}

// A random 21 x 4 glyph (padding bits set too) ORed at every bit offset
// of two bytes, whole and cut on both sides, equals the glyph placed bit by
// bit; bits outside the part stay as they were.
TEST(CopyTextBmp4, RandomGlyphAtEveryOffsetEqualsBitPlacement) {
  constexpr LONG gw = 21, gh = 4, gRow = 3;
  alignas(8) BYTE glyphMem[sizeof(GLYPHBITS) + gRow * gh] = {};
  auto* gb = reinterpret_cast<GLYPHBITS*>(glyphMem);
  gb->sizlBitmap = {gw, gh};
  std::mt19937 rng(3);
  for (LONG i = 0; i < gRow * gh; ++i) gb->aj[i] = BYTE(rng());
  auto glyphBit = [&](LONG x, LONG y) {
    return (gb->aj[y * gRow + (x >> 3)] >> (7 - (x & 7))) & 1;
  };
  const LONG stride = 8;
  for (LONG at = 0; at < 16; ++at)
    for (const RECTL cut : {RECTL{0, 0, gw, gh}, RECTL{3, 1, 17, 3}, RECTL{9, 0, 10, 4}}) {
      std::vector<BYTE> bits(size_t(stride) * gh);
      for (BYTE& b : bits) b = BYTE(rng() & 0x11);
      const std::vector<BYTE> before = bits;
      SURFOBJ so{};
      so.sizlBitmap = {64, gh};
      so.lDelta = stride;
      so.pvScan0 = so.pvBits = bits.data();
      const POINTL pt{at, 0};
      const RECTL part{at + cut.left, cut.top, at + cut.right, cut.bottom};
      EXPECT_TRUE(CopyTextBmp4(gb, &part, &so, &pt));
      for (LONG y = 0; y < gh; ++y)
        for (LONG x = 0; x < 64; ++x) {
          const bool in = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
          const bool want = Bit(before, stride, x, y) || (in && glyphBit(x - at, y));
          ASSERT_EQ(Bit(bits, stride, x, y), want)
              << "glyph at " << at << " pixel " << x << "," << y;
        }
    }
}

class TextTest : public PdevTest {};

TEST_F(TextTest, NonDeviceSurfacesAreDroppedInTheDriverDrawnPipeline) {
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  so.iType = STYPE_BITMAP;
  EXPECT_TRUE(DrvTextOut(&so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, 0x0D0D));
}

// Refusals free everything they made: a box outside the clip, and each
// allocation of the text bitmap failing.
TEST_F(TextTest, RefusalsLeaveNothingBehind) {
  FONTOBJ* pfo = eng::CreateFont(eng::DefaultFontFile(), 24);
  ASSERT_NE(pfo, nullptr);
  STROBJ* pstro = eng::CreateString(pfo, u"Ab", POINTL{100, 100});
  ASSERT_NE(pstro, nullptr);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  so.iType = STYPE_DEVICE;
  so.sizlBitmap = {4960, 7016};
  BRUSHOBJ bo{};
  const RECTL away{0, 0, 10, 10};
  CLIPOBJ* pco = eng::CreateRegionClip(&away, 1);
  EXPECT_FALSE(DrvTextOut(&so, pstro, pfo, pco, nullptr, nullptr, &bo, nullptr, nullptr, 0x0D0D));
  for (SIZE_T n : {1u, 2u, 3u}) {
    eng::MemFailAt(n);
    EXPECT_FALSE(
        DrvTextOut(&so, pstro, pfo, nullptr, nullptr, nullptr, &bo, nullptr, nullptr, 0x0D0D));
  }
  eng::MemFailAt(0);
  EngDeleteClip(pco);
  eng::DeleteString(pstro);
  eng::DeleteFont(pfo);
}

}  // namespace
