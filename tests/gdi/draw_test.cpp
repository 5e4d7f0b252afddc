#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/journal.h"
#include "tests/gdi/dib_fixture.h"
#include "tests/gdi/gdi_fixture.h"

namespace {

// The driver's palette is PAL_RGB: a colour's index is 0x00BBGGRR itself.
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST_F(GdiTest, FilledRectanglesBecomeBrushBlitsWithTheDcClip) {
  OpenPage();
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(hdc, red);
  ASSERT_TRUE(PatBlt(hdc, 30, 20, -10, 10, PATCOPY));  // a negative width counts leftwards
  ASSERT_EQ(IntersectClipRect(hdc, 10, 10, 50, 50), SIMPLEREGION);
  ASSERT_TRUE(PatBlt(hdc, 0, 0, 40, 40, PATINVERT));
  HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, RGB(0, 0, 255));
  SelectObject(hdc, hatch);
  SelectClipRgn(hdc, nullptr);
  ASSERT_TRUE(PatBlt(hdc, 150, 50, 100, 100, PATCOPY));  // runs off the page
  EXPECT_EQ(Log(),
            "BitBlt F0F0 (20,20,30,30) clip=trivial(0,0,200,100) brush=0000FF org=(0,0)\n"
            "BitBlt 5A5A (0,0,40,40) clip=rect(10,10,50,50) brush=0000FF org=(0,0)\n"
            "BitBlt F0F0 (150,50,250,150) clip=rect(0,0,200,100) brush=hatch2 org=(0,0)\n");
  DeleteObject(red);  // selected objects are copied: deleting one is harmless
  DeleteObject(hatch);
}

TEST_F(GdiTest, DrawingOffThePageOrFullyClippedCallsNothing) {
  OpenPage();
  EXPECT_TRUE(PatBlt(hdc, 300, 300, 10, 10, PATCOPY));
  EXPECT_TRUE(PatBlt(hdc, 5, 5, 0, 10, PATCOPY));
  IntersectClipRect(hdc, 0, 0, 10, 10);
  EXPECT_EQ(IntersectClipRect(hdc, 50, 50, 60, 60), NULLREGION);
  EXPECT_TRUE(Rectangle(hdc, 0, 0, 5, 5));
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  SelectClipRgn(hdc, nullptr);
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 5, 5, PATCOPY));   // a pattern operation without a brush
  EXPECT_FALSE(PatBlt(hdc, 0, 0, 5, 5, SRCCOPY));  // no source to copy from
  EXPECT_EQ(Log(), "");
}

TEST_F(GdiTest, RectanglesPolygonsAndLinesUseBrushAndPen) {
  OpenPage();
  SelectObject(hdc, CreateSolidBrush(RGB(0, 255, 0)));
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  ASSERT_TRUE(Rectangle(hdc, 10, 10, 20, 30));
  POINTL tri[] = {{50, 10}, {70, 40}, {30, 40}};
  ASSERT_TRUE(Polygon(hdc, tri, 3));
  HPEN dash = CreatePen(PS_DASH, 7, RGB(0, 0, 255));  // styled pens are one pixel wide
  HPEN wide = CreatePen(PS_SOLID, 5, kRed);
  SelectObject(hdc, dash);
  ASSERT_TRUE(MoveToEx(hdc, 0, 90, nullptr));
  ASSERT_TRUE(LineTo(hdc, 100, 90));
  SelectObject(hdc, wide);
  POINTL zig[] = {{100, 90}, {120, 60}, {140, 90}};
  ASSERT_TRUE(Polyline(hdc, zig, 3));
  EXPECT_EQ(Lines("BitBlt"),
            "BitBlt F0F0 (11,11,19,29) clip=trivial(0,0,200,100) brush=00FF00 org=(0,0)\n");
  EXPECT_EQ(Lines("StrokePath"),
            "StrokePath (10,10)(19,10)(19,29)(10,29)close clip=trivial(0,0,200,100) brush=000000 "
            "cosmetic\n"
            "StrokePath (50,10)(70,40)(30,40)close clip=trivial(0,0,200,100) brush=000000 "
            "cosmetic\n"
            "StrokePath (0,90)(100,90) clip=trivial(0,0,200,100) brush=FF0000 cosmetic style=6,2\n"
            "StrokePath (100,90)(120,60)(140,90) clip=trivial(0,0,200,100) brush=0000FF width=5\n");
  // The driver declines the fill; the engine paints the polygon's region.
  EXPECT_EQ(Lines("FillPath"),
            "FillPath (50,10)(70,40)(30,40)close clip=trivial(0,0,200,100) brush=00FF00 "
            "declined\n");
  std::string paint = Lines("Paint");
  EXPECT_EQ(paint.rfind("Paint clip=complex(", 0), 0u) << paint;
  EXPECT_NE(paint.find("brush=00FF00"), std::string::npos) << paint;
  DeleteObject(dash);
  DeleteObject(wide);
}

