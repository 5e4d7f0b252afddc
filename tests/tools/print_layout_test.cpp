// Layouts that put several pages on a sheet, or one page across a turned
// sheet, on both kinds of model and on papers whose printable height is not
// a whole number of stripes: every job ends, reads back and decodes, and
// each sheet carries ink.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
