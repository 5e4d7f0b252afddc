// The Setup page's settings from the settings command to the printer: paper,
// source, duplex and pages per sheet picked on the page with vl-props, saved
// to a settings file, printed with vl-print and read back with the job parser.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"

namespace {

namespace jf = vl::jobfile;

class SetupPropsPrint : public PrintCommandFixture {
 protected:
  static std::string Setting(const jf::Job& job, const std::string& name) {
    for (const jf::PjlBlock& b : job.pjl)
      if (auto it = b.settings.find(name); it != b.settings.end()) return it->second;
    return "<none>";
  }
};

TEST_F(SetupPropsPrint, PaperTrayDuplexAndFourUpReachTheJob) {
  const std::string saved = dir_ + "/setup.dev";
  const CommandRun props = Props("--save '" + saved +
                                 "' -e 'pick 112 \"A4\"; pick 114 \"Tray 2\"; "
                                 "pick 131 \"Short edge\"; pick 121 \"4 pages per sheet\"; ok'");
  ASSERT_EQ(props.status, 0) << props.out;
  EXPECT_NE(props.out.find("paper           9 A4"), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("source          259 Tray 2"), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("duplex          short edge"), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("layout          4 pages per sheet"), std::string::npos) << props.out;

  // Five pages, four to a sheet: two sheets, front and back of one.
  const std::string text = File("five.txt", "one\ftwo\fthree\ffour\ffive\n");
  const std::string job = dir_ + "/setup.prn";
  const CommandRun print = Print("--quiet --settings '" + saved + "' -o '" + job + "' " + text);
  ASSERT_EQ(print.status, 0) << print.out;
  const jf::ParseResult parsed = jf::parseJobFile(job);
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  EXPECT_EQ(Setting(parsed.job, "PAPER"), "A4");
  EXPECT_EQ(Setting(parsed.job, "VYRPAPERFEED"), "TRAY2");
  EXPECT_EQ(Setting(parsed.job, "DUPLEX"), "ON");
  ASSERT_EQ(parsed.job.pages.size(), 2u);
  const jf::PlaneHeader& front = parsed.job.pages[0].planes.at(0);
  const jf::PlaneHeader& back = parsed.job.pages[1].planes.at(0);
  EXPECT_EQ(front.side(), jf::kSideFront);
  EXPECT_EQ(back.side(), jf::kSideBack);
  // A4 is 210 mm wide: 4960 pixels at 600 dpi, less a sixth of an inch
  // (100 pixels) of margin at each side.
  EXPECT_EQ(front.width, 4760u);

  // Cancelled, the sheet stores nothing and the file stays as it was.
  const CommandRun cancelled = Props("--settings '" + saved + "' -e 'pick 112 \"Letter\"; cancel'");
  EXPECT_EQ(cancelled.status, 0) << cancelled.out;
  EXPECT_EQ(cancelled.out, "cancelled: nothing changed\n");
}

// A paper type picked as the source prints as the media the list names: the
// summary names it in English and German, and the job carries its media.
TEST_F(SetupPropsPrint, APaperTypeSourcePrintsAsTheMediaItsEntryNames) {
  const struct {
    int id;
    const char* english;
    const char* german;
    const char* media;  // the page's media in the job
  } cases[] = {
      {512, "Plain paper", "Normalpapier", "Plain"},
      {513, "Letterhead", "Briefpapier", "Letterhead"},
      {514, "Transparency", "Folie", "Transparency"},
      {515, "Labels", "Etiketten", "Labels"},
      {516, "Bond paper", "Bondpapier", "Bond"},
      {517, "Recycled paper", "Recyclingpapier", "Recycled"},
      {518, "Card stock", "Karton", "Card Stock"},
      {519, "Rough paper", "Raues Papier", "Rough"},
  };
  const std::string text = File("one.txt", "one\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    const std::string saved = dir_ + "/type.dev", job = dir_ + "/type.prn";
    const CommandRun props =
        Props("--save '" + saved + "' -e 'pick 114 \"" + c.english + "\"; ok'");
    ASSERT_EQ(props.status, 0) << props.out;
    EXPECT_NE(props.out.find("source          " + std::to_string(c.id) + " " + c.english + "\n"),
              std::string::npos)
        << props.out;
    const CommandRun german =
        Props("-e 'pick 114 \"" + std::string(c.german) + "\"; ok'", "VL_LCID=0x0407 ");
    ASSERT_EQ(german.status, 0) << german.out;
    EXPECT_NE(german.out.find("source          " + std::to_string(c.id) + " " + c.german + "\n"),
              std::string::npos)
        << german.out;
    const CommandRun print = Print("--quiet --settings '" + saved + "' -o '" + job + "' " + text);
    ASSERT_EQ(print.status, 0) << print.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    ASSERT_EQ(parsed.job.pages.size(), 1u);
    EXPECT_EQ(parsed.job.pages[0].media, c.media);
  }
}

// A user size that only the front tray feeds, stored and picked again: the
// source box and the summary name the front tray, and the job comes from it.
TEST_F(SetupPropsPrint, AStoredUserSizePickedAgainNamesItsTray) {
  const CommandRun store = Props(
      "-e 'pick 112 \"User size 215.9 x 279.4mm...\"; type 1911 \"100\"; type 1913 \"150\"; ok'");
  ASSERT_EQ(store.status, 0) << store.out;
  const std::string png = dir_ + "/png", saved = dir_ + "/size.dev", job = dir_ + "/size.prn";
  const CommandRun again = Props("--png '" + png + "' --save '" + saved +
                                 "' -e 'pick 112 \"User size 100.0 x 150.0mm...\"; ok'");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("source          257 Front tray\n"), std::string::npos) << again.out;
  std::ifstream map(png + "/01-setup.txt");
  const std::string text((std::istreambuf_iterator<char>(map)), {});
  EXPECT_NE(text.find("control 114 ComboBox 40 155 282 177 \"Front tray\"\n"), std::string::npos)
      << text;
  const CommandRun print =
      Print("--quiet --settings '" + saved + "' -o '" + job + "' " + File("a.txt", "a\n"));
  ASSERT_EQ(print.status, 0) << print.out;
  const jf::ParseResult parsed = jf::parseJobFile(job);
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  EXPECT_EQ(Setting(parsed.job, "VYRPAPERFEED"), "FRONTTRAY");
}

