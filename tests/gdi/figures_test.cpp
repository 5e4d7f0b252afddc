// Figures drawn on a printer DC (the banded logging driver's page) and on a
// memory DC (a 32-bit DIB section) of the same size: the two kinds of DC
// follow the same rules of what the pen outlines and the brush fills, so
// each figure must come out pixel for pixel the same on both.
#include <functional>
#include <string>
#include <vector>

#include "tests/gdi/gdi_fixture.h"
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kRed;
using drawtest::kWhite;

constexpr int kPageW = 200, kPageH = 100;
constexpr COLORREF kGreen = RGB(0, 255, 0);

// What a scene selects and draws; the objects it makes are deleted after.
struct Tools {
  HDC dc;
  std::vector<HGDIOBJ> made;
  void Use(HGDIOBJ o, bool own = true) {
    SelectObject(dc, o);
    if (own) made.push_back(o);
  }
  void Pen(int style, int width, COLORREF c) { Use(CreatePen(style, width, c)); }
  void Brush(COLORREF c) { Use(CreateSolidBrush(c)); }
  void NullPen() { Use(GetStockObject(NULL_PEN), false); }
  void NullBrush() { Use(GetStockObject(NULL_BRUSH), false); }
};

struct Scene {
  const char* name;
  std::function<void(Tools&)> draw;
};

// A picture of a page of pixels: a letter per colour the scenes use
// (K black, R red, B blue, G green, '.' white, '?' any other), a line per
// row, only the rows and columns of the box.
template <typename Pixel>
std::string Picture(Pixel at, const RECTL& box) {
  std::string s;
  for (LONG y = box.top; y < box.bottom; ++y) {
    for (LONG x = box.left; x < box.right; ++x) {
      const COLORREF c = at(int(x), int(y));
      s += c == kBlack   ? 'K'
           : c == kRed   ? 'R'
           : c == kBlue  ? 'B'
           : c == kGreen ? 'G'
           : c == kWhite ? '.'
                         : '?';
    }
    s += '\n';
  }
  return s;
}

class FigureTest : public GdiTest {
 protected:
  // Memory DCs start with the process's stock 1 x 1 bitmap, made once and
  // kept: make it before the fixture counts the engine's blocks.
  void SetUp() override {
    DeleteDC(CreateCompatibleDC(nullptr));
    GdiTest::SetUp();
  }
  int banded() const override { return 1; }

  // The scene on a printer page, as a picture of the whole page.
  std::string OnPrinter(const Scene& scene) {
    fake.reset(1, 1);
    hdc = Create();
    EXPECT_NE(hdc, nullptr);
    if (!hdc) return {};
    DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(hdc, &di), 0);
    EXPECT_GT(StartPage(hdc), 0);
    Tools t{hdc, {}};
    scene.draw(t);
    EXPECT_GT(EndPage(hdc), 0);
    const BYTE* page = fake.page();
    std::string s = Picture(
        [page](int x, int y) {
          const BYTE* p = page + (size_t(y) * kPageW + size_t(x)) * 3;
          return RGB(p[0], p[1], p[2]);
        },
        RECTL{0, 0, kPageW, kPageH});
    EXPECT_GT(EndDoc(hdc), 0);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : t.made) DeleteObject(o);
    DeleteDC(hdc);
    hdc = nullptr;
    return s;
  }

  // The scene on a white memory DC of the page's size.
  static std::string OnMemory(const Scene& scene) {
    drawtest::Canvas canvas(kPageW, kPageH);
    HGDIOBJ pen = SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    Tools t{canvas.dc(), {}};
    scene.draw(t);
    std::string s =
        Picture([&](int x, int y) { return canvas.At(x, y); }, RECTL{0, 0, kPageW, kPageH});
    SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), brush);
    for (HGDIOBJ o : t.made) DeleteObject(o);
    return s;
  }

  // The picture's rows and columns within the box.
  static std::string Cut(const std::string& page, const RECTL& box) {
    std::string s;
    for (LONG y = box.top; y < box.bottom; ++y)
      s += page.substr(size_t(y) * (kPageW + 1) + size_t(box.left), size_t(box.right - box.left)) +
           '\n';
    return s;
  }

  // The first row where the two pictures differ, for the failure message.
  static std::string FirstDifference(const std::string& a, const std::string& b) {
    for (int y = 0; y < kPageH; ++y) {
      const std::string ra = a.substr(size_t(y) * (kPageW + 1), kPageW);
      const std::string rb = b.substr(size_t(y) * (kPageW + 1), kPageW);
      if (ra != rb) return "row " + std::to_string(y) + "\nprinter " + ra + "\nmemory  " + rb;
    }
    return "";
  }
};

