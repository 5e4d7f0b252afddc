// Watermarks printed through the print processor: a chosen watermark lies
// on each played page where the watermark preview places it on the sheet
// (inside the larger of the paper's and the model's margins, moved by its
// offsets, turned by its angle, in its frame and colour), in both
// pipelines; the pages are decoded with the independent T.82 decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print_processor.h"
#include "platform/gdi/screen.h"
#include "platform/spool/spool.h"
#include "tests/support/installed_printer.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace jf = vl::jobfile;

constexpr int kDpi = 300;
constexpr LONG kModelMargin = 118;  // the shipped models' watermark margin, 300-dpi dots

struct Box {
  LONG left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left; }
  LONG width() const { return right - left; }
  LONG height() const { return bottom - top; }
};

// The inked pixels' bounding box of a plane.
Box InkBox(const jf::PlaneBits* p) {
  if (!p) return Box{};
  const jf::InkStats s = jf::inkIn(*p, jf::wholePlane(*p));
  if (!s.count) return Box{};
  return Box{LONG(s.box.left), LONG(s.box.top), LONG(s.box.right), LONG(s.box.bottom)};
}

struct Printed {
  SIZEL page{}, sheet{};
  POINTL offset{};
  std::vector<jf::DecodeResult> pages;
};

class WatermarkJobTest : public InstalledPrinterTest {
 protected:
  // Blank A4 pages at 300 dpi with the watermark the edit sets up (black
  // "HXH" in a 48-point bold sans face, level, centred, no frame).
  // Each page holds what draw puts on it (nothing without it).
  Printed Print(const std::function<void(VLDEVMODEEX&)>& edit, bool banded = false,
                bool mono = true, int pages = 1, const std::function<void(HDC)>& draw = nullptr) {
    Printed out;
    vl::print::Options o;
    o.paper = "A4";
    o.quality = kDpi;
    o.mono = mono;
    o.duplex = 1;
    o.banded = banded;
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer_, o, &dm, &error)) << error;
    VLDEVMODEEX& x = dm.ex;
    x.watermarkFlags = VLWM_CHOSEN;
    std::memcpy(x.watermarkId, u"W0000226", 18);
    std::memcpy(x.watermarkText, u"HXH", 8);
    std::memcpy(x.watermarkFace, u"Sans", 10);
    x.watermarkSize = 48;
    x.watermarkWeight = 700;
    x.watermarkPlacement = 3;
    edit(x);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return out;
    out.page = SIZEL{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    out.sheet = SIZEL{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
    out.offset = POINTL{GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
    DOCINFOW di{sizeof di, u"watermark", nullptr, kEmfDatatype, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    for (int p = 0; p < pages; ++p) {
      EXPECT_GT(StartPage(dc), 0);
      if (draw) draw(dc);
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const jf::ParseResult r = jf::parseJobFile(job_);
    EXPECT_TRUE(r.ok) << r.error.message();
    for (const jf::Page& page : r.job.pages) {
      out.pages.push_back(jf::decodePage(r.job, page));
      EXPECT_TRUE(out.pages.back().ok) << out.pages.back().error;
    }
    return out;
  }
};

// The text's advance width and cell height at the printed size, as the
// screen's text measures them.
SIZEL Measure(const char16_t* text, int points, LONG weight) {
  HDC mem = CreateCompatibleDC(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = LONG(std::lround(points * double(kDpi) / 72));
  lf.lfWeight = weight;
  std::memcpy(lf.lfFaceName, u"Sans", 10);
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(mem, f);
  SIZEL e{};
  GetTextExtentPoint32W(mem, text, int(std::char_traits<char16_t>::length(text)), &e);
  SelectObject(mem, old);
  DeleteObject(f);
  DeleteDC(mem);
  return e;
}

// The area the preview places watermarks in, on the page: the sheet less the
// larger of the paper's and the model's margins on each side.
Box AreaOf(const Printed& p) {
  const LONG mx = std::max<LONG>(p.offset.x, kModelMargin),
             my = std::max<LONG>(p.offset.y, kModelMargin);
  return Box{mx - p.offset.x, my - p.offset.y, p.sheet.cx - mx - p.offset.x,
             p.sheet.cy - my - p.offset.y};
}

// The ink lies inside the expected box (with slack for the pen and the
// glyphs' own bearings) and fills most of it along both sides.
void ExpectWithin(const Box& ink, const Box& want, double fillX, double fillY) {
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, want.left - 3);
  EXPECT_GE(ink.top, want.top - 3);
  EXPECT_LE(ink.right, want.right + 3);
  EXPECT_LE(ink.bottom, want.bottom + 3);
  EXPECT_GE(ink.width(), LONG(want.width() * fillX)) << ink.width() << " of " << want.width();
  EXPECT_GE(ink.height(), LONG(want.height() * fillY)) << ink.height() << " of " << want.height();
}

TEST_F(WatermarkJobTest, TheTextLiesWhereThePlacementPutsIt) {
  const SIZEL e = Measure(u"HXH", 48, 700);
  ASSERT_GT(e.cx, 100);
  struct Case {
    const char* what;
    int placement;
    // The text box's corner inside the area (aw, ah: the area's size).
    std::function<POINTL(LONG aw, LONG ah)> at;
  } cases[] = {
      {"top left", 0,
       [](LONG, LONG) {
         return POINTL{0, 0};
       }},
      {"top centre", 1,
       [&](LONG aw, LONG) {
         return POINTL{aw / 2 - e.cx / 2, 0};
       }},
      {"top right", 2,
       [&](LONG aw, LONG) {
         return POINTL{aw - e.cx, 0};
       }},
      {"centre", 3,
       [&](LONG aw, LONG ah) {
         return POINTL{aw / 2 - e.cx / 2, ah / 2 - e.cy / 2};
       }},
      {"bottom left", 4,
       [&](LONG, LONG ah) {
         return POINTL{0, ah - e.cy};
       }},
      {"bottom centre", 5,
       [&](LONG aw, LONG ah) {
         return POINTL{aw / 2 - e.cx / 2, ah - e.cy};
       }},
      {"bottom right", 6,
       [&](LONG aw, LONG ah) {
         return POINTL{aw - e.cx, ah - e.cy};
       }},
      {"an unknown code: centre", 9,
       [&](LONG aw, LONG ah) {
         return POINTL{aw / 2 - e.cx / 2, ah / 2 - e.cy / 2};
       }},
  };
  for (bool banded : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (banded ? ", banded" : ", direct"));
      const Printed p =
          Print([&](VLDEVMODEEX& x) { x.watermarkPlacement = SHORT(c.placement); }, banded);
      ASSERT_EQ(p.pages.size(), 1u);
      const Box area = AreaOf(p);
      const POINTL at = c.at(area.width(), area.height());
      const Box want{area.left + at.x, area.top + at.y, area.left + at.x + e.cx,
                     area.top + at.y + e.cy};
      // Capitals fill the advance width and most of the cell's height.
      ExpectWithin(InkBox(p.pages[0].plane(3)), want, 0.9, 0.5);
    }
  }
}

TEST_F(WatermarkJobTest, OffsetsAnglesAndFramesShapeTheWatermark) {
  const SIZEL e = Measure(u"HXH", 48, 700);
  const LONG R = e.cy * 120 / 100, pt4 = LONG(std::lround(4 * kDpi / 72.0));
  const LONG d = LONG(std::sqrt(double(e.cx) * e.cx + double(e.cy) * e.cy));
  struct Case {
    const char* what;
    std::function<void(VLDEVMODEEX&)> edit;
    LONG w, h;  // the box centred on the area (moved by dx, dy)
    LONG dx, dy;
    double fillX, fillY;
  } cases[] = {
      {"moved 100 pt right and 50 pt up",
       [](VLDEVMODEEX& x) { x.watermarkXOffset = 100, x.watermarkYOffset = -50; }, e.cx, e.cy, 417,
       -208, 0.9, 0.5},
      {"turned a quarter: standing", [](VLDEVMODEEX& x) { x.watermarkAngle = 90; }, e.cy, e.cx, 0,
       0, 0.5, 0.9},
      {"turned half: upside down", [](VLDEVMODEEX& x) { x.watermarkAngle = 180; }, e.cx, e.cy, 0, 0,
       0.9, 0.5},
      {"framed", [](VLDEVMODEEX& x) { x.watermarkBoxMode = 2; }, e.cx + 2 * R - 2 * e.cy + pt4,
       R + pt4, 0, 0, 0.97, 0.97},
      {"in a circle", [](VLDEVMODEEX& x) { x.watermarkBoxMode = 1; }, d + 2 * pt4 / 2,
       d + 2 * pt4 / 2, 0, 0, 0.97, 0.97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Printed p = Print(c.edit);
    ASSERT_EQ(p.pages.size(), 1u);
    const Box area = AreaOf(p);
    const LONG cx = area.left + area.width() / 2 + c.dx, cy = area.top + area.height() / 2 + c.dy;
    const Box want{cx - c.w / 2 - 4, cy - c.h / 2 - 4, cx + c.w / 2 + 4, cy + c.h / 2 + 4};
    ExpectWithin(InkBox(p.pages[0].plane(3)), want, c.fillX * c.w / (c.w + 8),
                 c.fillY * c.h / (c.h + 8));
  }
}

TEST_F(WatermarkJobTest, ColourAndFirstPageOnly) {
  // Red ink: magenta and yellow, neither cyan nor black.
  const Printed red = Print([](VLDEVMODEEX& x) { x.watermarkColor = 0x0000FF; }, false, false);
  ASSERT_EQ(red.pages.size(), 1u);
  EXPECT_FALSE(InkBox(red.pages[0].plane(1)).empty());
  EXPECT_FALSE(InkBox(red.pages[0].plane(2)).empty());
  EXPECT_TRUE(InkBox(red.pages[0].plane(0)).empty());
  EXPECT_TRUE(InkBox(red.pages[0].plane(3)).empty());

  for (bool first : {false, true}) {
    SCOPED_TRACE(first ? "first page only" : "every page");
    const Printed p = Print(
        [&](VLDEVMODEEX& x) { x.watermarkFlags = WORD(VLWM_CHOSEN | (first ? VLWM_OPTION : 0)); },
        false, true, 3);
    ASSERT_EQ(p.pages.size(), 3u);
    EXPECT_FALSE(InkBox(p.pages[0].plane(3)).empty());
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(InkBox(p.pages[i].plane(3)).empty(), first) << i;
  }

  // No watermark chosen, or one without text: the pages stay blank.
  for (auto edit :
       {std::function<void(VLDEVMODEEX&)>([](VLDEVMODEEX& x) { x.watermarkFlags = 0; }),
        std::function<void(VLDEVMODEEX&)>([](VLDEVMODEEX& x) { x.watermarkText[0] = 0; })}) {
    const Printed p = Print(edit);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_TRUE(InkBox(p.pages[0].plane(3)).empty());
  }
}

}  // namespace

namespace {

// Fields no dialog writes, from a caller's record: the page still prints,
// with what can be made of them.
TEST_F(WatermarkJobTest, OddFieldsPrintAsFarAsTheyMakeSense) {
  struct Case {
    const char* what;
    std::function<void(VLDEVMODEEX&)> edit;
    bool inked;
  } cases[] = {
      {"no size: no text", [](VLDEVMODEEX& x) { x.watermarkSize = 0; }, false},
      {"a size of four points: no text, but its frame",
       [](VLDEVMODEEX& x) { x.watermarkSize = 4, x.watermarkBoxMode = 2; }, true},
      {"an angle past a turn", [](VLDEVMODEEX& x) { x.watermarkAngle = 725; }, true},
      {"an unknown box mode", [](VLDEVMODEEX& x) { x.watermarkBoxMode = 9; }, true},
      {"offsets past the sheet: nothing on the page",
       [](VLDEVMODEEX& x) { x.watermarkXOffset = 30000, x.watermarkYOffset = -30000; }, false},
      {"a text filling its field without an end",
       [](VLDEVMODEEX& x) {
         for (WCHAR& c : x.watermarkText) c = u'W';
         for (WCHAR& c : x.watermarkFace) c = u'Z';
         x.watermarkSize = 12;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Printed p = Print(c.edit);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(!InkBox(p.pages[0].plane(3)).empty(), c.inked);
  }
}

}  // namespace

namespace {

long InkCount(const jf::PlaneBits* p) {
  return p ? long(jf::inkIn(*p, jf::wholePlane(*p)).count) : 0;
}

// The face's weight and slant reach the page: bold strokes ink more, a
// slanted face leans its capitals past their upright box.
TEST_F(WatermarkJobTest, WeightAndSlantShapeTheLetters) {
  auto print = [&](LONG weight, bool italic) {
    const Printed p = Print([&](VLDEVMODEEX& x) {
      x.watermarkWeight = weight;
      x.watermarkItalic = italic ? 1 : 0;
      std::memcpy(x.watermarkText, u"III", 8);
    });
    EXPECT_EQ(p.pages.size(), 1u);
    return p.pages.empty() ? std::optional<jf::DecodeResult>() : p.pages[0];
  };
  const std::optional<jf::DecodeResult> regular = print(400, false), bold = print(700, false),
                                        slanted = print(400, true);
  ASSERT_TRUE(regular && bold && slanted);
  const long r = InkCount(regular->plane(3)), b = InkCount(bold->plane(3));
  EXPECT_GT(b, r * 5 / 4) << b << " against " << r;
  // Upright I's are as wide at their top as at their foot; slanted ones
  // move right as they rise.
  const Box up = InkBox(regular->plane(3)), lean = InkBox(slanted->plane(3));
  EXPECT_GT(lean.width(), up.width() + up.height() / 8);
}

}  // namespace

namespace {

// A page of black text in lines down the page, in the default opaque mode.
void DrawTextLines(HDC dc) {
  LOGFONTW lf{};
  lf.lfHeight = 50;
  std::memcpy(lf.lfFaceName, u"Sans", 10);
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  SetTextColor(dc, RGB(0, 0, 0));
  static const char16_t kLine[] = u"Minutes of the meeting: every word stays readable.";
  for (int y = 100; y < 3200; y += 60) TextOutW(dc, 60, y, kLine, int(std::size(kLine) - 1));
  SelectObject(dc, old);
  DeleteObject(f);
}

// A watermark lies on the page with what the page prints: every dot of the
// text without the watermark is a dot of the same page with it, in every
// plane and both pipelines, and the watermark adds dots of its own.
TEST_F(WatermarkJobTest, TheWatermarkHidesNothingOfThePage) {
  auto big = [](bool chosen) {
    return [chosen](VLDEVMODEEX& x) {
      x.watermarkFlags = chosen ? VLWM_CHOSEN : 0;
      std::memcpy(x.watermarkText, u"CONFIDENTIAL", 26);
      x.watermarkSize = 120;
      x.watermarkAngle = 45;
      x.watermarkColor = 0x808080;
    };
  };
  for (bool banded : {false, true})
    for (bool mono : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << (banded ? "banded" : "direct") << (mono ? ", mono" : ", colour"));
      const Printed plain = Print(big(false), banded, mono, 1, DrawTextLines);
      const Printed marked = Print(big(true), banded, mono, 1, DrawTextLines);
      ASSERT_EQ(plain.pages.size(), 1u);
      ASSERT_EQ(marked.pages.size(), 1u);
      long plainInk = 0, markedInk = 0, lost = 0;
      for (int i = 0; i < 4; ++i) {
        const jf::PlaneBits* a = plain.pages[0].plane(i);
        const jf::PlaneBits* b = marked.pages[0].plane(i);
        plainInk += InkCount(a), markedInk += InkCount(b);
        if (!a) continue;
        ASSERT_NE(b, nullptr) << "plane " << i;
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        for (uint32_t y = 0; y < a->height; ++y)
          for (uint32_t x = 0; x < a->width; ++x) lost += a->ink(x, y) && !b->ink(x, y);
      }
      EXPECT_GT(plainInk, 100000);
      EXPECT_EQ(lost, 0) << "of " << plainInk << " dots";
      EXPECT_GT(markedInk, plainInk + plainInk / 20);
    }
}

}  // namespace
