/*
 * Draws into small bitmaps through the engine's bit-block functions and compares the outcome pixel
 * by pixel with values the test works out for itself. A typical test fills the surfaces, keeps a
 * copy or a formula for the old target pixels, makes the call, then predicts each pixel from the
 * old target, the source, the brush and the mask. The operation table and the format list are
 * shared by the two raster-operation tests; the others build their own input. Brushes, clips and
 * translations are released by hand, while bitmaps go with their scope. The last tests turn from
 * pixels to colour translation and to the order in which clip rectangles are handed out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "eng_test_util.h"
#include "platform/eng/blt.h"
#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/memory.h"
#include "platform/eng/xlate.h"

namespace {

using engtest::Bitmap;
using engtest::Random;

// The named operations, written out from their Boolean names.
struct NamedRop {
  // The code is the truth table of the operation: bit number p*4 + s*2 + d holds the result for
  // those three input bits. For 0xB8, p=1 s=0 d=0 reads bit 4, which is 1, and p=1 s=1 d=0 reads
  // bit 6, which is 0; the formula in the table agrees.
  ULONG rop3;
  // Works on a whole 32-bit value at once, so a complement also sets bits above the pixel's depth.
  // Callers mask the result: at 1 bit per pixel, ~1 is 0xFFFFFFFE and becomes 0 only after the
  // mask.
  std::function<ULONG(ULONG p, ULONG s, ULONG d)> f;
};
// The position of an entry matters, because the ROP4 test picks its pairs by index. Add new
// operations at the end; inserting one in the middle would silently change which pairs are tested.
const NamedRop kRops[] = {
    {0x00, [](ULONG, ULONG, ULONG) { return 0u; }},
    {0x11, [](ULONG, ULONG s, ULONG d) { return ~(d | s); }},
    {0x22, [](ULONG, ULONG s, ULONG d) { return d & ~s; }},
    {0x33, [](ULONG, ULONG s, ULONG) { return ~s; }},
    {0x44, [](ULONG, ULONG s, ULONG d) { return s & ~d; }},
    {0x55, [](ULONG, ULONG, ULONG d) { return ~d; }},
    {0x5A, [](ULONG p, ULONG, ULONG d) { return d ^ p; }},
    {0x66, [](ULONG, ULONG s, ULONG d) { return d ^ s; }},
    {0x88, [](ULONG, ULONG s, ULONG d) { return d & s; }},
    {0x96, [](ULONG p, ULONG s, ULONG d) { return d ^ s ^ p; }},
    {0xB8, [](ULONG p, ULONG s, ULONG d) { return ((d ^ p) & s) ^ p; }},
    {0xBB, [](ULONG, ULONG s, ULONG d) { return d | ~s; }},
    {0xC0, [](ULONG p, ULONG s, ULONG) { return p & s; }},
    {0xCC, [](ULONG, ULONG s, ULONG) { return s; }},
    {0xE2, [](ULONG p, ULONG s, ULONG d) { return ((d ^ p) & s) ^ d; }},
    {0xEE, [](ULONG, ULONG s, ULONG d) { return d | s; }},
    {0xF0, [](ULONG p, ULONG, ULONG) { return p; }},
    {0xFB, [](ULONG p, ULONG s, ULONG d) { return d | p | ~s; }},
    {0xFF, [](ULONG, ULONG, ULONG) { return ~0u; }},
    {0xAA, [](ULONG, ULONG, ULONG d) { return d; }},
};
const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};

// Runs each operation at each depth with a random target, source and solid brush. Pixels inside
// the clip must equal the Boolean formula and those outside must keep their old value, so both a
// wrong operation and a stray write at an edge show up.
TEST(EngBitBlt, Rop3sMatchTheirBooleanNamesAtEveryDepthInsideTheClip) {
  const LONG W = 37, H = 9;
  RECTL clipRect{2, 1, 33, 8};
  CLIPOBJ* clip = eng::CreateRegionClip(&clipRect, 1);
  for (ULONG format : kFormats) {
    ULONG m = engtest::depthMask(format);
    for (const NamedRop& rop : kRops) {
      // The seed depends on both format and operation, so a failing pair gets the same data
      // whatever ran before it.
      Random rnd(format * 1000 + rop.rop3);
      // The source is larger by exactly the offset used below: target pixel (36, 8) reads source
      // pixel (39, 10), the last one there is. No pixel in this test depends on how reads beyond
      // the source are treated.
      Bitmap dst(W, H, format, 0), src(W + 3, H + 2, format);
      std::vector<ULONG> before(W * H);
      // The blit overwrites the target in place, so the old values are saved here for the formulas
      // that use d and for the pixels outside the clip.
      for (LONG y = 0; y < H; ++y)
        for (LONG x = 0; x < W; ++x) dst.set(x, y, before[y * W + x] = rnd.next() & m);
      for (LONG y = 0; y < H + 2; ++y)
        for (LONG x = 0; x < W + 3; ++x) src.set(x, y, rnd.next() & m);
      ULONG brush = rnd.next() & m;
      BRUSHOBJ* pbo = eng::CreateSolidBrush(dst.so, brush);
      RECTL trg{0, 0, W, H};
      POINTL from{3, 2};
      // A ROP4 carries the operation for mask bit 1 in its low byte and the one for mask bit 0 in
      // the next byte. With the same code in both, such as 0xCCCC, the mask cannot matter and null
      // is passed for it.
      ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, clip, nullptr, &trg, &from, nullptr, pbo,
                            nullptr, rop.rop3 | rop.rop3 << 8));
      for (LONG y = 0; y < H; ++y) {
        for (LONG x = 0; x < W; ++x) {
          bool inside =
              x >= clipRect.left && x < clipRect.right && y >= clipRect.top && y < clipRect.bottom;
          ULONG want = inside ? rop.f(brush, src.at(x + 3, y + 2), before[y * W + x]) & m
                              : before[y * W + x];
          ASSERT_EQ(dst.at(x, y), want) << "format " << format << " rop " << std::hex << rop.rop3
                                        << " at " << std::dec << x << "," << y;
        }
      }
      eng::DeleteBrush(pbo);
    }
  }
  EngDeleteClip(clip);
  // The bitmaps ended with the loop body and the brushes and the clip were deleted, so an entry
  // still in the report would be an allocation the engine kept.
  EXPECT_EQ(eng::MemLeakReport(), "");
}

// Gives the two halves of the ROP4 different operations and lets a random mask choose between them
// for each pixel.
TEST(EngBitBlt, Rop4sPickTheirRop3ByTheMaskAtEveryDepth) {
  const LONG W = 21, H = 5;
  // Indexes into kRops, foreground first. {13, 19} is 0xCC with 0xAA and forms 0xAACC: copy the
  // source where the mask is 1, leave the target where it is 0. The other pairs mix in the brush,
  // constants and operations that read the target.
  const std::pair<size_t, size_t> pairs[] = {{13, 19}, {13, 0},  {16, 7},
                                             {8, 15},  {10, 14}, {3, 18}};
  for (ULONG format : kFormats) {
    ULONG m = engtest::depthMask(format);
    for (auto [fgIndex, bgIndex] : pairs) {
      const NamedRop& fg = kRops[fgIndex];
      const NamedRop& bg = kRops[bgIndex];
      Random rnd(format * 77 + fgIndex * 5 + bgIndex);
      // The mask is two pixels wider than the target because it is read from column 2 onward;
      // target column 20 uses mask column 22.
      Bitmap dst(W, H, format), src(W, H, format), mask(W + 2, H, BMF_1BPP);
      std::vector<ULONG> before(W * H);
      for (LONG y = 0; y < H; ++y) {
        for (LONG x = 0; x < W; ++x) {
          dst.set(x, y, before[y * W + x] = rnd.next() & m);
          src.set(x, y, rnd.next() & m);
        }
        for (LONG x = 0; x < W + 2; ++x) mask.set(x, y, rnd.next() & 1);
      }
      ULONG brush = rnd.next() & m;
      BRUSHOBJ* pbo = eng::CreateSolidBrush(dst.so, brush);
      RECTL trg{0, 0, W, H};
      POINTL from{0, 0}, maskAt{2, 0};
      ASSERT_TRUE(EngBitBlt(dst.so, src.so, mask.so, nullptr, nullptr, &trg, &from, &maskAt, pbo,
                            nullptr, fg.rop3 | bg.rop3 << 8));
      for (LONG y = 0; y < H; ++y)
        for (LONG x = 0; x < W; ++x) {
          // The mask offset is applied here just as in the call. Reading mask.at(x, y) instead
          // would pick the wrong half wherever the two mask bits differ.
          const NamedRop& r = mask.at(x + 2, y) ? fg : bg;
          ASSERT_EQ(dst.at(x, y), r.f(brush, src.at(x, y), before[y * W + x]) & m)
              << "format " << format << " rops " << std::hex << fg.rop3 << "/" << bg.rop3;
        }
      eng::DeleteBrush(pbo);
    }
  }
}

// Separates two origins that are easy to confuse: the mask point belongs to the top left corner of
// the target rectangle, while the brush origin is a point on the target surface and does not move
// with the rectangle.
TEST(EngBitBlt, MaskSelectsForegroundAndHatchFollowsTheBrushOrigin) {
  Bitmap dst(20, 10, BMF_24BPP);
  EngEraseSurface(dst.so, nullptr, 0x123456);
  Bitmap mask(24, 12, BMF_1BPP);
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 24; ++x) mask.set(x, y, (x + y) % 3 == 0);
  BRUSHOBJ* hatch = eng::CreateHatchBrush(dst.so, HS_CROSS, 0x0000FF, 0xFFFFFF);
  RECTL trg{1, 1, 19, 9};
  POINTL maskAt{4, 2}, org{3, 5};
  // 0xAAF0 paints the brush where the mask is 1 and keeps the target where it is 0, so no source
  // is needed.
  ASSERT_TRUE(EngBitBlt(dst.so, nullptr, mask.so, nullptr, nullptr, &trg, nullptr, &maskAt, hatch,
                        &org, 0xAAF0));
  for (LONG y = 0; y < 10; ++y) {
    for (LONG x = 0; x < 20; ++x) {
      ULONG want = 0x123456;
      bool in = x >= 1 && x < 19 && y >= 1 && y < 9;
      // Target pixel (1, 1) pairs with mask pixel (4, 2). The largest pair, target (18, 8) with
      // mask (21, 9), still lies inside the 24 by 12 mask.
      if (in && mask.at(x - 1 + 4, y - 1 + 2)) {
        // Cross hatch: the lines are pattern column 4 and row 4.
        LONG px = ((x - 3) % 8 + 8) % 8, py = ((y - 5) % 8 + 8) % 8;
        want = (px == 4 || py == 4) ? 0x0000FF : 0xFFFFFF;
      }
      ASSERT_EQ(dst.at(x, y), want) << x << "," << y;
    }
  }
  // A ROP4 that needs a mask refuses to draw without one.
  EXPECT_FALSE(EngBitBlt(dst.so, nullptr, nullptr, nullptr, nullptr, &trg, nullptr, nullptr, hatch,
                         &org, 0xAAF0));
  // A ROP that needs a source refuses without one.
  EXPECT_FALSE(EngBitBlt(dst.so, nullptr, nullptr, nullptr, nullptr, &trg, nullptr, nullptr, hatch,
                         &org, 0xCCCC));
  eng::DeleteBrush(hatch);
}

// The pattern holds the six palette indices 0 to 5, one per pixel, so a wrong tile position or a
// wrong palette entry gives a different colour.
TEST(EngBitBlt, PatternBrushTilesItsBitmapThroughItsPalette) {
  Bitmap pat(3, 2, BMF_4BPP);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) pat.set(x, y, ULONG(y * 3 + x));
  eng::Palette pal{};
  pal.iMode = PAL_INDEXED;
  pal.colors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF};
  Bitmap dst(8, 4, BMF_24BPP);  // no device: assumed B, G, R bytes
  BRUSHOBJ* pbo = eng::CreatePatternBrush(dst.so, pat.so, &pal);
  ASSERT_NE(pbo, nullptr);
  // This value of iSolidColor marks a brush that has no single colour and must be drawn from its
  // pattern.
  EXPECT_EQ(pbo->iSolidColor, 0xFFFFFFFFu);
  RECTL all{0, 0, 8, 4};
  ASSERT_TRUE(eng::FillRect(dst.so, nullptr, all, pbo, POINTL{1, 0}, 0xF0F0));
  for (LONG y = 0; y < 4; ++y) {
    for (LONG x = 0; x < 8; ++x) {
      // The brush origin (1, 0) puts pattern column 0 at x = 1, so x = 0 wraps round to column 2.
      ULONG rgb = pal.colors[(y % 2) * 3 + ((x - 1) % 3 + 3) % 3];
      // Palette entries hold red in the low byte, while the target value holds it in the high
      // byte. Index 1, 0x0000FF, is therefore expected as 0xFF0000.
      ULONG bgr = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
      ASSERT_EQ(dst.at(x, y), bgr) << x << "," << y;
    }
  }
  eng::DeleteBrush(pbo);
}

// Source and target overlap by six pixels. A plain left to right copy would read pixels it had
// just written and give 0 1 0 1 0 1 and so on; the expected row needs a backward copy or a saved
// source.
TEST(EngCopyBits, OverlappingCopyOnOneBitmapReadsTheOriginal) {
  Bitmap bm(10, 1, BMF_8BPP);
  for (LONG x = 0; x < 10; ++x) bm.set(x, 0, ULONG(x));
  RECTL to{2, 0, 10, 1};
  POINTL from{0, 0};
  ASSERT_TRUE(EngCopyBits(bm.so, bm.so, nullptr, nullptr, &to, &from));
  const ULONG want[10] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7};
  for (LONG x = 0; x < 10; ++x) EXPECT_EQ(bm.at(x, 0), want[x]);
}

TEST(EngCopyBits, SourceOutsideItsBitmapIsNotRead) {
  Bitmap src(4, 4, BMF_8BPP), dst(8, 8, BMF_8BPP);
  EngEraseSurface(src.so, nullptr, 9);
  RECTL to{0, 0, 8, 8};
  POINTL from{-2, 1};
  // The source point maps target (x, y) to source (x - 2, y + 1). Only columns 2 to 5 and rows 0
  // to 2 land inside the 4 by 4 source; the rest of the target stays 0, and the call still
  // succeeds.
  ASSERT_TRUE(EngCopyBits(dst.so, src.so, nullptr, nullptr, &to, &from));
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x)
      EXPECT_EQ(dst.at(x, y), (x >= 2 && x < 6 && y < 3) ? 9u : 0u) << x << "," << y;
}

// Checks which form a translation takes for a pair of palettes, and the values it yields: a table
// for an indexed source, computation between direct colour layouts, and nothing to do for equal
// palettes.
TEST(EngXlate, FormsAndTranslations) {
  const eng::Palette& mono = eng::DefaultPalette(BMF_1BPP);
  eng::Palette rgb{};
  rgb.iMode = PAL_RGB;
  XLATEOBJ* toRgb = eng::CreateXlate(&mono, &rgb);
  EXPECT_EQ(toRgb->flXlate, XO_TABLE);
  EXPECT_EQ(toRgb->cEntries, 2u);
  EXPECT_EQ(XLATEOBJ_iXlate(toRgb, 1), 0xFFFFFFu);
  EXPECT_EQ(XLATEOBJ_iXlate(toRgb, 7), 0xFFFFFFu);  // past the table: its last entry
  ULONG entries[4] = {};
  // With no buffer the call reports the number of entries. With room for four it still returns 2,
  // the number the table has.
  EXPECT_EQ(XLATEOBJ_cGetPalette(toRgb, XO_SRCPALETTE, 0, nullptr), 2u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(toRgb, XO_SRCPALETTE, 4, entries), 2u);
  EXPECT_EQ(entries[1], 0xFFFFFFu);

  const eng::Palette& bgr = eng::DefaultPalette(BMF_24BPP);
  XLATEOBJ* swap = eng::CreateXlate(&bgr, &rgb);
  // No flag is set because the colour is computed from its bits; here the outer two bytes change
  // places.
  EXPECT_EQ(swap->flXlate, 0u);
  EXPECT_EQ(XLATEOBJ_iXlate(swap, 0x112233), 0x332211u);
  XLATEOBJ* toMono = eng::CreateXlate(&rgb, &mono);
  EXPECT_TRUE(toMono->flXlate & XO_TO_MONO);
  EXPECT_EQ(XLATEOBJ_iXlate(toMono, 0x202020), 0u);  // nearest entry
  EXPECT_EQ(XLATEOBJ_iXlate(toMono, 0xC0C0C0), 1u);
  const eng::Palette& p555 = eng::DefaultPalette(BMF_16BPP);
  XLATEOBJ* from555 = eng::CreateXlate(&p555, &rgb);
  // Red is the top five bits of a 5-5-5 pixel and the low byte of the result. The full value 31
  // must widen to 255, not to 248 as a bare shift would give.
  EXPECT_EQ(XLATEOBJ_iXlate(from555, 0x7C00), 0x0000FFu);
  EXPECT_EQ(XLATEOBJ_iXlate(from555, 0x001F), 0xFF0000u);
  XLATEOBJ* same = eng::CreateXlate(&rgb, &rgb);
  EXPECT_EQ(same->flXlate, XO_TRIVIAL);
  EXPECT_EQ(XLATEOBJ_iXlate(same, 0xABCDEF), 0xABCDEFu);
  // A null translation leaves the index as it is, which is why many calls here pass null for it.
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 5), 5u);
  for (XLATEOBJ* x : {toRgb, swap, toMono, from555, same}) eng::DeleteXlate(x);

  // A 1-bit source copied into a 24-bit target through the table.
  Bitmap src(9, 1, BMF_1BPP), dst(9, 1, BMF_24BPP);
  for (LONG x = 0; x < 9; ++x) src.set(x, 0, x & 1);
  // These values are already in the target's own form, so the copy writes them without consulting
  // a palette. Nine pixels take the 1-bit row into its second byte.
  ULONG table[2] = {0x0000FF, 0x00FF00};
  XLATEOBJ* t = eng::CreateTableXlate(table, 2);
  RECTL r{0, 0, 9, 1};
  POINTL o{0, 0};
  ASSERT_TRUE(EngCopyBits(dst.so, src.so, nullptr, t, &r, &o));
  for (LONG x = 0; x < 9; ++x) EXPECT_EQ(dst.at(x, 0), table[x & 1]);
  eng::DeleteXlate(t);
}

// Covers enlarging, mirroring under a mask, and shrinking, with source values chosen so that each
// expected pixel names the source pixel it came from.
TEST(EngStretchBlt, NearestPixelsMirroringAndMask) {
  Bitmap src(2, 2, BMF_8BPP), dst(4, 4, BMF_8BPP);
  src.set(0, 0, 1);
  src.set(1, 0, 2);
  src.set(0, 1, 3);
  src.set(1, 1, 4);
  RECTL d{0, 0, 4, 4}, s{0, 0, 2, 2};
  ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s,
                            nullptr, COLORONCOLOR));
  const ULONG up[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), up[y][x]);

  // Right to left mirrors; the mask (in source pixels) keeps column 1 out.
  Bitmap mask(2, 2, BMF_1BPP);
  mask.set(0, 0, 1);
  mask.set(0, 1, 1);
  // Clears the enlarged picture so that pixels the mask keeps out show as 0.
  EngEraseSurface(dst.so, nullptr, 0);
  // Left greater than right asks for the mirror. Source column 0 then lands on target columns 2
  // and 3, and the masked column 1 would have landed on 0 and 1.
  RECTL mirrored{4, 0, 0, 2};
  POINTL m0{0, 0};
  ASSERT_TRUE(EngStretchBlt(dst.so, src.so, mask.so, nullptr, nullptr, nullptr, nullptr, &mirrored,
                            &s, &m0, COLORONCOLOR));
  const ULONG mir[2][4] = {{0, 0, 1, 1}, {0, 0, 3, 3}};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), mir[y][x]) << x << "," << y;

  // Shrinking 4 to 2 takes the pixel under each target centre.
  Bitmap wide(4, 1, BMF_8BPP), narrow(2, 1, BMF_8BPP);
  for (LONG x = 0; x < 4; ++x) wide.set(x, 0, ULONG(10 + x));
  RECTL nd{0, 0, 2, 1}, ns{0, 0, 4, 1};
  // The centre of target pixel 0 lies at source position 1 and that of pixel 1 at position 3,
  // giving 11 and 13. HALFTONE is expected to pick these pixels too; averaging would not give
  // these values.
  ASSERT_TRUE(EngStretchBlt(narrow.so, wide.so, nullptr, nullptr, nullptr, nullptr, nullptr, &nd,
                            &ns, nullptr, HALFTONE));
  EXPECT_EQ(narrow.at(0, 0), 11u);
  EXPECT_EQ(narrow.at(1, 0), 13u);
}

// Enlarging repeats source rows; pixels whose source column lies outside
// the source, and pixels outside the clip, keep what they held.
TEST(EngStretchBlt, EnlargedRowsLeaveUnreachedPixelsAlone) {
  constexpr LONG SW = 3, SH = 2, DW = 11, DH = 7;
  Bitmap src(SW, SH, BMF_24BPP), dst(DW, DH, BMF_24BPP);
  Random rng(3);
  for (LONG y = 0; y < SH; ++y)
    for (LONG x = 0; x < SW; ++x) src.set(x, y, rng.next() & 0xFFFFFF);
  // A different old value under every target pixel.
  auto old = [](LONG x, LONG y) { return ULONG(0x100000 + 16 * y + x); };
  // The first rectangle includes column 10, which the stretch does not cover, so that column must
  // survive because of the target rectangle and not because of the clip.
  const RECTL clips[] = {{0, 0, 11, 3}, {2, 3, 9, 7}};
  CLIPOBJ* pco = eng::CreateRegionClip(clips, 2);
  for (bool mirror : {false, true}) {
    // Refilled for each pass, or the mirrored pass would start from pixels the first one drew.
    for (LONG y = 0; y < DH; ++y)
      for (LONG x = 0; x < DW; ++x) dst.set(x, y, old(x, y));
    // The source rectangle runs one column past the bitmap on the right.
    RECTL d = mirror ? RECTL{10, 0, 0, 7} : RECTL{0, 0, 10, 7}, sr{0, 0, SW + 1, SH};
    ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, pco, nullptr, nullptr, nullptr, &d, &sr,
                              nullptr, COLORONCOLOR));
    for (LONG y = 0; y < DH; ++y)
      for (LONG x = 0; x < DW; ++x) {
        bool inClip = false;
        for (const RECTL& c : clips)
          inClip = inClip || (x >= c.left && x < c.right && y >= c.top && y < c.bottom);
        // Doubling both sides samples at pixel centres in whole numbers. Ten columns cover four
        // source columns: x = 6 gives 52 / 20 = 2, x = 7 gives 60 / 20 = 3, which is past the
        // bitmap. Rows 0 to 2 repeat source row 0 and rows 3 to 6 repeat row 1.
        LONG ix = LONG((2 * x + 1) * (SW + 1) / 20), iy = LONG((2 * y + 1) * SH / 14);
        // The flip comes after the rounding, and the order matters where a centre falls on a pixel
        // border. Column 2 gives 20 / 20 = 1, then 3 - 1 = 2, a real source column; flipping the
        // target column first would give 7, then 3, which is outside.
        if (mirror) ix = SW - ix;
        const bool reached = inClip && x < 10 && ix < SW;
        EXPECT_EQ(dst.at(x, y), reached ? src.at(ix, iy) : old(x, y))
            << x << "," << y << (mirror ? " mirrored" : "");
      }
  }
  EngDeleteClip(pco);
}

// Follows one region through repeated enumerations. CLIPOBJ_cEnumStart fixes the direction and
// rewinds, and CLIPOBJ_bEnum then delivers as many rectangles as the caller's buffer holds.
TEST(EngClip, EnumerationOrdersAndBatches) {
  // Two rows of rectangles, given out of order.
  const RECTL rects[] = {
      {20, 0, 30, 5}, {0, 0, 10, 5}, {10, 5, 20, 9}, {0, 5, 5, 9}, {25, 5, 40, 9}};
  CLIPOBJ* pco = eng::CreateRegionClip(rects, 5);
  EXPECT_EQ(pco->iDComplexity, DC_COMPLEX);
  // The bounds enclose the whole region: 40 comes from the last rectangle and 9 from the lower
  // row.
  EXPECT_EQ(pco->rclBounds.right, 40);
  EXPECT_EQ(pco->rclBounds.bottom, 9);
  struct Case {
    ULONG dir;
    std::vector<LONG> lefts;  // left edges in the order delivered
  };
  const Case cases[] = {{CD_RIGHTDOWN, {0, 20, 0, 10, 25}},
                        {CD_ANY, {0, 20, 0, 10, 25}},
                        {CD_LEFTDOWN, {20, 0, 25, 10, 0}},
                        {CD_RIGHTUP, {0, 10, 25, 0, 20}},
                        {CD_LEFTUP, {25, 10, 0, 20, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, c.dir, 0), 5u);
    // The layout the enumeration writes: a count followed by rectangles. The size passed in sets
    // the room, here two rectangles per call.
    struct {
      ULONG c;
      RECTL arcl[2];
    } batch;
    std::vector<LONG> got;
    std::vector<ULONG> sizes;
    BOOL more;
    // The body must run before the result is tested, because the call that returns FALSE still
    // delivers the last rectangle.
    do {
      more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
      sizes.push_back(batch.c);
      for (ULONG i = 0; i < batch.c; ++i) got.push_back(batch.arcl[i].left);
    } while (more);
    EXPECT_EQ(got, c.lefts) << "direction " << c.dir;
    EXPECT_EQ(sizes, (std::vector<ULONG>{2, 2, 1}));
  }
  // The count is withheld unless asked for and within the limit.
  EXPECT_EQ(CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0), 0xFFFFFFFFu);
  // Five rectangles exceed the limit of 4. A limit of 0, as used above, sets no limit.
  EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 4), 0xFFFFFFFFu);
  // Narrowed bounds cut the rectangles they cross and drop those outside.
  pco->rclBounds = RECTL{3, 0, 22, 5};
  // The new bounds take effect with this fresh start. The lower row begins at 5, where the bounds
  // end, so it drops out; the upper two become 3 to 10 and 20 to 22.
  EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 2u);
  struct {
    ULONG c;
    RECTL arcl[8];
  } all;
  EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof all, reinterpret_cast<ULONG*>(&all)));
  ASSERT_EQ(all.c, 2u);
  EXPECT_EQ(all.arcl[0].left, 3);
  EXPECT_EQ(all.arcl[0].right, 10);
  EXPECT_EQ(all.arcl[1].left, 20);
  EXPECT_EQ(all.arcl[1].right, 22);
  EngDeleteClip(pco);

  // A driver's own clip marked DC_RECT enumerates its bounds.
  CLIPOBJ* own = EngCreateClip();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->iDComplexity, DC_TRIVIAL);
  own->iDComplexity = DC_RECT;
  own->rclBounds = RECTL{1, 2, 3, 4};
  EXPECT_EQ(CLIPOBJ_cEnumStart(own, TRUE, CT_RECTANGLES, CD_ANY, 0), 1u);
  EXPECT_FALSE(CLIPOBJ_bEnum(own, sizeof all, reinterpret_cast<ULONG*>(&all)));
  EXPECT_EQ(all.arcl[0].bottom, 4);
  EngDeleteClip(own);
  // Makes the next engine allocation fail, which must surface as a null clip.
  eng::MemFailAt(1);
  EXPECT_EQ(EngCreateClip(), nullptr);
}

}  // namespace
