// Solid-brush fill kernels against a bit-per-pixel model of the planes.
#include <vector>

#include "platform/eng/reference_path.h"
#include "render/draw/fill_kernels.h"
#include "render/draw/rop.h"
#include "tests/render/draw_fixture.h"

namespace {

// Runs the solid-brush kernels directly on noisy planes and checks the result in two ways.
// FillAndCheck realises a brush, keeps a snapshot, draws through Call and works out each pixel
// from the old dot, the brush's ink and the ROP; the last test instead compares the planes with
// those of a second run on the reference path. Call picks the kernel from the target's width, the
// mask and the colour mode, so the rectangles and ROPs chosen by a test decide which loops it
// reaches.
constexpr ULONG kOrange = 0x1E80FF;  // R 255, G 128, B 30: C 0, M 127, Y 225, K 0 untransformed

class FillTest : public DrawTest {
 protected:
  RealizedBrush* Brush(ULONG rgb) { return RealizeOwnBrush(&surf_, RBRUSH_SOLID | rgb); }

  // Draws through the member the brush routines would pick.
  void Call(const RECTL& r, ROP4 rop4, const RandomMask* mask, POINTL mpt, bool mono,
            RealizedBrush* rb) {
    RECTL rc = r;
    POINTL pt = mpt;
    const ULONG pair = RopCodePair(rop4);
    // Counts the bytes from the left edge through the one holding the right coordinate, so a right
    // edge on a byte boundary adds one: columns 3 to 5 give 1, but 0 to 8 give 2 and go to the
    // loop member.
    const LONG n = ((r.right + 8) >> 3) - (r.left >> 3);
    SURFOBJ* so = mask ? const_cast<SURFOBJ*>(&mask->so) : nullptr;
    if (mono) {
      if (!mask)
        (n == 1 ? PnBrushBltByte_Mono : PnBrushBltByteLoop_Mono)(pdev(), &rc, rb, pair, 0);
      else
        (n == 1 ? PnBrushBltByteMask_Mono : PnBrushBltByteLoopMask_Mono)(pdev(), so, &pt, &rc, rb,
                                                                         pair, 0);
    } else if (!mask) {
      (n == 1 ? PnBrushBltByte : PnBrushBltByteLoop)(pdev(), &rc, rb, pair, 0);
    } else if (n == 1) {
      PnBrushBltByteMask(pdev(), so, &pt, &rc, rb, pair, 0);
    } else if (pair == 0x840A || pair == 0xA00A) {
      // These two code pairs have their own masked loop for wider colour targets; a one-byte
      // target has already gone to the member above.
      PnBrushBltByteLoopMaskForStrings(pdev(), so, &pt, &rc, rb, pair, 0);
    } else {
      PnBrushBltByteLoopMask(pdev(), so, &pt, &rc, rb, pair, 0);
    }
  }

  // Draws through the member the brush routines would pick and checks every
  // plane pixel against the model.
  void FillAndCheck(const RECTL& r, ROP4 rop4, const RandomMask* mask, POINTL mpt, bool mono,
                    const std::string& what) {
    RealizedBrush* rb = Brush(kOrange);
    ASSERT_NE(rb, nullptr);
    std::vector<BYTE> before[4];
    for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
    Call(r, rop4, mask, mpt, mono, rb);
    const LONG bytes = LONG(pdev()->device.planeBytes);
    const bool half = Is600x1200(pdev());
    // Counts mismatches so that only the first five are reported; one wrong loop could otherwise
    // flood the log.
    int bad = 0;
    for (int p = 0; p < 4; ++p)
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
          const bool old = SnapBit(before[p], bytes, x, y);
          bool want = old;
          const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
          // In mono mode planes 0 to 2 must keep their noise, so want stays at the old dot there.
          if (inside && (!mono || p == 3)) {
            // The high byte of the ROP4 applies where the mask bit is 0 or outside the mask, the
            // low byte where it is 1. Without a mask the high byte serves all pixels.
            BYTE rop3 = BYTE(rop4 >> 8);
            if (mask) {
              // In 600x1200 mode the mask row steps on even plane rows, not on every second row
              // from the top. With top 3 and mpt.y 2, row 3 alone reads mask row 2, and rows 4 and
              // 5 both read row 3.
              const LONG my = mpt.y + (half ? (y >> 1) - (r.top >> 1) : y - r.top);
              if (mask->Bit(mpt.x + x - r.left, my)) rop3 = BYTE(rop4);
            }
            want = InkRop3(rop3, BrushInk(rb, p, x, y), false, old);
          }
          if (Bit(p, x, y) != want && bad++ < 5)
            ADD_FAILURE() << what << " plane " << p << " at (" << x << "," << y << ")";
        }
  }
};