// Fitted to an envelope that only the front tray feeds, the summary names
// the envelope and the front tray, as the job prints them.
TEST_F(SetupPropsPrint, AFitToAnEnvelopeIsSummedUpAsItPrints) {
  const std::string saved = dir_ + "/fit.dev", job = dir_ + "/fit.prn";
  const CommandRun props = Props("--save '" + saved +
                                 "' -e 'click 117; click 611; pick 613 \"Letter -> Envelope #10 (4 "
                                 "1/8 x 9 1/2 in)\"; ok; ok'");
  ASSERT_EQ(props.status, 0) << props.out;
  EXPECT_NE(props.out.find("paper           1 Letter 8 1/2 x 11 in -> 20 Envelope #10"),
            std::string::npos)
      << props.out;
  EXPECT_NE(props.out.find("source          257 Front tray\n"), std::string::npos) << props.out;
  const CommandRun print =
      Print("--quiet --settings '" + saved + "' -o '" + job + "' " + File("e.txt", "e\n"));
  ASSERT_EQ(print.status, 0) << print.out;
  const jf::ParseResult parsed = jf::parseJobFile(job);
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  EXPECT_EQ(Setting(parsed.job, "PAPER"), "COM10");
  EXPECT_EQ(Setting(parsed.job, "VYRPAPERFEED"), "FRONTTRAY");
}

// The cover sheet comes from the source picked for it in the paper-feed
// dialog, by the name the list shows: the first sheet's PJL names that
// tray, the next sheet's the body's source (automatic: no tray named).
TEST_F(SetupPropsPrint, TheCoverSheetComesFromTheTrayItsListNames) {
  const struct {
    const char* entry;
    const char* feed;
  } cases[] = {
      {"Tray 1", "TRAY1"}, {"Tray 2", "TRAY2"}, {"Tray 3", "TRAY3"}, {"Front tray", "FRONTTRAY"}};
  const std::string text = File("two.txt", "cover\fbody\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string saved = dir_ + "/cover.dev", job = dir_ + "/cover.prn";
    const CommandRun props = Props("--save '" + saved + "' -e 'click 117; click 621; pick 623 \"" +
                                   c.entry + "\"; ok; ok'");
    ASSERT_EQ(props.status, 0) << props.out;
    const CommandRun print = Print("--quiet --settings '" + saved + "' -o '" + job + "' " + text);
    ASSERT_EQ(print.status, 0) << print.out;
    const jf::ParseResult parsed = jf::parseJobFile(job);
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    ASSERT_EQ(parsed.job.pages.size(), 2u);
    const jf::PjlBlock* cover = jf::settingsFor(parsed.job, parsed.job.pages[0]);
    const jf::PjlBlock* body = jf::settingsFor(parsed.job, parsed.job.pages[1]);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(cover, body);
    EXPECT_EQ(cover->settings.count("VYRPAPERFEED") ? cover->settings.at("VYRPAPERFEED") : "",
              c.feed);
    EXPECT_EQ(body->settings.count("VYRPAPERFEED"), 0u);
  }
}

}  // namespace
