// Layouts that put several pages on a sheet, or one page across a turned
// sheet, on both kinds of model and on papers whose printable height is not
// a whole number of stripes: every job ends, reads back and decodes, and
// each sheet carries ink.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

namespace jf = vl::jobfile;

class PrintLayout : public PrintCommandFixture {
 protected:
  // A text file of long and short lines, more than one page of them.
  std::string Text() {
    std::string s;
    for (int i = 0; i < 68; ++i) {
      s += "Line " + std::to_string(i) + ":";
      for (int k = 0; k <= i % 4; ++k) s += " The quick brown fox jumps over the lazy dog.";
      s += "\n";
    }
    return File("p2.txt", s);
  }
};

TEST_F(PrintLayout, EveryLayoutPaperAndModelPrintsWholeSheets) {
  const std::string text = Text(), picture = Png("pic.png", 64, 48);
  const char* models[] = {"VYR VELLORA Color 3500", "VYR VELLORA Mono 1800"};
  const char* papers[] = {"A4", "B5"};
  const char* layouts[] = {"--booklet", "--nup 2", "--nup 4 --orientation landscape",
                           "--booklet --orientation landscape"};
  for (const char* model : models)
    for (const char* paper : papers)
      for (const char* layout : layouts) {
        const std::string args = std::string("--quiet --model '") + model + "' --paper " + paper +
                                 " " + layout + " -o " + dir_ + "/job.prn " + text + " " + picture;
        SCOPED_TRACE(args);
        std::filesystem::remove(dir_ + "/job.prn");
        const CommandRun r = Print(args);
        ASSERT_EQ(r.status, 0) << r.out;
        const jf::ParseResult parsed = jf::parseJobFile(dir_ + "/job.prn");
        ASSERT_TRUE(parsed.ok) << parsed.error.message();
        ASSERT_FALSE(parsed.job.pages.empty());
        for (const jf::Page& page : parsed.job.pages) {
          const jf::DecodeResult d = jf::decodePage(parsed.job, page);
          ASSERT_TRUE(d.ok) << d.error;
          EXPECT_TRUE(d.hasInk());
        }
      }
}

// The progress counts the document's pages and the sheets they come out on,
// so that its numbers agree with the job the printer gets: the last line's
// printed pages (and sheets, two-sided) are the job's pages.
TEST_F(PrintLayout, TheProgressCountsTheSheetsThePagesGoOn) {
  auto pages = [&](int n) {
    std::string s = "Page 1";
    for (int i = 2; i <= n; ++i) s += "\fPage " + std::to_string(i);
    return File("pages" + std::to_string(n) + ".txt", s);
  };
  struct Case {
    const char* layout;
    int pages;
    std::vector<std::string> progress;
    const char* printed;  // the last line's count
    size_t jobPages;
  } cases[] = {
      {"--duplex off", 2, {"page 1 of 2", "page 2 of 2"}, ": 2 pages,", 2},
      {"--duplex off --nup 2",
       6,
       {"page 1 of 6, sheet 1 of 3", "page 2 of 6, sheet 1 of 3", "page 3 of 6, sheet 2 of 3",
        "page 4 of 6, sheet 2 of 3", "page 5 of 6, sheet 3 of 3", "page 6 of 6, sheet 3 of 3"},
       ": 3 pages,",
       3},
      {"--duplex long",
       3,
       {"page 1 of 3, sheet 1 of 2", "page 2 of 3, sheet 1 of 2", "page 3 of 3, sheet 2 of 2"},
       ": 3 pages on 2 sheets,",
       3},
      {"--nup 4 --duplex short",
       9,
       {"page 1 of 9, sheet 1 of 2", "page 2 of 9, sheet 1 of 2", "page 3 of 9, sheet 1 of 2",
        "page 4 of 9, sheet 1 of 2", "page 5 of 9, sheet 1 of 2", "page 6 of 9, sheet 1 of 2",
        "page 7 of 9, sheet 1 of 2", "page 8 of 9, sheet 1 of 2", "page 9 of 9, sheet 2 of 2"},
       ": 3 pages on 2 sheets,",
       3},
      // Five pages folded: two sheets, the first holding pages 1, 2, 7 and 8
      // of the eight halves, the second 3 to 6.
      {"--booklet",
       5,
       {"page 1 of 5, sheet 1 of 2", "page 2 of 5, sheet 1 of 2", "page 3 of 5, sheet 2 of 2",
        "page 4 of 5, sheet 2 of 2", "page 5 of 5, sheet 2 of 2"},
       ": 4 pages on 2 sheets,",
       4},
  };
  for (const Case& c : cases) {
    const std::string args = std::string(c.layout) + " -o " + dir_ + "/job.prn " + pages(c.pages);
    SCOPED_TRACE(args);
    std::filesystem::remove(dir_ + "/job.prn");
    const CommandRun r = Print(args);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> progress;
    std::string last;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("page ", 0) == 0) progress.push_back(line);
      if (line.rfind("job ", 0) == 0) last = line;
    }
    EXPECT_EQ(progress, c.progress) << r.out;
    EXPECT_NE(last.find(c.printed), std::string::npos) << last;
    const jf::ParseResult parsed = jf::parseJobFile(dir_ + "/job.prn");
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    EXPECT_EQ(parsed.job.pages.size(), c.jobPages);
  }
}

}  // namespace