// By the count in Call, the first and the last two rectangles take the one-byte members; the two
// that end on a byte boundary count as two bytes and take the loops.
const RECTL kRects[] = {
    {3, 1, 5, 4},      // one byte, edge mask 0x18
    {0, 0, 8, 3},      // right edge on a byte boundary
    {5, 2, 45, 9},     // several bytes, both edges partial
    {8, 0, 16, 40},    // one whole byte column
    {1, 5, 95, 39},    // nearly the whole page
    {17, 3, 18, 4},    // one pixel
    {40, 10, 41, 30},  // one column
};

TEST_F(FillTest, UnmaskedCodesMatchTheModel) {
  // These are all sixteen ROP3 codes that ignore the source: both nibbles come from 0, 5, A and F.
  // The model can therefore pass a fixed source.
  const BYTE rops[] = {0xF0, 0x5A, 0xA0, 0xFA, 0x00, 0xFF, 0x55, 0x0F,
                       0x0A, 0x50, 0xAF, 0x5F, 0xA5, 0x05, 0xF5, 0xAA};
  unsigned seed = 1;
  for (const RECTL& r : kRects)
    for (BYTE rop3 : rops) {
      Scramble(seed++);
      FillAndCheck(r, ROP4(rop3) << 8 | rop3, nullptr, {}, false,
                   "rop " + std::to_string(rop3) + " left " + std::to_string(r.left));
    }
}

TEST_F(FillTest, ZeroValuePlanesTakeNoInk) {
  RealizedBrush* rb = Brush(kOrange);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->ajPlaneValue[0], 0);
  EXPECT_EQ(rb->ajPlaneValue[3], 0);
  EXPECT_EQ(rb->flPlanes, PLANE_M | PLANE_Y);
  Scramble(7);
  RECTL r{0, 0, kWidth, kHeight};
  // A copy must also clear the planes where the brush has no ink; skipping them would leave the
  // noise behind.
  PnBrushBltByteLoop(pdev(), &r, rb, 0x8484, 0);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      ASSERT_FALSE(Bit(0, x, y));
      ASSERT_FALSE(Bit(3, x, y));
    }
}

TEST_F(FillTest, MaskedFillsFollowTheMaskBitUnderEachPixel) {
  RandomMask mask(60, 20, 99);
  const ROP4 rops[] = {0xAAF0, 0xAAA0, 0x5AF0, 0xFF00, 0xF0AA};
  // The last two points run off the 60 x 20 mask: (52, 15) leaves 8 columns and 5 rows of it, and
  // (-11, -2) starts before its first bit.
  const POINTL points[] = {{0, 0}, {3, 2}, {13, 5}, {52, 15}, {-11, -2}};
  const RECTL rects[] = {{5, 2, 45, 9}, {3, 1, 5, 4}, {16, 4, 40, 20}, {9, 0, 14, 6}};
  unsigned seed = 100;
  for (const RECTL& r : rects)
    for (ROP4 rop : rops)
      for (POINTL pt : points) {
        Scramble(seed++);
        FillAndCheck(r, rop, &mask, pt, false,
                     "rop4 " + std::to_string(rop) + " mask x " + std::to_string(pt.x));
      }
}

// Text masks: long white runs between inked bytes, over whole rows, the
// brush copied or ORed under the ink, at byte-aligned and shifted mask points.
TEST_F(FillTest, SparseMasksAcrossTheRow) {
  RandomMask mask(128, 40, 17);
  // A mask row is 16 bytes and the pattern repeats every 15, so the inked bytes move one byte to
  // the left from row to row.
  for (size_t i = 0; i < mask.bits.size(); ++i)
    if ((i / 3) % 5 != 0) mask.bits[i] = 0;  // three inked bytes in fifteen
  const ROP4 rops[] = {0xAAF0, 0xAAA0, 0xAAFA};
  const POINTL points[] = {{0, 0}, {8, 1}, {3, 0}, {29, 2}, {40, 0}};
  unsigned seed = 200;
  for (ROP4 rop : rops)
    for (POINTL pt : points) {
      Scramble(seed++);
      FillAndCheck({1, 2, 95, 38}, rop, &mask, pt, false,
                   "rop4 " + std::to_string(rop) + " mask x " + std::to_string(pt.x));
    }
}

TEST_F(FillTest, MaskRowsServeTwoPlaneRowsIn600x1200) {
  MakePage(600, 1, 1);
  RandomMask mask(40, 20, 5);
  // One target has an odd top, where the first mask row serves a single plane row, and one an even
  // top.
  for (const RECTL& r : {RECTL{2, 3, 37, 30}, RECTL{8, 4, 24, 11}}) {
    Scramble(11);
    FillAndCheck(r, 0xAAF0, &mask, {1, 2}, false, "600x1200");
  }
}

TEST_F(FillTest, MonochromeFillsInkOnlyBlack) {
  MakePage(600, 0, 8);
  RandomMask mask(40, 20, 6);
  unsigned seed = 300;
  for (const RECTL& r : kRects) {
    Scramble(seed++);
    FillAndCheck(r, 0xF0F0, nullptr, {}, true, "mono");
    // New noise before the masked fill keeps the first fill's result from hiding an error.
    Scramble(seed++);
    FillAndCheck(r, 0xAAF0, &mask, {2, 1}, true, "mono masked");
  }
}

