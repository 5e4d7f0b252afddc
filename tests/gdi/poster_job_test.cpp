// Posters printed through the print processor: each page carries solid
// black boxes at known places; the sheets, decoded with the independent
// T.82 decoder, show each box enlarged onto the sheets of the grid where
// the poster's tiles put it, with the overlap strips and registration marks
// the settings ask for, in both pipelines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print_processor.h"
#include "platform/spool/spool.h"
#include "tests/support/installed_printer.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace jf = vl::jobfile;

struct Sheets {
  SIZEL page{};  // the page the boxes were drawn on
  SIZEL tile{};  // the driver page of each sheet
  std::vector<jf::DecodeResult> sheets;
  std::vector<uint32_t> sides;  // of each sheet's first plane: 0 one-sided, else front or back
};

// Ink pixels of the black plane inside r (plane coordinates, cut to the plane).
long InkIn(const jf::PlaneBits& k, RECTL r) {
  const LONG x1 = std::min<LONG>(r.right, LONG(k.width)),
             y1 = std::min<LONG>(r.bottom, LONG(k.height));
  const LONG x0 = std::max<LONG>(0, r.left), y0 = std::max<LONG>(0, r.top);
  if (x0 >= x1 || y0 >= y1) return 0;
  return long(
      jf::inkIn(k, jf::PixelRect{uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1)}).count);
}

long Area(const RECTL& r) {
  return long(std::max<LONG>(0, r.right - r.left)) * std::max<LONG>(0, r.bottom - r.top);
}

