// The rectangle helpers: fills, frames, inversion, the dotted focus
// rectangle and the 3D edges, pixel by pixel.
#include "platform/user/draw/draw.h"
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::kBlack;
using drawtest::kRed;
using drawtest::kWhite;
using drawtest::Rows;

TEST(DrawRect, FillFrameAndInvert) {
  Canvas c(5, 4);
  RECT r{1, 0, 5, 4};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(FrameRect(c.dc(), &r, black));
  EXPECT_EQ(c.Picture(kBlack), Rows({".####", ".#..#", ".#..#", ".####"}));
  RECT inner{2, 1, 4, 3};
  ASSERT_TRUE(InvertRect(c.dc(), &inner));
  EXPECT_EQ(c.Picture(kBlack), Rows({".####", ".####", ".####", ".####"}));
  RECT left{0, 0, 1, 2};
  ASSERT_TRUE(FillRect(c.dc(), &left, black));
  EXPECT_EQ(c.At(0, 1), kBlack);
  EXPECT_EQ(c.At(0, 2), kWhite);
  EXPECT_FALSE(FillRect(c.dc(), nullptr, black));
}

// Every other pixel of the outline, from the corner, is inverted; a second
// call restores the picture.
TEST(DrawRect, FocusRectangleIsDottedAndUndoesItself) {
  Canvas c(4, 3);
  RECT r{0, 0, 4, 3};
  ASSERT_TRUE(DrawFocusRect(c.dc(), &r));
  EXPECT_EQ(c.Picture(kBlack), Rows({"#.#.", "...#", "#.#."}));
  ASSERT_TRUE(DrawFocusRect(c.dc(), &r));
  EXPECT_EQ(c.CountNot(kWhite), 0);
  // The DC's colours and brush are left as they were.
  EXPECT_EQ(GetTextColor(c.dc()), kBlack);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}

// A raised edge: the outer ring light at the top and left, dark at the
// bottom and right; the inner ring highlight and shadow; the bottom and
// right lines run the whole length.
TEST(DrawRect, RaisedAndSunkenEdges) {
  const COLORREF L = GetSysColor(COLOR_3DLIGHT), D = GetSysColor(COLOR_3DDKSHADOW);
  const COLORREF H = GetSysColor(COLOR_BTNHIGHLIGHT), S = GetSysColor(COLOR_BTNSHADOW);
  struct Case {
    UINT edge;
    COLORREF grid[4][4];
  };
  const Case cases[] = {
      {EDGE_RAISED, {{L, L, L, D}, {L, H, S, D}, {L, S, S, D}, {D, D, D, D}}},
      {EDGE_SUNKEN, {{S, S, S, H}, {S, D, L, H}, {S, L, L, H}, {H, H, H, H}}},
  };
  for (const Case& k : cases) {
    Canvas c(4, 4, kRed);
    RECT r{0, 0, 4, 4};
    ASSERT_TRUE(DrawEdge(c.dc(), &r, k.edge, BF_RECT | BF_ADJUST));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(c.At(x, y), k.grid[y][x]) << k.edge << " " << x << "," << y;
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 2);
  }
  // Only the sides asked for, and the middle filled.
  Canvas c(5, 4, kRed);
  RECT r{0, 0, 5, 4};
  ASSERT_TRUE(DrawEdge(c.dc(), &r, BDR_SUNKENOUTER, BF_TOP | BF_MIDDLE));
  EXPECT_EQ(c.At(2, 0), S);
  EXPECT_EQ(c.At(0, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(c.At(4, 3), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