// Every figure, every pen and brush that the rules treat alike on both
// DCs: the outline with the pen, the interior with the brush, nothing for
// the null pen or brush, the pen's width, dashed styles, hatches, figures
// given right to left or across the bands of the printer page.
TEST_F(FigureTest, EveryFigureIsTheSameOnPrinterAndMemoryDcs) {
  const Scene scenes[] = {
      {"rectangle, pen and brush",
       [](Tools& t) {
         t.Brush(kRed);
         ASSERT_TRUE(Rectangle(t.dc, 10, 10, 30, 25));
       }},
      {"rectangle one pixel wide and one high",
       [](Tools& t) {
         t.Brush(kRed);
         ASSERT_TRUE(Rectangle(t.dc, 10, 10, 11, 30));
         ASSERT_TRUE(Rectangle(t.dc, 20, 10, 40, 11));
         ASSERT_TRUE(Rectangle(t.dc, 50, 10, 52, 30));
       }},
      {"rectangle given right to left, bottom to top",
       [](Tools& t) {
         t.Brush(kBlue);
         ASSERT_TRUE(Rectangle(t.dc, 60, 50, 40, 20));
       }},
      {"rectangle, null pen",
       [](Tools& t) {
         t.NullPen();
         t.Brush(kRed);
         ASSERT_TRUE(Rectangle(t.dc, 10, 10, 30, 25));
         ASSERT_TRUE(Rectangle(t.dc, 40, 10, 41, 25));
       }},
      {"rectangle, null brush",
       [](Tools& t) {
         t.Pen(PS_SOLID, 1, kBlue);
         t.NullBrush();
         ASSERT_TRUE(Rectangle(t.dc, 10, 10, 30, 25));
       }},
      {"rectangle, wide pen across a band's edge",
       [](Tools& t) {
         t.Pen(PS_SOLID, 5, kBlue);
         t.Brush(kRed);
         ASSERT_TRUE(Rectangle(t.dc, 20, 30, 60, 70));
       }},
      {"rectangle, dashed pen",
       [](Tools& t) {
         t.Pen(PS_DASH, 1, kBlue);
         t.Brush(kRed);
         ASSERT_TRUE(Rectangle(t.dc, 10, 10, 50, 30));
       }},
      {"rectangle, hatched brush",
       [](Tools& t) {
         t.Use(CreateHatchBrush(int(HS_DIAGCROSS), kGreen));
         ASSERT_TRUE(Rectangle(t.dc, 5, 30, 45, 60));
       }},
      {"ellipse, pen and brush",
       [](Tools& t) {
         t.Brush(kRed);
         ASSERT_TRUE(Ellipse(t.dc, 10, 10, 41, 30));
       }},
      {"ellipse, wide pen, null brush",
       [](Tools& t) {
         t.Pen(PS_SOLID, 3, kBlue);
         t.NullBrush();
         ASSERT_TRUE(Ellipse(t.dc, 100, 20, 150, 70));
       }},
      {"ellipse, null pen",
       [](Tools& t) {
         t.NullPen();
         t.Brush(kGreen);
         ASSERT_TRUE(Ellipse(t.dc, 120, 80, 100, 50));
       }},
      {"polygon, pen and brush",
       [](Tools& t) {
         t.Brush(kRed);
         POINTL tri[] = {{50, 10}, {70, 40}, {30, 40}};
         ASSERT_TRUE(Polygon(t.dc, tri, 3));
       }},
      {"polygon, null pen",
       [](Tools& t) {
         t.NullPen();
         t.Brush(kBlue);
         POINTL quad[] = {{100, 10}, {150, 20}, {140, 60}, {110, 50}};
         ASSERT_TRUE(Polygon(t.dc, quad, 4));
       }},
      {"polygon, null brush, two points",
       [](Tools& t) {
         t.Pen(PS_SOLID, 1, kRed);
         t.NullBrush();
         POINTL tri[] = {{10, 60}, {60, 90}, {10, 90}};
         ASSERT_TRUE(Polygon(t.dc, tri, 3));
         POINTL two[] = {{80, 60}, {120, 60}};
         ASSERT_TRUE(Polygon(t.dc, two, 2));
       }},
      {"lines and polylines",
       [](Tools& t) {
         t.Pen(PS_SOLID, 1, kRed);
         ASSERT_TRUE(MoveToEx(t.dc, 0, 90, nullptr));
         ASSERT_TRUE(LineTo(t.dc, 199, 5));
         t.Pen(PS_DOT, 1, kBlue);
         POINTL zig[] = {{100, 90}, {120, 60}, {140, 90}, {160, 60}};
         ASSERT_TRUE(Polyline(t.dc, zig, 4));
         t.NullPen();
         ASSERT_TRUE(LineTo(t.dc, 0, 0));
       }},
      {"figures off the page",
       [](Tools& t) {
         t.Brush(kRed);
         ASSERT_TRUE(Rectangle(t.dc, 190, 90, 230, 130));
         ASSERT_TRUE(Ellipse(t.dc, -20, -20, 20, 20));
       }},
  };
  for (const Scene& scene : scenes) {
    const std::string printer = OnPrinter(scene);
    const std::string memory = OnMemory(scene);
    ASSERT_FALSE(HasFatalFailure()) << scene.name;
    EXPECT_NE(memory.find_first_not_of(".\n"), std::string::npos) << scene.name << ": drew nothing";
    EXPECT_TRUE(printer == memory) << scene.name << "\n" << FirstDifference(printer, memory);
  }
}