TEST_F(FillTest, AdjoiningFillsJoinWithoutASeam) {
  RealizedBrush* rb = Brush(0x406080);
  ASSERT_NE(rb, nullptr);
  RECTL whole{0, 0, kWidth, kHeight};
  PnBrushBltByteLoop(pdev(), &whole, rb, 0x8484, 0);
  std::vector<BYTE> once[4];
  for (int p = 0; p < 4; ++p) once[p] = Snapshot(p);
  Scramble(3);
  // The pieces meet at column 37, inside a byte, and at row 21. They match the single fill only if
  // the pattern is anchored to the page and each edge byte keeps its neighbour's bits.
  RECTL a{0, 0, 37, kHeight}, b{37, 0, kWidth, 21}, c{37, 21, kWidth, kHeight};
  PnBrushBltByteLoop(pdev(), &a, rb, 0x8484, 0);
  PnBrushBltByteLoop(pdev(), &b, rb, 0x8484, 0);
  PnBrushBltByteLoop(pdev(), &c, rb, 0x8484, 0);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Snapshot(p), once[p]) << "plane " << p;
}

// The dedicated loops (copy, set, clear, OR, XOR, and the text rows eight
// bytes at a time) against every byte through the reference evaluation, on
// rows long enough for many words: random targets, masks dense and sparse,
// wider and narrower than the target, at mask points on and off byte
// boundaries, brushes with and without ink in each plane.
TEST_F(FillTest, DedicatedLoopsGiveTheReferenceBytes) {
  constexpr LONG kWide = 1000, kTall = 24;
  // The two ROPs of the text rows are listed twice so that they are drawn more often.
  const ROP4 rops[] = {0xAAF0, 0xAAA0, 0xAAF0, 0xAAA0, 0x5AF0, 0xF0AA, 0xF0F0,
                       0xA0A0, 0x5A5A, 0x0000, 0xFFFF, 0xAAAA, 0xFAFA, 0x0F0F};
  const ULONG colours[] = {0x000000, 0xFFFFFF, kOrange, 0x406080, 0x808080, 0x00FF00};
  struct Page {
    SHORT res, colour;
  } pages[] = {{0, 1}, {1, 1}, {0, 8}};
  // A fixed seed repeats the same cases on each run, so the round in the trace identifies a
  // failure.
  std::mt19937 rng(42);
  for (const Page& pg : pages) {
    MakePage(600, pg.res, pg.colour, kWide, kTall);
    RandomMask dense(700, 16, 8), sparse(1100, 16, 9), narrow(90, 16, 10);
    for (size_t i = 0; i < sparse.bits.size(); ++i)
      if ((i / 2) % 7 != 0) sparse.bits[i] = 0;
    const RandomMask* masks[] = {nullptr, &dense, &sparse, &narrow};
    for (int round = 0; round < 300; ++round) {
      // Right and bottom lie at least one past left and top and at most on the page's edge, so no
      // target is empty or leaves the planes.
      const LONG left = LONG(rng() % kWide), right = left + 1 + LONG(rng() % (kWide - left));
      const LONG top = LONG(rng() % kTall), bottom = top + 1 + LONG(rng() % (kTall - top));
      const RECTL r{left, top, right, bottom};
      const ROP4 rop = rops[rng() % std::size(rops)];
      const bool masked = (rop >> 8) != (rop & 0xFF);
      const RandomMask* mask = masked ? masks[1 + rng() % 3] : nullptr;
      // The point ranges over -20 to 39 and -3 to 4, so masks also start before their first column
      // or row.
      const POINTL mpt{LONG(rng() % 60) - 20, LONG(rng() % 8) - 3};
      RealizedBrush* rb = Brush(colours[rng() % std::size(colours)]);
      ASSERT_NE(rb, nullptr);
      const bool mono = pg.colour != 1;
      SCOPED_TRACE(testing::Message() << "res " << pg.res << " colour " << pg.colour << " round "
                                      << round << " rop4 " << std::hex << rop << std::dec);
      Scramble(unsigned(round));
      Call(r, rop, mask, mpt, mono, rb);
      std::vector<BYTE> fast[4];
      for (int p = 0; p < 4; ++p) fast[p] = Snapshot(p);
      // The same seed restores the noise the first call drew on; otherwise ROPs that keep the
      // destination could not be compared.
      Scramble(unsigned(round));
      {
        // The inner block limits the reference path to this one call, and the next round draws
        // through the dedicated loops again.
        eng::ScopedReferencePath reference(eng::FastPath::FillKernels);
        Call(r, rop, mask, mpt, mono, rb);
      }
      for (int p = 0; p < 4; ++p) ASSERT_EQ(fast[p], Snapshot(p)) << "plane " << p;
    }
  }
}

}  // namespace
