// A poster chosen in the printing preferences with the settings command
// prints through the print command over the grid of sheets the summary
// names, each sheet carrying its part of the page.
#include <string>

#include "print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

class PosterPrint : public PrintCommandFixture {};

TEST_F(PosterPrint, ThePosterTheSheetChoosesPrintsOverItsSheets) {
  struct Case {
    const char* actions;
    const char* layout;  // the summary's line, or its start
    size_t sheets;
  } cases[] = {
      {"pick 121 \"Poster\"; ok", "poster over 1 x 2 sheets", 2},
      {"pick 121 \"Poster\"; click 122; pick 761 \"4 sheets (2 x 2)\"; ok; ok",
       "poster over 2 x 2 sheets", 4},
      {"pick 121 \"Poster\"; click 122; pick 761 \"9 sheets (3 x 3)\"; click 765; ok; ok",
       "poster over 3 x 3 sheets, registration marks\n", 9},
  };
  // A picture of four coloured quarters: every sheet of the poster carries
  // some of it.
  const std::string picture = Png("picture.png", 60, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    const std::string saved = dir_ + "/poster.dev";
    CommandRun save = Props("--save '" + saved + "' -e '" + c.actions + "'");
    ASSERT_EQ(save.status, 0) << save.out;
    EXPECT_NE(save.out.find(std::string("layout          ") + c.layout), std::string::npos)
        << save.out;

    const std::string job = dir_ + "/poster.prn";
    CommandRun print =
        Print("--quality 300 --settings '" + saved + "' -o '" + job + "' '" + picture + "'");
    ASSERT_EQ(print.status, 0) << print.out;
    const vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job);
    ASSERT_TRUE(r.ok) << r.error.message();
    ASSERT_EQ(r.job.pages.size(), c.sheets);
    for (size_t i = 0; i < r.job.pages.size(); ++i) {
      const vl::jobfile::DecodeResult d = vl::jobfile::decodePage(r.job, r.job.pages[i]);
      ASSERT_TRUE(d.ok) << d.error;
      EXPECT_TRUE(d.hasInk()) << "sheet " << i + 1;
      // One-sided, as every tile is a sheet of its own.
      EXPECT_EQ(r.job.pages[i].planes[0].side(), 0u) << "sheet " << i + 1;
    }
  }
}

}  // namespace
