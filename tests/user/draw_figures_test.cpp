// Figures and brushes on a memory DC: exact pixels of rectangles and lines,
// pen widths and styles, the binary raster modes, hatch and pattern
// brushes, ellipses and polygons.
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::kBlack;
using drawtest::kRed;
using drawtest::kWhite;
using drawtest::Rows;

TEST(DrawFigures, RectangleHasThePenOnItsOuterPixelsAndTheBrushInside) {
  Canvas c(7, 5, kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(c.dc(), red);
  ASSERT_TRUE(Rectangle(c.dc(), 1, 1, 6, 5));
  EXPECT_EQ(c.Picture(kBlack), Rows({".......",  //
                                     ".#####.",  //
                                     ".#...#.",  //
                                     ".#...#.",  //
                                     ".#####."}));
  EXPECT_EQ(c.Picture(kRed), Rows({".......",  //
                                   ".......",  //
                                   "..###..",  //
                                   "..###..",  //
                                   "......."}));
  // Without a pen the brush fills all but the right column and bottom row.
  c.Fill(kWhite);
  HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(c.dc(), 1, 1, 6, 5));
  EXPECT_EQ(c.Picture(kRed), Rows({".......",  //
                                   ".####..",  //
                                   ".####..",  //
                                   ".####..",  //
                                   "......."}));
  SelectObject(c.dc(), oldPen);
  SelectObject(c.dc(), oldBrush);
  DeleteObject(red);
}

TEST(DrawFigures, LinesLeaveOutTheirLastPixel) {
  Canvas c(6, 3);
  MoveToEx(c.dc(), 0, 1, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 5, 1));
  EXPECT_EQ(c.Picture(kBlack), Rows({"......",  //
                                     "#####.",  //
                                     "......"}));
  POINTL cur{};
  MoveToEx(c.dc(), 0, 0, &cur);
  EXPECT_EQ(cur.x, 5);
  EXPECT_EQ(cur.y, 1);
}

// Solid pens of width 1 to 3 draw a horizontal line that many pixels
// thick; a dashed pen leaves gaps; the null pen draws nothing.
TEST(DrawFigures, PenWidthsAndStyles) {
  for (int width = 1; width <= 3; ++width) {
    Canvas c(20, 9);
    HPEN pen = CreatePen(PS_SOLID, width, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    MoveToEx(c.dc(), 4, 4, nullptr);
    LineTo(c.dc(), 16, 4);
    int thick = 0;
    for (int y = 0; y < 9; ++y) thick += c.At(10, y) == kBlack;
    EXPECT_EQ(thick, width) << width;
    SelectObject(c.dc(), old);
    DeleteObject(pen);
  }
  Canvas c(40, 3);
  HPEN dash = CreatePen(PS_DASH, 1, kBlack);
  HGDIOBJ old = SelectObject(c.dc(), dash);
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 40, 1);
  int on = 0;
  for (int x = 0; x < 40; ++x) on += c.At(x, 1) == kBlack;
  EXPECT_GT(on, 10);
  EXPECT_LT(on, 39);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  c.Fill(kWhite);
  LineTo(c.dc(), 0, 1);
  EXPECT_EQ(c.CountNot(kWhite), 0);
  SelectObject(c.dc(), old);
  DeleteObject(dash);
  EXPECT_EQ(CreatePen(77, 1, kBlack), nullptr);
}

// R2_XORPEN with a white pen inverts: the same line twice leaves nothing;
// R2_NOT inverts whatever the pen colour.
TEST(DrawFigures, BinaryRasterModes) {
  Canvas c(8, 3, RGB(10, 200, 30));
  HPEN white = CreatePen(PS_SOLID, 1, kWhite);
  HGDIOBJ old = SelectObject(c.dc(), white);
  EXPECT_EQ(SetROP2(c.dc(), R2_XORPEN), int(R2_COPYPEN));
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 8, 1);
  EXPECT_EQ(c.At(3, 1), RGB(245, 55, 225));
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 8, 1);
  EXPECT_EQ(c.CountNot(RGB(10, 200, 30)), 0);
  SetROP2(c.dc(), R2_NOT);
  HGDIOBJ oldBrush = SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 8, 3, PATCOPY));  // PatBlt keeps its own ROP
  EXPECT_EQ(c.CountNot(kBlack), 0);
  SetROP2(c.dc(), R2_MASKPEN);
  c.Fill(RGB(0x0F, 0xF0, 0xFF));
  HBRUSH b = CreateSolidBrush(RGB(0xFF, 0x3C, 0x0F));
  SelectObject(c.dc(), b);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(c.dc(), 0, 0, 9, 4));
  EXPECT_EQ(c.At(4, 1), RGB(0x0F, 0x30, 0x0F));
  EXPECT_EQ(SetROP2(c.dc(), 0), 0);
  SelectObject(c.dc(), oldBrush);
  SelectObject(c.dc(), old);
  DeleteObject(white);
  DeleteObject(b);
}

