// The options installed in the printer, set in its printer properties with
// vl-props --device, as the print command meets them: what the printer
// lacks is refused when asked for on the command line, and repaired, with a
// word, when settings ask for it; the settings summary shows what prints.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

class PrinterOptionsPrint : public PrintCommandFixture {
 protected:
  std::string Job() const { return dir_ + "/job.prn"; }
  // A setting of the job's PJL, "<none>" when it has none.
  static std::string Setting(const jf::Job& job, const std::string& name) {
    for (const jf::PjlBlock& b : job.pjl)
      if (auto it = b.settings.find(name); it != b.settings.end()) return it->second;
    return "<none>";
  }
};

TEST_F(PrinterOptionsPrint, TraysThatAreNotInstalledAreRefused) {
  const std::string text = File("t.txt", "hello\n");
  // The Color 3500 comes with three trays.
  struct Case {
    std::string source;
    int status;
    std::string said;  // in the output, or the tray the job feeds from
  } cases[] = {
      {"'Tray 3'", 0, "TRAY3"},
      {"'Tray 4'", 2, "paper source \"Tray 4\" is not installed: the printer has 3 paper trays"},
      {"261", 2, "the printer has 3 paper trays installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    fs::remove(Job());
    const CommandRun r = Print("--quiet --source " + c.source + " -o " + Job() + " " + text);
    EXPECT_EQ(r.status, c.status) << r.out;
    if (c.status != 0) {
      EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
      EXPECT_FALSE(fs::exists(Job()));
      continue;
    }
    const jf::ParseResult parsed = jf::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    EXPECT_EQ(Setting(parsed.job, "VYRPAPERFEED"), c.said);
  }
  // With a fourth tray ticked in, tray 4 feeds.
  const CommandRun props = Run("vl-props", "--device -e 'type 412 \"4\"; ok'");
  ASSERT_EQ(props.status, 0) << props.out;
  CommandRun r = Print("--quiet --source 'Tray 4' -o " + Job() + " " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  jf::ParseResult parsed = jf::parseJobFile(Job());
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  EXPECT_EQ(Setting(parsed.job, "VYRPAPERFEED"), "TRAY4");

  // Stored as the user's source, then the tray taken out: the model's
  // default source feeds, and the command says so.
  ASSERT_EQ(Run("vl-props", "-e 'pick 114 \"Tray 4\"; ok'").status, 0);
  ASSERT_EQ(Run("vl-props", "--device -e 'type 412 \"2\"; ok'").status, 0);
  r = Print("--quiet -o " + Job() + " " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "vl-print: paper source Tray 4: fed from Automatic, the printer has 2 paper trays "
            "installed\n");
  parsed = jf::parseJobFile(Job());
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  EXPECT_EQ(Setting(parsed.job, "VYRPAPERFEED"), "<none>");
}

TEST_F(PrinterOptionsPrint, WithoutTheDuplexUnitJobsPrintOnOneSideAndSaySo) {
  const std::string text = File("two.txt", "one\ftwo\n");
  // Unticked in the printer properties; the model's defaults still say long edge.
  const CommandRun device = Run("vl-props", "--device -e 'click 414; ok'");
  ASSERT_EQ(device.status, 0) << device.out;
  EXPECT_NE(device.out.find("duplex          off\n"), std::string::npos) << device.out;
  EXPECT_NE(device.out.find("duplex long edge: printed on one side, the printer has no duplex "
                            "unit"),
            std::string::npos)
      << device.out;

  for (const char* asked : {"--duplex long", "--duplex short", "--booklet"}) {
    SCOPED_TRACE(asked);
    const CommandRun r = Print(std::string("--quiet ") + asked + " -o " + Job() + " " + text);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("the printer has no duplex unit installed"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(Job()));
  }
  // Nothing asked: the default long edge is repaired, and said so.
  const CommandRun r = Print("--quiet -o " + Job() + " " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "vl-print: duplex long edge: printed on one side, the printer has no duplex unit\n");
  const jf::ParseResult parsed = jf::parseJobFile(Job());
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  ASSERT_EQ(parsed.job.pages.size(), 2u);
  for (const jf::Page& page : parsed.job.pages) EXPECT_NE(page.planes.at(0).side(), jf::kSideBack);
  EXPECT_NE(Setting(parsed.job, "DUPLEX"), "ON");
  // The printing preferences' summary says the same.
  const CommandRun prefs = Run("vl-props", "-e ok");
  ASSERT_EQ(prefs.status, 0) << prefs.out;
  EXPECT_NE(prefs.out.find("duplex          off\n"), std::string::npos) << prefs.out;
}

// The PIN of a proof or secure job at print time: four digits, or refused
// before the job starts; one that is still to be asked cannot be asked here.
TEST_F(PrinterOptionsPrint, APrivateJobNeedsAFourDigitPinInItsSettings) {
  // Secure jobs wait on the printer's hard disk.
  const CommandRun device = Run("vl-props", "--device -e 'click 415; ok'");
  ASSERT_EQ(device.status, 0) << device.out;
  const std::string plain = dir_ + "/plain.set";
  const CommandRun saved = Run("vl-props", "--save " + plain + " -e ok");
  ASSERT_EQ(saved.status, 0) << saved.out;
  std::ifstream in(plain, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(bytes.size(), 1032u);
  // The private part follows the 220 bytes of the public one: the job type
  // at 710, the PIN at 724 and the job flags at 808 of it.
  auto secure = [&](int32_t pin, uint32_t flags) {
    std::string b = bytes;
    const int16_t type = 2;
    std::memcpy(&b[220 + 710], &type, 2);
    std::memcpy(&b[220 + 724], &pin, 4);
    std::memcpy(&b[220 + 808], &flags, 4);
    return File("secure.set", b);
  };
  struct Case {
    int32_t pin;
    uint32_t flags;
    int status;
    std::string said;  // in the output, or the job's PIN line
  } cases[] = {
      {-1, 0, 1, "the PIN -1, and a PIN has four digits"},
      {12345, 0, 1, "the PIN 12345, and a PIN has four digits"},
      {0, 3, 1, "is to be asked when it prints, and vl-print has no one to ask"},
      {42, 0, 0, "@PJL VYRSECURE PASSWORD=0042 PERMANENT=ONCE"},
      {9999, 1, 0, "@PJL VYRSECURE PASSWORD=9999 PERMANENT=ONCE"},
  };
  const std::string text = File("t.txt", "hello\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PIN " << c.pin << ", flags " << c.flags);
    fs::remove(Job());
    const CommandRun r =
        Print("--quiet --settings " + secure(c.pin, c.flags) + " -o " + Job() + " " + text);
    EXPECT_EQ(r.status, c.status) << r.out;
    if (c.status != 0) {
      EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
      EXPECT_FALSE(fs::exists(Job()));
      continue;
    }
    const jf::ParseResult parsed = jf::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    std::string found;
    for (const jf::PjlLine& l : parsed.job.pjl.at(0).lines)
      if (l.text.rfind("@PJL VYRSECURE", 0) == 0) found = l.text;
    EXPECT_EQ(found, c.said);
  }
}

}  // namespace