RECTL Grow(const RECTL& r, LONG by) {
  return RECTL{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

RECTL Cut(const RECTL& r, SIZEL to) {
  return RECTL{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, to.cx),
               std::min<LONG>(r.bottom, to.cy)};
}

class PosterJobTest : public InstalledPrinterTest {
 protected:
  // Prints the pages (each the boxes, page coordinates) on A4 at 300 dpi in
  // black only, one-sided, with the poster fields the edit sets.
  Sheets Print(const std::function<void(VLDEVMODE&)>& edit, bool banded,
               const std::vector<RECTL>& boxes, int pages = 1, int duplex = 1) {
    Sheets out;
    vl::print::Options o;
    o.paper = "A4";
    o.quality = 300;
    o.mono = true;
    o.duplex = duplex;
    o.banded = banded;
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer_, o, &dm, &error)) << error;
    dm.ex.dwFinishingMode = 2;
    edit(dm);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return out;
    out.page = SIZEL{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    DOCINFOW di{sizeof di, u"poster", nullptr, kEmfDatatype, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    for (int p = 0; p < pages; ++p) {
      EXPECT_GT(StartPage(dc), 0);
      for (const RECTL& b : boxes)
        EXPECT_TRUE(PatBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS));
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const jf::ParseResult r = jf::parseJobFile(job_);
    EXPECT_TRUE(r.ok) << r.error.message();
    for (const jf::Page& page : r.job.pages) {
      out.sides.push_back(page.planes.empty() ? 0 : page.planes[0].side());
      out.sheets.push_back(jf::decodePage(r.job, page));
      EXPECT_TRUE(out.sheets.back().ok) << out.sheets.back().error;
    }
    return out;
  }
};

// The boxes of a page: one near each corner and one across the middle.
std::vector<RECTL> BoxesOf(SIZEL page) {
  const LONG w = page.cx, h = page.cy;
  return {{40, 60, 240, 200},
          {w - 300, 50, w - 90, 260},
          {w / 2 - 150, h / 2 - 100, w / 2 + 150, h / 2 + 100},
          {70, h - 330, 330, h - 80},
          {w - 250, h - 250, w - 40, h - 40}};
}

// A page point on a poster of columns x rows tiles of the page's own size,
// sharing strips of overlap pixels: the page enlarged as far as the grid
// holds it and centred; then the tile's corner on the poster taken off.
struct Poster {
  SIZEL page;
  int columns, rows;
  LONG overlap;
  double scale() const {
    const double w = columns * page.cx - (columns - 1) * overlap;
    const double h = rows * page.cy - (rows - 1) * overlap;
    return std::min(w / page.cx, h / page.cy);
  }
  RECTL OnTile(const RECTL& b, int c, int r) const {
    const double s = scale();
    const double w = columns * page.cx - (columns - 1) * overlap;
    const double h = rows * page.cy - (rows - 1) * overlap;
    const double ox = (w - s * page.cx) / 2 - c * (page.cx - overlap);
    const double oy = (h - s * page.cy) / 2 - r * (page.cy - overlap);
    return RECTL{LONG(std::lround(ox + s * b.left)), LONG(std::lround(oy + s * b.top)),
                 LONG(std::lround(ox + s * b.right)), LONG(std::lround(oy + s * b.bottom))};
  }
};

struct GridCase {
  const char* what;
  DWORD enlarge;  // the poster size choice: 1 (2 x 2), 2 (3 x 3), 3 custom
  int customX, customY;
  DWORD overlapTenths;  // 0: no overlap strip
  int columns, rows;
};

TEST_F(PosterJobTest, EachTileCarriesItsPartOfThePageEnlarged) {
  const GridCase cases[] = {
      {"2 x 2", 1, 2, 2, 0, 2, 2},
      {"3 x 3", 2, 2, 2, 0, 3, 3},
      {"custom 3 x 2 with a 10 mm overlap", 3, 3, 2, 100, 3, 2},
      {"custom 1 x 3", 3, 1, 3, 0, 1, 3},
      {"2 x 2 with a 20 mm overlap", 1, 2, 2, 200, 2, 2},
  };
  for (bool banded : {false, true}) {
    for (const GridCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (banded ? ", banded" : ", direct"));
      const Sheets s = Print(
          [&](VLDEVMODE& dm) {
            dm.ex.Enlarge = c.enlarge;
            dm.ex.CstmX = c.customX;
            dm.ex.CstmY = c.customY;
            dm.ex.posterFlags = VLPOSTER_DIRECTIONPORT | (c.overlapTenths ? VLPOSTER_OVERLAP : 0);
            dm.ex.OverlapWidth = c.overlapTenths;
          },
          banded, BoxesOf(SIZEL{2000, 2800}));
      ASSERT_EQ(s.sheets.size(), size_t(c.columns * c.rows));
      ASSERT_GT(s.page.cx, 2000);  // the boxes lie on the page
      ASSERT_GT(s.page.cy, 2800);
      const std::vector<RECTL> boxes = BoxesOf(SIZEL{2000, 2800});
      const Poster poster{s.page, c.columns, c.rows, LONG(c.overlapTenths * 300 / 254)};
      long total = 0;
      for (int i = 0; i < c.columns * c.rows; ++i) {
        SCOPED_TRACE(testing::Message() << "sheet " << i + 1);
        const jf::PlaneBits* k = s.sheets[size_t(i)].plane(3);
        ASSERT_NE(k, nullptr);
        const SIZEL plane{LONG(k->width), LONG(k->height)};
        long expected = 0, inside = 0;
        for (const RECTL& b : boxes) {
          const RECTL on = Cut(poster.OnTile(b, i % c.columns, i / c.columns), s.page);
          if (Area(on) == 0) continue;
          // The box is solid ink on the sheet, two pixels of rounding aside.
          EXPECT_GE(InkIn(*k, Grow(on, -2)), Area(Grow(on, -2))) << on.left << "," << on.top;
          expected += Area(on);
          inside += InkIn(*k, Grow(on, 2));
        }
        // Nothing else is inked.
        EXPECT_EQ(InkIn(*k, RECTL{0, 0, plane.cx, plane.cy}), inside);
        total += expected;
      }
      EXPECT_GT(total, 0);
    }
  }
}

}  // namespace

