#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/gdi/journal.h"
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
            "BitBlt F0F0 (10,10,20,30) clip=trivial(0,0,200,100) brush=00FF00 org=(0,0)\n");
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

// A DIB with its colour table and bits in one block.
struct DibFixture {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
  DibFixture(int bpp, int w, int h, std::vector<RGBQUAD> colors = {}) {
    info.resize(sizeof(BITMAPINFOHEADER) + colors.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof bh;
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = WORD(bpp);
    bh.biClrUsed = DWORD(colors.size());
    std::memcpy(info.data(), &bh, sizeof bh);
    if (!colors.empty())
      std::memcpy(info.data() + sizeof bh, colors.data(), colors.size() * sizeof(RGBQUAD));
    bits.resize(size_t((w * bpp + 31) / 32 * 4) * size_t(h < 0 ? -h : h));
  }
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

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
  bh->biBitCount = 16;
  EXPECT_EQ(call(dib.bmi(), 0, 0, 8, 4), 0);
  bh->biBitCount = 8;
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
