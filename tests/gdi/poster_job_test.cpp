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
#include "tests/platform/machine_root.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/printer_setup.h"
#include "tools/print/settings.h"

namespace {

namespace jf = vl::jobfile;

struct Sheets {
  SIZEL page{};  // the page the boxes were drawn on
  SIZEL tile{};  // the driver page of each sheet
  std::vector<jf::DecodeResult> sheets;
};

// Ink pixels of the black plane inside r (plane coordinates, cut to the plane).
long InkIn(const jf::PlaneBits& k, RECTL r) {
  long n = 0;
  const LONG x1 = std::min<LONG>(r.right, LONG(k.width)), y1 = std::min<LONG>(r.bottom, LONG(k.height));
  for (LONG y = std::max<LONG>(0, r.top); y < y1; ++y)
    for (LONG x = std::max<LONG>(0, r.left); x < x1; ++x) n += k.ink(uint32_t(x), uint32_t(y));
  return n;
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

class PosterJobTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    printer_ = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    ASSERT_NE(printer_.printer, nullptr) << printer_.error;
    job_ = root_ + "/poster.prn";
    spool::SetJobOutput(printer_.name, job_);
  }
  void TearDown() override {
    spool::SetJobOutput(printer_.name, "");
    vl::print::ClosePrinterHandle(&printer_);
    MachineRootTest::TearDown();
  }

  // Prints the pages (each the boxes, page coordinates) on A4 at 300 dpi in
  // black only, one-sided, with the poster fields the edit sets.
  Sheets Print(const std::function<void(VLDEVMODE&)>& edit, bool banded,
               const std::vector<RECTL>& boxes, int pages = 1) {
    Sheets out;
    vl::print::Options o;
    o.paper = "A4";
    o.quality = 300;
    o.mono = true;
    o.duplex = 1;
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
      out.sheets.push_back(jf::decodePage(r.job, page));
      EXPECT_TRUE(out.sheets.back().ok) << out.sheets.back().error;
    }
    return out;
  }

  vl::print::Printer printer_;
  std::string job_;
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