TEST_F(GdiTest, TextGoesOutInTheChosenFontAndColours) {
  OpenPage();
  LOGFONTW lf{};
  lf.lfHeight = -20;
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(hdc, font);
  SetTextColor(hdc, kRed);
  SetBkColor(hdc, RGB(0, 255, 255));
  ASSERT_TRUE(TextOutW(hdc, 10, 10, u"Hi", 2));
  SetBkMode(hdc, TRANSPARENT);
  SetTextAlign(hdc, TA_BASELINE);
  ASSERT_TRUE(TextOutW(hdc, 10, 60, u"Hi!", 3));
  std::string log = Log();
  std::string first = log.substr(0, log.find('\n'));
  // Two glyphs in red on an opaque cyan box whose top is the text's top.
  EXPECT_EQ(first.rfind("TextOut 2 Hi bk=(10,10,", 0), 0u) << first;
  EXPECT_NE(first.find("fore=0000FF opaque=FFFF00"), std::string::npos) << first;
  std::string second = Lines("TextOut 3");
  EXPECT_EQ(second.find("opaque"), std::string::npos) << second;
  EXPECT_NE(second.find("first=(10,60)"), std::string::npos) << second;  // on the baseline
  EXPECT_FALSE(TextOutW(hdc, 0, 0, nullptr, 3));
  EXPECT_TRUE(TextOutW(hdc, 0, 0, u"", 0));
  DeleteObject(font);
}

