// Regions: polygon regions by both fill rules against pixels worked out by
// hand, the combinations, hit tests, region fills and frames, and clip
// regions limiting what a DC draws.
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::kBlack;
using drawtest::Rows;

// Fills the region black on a white canvas of its size and pictures it.
std::string fillPicture(HRGN rgn, int w, int h) {
  Canvas c(w, h);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(FillRgn(c.dc(), rgn, black));
  return c.Picture(kBlack);
}

// A figure that crosses itself: a box (1,1)-(7,7) walked once around and a
// second time around its middle part (3,3)-(5,5), both clockwise. The
// middle is covered twice: inside by the winding rule, outside by the
// alternate rule. Pixels count whose centres lie inside.
TEST(DrawRegion, WindingAndAlternateDifferWhereTheFigureOverlapsItself) {
  const POINTL pts[] = {{1, 1}, {7, 1}, {7, 7}, {1, 7}, {1, 1},
                        {3, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 3}};
  HRGN winding = CreatePolygonRgn(pts, 10, WINDING);
  HRGN alternate = CreatePolygonRgn(pts, 10, ALTERNATE);
  ASSERT_TRUE(winding && alternate);
  EXPECT_EQ(fillPicture(winding, 8, 8), Rows({"........",  //
                                              ".######.",  //
                                              ".######.",  //
                                              ".######.",  //
                                              ".######.",  //
                                              ".######.",  //
                                              ".######.",  //
                                              "........"}));
  EXPECT_EQ(fillPicture(alternate, 8, 8), Rows({"........",  //
                                                ".######.",  //
                                                ".######.",  //
                                                ".##..##.",  //
                                                ".##..##.",  //
                                                ".######.",  //
                                                ".######.",  //
                                                "........"}));
  EXPECT_TRUE(PtInRegion(winding, 4, 4));
  EXPECT_FALSE(PtInRegion(alternate, 4, 4));
  EXPECT_TRUE(PtInRegion(alternate, 2, 4));
  DeleteObject(winding);
  DeleteObject(alternate);
}

// A right triangle: pixel (x, y) is inside when its centre is below the
// hypotenuse from (0, 0) to (6, 6), that is when x < y.
TEST(DrawRegion, TriangleCoversThePixelCentresInsideIt) {
  const POINTL pts[] = {{0, 0}, {6, 6}, {0, 6}};
  HRGN r = CreatePolygonRgn(pts, 3, ALTERNATE);
  EXPECT_EQ(fillPicture(r, 6, 6), Rows({"......",  //
                                        "#.....",  //
                                        "##....",  //
                                        "###...",  //
                                        "####..",  //
                                        "#####."}));
  DeleteObject(r);
}

TEST(DrawRegion, CombineModesGiveTheExpectedShapes) {
  struct Case {
    int mode;
    int kind;
    RECTL box;
    POINTL in, out;
  };
  // a = (0,0)-(4,4), b = (2,2)-(6,6).
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {3, 3}, {1, 1}},
      {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {5, 5}, {5, 1}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {1, 1}, {3, 3}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {1, 3}, {3, 3}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {3, 3}, {5, 5}},
  };
  for (const Case& c : cases) {
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6),
         d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    RECTL box{};
    EXPECT_EQ(GetRgnBox(d, &box), c.kind);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
  HRGN a = CreateRectRgn(0, 0, 4, 4), e = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(e, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(e, a, nullptr, RGN_AND), RGN_ERROR);
  EXPECT_EQ(OffsetRgn(a, 10, 1), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 13, 4));
  EXPECT_FALSE(PtInRegion(a, 14, 4));
  DeleteObject(a);
  DeleteObject(e);
}

TEST(DrawRegion, BadArgumentsAreRefused) {
  const POINTL pts[] = {{0, 0}, {1, 1}};
  EXPECT_EQ(CreatePolygonRgn(pts, 2, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(pts, -5, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, WINDING), nullptr);
  const POINTL tri[] = {{0, 0}, {4, 0}, {0, 4}};
  EXPECT_EQ(CreatePolygonRgn(tri, 3, 7), nullptr);
}

TEST(DrawRegion, FrameAndPaintAndInvert) {
  Canvas c(6, 5);
  HRGN r = CreateRectRgn(1, 1, 6, 5);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(FrameRgn(c.dc(), r, black, 1, 1));
  EXPECT_EQ(c.Picture(kBlack), Rows({"......",  //
                                     ".#####",  //
                                     ".#...#",  //
                                     ".#...#",  //
                                     ".#####"}));
  ASSERT_TRUE(InvertRgn(c.dc(), r));
  EXPECT_EQ(c.Picture(kBlack), Rows({"......",  //
                                     "......",  //
                                     "..###.",  //
                                     "..###.",  //
                                     "......"}));
  HBRUSH old = static_cast<HBRUSH>(SelectObject(c.dc(), black));
  c.Fill(drawtest::kWhite);
  ASSERT_TRUE(PaintRgn(c.dc(), r));
  EXPECT_EQ(c.CountNot(drawtest::kWhite), 5 * 4);
  SelectObject(c.dc(), old);
  DeleteObject(r);
}

// The region selector's shading: a checker brush under R2_MASKPEN keeps
// every other pixel and turns the rest to the brush's black.
TEST(DrawRegion, RegionFillsFollowTheBinaryRasterMode) {
  Canvas c(4, 2, drawtest::kRed);
  const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH checker = CreatePatternBrush(bm);
  DeleteObject(bm);
  SetTextColor(c.dc(), kBlack);
  SetBkColor(c.dc(), drawtest::kWhite);
  SetROP2(c.dc(), R2_MASKPEN);
  HRGN r = CreateRectRgn(0, 0, 4, 2);
  ASSERT_TRUE(FillRgn(c.dc(), r, checker));
  EXPECT_EQ(c.Picture(drawtest::kRed), Rows({"#.#.",  //
                                             ".#.#"}));
  EXPECT_EQ(c.Picture(kBlack), Rows({".#.#",  //
                                     "#.#."}));
  DeleteObject(r);
  DeleteObject(checker);
}

// A clip region with a hole: a fill of the whole DC paints only around it.
TEST(DrawRegion, ClipRegionLimitsDrawing) {
  Canvas c(6, 4);
  HRGN outer = CreateRectRgn(0, 0, 6, 4), hole = CreateRectRgn(2, 1, 4, 3);
  CombineRgn(outer, outer, hole, RGN_DIFF);
  EXPECT_EQ(SelectClipRgn(c.dc(), outer), COMPLEXREGION);
  HGDIOBJ old = SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 6, 4, PATCOPY));
  EXPECT_EQ(c.Picture(kBlack), Rows({"######",  //
                                     "##..##",  //
                                     "##..##",  //
                                     "######"}));
  RECTL box{};
  EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 6);
  // Narrowing the clip further, then removing it.
  c.Fill(drawtest::kWhite);
  EXPECT_EQ(IntersectClipRect(c.dc(), 0, 0, 3, 4), COMPLEXREGION);
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 6, 4, PATCOPY));
  EXPECT_EQ(c.Picture(kBlack), Rows({"###...",  //
                                     "##....",  //
                                     "##....",  //
                                     "###..."}));
  EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(c.dc(), 1, 1, 5, 3), COMPLEXREGION);
  c.Fill(drawtest::kWhite);
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 6, 4, PATCOPY));
  EXPECT_EQ(c.CountNot(drawtest::kWhite), 24 - 8);
  SelectObject(c.dc(), old);
  DeleteObject(outer);
  DeleteObject(hole);
}

}  // namespace