TEST(DrawFigures, HatchAndPatternBrushes) {
  Canvas c(8, 8);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  HGDIOBJ old = SelectObject(c.dc(), hatch);
  SetBkColor(c.dc(), kRed);
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 8, 8, PATCOPY));
  int blackRows = 0;
  for (int y = 0; y < 8; ++y) {
    bool all = true;
    for (int x = 0; x < 8; ++x) all = all && c.At(x, y) == kBlack;
    blackRows += all;
  }
  EXPECT_EQ(blackRows, 1);
  EXPECT_EQ(c.CountNot(kBlack) + 8, 64);
  EXPECT_EQ(c.CountNot(kRed), 8);
  // A monochrome pattern: 0 bits in the text colour, 1 bits in the background.
  // Rows of 16 bits: the left 8 pixels' byte first.
  const BYTE rows[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pat = CreatePatternBrush(bm);
  DeleteObject(bm);  // the brush keeps its own copy
  SelectObject(c.dc(), pat);
  SetTextColor(c.dc(), kBlack);
  SetBkColor(c.dc(), kWhite);
  c.Fill(kRed);
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 8, 2, PATCOPY));
  EXPECT_EQ(c.CountNot(kRed), 16);
  EXPECT_EQ(c.Picture(kBlack), Rows({"####....",  //
                                     "####....",  //
                                     "........",  //
                                     "........",  //
                                     "........",  //
                                     "........",  //
                                     "........",  //
                                     "........"}));
  SelectObject(c.dc(), old);
  DeleteObject(hatch);
  DeleteObject(pat);
}

TEST(DrawFigures, CheckerPatternAlternatesPixels) {
  Canvas c(4, 2, kRed);
  const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pat = CreatePatternBrush(bm);
  DeleteObject(bm);
  HGDIOBJ old = SelectObject(c.dc(), pat);
  SetTextColor(c.dc(), kBlack);
  SetBkColor(c.dc(), kWhite);
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 4, 2, PATCOPY));
  EXPECT_EQ(c.Picture(kWhite), Rows({"#.#.",  //
                                     ".#.#"}));
  SelectObject(c.dc(), old);
  DeleteObject(pat);
}

TEST(DrawFigures, EllipseStaysInItsBoxAndIsSymmetric) {
  Canvas c(21, 15);
  HGDIOBJ old = SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(Ellipse(c.dc(), 2, 2, 19, 13));
  RECTL box{};
  c.CountNot(kWhite, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 19);
  EXPECT_EQ(box.bottom, 13);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(c.At(x, y), c.At(20 - x, y)) << x << "," << y;
  EXPECT_EQ(c.At(10, 7), kBlack);
  EXPECT_EQ(c.At(2, 2), kWhite);
  SelectObject(c.dc(), old);
}

TEST(DrawFigures, PolygonFillModeAndOutline) {
  // A pentagram: its middle is covered twice.
  const POINTL star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(21, 21);
    HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(c.dc(), mode);
    ASSERT_TRUE(Polygon(c.dc(), star, 5));
    EXPECT_EQ(c.At(10, 10) == kBlack, mode == WINDING);
    EXPECT_EQ(c.At(10, 4), kBlack);  // a point of the star
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
  }
  Canvas c(4, 4);
  EXPECT_FALSE(Polygon(c.dc(), star, 1));
  EXPECT_FALSE(Polyline(c.dc(), nullptr, 3));
}

TEST(DrawFigures, SaveAndRestoreBringBackTheSelection) {
  Canvas c(4, 4);
  HBRUSH red = CreateSolidBrush(kRed);
  int level = SaveDC(c.dc());
  EXPECT_EQ(level, 1);
  HGDIOBJ old = SelectObject(c.dc(), red);
  SetROP2(c.dc(), R2_NOT);
  IntersectClipRect(c.dc(), 0, 0, 1, 1);
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), old);
  EXPECT_EQ(GetROP2(c.dc()), int(R2_COPYPEN));
  RECTL box{};
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_FALSE(RestoreDC(c.dc(), 1));
  DeleteObject(red);
}

// Every kind of brush reports its own LOGBRUSH style; the null and hollow
// stock brushes are one.
TEST(DrawFigures, BrushesReportTheirLogicalStyle) {
  const BYTE rows[16] = {};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  struct Case {
    const char* name;
    HBRUSH brush;
    UINT style;
    COLORREF color;
    ULONG_PTR hatch;
    bool made;
  } cases[] = {
      {"solid", CreateSolidBrush(kRed), BS_SOLID, kRed, 0, true},
      {"hatched", CreateHatchBrush(HS_DIAGCROSS, kBlack), BS_HATCHED, kBlack, HS_DIAGCROSS, true},
      {"pattern", CreatePatternBrush(bm), BS_PATTERN, 0, 0, true},
      {"null", HBRUSH(GetStockObject(NULL_BRUSH)), BS_NULL, 0, 0, false},
      {"hollow", HBRUSH(GetStockObject(HOLLOW_BRUSH)), BS_HOLLOW, 0, 0, false},
      {"white", HBRUSH(GetStockObject(WHITE_BRUSH)), BS_SOLID, kWhite, 0, false},
  };
  for (const Case& c : cases) {
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(c.brush, sizeof lb, &lb), int(sizeof lb)) << c.name;
    EXPECT_EQ(lb.lbStyle, c.style) << c.name;
    if (c.style == BS_SOLID || c.style == BS_HATCHED) {
      EXPECT_EQ(lb.lbColor, c.color) << c.name;
    }
    if (c.style == BS_HATCHED) {
      EXPECT_EQ(lb.lbHatch, c.hatch) << c.name;
    }
    if (c.made) DeleteObject(c.brush);
  }
  EXPECT_EQ(BS_HOLLOW, BS_NULL);
  DeleteObject(bm);
}

}  // namespace