TEST_F(GdiTest, DibsOfEveryDepthArriveWithTheirColours) {
  OpenPage();
  // Indexed DIBs: the translation maps index 0 and 1 through the table.
  const RGBQUAD blue{255, 0, 0, 0}, red{0, 0, 255, 0};
  struct Case {
    int bpp;
    const char* fmt;
    const char* xlate;
  } cases[] = {
      {1, "1bpp", "FF0000,0000FF"},  {4, "2bpp", "FF0000,0000FF"},  {8, "3bpp", "FF0000,0000FF"},
      {24, "5bpp", "000000,FF0000"}, {32, "6bpp", "000000,FF0000"},
  };
  for (const Case& c : cases) {
    fake.reset(0, 1);
    DibFixture dib(c.bpp, 8, 4,
                   c.bpp <= 8 ? std::vector<RGBQUAD>{blue, red} : std::vector<RGBQUAD>{});
    ASSERT_EQ(StretchDIBits(hdc, 10, 10, 16, 8, 0, 0, 8, 4, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              4)
        << c.bpp;
    EXPECT_EQ(Log(),
              std::string("StretchBlt ") + c.fmt +
                  " (10,10,26,18) from (0,0,8,4) clip=trivial(0,0,200,100) xlate=" + c.xlate + "\n")
        << c.bpp;
  }
  // Same size: a blit with the source. Bottom-up rows count from the bottom.
  fake.reset(0, 1);
  DibFixture dib(24, 8, 4);
  ASSERT_EQ(StretchDIBits(hdc, 0, 0, 3, 2, 1, 0, 3, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  EXPECT_EQ(Log(),
            "BitBlt CCCC (0,0,3,2) clip=trivial(0,0,200,100) brush=none src=5bpp at (1,2) "
            "org=(0,0)\n");
  // Another operation on a stretched image: stretched first, then combined.
  fake.reset(0, 1);
  ASSERT_EQ(StretchDIBits(hdc, 20, 10, 16, 8, 0, 0, 8, 4, dib.bits.data(), dib.bmi(),
                          DIB_RGB_COLORS, SRCAND),
            4);
  EXPECT_EQ(Log(),
            "BitBlt 8888 (20,10,36,18) clip=trivial(0,0,200,100) brush=none src=5bpp at "
            "(0,0) org=(0,0)\n");
}

TEST_F(GdiTest, BadDibsAreRefusedBeforeUse) {
  OpenPage();
  DibFixture dib(8, 8, 4, {{0, 0, 0, 0}});
  auto call = [&](const BITMAPINFO* bmi, int sx, int sy, int sw, int sh) {
    return StretchDIBits(hdc, 0, 0, 8, 4, sx, sy, sw, sh, dib.bits.data(), bmi, DIB_RGB_COLORS,
                         SRCCOPY);
  };
  EXPECT_EQ(call(nullptr, 0, 0, 8, 4), 0);
  EXPECT_EQ(call(dib.bmi(), 1, 0, 8, 4), 0);  // source runs off the bitmap
  EXPECT_EQ(call(dib.bmi(), 0, 0, 0, 4), 0);  // empty source
  auto* bh = reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data());
  bh->biClrUsed = 300;  // more colours than 8 bits hold
  EXPECT_EQ(call(dib.bmi(), 0, 0, 8, 4), 0);
  bh->biClrUsed = 1;
  bh->biCompression = BI_BITFIELDS;  // masks only for 16- and 32-bit pixels
  EXPECT_EQ(call(dib.bmi(), 0, 0, 8, 4), 0);
  bh->biCompression = BI_RGB;
  bh->biWidth = 0x40000000;  // too large to address
  EXPECT_EQ(call(dib.bmi(), 0, 0, 8, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Log(), "");
}

class BandingTest : public GdiTest {
 protected:
  int banded() const override { return 1; }
};

TEST_F(BandingTest, ThePageIsPlayedIntoEveryBand) {
  OpenPage();
  SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(hdc, 0, 30, 20, 20, PATCOPY));
  DibFixture dib(32, 2, 2);
  ASSERT_EQ(StretchDIBits(hdc, 100, 85, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.bmi(),
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  dib.bits.assign(dib.bits.size(), 0xEE);  // the recorded page keeps its own copy
  EXPECT_EQ(Log(), "");                    // nothing is drawn before the page ends
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(Log(),
            "StartBanding 0\n"
            "BitBlt F0F0 (0,30,20,50) clip=rect(0,0,200,40) brush=000000 org=(0,0)\n"
            "NextBand 40 ink=200\n"
            "BitBlt F0F0 (0,-10,20,10) clip=rect(0,0,200,40) brush=000000 org=(0,-40)\n"
            "NextBand 80 ink=200\n"
            "BitBlt CCCC (100,5,102,7) clip=trivial(0,0,200,40) brush=none src=6bpp at (0,0) "
            "org=(0,-80)\n"
            "NextBand -1 ink=4\n"
            "SendPage 1\n");
}

TEST_F(BandingTest, GlyphInkAboveItsBoxReachesTheBandAbove) {
  OpenPage();
  LOGFONTW lf{};
  lf.lfHeight = -10;
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  // The acute of this l stands one row above the string's box, whose top is
  // the second band's first row: the first band gets the string too.
  ASSERT_TRUE(TextOutW(hdc, 10, 40, u"\u013A", 1));
  ASSERT_GT(EndPage(hdc), 0);
  std::string log = Log();
  std::string first = log.substr(0, log.find("NextBand 40"));
  EXPECT_NE(first.find("TextOut 1"), std::string::npos) << log;
  EXPECT_EQ(Lines("NextBand 40").find("ink=0\n"), std::string::npos) << log;
  EXPECT_EQ(Lines("NextBand 80").find("ink=0\n"), std::string::npos) << log;
  // The last band is out of the string's reach: no call there.
  EXPECT_EQ(log.find("TextOut", log.find("NextBand 80")), std::string::npos) << log;
  DeleteObject(font);
}

TEST_F(BandingTest, UnhookedFillsAreTheEnginesOwn) {
  OpenPage();
  // The band bitmap does not hook fills: the engine fills the triangle itself.
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(hdc, grey);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  POINTL tri[] = {{150, 5}, {160, 5}, {155, 15}};
  ASSERT_TRUE(Polygon(hdc, tri, 3));
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(Lines("FillPath"), "");
  EXPECT_EQ(Lines("StrokePath"), "");
  EXPECT_NE(Lines("NextBand 40"), "NextBand 40 ink=0\n");
  DeleteObject(grey);
}

TEST_F(BandingTest, EachPageOfADocumentIsBandedInTurn) {
  OpenPage();
  SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(hdc, 0, 30, 20, 20, PATCOPY));
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_TRUE(PatBlt(hdc, 0, 85, 10, 10, PATCOPY));
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  // The second page gets its own call only, in its own bands.
  const std::string log = Log();
  EXPECT_EQ(log.substr(0, log.find("EndDoc")),
            "StartBanding 0\n"
            "BitBlt F0F0 (0,30,20,50) clip=rect(0,0,200,40) brush=000000 org=(0,0)\n"
            "NextBand 40 ink=200\n"
            "BitBlt F0F0 (0,-10,20,10) clip=rect(0,0,200,40) brush=000000 org=(0,-40)\n"
            "NextBand 80 ink=200\n"
            "NextBand -1 ink=0\n"
            "SendPage 1\n"
            "StartPage 1\n"
            "StartBanding 0\n"
            "NextBand 40 ink=0\n"
            "NextBand 80 ink=0\n"
            "BitBlt F0F0 (0,5,10,15) clip=trivial(0,0,200,40) brush=000000 org=(0,-80)\n"
            "NextBand -1 ink=100\n"
            "SendPage 1\n")
      << log;
}

// A page drawn in bands of 40 lines, where each band gets only the calls
// that can reach it, and drawn in one band as tall as the page: the same
// pixels. The scenes lie on, across and off the band edges (rows 40 and 80).
TEST_F(BandingTest, CallsLeftOutOfBandsTheyCannotReachChangeNoPixel) {
  struct Scene {
    const char* name;
    void (*draw)(HDC);
  } scenes[] = {
      {"text",
       [](HDC dc) {
         LOGFONTW lf{};
         lf.lfHeight = -14;
         HFONT font = CreateFontIndirectW(&lf);
         HGDIOBJ old = SelectObject(dc, font);
         SetBkColor(dc, RGB(192, 255, 192));
         SetTextColor(dc, RGB(0, 0, 128));
         TextOutW(dc, 4, 30, u"Hgjy_", 5);  // descenders across row 40
         SetBkMode(dc, TRANSPARENT);
         TextOutW(dc, 60, 72, u"\u00C9gy", 3);  // an accent above, descenders below row 80
         TextOutW(dc, 120, 10, u"ab", 2);       // the first band only
         SelectObject(dc, old);
         DeleteObject(font);
       }},
      {"lines",
       [](HDC dc) {
         HPEN wide = CreatePen(PS_SOLID, 7, RGB(255, 0, 0));
         HGDIOBJ old = SelectObject(dc, wide);
         const POINTL vee[] = {{20, 20}, {30, 38}, {40, 20}};  // the corner reaches past row 40
         Polyline(dc, vee, 3);
         MoveToEx(dc, 50, 79, nullptr);
         LineTo(dc, 190, 81);
         SelectObject(dc, old);
         DeleteObject(wide);
         HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 160, 0));
         old = SelectObject(dc, dotted);
         MoveToEx(dc, 0, 95, nullptr);
         LineTo(dc, 199, 2);
         SelectObject(dc, old);
         DeleteObject(dotted);
       }},
      {"fills",
       [](HDC dc) {
         HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 0));
         HGDIOBJ old = SelectObject(dc, hatch);
         SetBkColor(dc, RGB(224, 224, 224));
         PatBlt(dc, 30, 28, 60, 60, PATCOPY);
         SelectObject(dc, GetStockObject(NULL_PEN));
         const POINTL tri[] = {{100, 5}, {190, 50}, {110, 95}};
         Polygon(dc, tri, 3);
         SelectObject(dc, old);
         DeleteObject(hatch);
         IntersectClipRect(dc, 0, 35, 200, 45);  // a clip around row 40
         HBRUSH solid = CreateSolidBrush(RGB(0, 128, 255));
         old = SelectObject(dc, solid);
         Rectangle(dc, 5, 5, 25, 95);
         SelectObject(dc, old);
         DeleteObject(solid);
       }},
      {"pictures",
       [](HDC dc) {
         DibFixture ramp(8, 8, 8, std::vector<RGBQUAD>(256));
         auto* table = reinterpret_cast<RGBQUAD*>(ramp.info.data() + sizeof(BITMAPINFOHEADER));
         for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
         for (size_t i = 0; i < ramp.bits.size(); ++i) ramp.bits[i] = BYTE(i * 37);
         // Mirrored across row 40, stretched across row 80, and one in the middle band.
         StretchDIBits(dc, 70, 20, -40, 50, 0, 0, 8, 8, ramp.bits.data(), ramp.bmi(),
                       DIB_RGB_COLORS, SRCCOPY);
         StretchDIBits(dc, 100, 70, 60, 25, 1, 1, 6, 6, ramp.bits.data(), ramp.bmi(),
                       DIB_RGB_COLORS, SRCCOPY);
         StretchDIBits(dc, 170, 50, 8, 8, 0, 0, 8, 8, ramp.bits.data(), ramp.bmi(), DIB_RGB_COLORS,
                       SRCCOPY);
       }},
  };
  constexpr size_t kPageBytes = 200 * 100 * 3;
  auto drawn = [](const std::string& log) {
    size_t n = 0;
    for (const char* call : {"BitBlt", "StretchBlt", "TextOut", "StrokePath", "FillPath",
                             "CopyBits", "Paint", "StrokeAndFillPath"})
      for (size_t at = log.find(call); at != std::string::npos; at = log.find(call, at + 1))
        if (at == 0 || log[at - 1] == '\n') ++n;
    return n;
  };
  size_t calls[2] = {0, 0};
  for (const Scene& scene : scenes) {
    std::vector<BYTE> out[2];
    for (int tall = 0; tall < 2; ++tall) {
      fake.reset(tall ? 2 : 1, 1);
      hdc = Create();
      ASSERT_NE(hdc, nullptr);
      DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
      ASSERT_GT(StartDocW(hdc, &di), 0);
      ASSERT_GT(StartPage(hdc), 0);
      scene.draw(hdc);
      ASSERT_GT(EndPage(hdc), 0);
      out[tall].assign(fake.page(), fake.page() + kPageBytes);
      const std::string log = Log();
      calls[tall] += drawn(log);
      if (!tall) {  // each band has some of the scene's ink
        for (const char* band : {"NextBand 40 ", "NextBand 80 ", "NextBand -1 "})
          EXPECT_EQ(log.find(std::string(band) + "ink=0\n"), std::string::npos)
              << scene.name << " " << band << "\n"
              << log;
      }
      ASSERT_GT(EndDoc(hdc), 0);
      DeleteDC(hdc);
      hdc = nullptr;
    }
    auto diff = std::mismatch(out[0].begin(), out[0].end(), out[1].begin());
    EXPECT_EQ(diff.first, out[0].end())
        << scene.name << " differs at pixel " << (diff.first - out[0].begin()) / 3 % 200 << ","
        << (diff.first - out[0].begin()) / 3 / 200;
  }
  // The three bands together were sent fewer calls than three times the page's.
  EXPECT_LT(calls[0], 3 * calls[1]);
}