namespace {

// Ink of the black plane outside every box (plane coordinates).
long InkOutside(const jf::PlaneBits& k, const std::vector<RECTL>& boxes) {
  long n = 0;
  for (uint32_t y = 0; y < k.height; ++y) {
    const uint8_t* row = k.bits.data() + size_t(y) * k.bytesPerLine;
    for (uint32_t x = 0; x < k.width; ++x) {
      if (x % 8 == 0 && !row[x / 8]) {  // a blank byte: on to the next
        x += 7;
        continue;
      }
      if (!k.ink(x, y)) continue;
      bool in = false;
      for (const RECTL& b : boxes)
        in = in ||
             (LONG(x) >= b.left && LONG(x) < b.right && LONG(y) >= b.top && LONG(y) < b.bottom);
      n += !in;
    }
  }
  return n;
}

TEST_F(PosterJobTest, RegistrationMarksLieInTheMiddleOfTheSharedStrips) {
  for (bool banded : {false, true}) {
    SCOPED_TRACE(banded ? "banded" : "direct");
    const Sheets s = Print(
        [](VLDEVMODE& dm) {
          dm.ex.Enlarge = 1;
          dm.ex.posterFlags = VLPOSTER_DIRECTIONPORT | VLPOSTER_OVERLAP | VLPOSTER_REGISTMARKS;
          dm.ex.OverlapWidth = 100;
          dm.ex.dwRegistColor = 0;
        },
        banded, {});
    ASSERT_EQ(s.sheets.size(), 4u);
    const LONG ov = 100 * 300 / 254, w = s.page.cx, h = s.page.cy;
    // Joint centres of the top-left sheet, then the others mirrored: the
    // vertical joint at half the height, the horizontal one at half the width.
    const LONG nearX = ov / 2, farX = w - (ov - ov / 2), nearY = ov / 2, farY = h - (ov - ov / 2);
    const std::vector<std::vector<POINTL>> marks = {
        {{farX, h / 2}, {w / 2, farY}},
        {{nearX, h / 2}, {w / 2, farY}},
        {{farX, h / 2}, {w / 2, nearY}},
        {{nearX, h / 2}, {w / 2, nearY}},
    };
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "sheet " << i + 1);
      const jf::PlaneBits* k = s.sheets[i].plane(3);
      ASSERT_NE(k, nullptr);
      std::vector<RECTL> around;
      for (const POINTL& m : marks[i]) {
        // A cross: its centre inked, its arms reaching out along both axes.
        EXPECT_GT(InkIn(*k, RECTL{m.x - 1, m.y - 1, m.x + 2, m.y + 2}), 0) << m.x << "," << m.y;
        EXPECT_GT(InkIn(*k, RECTL{m.x - 25, m.y - 1, m.x - 15, m.y + 2}), 0);
        EXPECT_GT(InkIn(*k, RECTL{m.x - 1, m.y + 15, m.x + 2, m.y + 25}), 0);
        around.push_back(RECTL{m.x - 40, m.y - 40, m.x + 41, m.y + 41});
      }
      EXPECT_EQ(InkOutside(*k, around), 0);
    }
  }
}

// Two sheets for a portrait page: the sheets lie across it, each carrying
// half of the page enlarged by about the square root of two.
TEST_F(PosterJobTest, TwoSheetsLieAcrossAPortraitPage) {
  for (bool banded : {false, true}) {
    SCOPED_TRACE(banded ? "banded" : "direct");
    const std::vector<RECTL> boxes = {{100, 100, 500, 400}, {1500, 2600, 2000, 3000}};
    const Sheets s = Print(
        [](VLDEVMODE& dm) {
          dm.ex.Enlarge = 0;
          dm.ex.posterFlags = VLPOSTER_DIRECTIONAUTO;
        },
        banded, boxes);
    ASSERT_EQ(s.sheets.size(), 2u);
    // The upper box lies on the first sheet only, the lower on the second,
    // each about twice its area.
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << "sheet " << i + 1);
      const jf::PlaneBits* k = s.sheets[i].plane(3);
      ASSERT_NE(k, nullptr);
      const long ink = InkIn(*k, RECTL{0, 0, LONG(k->width), LONG(k->height)});
      const double want = 2.0 * Area(boxes[i]);
      EXPECT_NEAR(double(ink), want, want * 0.03);
    }
  }
}

}  // namespace

namespace {

// Every tile is a sheet of its own: a two-sided setting prints the poster
// on one side of each sheet.
TEST_F(PosterJobTest, APosterPrintsOnOneSideOfEachSheet) {
  const std::vector<RECTL> boxes = {{100, 100, 500, 400}};
  const Sheets s = Print(
      [](VLDEVMODE& dm) {
        dm.ex.Enlarge = 1;
        dm.ex.posterFlags = VLPOSTER_DIRECTIONPORT;
      },
      false, boxes, 2, 2);
  ASSERT_EQ(s.sheets.size(), 8u);
  for (size_t i = 0; i < s.sides.size(); ++i) EXPECT_EQ(s.sides[i], 0u) << "sheet " << i + 1;
  // Page 1's box lies on the top-left tile, as does page 2's.
  for (size_t i : {size_t(0), size_t(4)}) {
    const jf::PlaneBits* k = s.sheets[i].plane(3);
    ASSERT_NE(k, nullptr);
    EXPECT_GE(InkIn(*k, RECTL{202, 202, 998, 798}), Area(RECTL{202, 202, 998, 798}));
  }
}

}  // namespace
