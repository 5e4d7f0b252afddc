/*
 * Builds small paths in 28.4 fixed point, fills or strokes them, and compares the pixels or the
 * recorded driver calls with shapes worked out by hand. Tests on memory bitmaps read the result
 * back pixel by pixel. The fallback tests register a fake driver whose functions count their calls
 * and store the clip rectangles they are given in gPaint, which is reset before each round. Those
 * tests also check that no engine memory is left, so paths, brushes, clips, surfaces and devices
 * must be released before the final leak report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "eng_test_util.h"
#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/path.h"

namespace {

using eng::Fix;
using engtest::Bitmap;

// Collects the coordinates of the pixels holding exactly the given value, so that a comparison
// with a wanted set catches stray pixels as well as missing ones.
std::set<std::pair<LONG, LONG>> inkOf(const Bitmap& bm, ULONG ink) {
  std::set<std::pair<LONG, LONG>> out;
  for (LONG y = 0; y < bm.so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < bm.so->sizlBitmap.cx; ++x)
      if (bm.at(x, y) == ink) out.insert({x, y});
  return out;
}

TEST(EngPath, RecordsComeInBatchesWithSubpathFlags) {
  // The argument limits a record to four points. The first subpath has six line points, the start
  // plus five, so they are split into 4 and 2, with the second record starting at point 4.
  PATHOBJ* ppo = eng::CreatePath(4);
  eng::PathMoveTo(ppo, Fix(0, 0));
  std::vector<POINTFIX> line;
  for (LONG i = 1; i <= 5; ++i) line.push_back(Fix(i, i));
  eng::PathLineTo(ppo, line.data(), 5);
  POINTFIX curve[3] = {Fix(6, 0), Fix(7, 0), Fix(8, 8)};
  eng::PathBezierTo(ppo, curve, 3);
  eng::PathClose(ppo);
  eng::PathMoveTo(ppo, Fix(20, 20));
  POINTFIX one = Fix(30, 20);
  eng::PathLineTo(ppo, &one, 1);
  EXPECT_EQ(ppo->fl, PO_BEZIERS);
  // Five lines, one Bezier and the single line of the second subpath make 7; the closing edge is
  // not counted.
  EXPECT_EQ(ppo->cCurves, 7u);
  struct Rec {
    FLONG flags;
    ULONG count;
    LONG firstX;  // first point, in pixels
  };
  // The begin flag stands only on a subpath's first record and the end flags only on its last, so
  // the middle record of a split run carries none. The curve gets a record of its own because its
  // points must be read as control points.
  const Rec want[] = {{PD_BEGINSUBPATH, 4, 0},
                      {0, 2, 4},
                      {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, 6},
                      {PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH, 2, 20}};
  // The second pass shows that PATHOBJ_vEnumStart rewinds fully and that enumerating does not use
  // up the records.
  for (int pass = 0; pass < 2; ++pass) {
    PATHOBJ_vEnumStart(ppo);
    size_t i = 0;
    BOOL more;
    do {
      PATHDATA pd;
      // The last record arrives together with a FALSE result, so it has to be handled before the
      // loop condition is tested.
      more = PATHOBJ_bEnum(ppo, &pd);
      ASSERT_LT(i, 4u);
      EXPECT_EQ(pd.flags, want[i].flags) << "record " << i;
      EXPECT_EQ(pd.count, want[i].count) << "record " << i;
      // Path coordinates count sixteenths of a pixel, so pixel 20 is stored as 320.
      EXPECT_EQ(pd.pptfx[0].x, want[i].firstX * 16) << "record " << i;
      ++i;
    } while (more);
    EXPECT_EQ(i, 4u);
  }
  eng::DeletePath(ppo);
}

TEST(EngPath, FillCoversPixelCentresByTheFillRule) {
  Bitmap bm(24, 24, BMF_8BPP);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 7);
  // A rectangle from (2,3) to (10,7): pixels 2..9 by 3..6.
  PATHOBJ* rect = eng::CreatePath();
  eng::PathMoveTo(rect, Fix(2, 3));
  POINTFIX r[3] = {Fix(10, 3), Fix(10, 7), Fix(2, 7)};
  eng::PathLineTo(rect, r, 3);
  eng::PathClose(rect);
  ASSERT_TRUE(EngFillPath(bm.so, rect, nullptr, pbo, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  // The right and bottom edges are exclusive: x = 10 and y = 7 lie on the outline but belong to
  // the neighbouring pixels, which keeps adjoining shapes from overlapping.
  std::set<std::pair<LONG, LONG>> want;
  for (LONG y = 3; y < 7; ++y)
    for (LONG x = 2; x < 10; ++x) want.insert({x, y});
  EXPECT_EQ(inkOf(bm, 7), want);
  eng::DeletePath(rect);

  // Two overlapping squares drawn the same way round: the overlap is a hole
  // under the alternate rule and filled under the winding rule.
  PATHOBJ* two = eng::CreatePath();
  // The squares span 0 to 8 and 4 to 12. Pixel (6,6) is inside both, so its winding number is 2:
  // even, hence a hole when alternating, but nonzero, hence filled when winding.
  for (LONG o : {0, 4}) {
    eng::PathMoveTo(two, Fix(o, o));
    POINTFIX sq[3] = {Fix(o + 8, o), Fix(o + 8, o + 8), Fix(o, o + 8)};
    eng::PathLineTo(two, sq, 3);
    eng::PathClose(two);
  }
  for (FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
    // Clears the ink of the previous fill; otherwise the hole could not be told from pixels
    // painted earlier.
    EngEraseSurface(bm.so, nullptr, 0);
    ASSERT_TRUE(EngFillPath(bm.so, two, nullptr, pbo, nullptr, R2_COPYPEN, mode));
    EXPECT_EQ(bm.at(6, 6), mode == FP_WINDINGMODE ? 7u : 0u);
    EXPECT_EQ(bm.at(1, 1), 7u);
    EXPECT_EQ(bm.at(11, 11), 7u);
    EXPECT_EQ(bm.at(12, 12), 0u);
  }
  eng::DeletePath(two);
  eng::DeleteBrush(pbo);
}

TEST(EngPath, CurvesFlattenCloseToTheCurve) {
  // A quarter circle of radius 64 as one Bezier: every flattened point lies
  // within a pixel of the circle.
  PATHOBJ* ppo = eng::CreatePath();
  // 0.5523 times the radius is the usual control point distance for a quarter circle, here about
  // 35.3 pixels.
  const double k = 0.5523 * 64;
  eng::PathMoveTo(ppo, Fix(64, 0));
  POINTFIX c[3] = {POINTFIX{64 * 16, LONG(k * 16)}, POINTFIX{LONG(k * 16), 64 * 16}, Fix(0, 64)};
  eng::PathBezierTo(ppo, c, 3);
  auto polys = eng::Flatten(ppo);
  ASSERT_EQ(polys.size(), 1u);
  // A lower bound on the point count shows that the curve was really subdivided; its two end
  // points alone would also pass the radius check below.
  EXPECT_GT(polys[0].pts.size(), 8u);
  for (const POINTFIX& p : polys[0].pts) {
    double r = std::hypot(p.x / 16.0, p.y / 16.0);
    EXPECT_NEAR(r, 64.0, 1.0);
  }
  eng::DeletePath(ppo);
}

TEST(EngStroke, CosmeticLinesRoundHalvesUpAndLeaveTheLastPixel) {
  Bitmap bm(16, 8, BMF_1BPP);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 1);
  PATHOBJ* ppo = eng::CreatePath();
  // 24 (1.5) lands on pixel 2, 23 on pixel 1; the end pixel (10) is not drawn.
  eng::PathMoveTo(ppo, POINTFIX{24, 23});
  POINTFIX end{160, 23};
  eng::PathLineTo(ppo, &end, 1);
  ASSERT_TRUE(EngStrokePath(bm.so, ppo, nullptr, nullptr, pbo, nullptr, nullptr, R2_COPYPEN));
  std::set<std::pair<LONG, LONG>> want;
  // The span is half open in x, from 2 up to but not including 10, and 23 sixteenths (1.44) rounds
  // down to row 1.
  for (LONG x = 2; x < 10; ++x) want.insert({x, 1});
  EXPECT_EQ(inkOf(bm, 1), want);
  eng::DeletePath(ppo);
  eng::DeleteBrush(pbo);
}

TEST(EngStroke, StylePhaseRunsOnAcrossSegmentsAndCalls) {
  Bitmap bm(40, 4, BMF_8BPP);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 5);
  FLOAT_LONG style[2];
  style[0].l = 3;  // dash 3, gap 2 (one style unit is one pixel without a device)
  style[1].l = 2;
  LINEATTRS la{};
  la.fl = LA_STYLED;
  la.cstyle = 2;
  la.pstyle = style;
  // Each call builds a fresh path, so the style position can carry over only through la. The
  // middle point splits the line in two, which shows that the pattern does not restart at a
  // segment boundary.
  auto stroke = [&](LONG x0, LONG x1, LONG y) {
    PATHOBJ* ppo = eng::CreatePath();
    eng::PathMoveTo(ppo, Fix(x0, y));
    POINTFIX mid = Fix((x0 + x1) / 2, y), end = Fix(x1, y);
    eng::PathLineTo(ppo, &mid, 1);
    eng::PathLineTo(ppo, &end, 1);
    EXPECT_TRUE(EngStrokePath(bm.so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_COPYPEN));
    eng::DeletePath(ppo);
  };
  auto row = [&](LONG y) {
    std::string s;
    for (LONG x = 0; x < 20; ++x) s += bm.at(x, y) == 5 ? '#' : '.';
    return s;
  };
  stroke(0, 7, 0);   // 7 pixels, two segments
  stroke(7, 20, 0);  // continues from the state left by the first call
  // The first call ends after 7 pixels, two into the second dash; the next call draws that dash's
  // third pixel at x = 7 and goes on with the gap.
  EXPECT_EQ(row(0), "###..###..###..###..");
  EXPECT_EQ(la.elStyleState.l, 0);  // 20 pixels: a whole number of periods

  // The integer state keeps whole style units in its high word, hence the shift by 16.
  la.elStyleState.l = 1 << 16;  // one unit into the dash
  la.fl = LA_STYLED | LA_STARTGAP;
  stroke(0, 10, 1);
  // With LA_STARTGAP the first entry, 3, is a gap and the second, 2, a dash. One unit is already
  // used, so the row runs gap 2, dash 2, gap 3, dash 2 and one last gap pixel.
  EXPECT_EQ(row(1), "..##...##...........");
  la.fl = LA_ALTERNATE;
  // The earlier strokes write their end position back to la, so the state is cleared to make the
  // alternating pattern start on a drawn pixel.
  la.elStyleState.l = 0;
  stroke(0, 7, 2);
  EXPECT_EQ(row(2), "#.#.#.#.............");
  eng::DeleteBrush(pbo);
}

TEST(EngStroke, WideLinesCoverTheirWidthWithTheirCaps) {
  Bitmap bm(20, 12, BMF_8BPP);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 9);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  // Geometric lines take their width from the float member of the union, while cosmetic lines use
  // the integer one.
  la.elWidth.e = 4.0f;
  la.iEndCap = ENDCAP_BUTT;
  PATHOBJ* ppo = eng::CreatePath();
  eng::PathMoveTo(ppo, Fix(3, 5));
  POINTFIX end = Fix(13, 5);
  eng::PathLineTo(ppo, &end, 1);
  ASSERT_TRUE(EngStrokePath(bm.so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_COPYPEN));
  std::set<std::pair<LONG, LONG>> want;
  // Width 4 about y = 5 covers 3 up to 7, and a butt cap stops at the end points, so x runs from 3
  // to 12.
  for (LONG y = 3; y < 7; ++y)
    for (LONG x = 3; x < 13; ++x) want.insert({x, y});
  EXPECT_EQ(inkOf(bm, 9), want);
  EngEraseSurface(bm.so, nullptr, 0);
  la.iEndCap = ENDCAP_SQUARE;
  ASSERT_TRUE(EngStrokePath(bm.so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_COPYPEN));
  // A square cap adds half the width, 2 pixels, at both ends: the line now covers x from 1 up to
  // 15, so 1 and 14 are inked and 0 is not.
  EXPECT_EQ(bm.at(1, 4), 9u);
  EXPECT_EQ(bm.at(14, 4), 9u);
  EXPECT_EQ(bm.at(0, 4), 0u);
  eng::DeletePath(ppo);
  eng::DeleteBrush(pbo);
}

TEST(EngStroke, WideJoinsFollowTheJoinStyle) {
  struct Case {
    ULONG join;
    bool outerCorner;  // pixel (17, 2), outside the bevel and the disc
  };
  // The outer corner is at (18,2). The bevel runs from (16,2) to (18,4), where x - y is 14; pixel
  // (17,2) gives 15 and lies outside it. Its distance from the join at (16,4) is about 2.24, more
  // than the disc's radius of 2.
  for (Case c : {Case{JOIN_MITER, true}, Case{JOIN_BEVEL, false}, Case{JOIN_ROUND, false}}) {
    Bitmap bm(24, 24, BMF_8BPP);
    BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 9);
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = 4.0f;
    la.iJoin = c.join;
    la.iEndCap = ENDCAP_BUTT;
    // A right angle needs a miter ratio of only about 1.41, so a limit of 10 never turns the miter
    // into a bevel.
    la.eMiterLimit = 10.0f;
    PATHOBJ* ppo = eng::CreatePath();
    eng::PathMoveTo(ppo, Fix(4, 4));
    POINTFIX pts[2] = {Fix(16, 4), Fix(16, 16)};
    eng::PathLineTo(ppo, pts, 2);
    ASSERT_TRUE(EngStrokePath(bm.so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_COPYPEN));
    EXPECT_EQ(bm.at(16, 3), 9u) << "join " << c.join;
    EXPECT_EQ(bm.at(17, 2) == 9u, c.outerCorner) << "join " << c.join;
    // The inner edges meet at (14,6), so (13,7) lies just beyond both strips.
    EXPECT_EQ(bm.at(13, 7), 0u) << "join " << c.join;  // inside the corner stays clear
    eng::DeletePath(ppo);
    eng::DeleteBrush(pbo);
  }
}

TEST(EngStroke, WideStyledLinesAreDashedAlongTheirLength) {
  Bitmap bm(24, 8, BMF_8BPP);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 9);
  FLOAT_LONG style[2];
  // For geometric lines the style lengths and the style state are floats along the line, not
  // integer units.
  style[0].e = 4.0f;
  style[1].e = 2.0f;
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC | LA_STYLED;
  la.elWidth.e = 2.0f;
  la.iEndCap = ENDCAP_BUTT;
  la.cstyle = 2;
  la.pstyle = style;
  PATHOBJ* ppo = eng::CreatePath();
  eng::PathMoveTo(ppo, Fix(0, 4));
  POINTFIX end = Fix(20, 4);
  eng::PathLineTo(ppo, &end, 1);
  ASSERT_TRUE(EngStrokePath(bm.so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_COPYPEN));
  std::string row;
  for (LONG x = 0; x < 22; ++x) row += bm.at(x, 4) == 9 ? '#' : '.';
  EXPECT_EQ(row, "####..####..####..##..");
  EXPECT_EQ(bm.at(1, 3), 9u);
  EXPECT_EQ(bm.at(1, 5), 0u);  // two pixels wide: rows 3 and 4
  // A period is 6 long, and 20 is three periods plus 2, so the stroke ends 2 into a dash.
  EXPECT_FLOAT_EQ(la.elStyleState.e, 2.0f);
  eng::DeletePath(ppo);
  eng::DeleteBrush(pbo);
}

// A device that declines fills and paints what it is asked to.
struct PaintLog {
  int fills = 0, paints = 0, blts = 0;
  std::vector<RECTL> rects;
  BYTE complexity = 0;
} gPaint;

void recordClip(CLIPOBJ* pco) {
  gPaint.complexity = pco->iDComplexity;
  CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  // Has the layout the enumeration writes, a count followed by rectangles. The buffer size passed
  // below limits a batch to ten, and longer lists come in further batches.
  struct {
    ULONG c;
    RECTL r[10];
  } e;
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(pco, sizeof e, reinterpret_cast<ULONG*>(&e));
    for (ULONG i = 0; i < e.c; ++i) gPaint.rects.push_back(e.r[i]);
  } while (more);
}
// Returning FALSE tells the engine that the driver did not draw, which is what sends the fill down
// the fallback route.
BOOL DeclineFill(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  ++gPaint.fills;
  return FALSE;
}
BOOL RecordPaint(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ*, POINTL*, MIX) {
  ++gPaint.paints;
  recordClip(pco);
  return TRUE;
}
BOOL RecordBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                  BRUSHOBJ*, POINTL*, ROP4 rop4) {
  ++gPaint.blts;
  // R2_COPYPEN has to arrive as the pattern copy operation for both the foreground and the
  // background half of the rop4.
  EXPECT_EQ(rop4, 0xF0F0u);
  recordClip(pco);
  return TRUE;
}

TEST(EngFillFallback, DeclinedFillBecomesARegionForDrvPaintOrDrvBitBlt) {
  DRVFN fns[] = {{INDEX_DrvFillPath, AsPfn(DeclineFill)},
                 {INDEX_DrvPaint, AsPfn(RecordPaint)},
                 {INDEX_DrvBitBlt, AsPfn(RecordBitBlt)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 3, fns};
  HDEV hdev = eng::CreateDevice(ded);
  HSURF dev = EngCreateDeviceSurface(nullptr, SIZEL{50, 50}, BMF_24BPP);
  SURFOBJ* so = EngLockSurface(dev);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(so, 0);
  // A triangle, clipped to x < 6.
  PATHOBJ* ppo = eng::CreatePath();
  eng::PathMoveTo(ppo, Fix(0, 0));
  POINTFIX t[2] = {Fix(8, 0), Fix(0, 8)};
  eng::PathLineTo(ppo, t, 2);
  eng::PathClose(ppo);
  RECTL clipRect{0, 0, 6, 50};
  CLIPOBJ* clip = eng::CreateRegionClip(&clipRect, 1);
  std::vector<RECTL> want;
  // Row y of the triangle spans 8 - y pixels, cut to 6 by the clip: rows 0 to 2 are 6 wide, row 3
  // is 5 and row 7 is 1. Equal neighbouring rows are expected as separate rectangles.
  for (LONG y = 0; y < 8; ++y) want.push_back(RECTL{0, y, std::min<LONG>(8 - y, 6), y + 1});

  // The driver exports DrvPaint in both rounds; only the hook bits differ. Without HOOK_PAINT the
  // region must go to DrvBitBlt, so the hooks and not the function table decide.
  for (FLONG hooks : {HOOK_FILLPATH | HOOK_PAINT | HOOK_BITBLT, HOOK_FILLPATH | HOOK_BITBLT}) {
    gPaint = PaintLog{};
    ASSERT_TRUE(EngAssociateSurface(dev, hdev, hooks));
    ASSERT_TRUE(eng::FillPath(so, ppo, clip, pbo, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
    EXPECT_EQ(gPaint.fills, 1);
    EXPECT_EQ(gPaint.paints + gPaint.blts, 1);
    EXPECT_EQ(gPaint.paints, (hooks & HOOK_PAINT) ? 1 : 0);
    EXPECT_EQ(gPaint.complexity, DC_COMPLEX);
    ASSERT_EQ(gPaint.rects.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(gPaint.rects[i].left, want[i].left) << i;
      EXPECT_EQ(gPaint.rects[i].right, want[i].right) << i;
      EXPECT_EQ(gPaint.rects[i].top, want[i].top) << i;
    }
  }
  // The surface is unlocked and deleted before its device goes away, and the leak report comes
  // last, when nothing should be live.
  EngDeleteClip(clip);
  eng::DeletePath(ppo);
  eng::DeleteBrush(pbo);
  EngUnlockSurface(so);
  EngDeleteSurface(dev);
  eng::DeleteDevice(hdev);
  EXPECT_EQ(eng::MemLeakReport(), "");
}

int gStrokes = 0;
BOOL RecordStroke(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  ++gStrokes;
  return TRUE;
}

TEST(EngStrokeFallback, WideLinesArePaintedUnlessTheDriverDrawsThem) {
  DRVFN fns[] = {{INDEX_DrvStrokePath, AsPfn(RecordStroke)}, {INDEX_DrvPaint, AsPfn(RecordPaint)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 2, fns};
  HDEV hdev = eng::CreateDevice(ded);
  HSURF dev = EngCreateDeviceSurface(nullptr, SIZEL{50, 50}, BMF_24BPP);
  ASSERT_TRUE(EngAssociateSurface(dev, hdev, HOOK_STROKEPATH | HOOK_PAINT));
  SURFOBJ* so = EngLockSurface(dev);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(so, 0);
  PATHOBJ* ppo = eng::CreatePath();
  eng::PathMoveTo(ppo, Fix(10, 20));
  const POINTFIX to = Fix(40, 20);
  eng::PathLineTo(ppo, &to, 1);
  struct Case {
    FLONG caps;
    FLONG fl;
    FLOATL width;
    bool painted;
  };
  // Only the first case is painted: a geometric line wider than one pixel on a device without
  // GCAPS_GEOMETRICWIDE. A cosmetic line, a one-pixel geometric line and a wide line on a capable
  // device all go to DrvStrokePath.
  const Case cases[] = {{0, LA_GEOMETRIC, 5.0f, true},
                        {0, 0, 0.0f, false},
                        {0, LA_GEOMETRIC, 1.0f, false},
                        {GCAPS_GEOMETRICWIDE, LA_GEOMETRIC, 5.0f, false}};
  for (const Case& c : cases) {
    DEVINFO di{};
    di.flGraphicsCaps = c.caps;
    eng::SetDeviceInfo(hdev, di, GDIINFO{});
    gPaint = PaintLog{};
    gStrokes = 0;
    LINEATTRS la{};
    la.fl = c.fl;
    if (c.fl & LA_GEOMETRIC)
      la.elWidth.e = c.width;
    else
      la.elWidth.l = 1;
    la.iEndCap = ENDCAP_BUTT;
    ASSERT_TRUE(eng::StrokePath(so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_COPYPEN));
    EXPECT_EQ(gStrokes, c.painted ? 0 : 1) << c.caps << " " << c.width;
    EXPECT_EQ(gPaint.paints, c.painted ? 1 : 0) << c.caps << " " << c.width;
    if (c.painted) {
      // Rows 18..22 (five pixels about y = 20), from x = 10 to 40.
      ASSERT_FALSE(gPaint.rects.empty());
      // The start values are the opposite extremes of the surface, so the first rectangle replaces
      // both. As bottom is exclusive, rows 18 to 22 give 23 - 18 = 5.
      LONG top = 50, bottom = 0;
      for (const RECTL& r : gPaint.rects)
        top = std::min(top, r.top), bottom = std::max(bottom, r.bottom);
      EXPECT_EQ(bottom - top, 5);
    }
  }
  eng::DeletePath(ppo);
  eng::DeleteBrush(pbo);
  EngUnlockSurface(so);
  EngDeleteSurface(dev);
  eng::DeleteDevice(hdev);
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngPaint, FillsTheClipRegionWithTheMix) {
  Bitmap bm(10, 4, BMF_8BPP);
  EngEraseSurface(bm.so, nullptr, 0x0F);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(bm.so, 0x3C);
  const RECTL rects[] = {{1, 0, 3, 2}, {6, 1, 9, 4}};
  CLIPOBJ* clip = eng::CreateRegionClip(rects, 2);
  ASSERT_TRUE(EngPaint(bm.so, clip, pbo, nullptr, R2_XORPEN));
  // Both operands are visible in the result: 0x0F xor 0x3C is 0x33, which neither a plain copy nor
  // an untouched pixel would give.
  EXPECT_EQ(bm.at(1, 0), 0x0Fu ^ 0x3Cu);
  EXPECT_EQ(bm.at(8, 3), 0x0Fu ^ 0x3Cu);
  // Pixels (4,1) and (6,0) lie inside the bounding box of the two rectangles but in neither of
  // them, so painting the bounds instead of the region would fail here.
  EXPECT_EQ(bm.at(4, 1), 0x0Fu);
  EXPECT_EQ(bm.at(6, 0), 0x0Fu);
  EngDeleteClip(clip);
  eng::DeleteBrush(pbo);
}

}  // namespace