// 16-bit DIBs hold 5 bits of each colour unless BI_BITFIELDS names their
// masks; 32-bit DIBs are blue, green, red from the low byte up unless
// their masks say otherwise. Each pixel lands on the page as the colour
// its bits stand for (8-bit values worked out by hand: v * 255 / max).
TEST_F(BandingTest, SixteenAndThirtyTwoBitDibsKeepTheirColoursWithOrWithoutMasks) {
  struct Case {
    const char* what;
    int bpp;
    std::vector<ULONG> masks;
    ULONG pixel;
    BYTE rgb[3];
  } cases[] = {
      {"5-5-5 red", 16, {}, 0x7C00, {255, 0, 0}},
      {"5-5-5 green", 16, {}, 0x03E0, {0, 255, 0}},
      {"5-5-5 blue", 16, {}, 0x001F, {0, 0, 255}},
      {"5-5-5 grey, top bit unused", 16, {}, 0xC210, {131, 131, 131}},
      {"5-6-5 red", 16, {0xF800, 0x07E0, 0x001F}, 0xF800, {255, 0, 0}},
      {"5-6-5 green", 16, {0xF800, 0x07E0, 0x001F}, 0x07E0, {0, 255, 0}},
      {"5-6-5 mid grey", 16, {0xF800, 0x07E0, 0x001F}, 0x8410, {131, 129, 131}},
      {"4-4-4 orange", 16, {0x0F00, 0x00F0, 0x000F}, 0x0F80, {255, 136, 0}},
      {"32-bit blue, green, red", 32, {}, 0x00FF8000, {255, 128, 0}},
      {"32-bit red, green, blue", 32, {0x0000FF, 0x00FF00, 0xFF0000}, 0x00FF8000, {0, 128, 255}},
      {"32-bit 10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FF00200, {255, 0, 127}},
  };
  for (const Case& c : cases) {
    fake.reset(1, 1);
    hdc = Create();
    ASSERT_NE(hdc, nullptr);
    DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    DibFixture dib(c.bpp, 1, 1, {}, c.masks);
    std::memcpy(dib.bits.data(), &c.pixel, size_t(c.bpp / 8));
    ASSERT_EQ(StretchDIBits(hdc, 7, 45, 1, 1, 0, 0, 1, 1, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              1)
        << c.what;
    ASSERT_GT(EndPage(hdc), 0);
    const BYTE* px = fake.page() + (45 * 200 + 7) * 3;
    EXPECT_EQ(std::vector<BYTE>(px, px + 3), std::vector<BYTE>(c.rgb, c.rgb + 3)) << c.what;
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    hdc = nullptr;
  }
}

TEST_F(GdiTest, DibMasksThatCannotStandForColoursAreRefused) {
  OpenPage();
  struct Case {
    const char* what;
    int bpp;
    std::vector<ULONG> masks;
    DWORD headerSize;
  } cases[] = {
      {"a mask of no bits", 16, {0xF800, 0, 0x001F}, 40},
      {"masks sharing bits", 16, {0xF800, 0x0FE0, 0x001F}, 40},
      {"a mask in two runs", 16, {0xF00F, 0x07E0, 0x0010}, 40},
      {"a mask beyond 16 bits", 16, {0x1F0000, 0x07E0, 0x001F}, 40},
      {"a mask wider than 16 bits", 32, {0xFFFFF000, 0x00000F00, 0x000000FF}, 40},
      {"masks on 24-bit pixels", 24, {0xFF0000, 0x00FF00, 0x0000FF}, 40},
      {"a header of no known size", 16, {0xF800, 0x07E0, 0x001F}, 44},
  };
  for (const Case& c : cases) {
    DibFixture dib(c.bpp, 2, 2, {}, c.masks);
    dib.info.resize(dib.info.size() + 16);  // room for the larger header
    dib.header()->biSize = c.headerSize;
    SetLastError(0);
    EXPECT_EQ(StretchDIBits(hdc, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                            SRCCOPY),
              0)
        << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
  }
  // A larger header holds the masks in its own bytes 40 to 51.
  DibFixture v4(16, 2, 2, {}, {0xF800, 0x07E0, 0x001F});
  v4.info.resize(108);
  v4.header()->biSize = 108;
  EXPECT_EQ(
      StretchDIBits(hdc, 0, 0, 2, 2, 0, 0, 2, 2, v4.bits.data(), v4.bmi(), DIB_RGB_COLORS, SRCCOPY),
      2);
  EXPECT_EQ(Log(),
            "BitBlt CCCC (0,0,2,2) clip=trivial(0,0,200,100) brush=none src=4bpp at (0,0) "
            "org=(0,0)\n");
}

// Every picture goes to a journal in a folder of the test's own.
class JournalTest : public BandingTest {
 protected:
  void SetUp() override {
    BandingTest::SetUp();
    char tmpl[] = "/tmp/vl-journal-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    gdi::SetJournalFolder(folder);
    gdi::SetJournalThreshold(0);
  }
  void TearDown() override {
    gdi::SetJournalFaults(false, false);
    gdi::SetJournalThreshold(gdi::kJournalThreshold);
    gdi::SetJournalFolder("");
    BandingTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  bool FolderEmpty() const { return std::filesystem::is_empty(folder); }
  // A 32-bit picture over rows 30 to 70 of the page, across two bands.
  int DrawPicture() {
    return StretchDIBits(hdc, 10, 30, 8, 40, 0, 0, 4, 20, dib.bits.data(), dib.bmi(),
                         DIB_RGB_COLORS, SRCCOPY);
  }
  std::string folder;
  DibFixture dib{32, 4, 20};
};

TEST_F(JournalTest, JournalledPicturesDrawAsKeptOnes) {
  OpenPage();
  ASSERT_EQ(DrawPicture(), 20);
  // The journal has no name in the folder while the page holds it.
  EXPECT_TRUE(FolderEmpty());
  dib.bits.assign(dib.bits.size(), 0xEE);  // the journal has its own copy
  ASSERT_GT(EndPage(hdc), 0);
  const std::string journalled = Lines("NextBand");
  gdi::SetJournalThreshold(gdi::kJournalThreshold);
  dib.bits.assign(dib.bits.size(), 0);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_EQ(DrawPicture(), 20);
  dib.bits.assign(dib.bits.size(), 0xEE);
  fake.reset(1, 1);
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(journalled, "NextBand 40 ink=80\nNextBand 80 ink=240\nNextBand -1 ink=0\n");
  EXPECT_EQ(Lines("NextBand"), journalled);
}

// A picture larger than the journal's write pieces, at an offset that is not
// a multiple of them, reads back whole and in parts across the pieces.
TEST_F(JournalTest, APictureWrittenInPiecesReadsBackAsWritten) {
  std::shared_ptr<gdi::Journal> j = gdi::Journal::Create();
  ASSERT_NE(j, nullptr);
  std::vector<BYTE> head(1001), picture((size_t(256) << 10) * 3 + 77);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = BYTE(i * 131 + i / 4099);
  uint64_t at = 0;
  ASSERT_TRUE(j->Append(head.data(), head.size(), &at));
  ASSERT_TRUE(j->Append(picture.data(), picture.size(), &at));
  EXPECT_EQ(at, head.size());
  EXPECT_EQ(j->size(), head.size() + picture.size());
  const size_t piece = size_t(256) << 10;
  for (auto [from, n] : {std::pair<size_t, size_t>{0, picture.size()},
                         {piece - 5, 10},
                         {2 * piece - 1, piece + 2},
                         {picture.size() - 3, 3}}) {
    const BYTE* got = j->Read(at + from, n);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::memcmp(got, picture.data() + from, n), 0) << from;
  }
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenFailsTheCall) {
  OpenPage();
  gdi::SetJournalFaults(true, false);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(DrawPicture(), 0);
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_TRUE(FolderEmpty());
  // The page goes on without the picture, and the next one is journalled.
  gdi::SetJournalFaults(false, false);
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(Lines("NextBand 80"), "NextBand 80 ink=0\n");
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_EQ(DrawPicture(), 20);
  fake.reset(1, 1);
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(Lines("NextBand 80"), "NextBand 80 ink=240\n");
  // The next page rewrites the document's journal from its start.
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_EQ(DrawPicture(), 20);
  fake.reset(1, 1);
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(Lines("NextBand 80"), "NextBand 80 ink=240\n");
  // Nor can a journal be made where there is no folder.
  ASSERT_GT(EndDoc(hdc), 0);
  gdi::SetJournalFolder(folder + "/missing");
  DOCINFOW di{sizeof di, u"Doc", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(hdc, &di), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(DrawPicture(), 0);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(JournalTest, ABitmapAboveTheThresholdIsJournalledForAFewRowsToo) {
  OpenPage();
  gdi::SetJournalThreshold(dib.bits.size() - 1);
  gdi::SetJournalFaults(true, false);
  // Two rows of the bitmap would be far below the threshold.
  EXPECT_EQ(StretchDIBits(hdc, 10, 30, 8, 4, 0, 0, 4, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                          SRCCOPY),
            0);
  gdi::SetJournalThreshold(dib.bits.size());
  EXPECT_EQ(DrawPicture(), 20);  // kept in memory
}

// The memory kept for pictures is counted over the page: the picture that
// would pass it is journalled, and each page starts again from none.
TEST_F(JournalTest, APageKeepsItsPicturesInMemoryUpToTheThresholdInAll) {
  OpenPage();
  gdi::SetJournalThreshold(dib.bits.size() + 1);
  gdi::SetJournalFaults(true, false);
  EXPECT_EQ(DrawPicture(), 20);  // kept in memory
  EXPECT_EQ(DrawPicture(), 0);   // journalled, and the journal fails
  gdi::SetJournalFaults(false, false);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  gdi::SetJournalFaults(true, false);
  EXPECT_EQ(DrawPicture(), 20);
}

TEST_F(JournalTest, AJournalThatCannotBeReadFailsThePage) {
  OpenPage();
  ASSERT_EQ(DrawPicture(), 20);
  gdi::SetJournalFaults(false, true);
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
  // Nothing of the picture is drawn and the page is not sent.
  EXPECT_EQ(Lines("NextBand 40"), "NextBand 40 ink=0\n");
  EXPECT_EQ(Lines("NextBand 80"), "NextBand 80 ink=0\n");
  EXPECT_EQ(Lines("SendPage"), "");
  EXPECT_TRUE(FolderEmpty());
}

}  // namespace
