// Papers whose size is the user's, picked on the Setup page with vl-props
// and printed with vl-print: a user size and a user-defined paper print at
// their own size, from a settings file and from the stored defaults, and
// the settings summary names them with it.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"

namespace {

namespace jf = vl::jobfile;

class StoredPaperPrint : public PrintCommandFixture {
 protected:
  // The paper and its size in millimetres that a job tells the printer.
  std::string PaperOf(const std::string& args) {
    const std::string job = dir_ + "/job.prn";
    std::filesystem::remove(job);
    const CommandRun r = Print("--quiet -o " + job + " " + args + " " + File("t.txt", "hi\n"));
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    if (!parsed.ok || parsed.job.pages.empty()) return "no job";
    const jf::PjlBlock* s = jf::settingsFor(parsed.job, parsed.job.pages[0]);
    auto get = [&](const char* key) {
      auto it = s->settings.find(key);
      return it == s->settings.end() ? std::string("-") : it->second;
    };
    return get("PAPER") + " " + get("VYRXDIMENSIONMILLIMETER") + " x " +
           get("VYRYDIMENSIONMILLIMETER");
  }
};

TEST_F(StoredPaperPrint, UserSizesAndUserPapersPrintAtTheirOwnSize) {
  struct Case {
    const char* name;
    std::string script;   // picks the paper on the Setup page, answers its dialogs
    std::string summary;  // the summary's paper line
    std::string paper;    // as the job tells the printer
  } cases[] = {
      {"a user size",
       "pick 112 \"User size 215.9 x 279.4mm...\"; type 1911 \"150\"; type 1913 \"200\"; ok; "
       "ok",
       "paper           256 User size 150.0 x 200.0mm\n", "CUSTOM 150 x 200"},
      {"a user-defined paper", "pick 112 \"Postcard 100.0 x 148.0mm\"; ok; ok",
       "paper           277 Postcard 100.0 x 148.0mm\n", "CUSTOM 100 x 148"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string saved = dir_ + "/paper.set";
    const CommandRun file = Run("vl-props", "--save " + saved + " -e '" + c.script + "'");
    ASSERT_EQ(file.status, 0) << file.out;
    EXPECT_NE(file.out.find(c.summary), std::string::npos) << file.out;
    EXPECT_EQ(PaperOf("--settings " + saved), c.paper);
    // Stored as the user's defaults, the paper needs no option either.
    const CommandRun stored = Run("vl-props", "-e '" + c.script + "'");
    ASSERT_EQ(stored.status, 0) << stored.out;
    EXPECT_EQ(PaperOf(""), c.paper);
    // --size changes a stored user size.
    if (c.paper.find("150") != std::string::npos) {
      EXPECT_EQ(PaperOf("--size 120x180"), "CUSTOM 120 x 180");
    }
  }
  // A user-defined paper by its name or ID on the command line; an envelope
  // as one.
  EXPECT_EQ(PaperOf("--paper Postcard"), "CUSTOM 100 x 148");
  EXPECT_EQ(PaperOf("--paper 278"), "ENVELOPECUSTOM 114 x 162");
}

}  // namespace
