// Lines drawn the way an application draws them (pens, LineTo, Polyline on
// a printer device context) through the rendering driver into a job file,
// read back and decoded with libjbig: dashes, widths and corners land where
// the pens put them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tests/support/installed_printer.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

class LinesJobTest : public InstalledPrinterTest {
 protected:
  // Prints one monochrome page drawn by draw, and decodes its K plane.
  jf::PlaneBits PrintPage(const std::function<void(HDC)>& draw, bool adjustLines) {
    vl::print::Options o;
    o.model = "VYR VELLORA Color 3500";
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer_, o, &dm, &error)) << error;
    dm.dm.dmColor = 1;
    dm.ex.colorOutput = 8;
    dm.dm.dmDuplex = 1;
    if (adjustLines)
      dm.ex.fDriverOption |= VLDRVOPT_ADJLINE;
    else
      dm.ex.fDriverOption &= WORD(~VLDRVOPT_ADJLINE);
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    if (!dc) return {};
    DOCINFOW di{sizeof di, u"lines", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::ifstream in(root_ + "/job.prn", std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), {}};
    const jf::ParseResult r = jf::parseJob(std::vector<uint8_t>(b.begin(), b.end()));
    EXPECT_TRUE(r.ok) << r.error.message();
    if (!r.ok || r.job.pages.size() != 1) return {};
    const jf::DecodeResult d = jf::decodePage(r.job, r.job.pages[0]);
    EXPECT_TRUE(d.ok) << d.error;
    for (const jf::PlaneBits& p : d.planes)
      if (p.index == 3) return p;
    ADD_FAILURE() << "no K plane";
    return {};
  }
};

void Line(HDC dc, int style, int width, POINTL a, POINTL b) {
  HPEN pen = CreatePen(style, width, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawLines(HDC dc) {
  Line(dc, PS_SOLID, 1, {100, 100}, {1100, 100});
  Line(dc, PS_DASH, 1, {100, 200}, {1100, 200});
  Line(dc, PS_SOLID, 9, {100, 300}, {1100, 300});
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const POINTL zig[] = {{100, 400}, {400, 700}, {700, 400}};
  Polyline(dc, zig, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

TEST_F(LinesJobTest, PenStylesAndWidthsDecodeAsDrawn) {
  const jf::PlaneBits k = PrintPage(DrawLines, false);
  ASSERT_GT(k.width, 1200u);
  auto runs = [&](uint32_t y) {
    std::vector<std::pair<uint32_t, uint32_t>> out;  // first pixel, length
    for (uint32_t x = 0; x < k.width; ++x)
      if (k.ink(x, y)) {
        if (!out.empty() && out.back().first + out.back().second == x)
          ++out.back().second;
        else
          out.push_back({x, 1});
      }
    return out;
  };
  // Solid, one row: both ends drawn.
  EXPECT_EQ(runs(100), (std::vector<std::pair<uint32_t, uint32_t>>{{100, 1001}}));
  EXPECT_TRUE(runs(99).empty());
  EXPECT_TRUE(runs(101).empty());
  // Dashed: 6 units on, 2 off, a unit being 1/25 inch (24 pixels at 600 dpi).
  const auto dashes = runs(200);
  ASSERT_GE(dashes.size(), 5u);
  for (size_t i = 0; i + 1 < dashes.size(); ++i) {
    EXPECT_EQ(dashes[i].first, 100 + 192 * i) << i;
    EXPECT_EQ(dashes[i].second, 144u) << i;
  }
  // Nine pixels wide, painted by the engine as the line's region.
  std::vector<uint32_t> wide;
  for (uint32_t y = 280; y < 320; ++y)
    if (k.ink(600, y)) wide.push_back(y);
  ASSERT_EQ(wide.size(), 9u);
  EXPECT_EQ(wide.back() - wide.front(), 8u);
  EXPECT_LE(wide.front(), 296u);
  EXPECT_GE(wide.back(), 304u);
  // Dotted zigzag, first leg at 45 degrees: a unit is 1/25 inch along the
  // line, 300 x 600 / (425 x 25) = 16 pixels along its major axis.
  for (uint32_t i = 0; i <= 250; ++i) {
    EXPECT_EQ(k.ink(100 + i, 400 + i), (i / 16) % 2 == 0) << i;
    for (uint32_t d : {1u, 2u})
      EXPECT_FALSE(k.ink(100 + i + d, 400 + i) || k.ink(100 + i - d, 400 + i)) << i;
  }
}

TEST_F(LinesJobTest, LineAdjustmentAddsARowOrColumn) {
  const jf::PlaneBits k = PrintPage(DrawLines, true);
  ASSERT_GT(k.width, 1200u);
  for (uint32_t x = 100; x <= 1100; ++x) {
    ASSERT_TRUE(k.ink(x, 100) && k.ink(x, 99)) << x;  // shallow: the row above
    ASSERT_FALSE(k.ink(x, 98) || k.ink(x, 101)) << x;
  }
  for (uint32_t i = 0; i <= 250; ++i) {  // steep: the column to the left
    EXPECT_EQ(k.ink(99 + i, 400 + i), k.ink(100 + i, 400 + i)) << i;
    EXPECT_FALSE(k.ink(101 + i, 400 + i) || k.ink(98 + i, 400 + i)) << i;
  }
}

}  // namespace