// The rules themselves, worked out by hand: the pen on the outer pixels and
// the brush inside, a rectangle too thin for an interior all pen, and
// without a pen the brush short of the right column and the bottom row.
TEST_F(FigureTest, RectanglesPutThePenOnTheEdgeAndTheBrushWithin) {
  struct Case {
    const char* name;
    bool pen;
    RECTL r;
    std::string want;  // the pixels of (0,0)-(6,5)
  } cases[] = {
      {"pen and brush",
       true,
       {0, 0, 5, 4},
       drawtest::Rows({"KKKKK.", "KRRRK.", "KRRRK.", "KKKKK.", "......"})},
      {"one pixel wide",
       true,
       {1, 0, 2, 4},
       drawtest::Rows({".K....", ".K....", ".K....", ".K....", "......"})},
      {"two pixels high",
       true,
       {0, 1, 4, 3},
       drawtest::Rows({"......", "KKKK..", "KKKK..", "......", "......"})},
      {"null pen",
       false,
       {0, 0, 5, 4},
       drawtest::Rows({"RRRR..", "RRRR..", "RRRR..", "......", "......"})},
      {"null pen, one pixel wide",
       false,
       {1, 0, 2, 4},
       drawtest::Rows({"......", "......", "......", "......", "......"})},
  };
  for (const Case& c : cases) {
    const Scene scene{c.name, [&](Tools& t) {
                        if (!c.pen) t.NullPen();
                        t.Brush(kRed);
                        ASSERT_TRUE(Rectangle(t.dc, c.r.left, c.r.top, c.r.right, c.r.bottom));
                      }};
    const RECTL box{0, 0, 6, 5};
    EXPECT_EQ(Cut(OnPrinter(scene), box), c.want) << "printer, " << c.name;
    EXPECT_EQ(Cut(OnMemory(scene), box), c.want) << "memory, " << c.name;
  }
}

}  // namespace
