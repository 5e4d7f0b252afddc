// Booklets printed through the print command and the printer's print
// processor: each page is a picture carrying as many black bars as its
// number and a red mark at its top; the job's planes, decoded through
// libjbig, show which page lies in which half of each side and which way up.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

namespace jf = vl::jobfile;

// What one half of a side shows: the number of bars (0 for a blank half)
// and whether the page's top points right (+x) on the plane.
struct Half {
  int bars = 0;
  bool topRight = false;
};

// Groups of inked rows of [y0, y1) of the black plane, separated by blank rows.
Half ReadHalf(const jf::DecodeResult& page, uint32_t y0, uint32_t y1) {
  Half h;
  const jf::PlaneBits* k = page.plane(3);
  const jf::PlaneBits* m = page.plane(1);
  if (!k) return h;
  bool inBar = false;
  double barX = 0, markX = 0;
  uint64_t barN = 0, markN = 0;
  for (uint32_t y = y0; y < y1 && y < k->height; ++y) {
    bool inked = false;
    const uint8_t* kRow = k->bits.data() + size_t(y) * k->bytesPerLine;
    const uint8_t* mRow =
        m && y < m->height ? m->bits.data() + size_t(y) * m->bytesPerLine : nullptr;
    for (uint32_t x = 0; x < k->width; ++x) {
      if (x % 8 == 0 && !kRow[x / 8] && (!mRow || !mRow[x / 8])) {  // blank on both: skip
        x += 7;
        continue;
      }
      if (k->ink(x, y)) {
        inked = true;
        barX += x, ++barN;
      } else if (m && m->ink(x, y)) {
        markX += x, ++markN;
      }
    }
    if (inked && !inBar) ++h.bars;
    inBar = inked;
  }
  if (barN && markN) h.topRight = markX / markN > barX / barN;
  return h;
}

class BookletPrint : public PrintCommandFixture {
 protected:
  // Page n: n vertical bars from its left edge down most of its height, and
  // a red block at the top left.
  std::string PagePicture(int n) {
    const int w = 48, h = 68;
    std::vector<uint8_t> px(size_t(w) * h * 3, 255);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
      uint8_t* p = &px[(size_t(y) * w + x) * 3];
      p[0] = r, p[1] = g, p[2] = b;
    };
    for (int bar = 0; bar < n; ++bar)
      for (int y = 14; y < h - 4; ++y)
        for (int x = 2 + 4 * bar; x < 4 + 4 * bar; ++x) set(x, y, 0, 0, 0);
    for (int y = 2; y < 9; ++y)
      for (int x = 2; x < 22; ++x) set(x, y, 255, 0, 0);
    const std::string path = dir_ + "/page-" + std::to_string(n) + ".png";
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGB;
    EXPECT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
    return path;
  }

  // The job of a booklet of the pages; empty on failure.
  jf::ParseResult Print(int pages, const std::string& options) {
    std::string files;
    for (int i = 1; i <= pages; ++i) files += " '" + PagePicture(i) + "'";
    const std::string job = dir_ + "/booklet.prn";
    const std::string cmd = "VL_ROOT='" + dir_ + "/root' '" + exe_ +
                            "' --quiet --quality 300 --paper A4 --booklet " + options + " -o '" +
                            job + "'" + files + " 2>&1";
    const testsupport::CommandRun r = testsupport::RunCommand(cmd);
    EXPECT_EQ(r.status, 0) << cmd << "\n" << r.out;
    return jf::parseJobFile(job);
  }
};

struct Case {
  int pages;
  const char* options;
  // Per side of each sheet, front then back: the page in the upper half of
  // the plane / the page in the lower half (0 blank).
  std::vector<std::pair<int, int>> sides;
};

TEST_F(BookletPrint, PagesLieWhereTheFoldedSheetsReadInOrder) {
  // The back of a sheet is turned over its short edge: its upper half lies
  // behind the front's lower half.
  const Case cases[] = {
      {1, "", {{0, 1}, {0, 0}}},
      {5, "", {{0, 1}, {2, 0}, {0, 3}, {4, 5}}},
      {8, "", {{8, 1}, {2, 7}, {6, 3}, {4, 5}}},
      {10, "", {{0, 1}, {2, 0}, {10, 3}, {4, 9}, {8, 5}, {6, 7}}},
      // Read from right to left: the same halves, every page turned round,
      // so that the spreads read the other way.
      {1, "--right-to-left", {{0, 1}, {0, 0}}},
      {5, "--right-to-left", {{0, 1}, {2, 0}, {0, 3}, {4, 5}}},
      {8, "--right-to-left", {{8, 1}, {2, 7}, {6, 3}, {4, 5}}},
      {10, "--right-to-left", {{0, 1}, {2, 0}, {10, 3}, {4, 9}, {8, 5}, {6, 7}}},
      // Signatures of one and of two sheets, folded apart and stacked.
      {10, "--signature 1", {{4, 1}, {2, 3}, {8, 5}, {6, 7}, {0, 9}, {10, 0}}},
      {10, "--signature 2", {{8, 1}, {2, 7}, {6, 3}, {4, 5}, {0, 9}, {10, 0}}},
      {10, "--signature 2 --right-to-left", {{8, 1}, {2, 7}, {6, 3}, {4, 5}, {0, 9}, {10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages " << c.options);
    const jf::ParseResult job = Print(c.pages, c.options);
    ASSERT_TRUE(job.ok) << job.error.message();
    ASSERT_EQ(job.job.pages.size(), c.sides.size());
    const bool rightToLeft = std::string(c.options).find("right-to-left") != std::string::npos;
    for (size_t side = 0; side < c.sides.size(); ++side) {
      SCOPED_TRACE(testing::Message() << "side " << side + 1);
      const jf::DecodeResult d = jf::decodePage(job.job, job.job.pages[side]);
      ASSERT_TRUE(d.ok) << d.error;
      ASSERT_FALSE(d.planes.empty());
      const uint32_t mid = d.planes[0].height / 2;
      const Half upper = ReadHalf(d, 0, mid), lower = ReadHalf(d, mid, d.planes[0].height);
      EXPECT_EQ(upper.bars, c.sides[side].first);
      EXPECT_EQ(lower.bars, c.sides[side].second);
      // Pages read with the sheet's right edge up, or its left edge when
      // the booklet reads from right to left; backs the same way, as the
      // sheet turns over its short edge.
      for (const Half& h : {upper, lower}) {
        if (h.bars) {
          EXPECT_EQ(h.topRight, !rightToLeft);
        }
      }
    }
  }
}

}  // namespace
