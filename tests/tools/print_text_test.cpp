// Text files whose lines are longer than the page is wide: every character
// of every line reaches the page whole. The planes are decoded and each
// glyph's ink is found: the lines are of one letter, so each glyph is one
// run of inked columns within its text line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

namespace jf = vl::jobfile;

class PrintText : public PrintCommandFixture {};

struct Glyphs {
  size_t count = 0;
  std::vector<uint32_t> widths;  // of each glyph's ink, in pixels
};

// The ink of all planes, cut into text lines (bands of inked rows) and each
// line into glyphs (runs of inked columns).
Glyphs FindGlyphs(const jf::DecodeResult& d) {
  Glyphs g;
  const jf::PlaneBits& first = d.planes.at(0);
  auto ink = [&](uint32_t x, uint32_t y) {
    for (const jf::PlaneBits& p : d.planes)
      if (p.ink(x, y)) return true;
    return false;
  };
  auto rowInked = [&](uint32_t y) {
    for (uint32_t x = 0; x < first.width; ++x)
      if (ink(x, y)) return true;
    return false;
  };
  for (uint32_t y = 0; y < first.height;) {
    if (!rowInked(y)) {
      ++y;
      continue;
    }
    uint32_t end = y;
    while (end < first.height && rowInked(end)) ++end;
    uint32_t run = 0;
    for (uint32_t x = 0; x <= first.width; ++x) {
      bool col = false;
      for (uint32_t r = y; x < first.width && r < end && !col; ++r) col = ink(x, r);
      if (col) {
        ++run;
      } else if (run) {
        g.widths.push_back(run);
        run = 0;
      }
    }
    y = end;
  }
  g.count = g.widths.size();
  return g;
}

TEST_F(PrintText, WrappedLinesKeepEveryCharacterWhole) {
  const std::string text =
      File("long.txt", std::string(130, 'H') + "\n" + std::string(300, 'H') + "\n\tH\n");
  const char* cases[] = {
      "--paper A4",
      "--paper A4 --quality 300",
      "--model 'VYR VELLORA Mono 1800' --paper B5",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const std::string job = dir_ + "/job.prn";
    const CommandRun r = Print(std::string("--quiet ") + args + " -o " + job + " " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    ASSERT_EQ(parsed.job.pages.size(), 1u);
    const jf::DecodeResult d = jf::decodePage(parsed.job, parsed.job.pages[0]);
    ASSERT_TRUE(d.ok) << d.error;
    const Glyphs g = FindGlyphs(d);
    EXPECT_EQ(g.count, 431u);
    // No glyph is cut: all are as wide as the narrowest but one pixel.
    ASSERT_FALSE(g.widths.empty());
    const auto [lo, hi] = std::minmax_element(g.widths.begin(), g.widths.end());
    EXPECT_LE(*hi - *lo, 1u) << "glyphs " << *lo << " to " << *hi << " pixels wide";
  }
}

}  // namespace
