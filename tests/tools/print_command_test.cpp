// The print command run as a person runs it, on a fresh machine root; jobs
// are checked through the job-file parser.
#include <gtest/gtest.h>
#include <png.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/jpeg_writer.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"

namespace {

namespace fs = std::filesystem;

// The tests share one job path within their folder, so a test that prints several times removes
// the job between runs; otherwise an old job could pass for the new one.
class PrintCommand : public PrintCommandFixture {
 protected:
  std::string Job() const { return dir_ + "/job.prn"; }
  // A job that should not exist, nor any leftover of it.
  void ExpectNoJob() const {
    // Looks for the job itself and for any .part file directly in the test's folder, where the job
    // would have been written.
    EXPECT_FALSE(fs::exists(Job()));
    for (const auto& f : fs::directory_iterator(dir_))
      EXPECT_NE(f.path().extension(), ".part") << f.path();
  }
};

TEST_F(PrintCommand, ListsTheShippedModelsAndTheirPapers) {
  CommandRun models = Print("--list-models");
  EXPECT_EQ(models.status, 0) << models.out;
  EXPECT_EQ(models.out, "VYR VELLORA Color 3500\nVYR VELLORA Color 2200\nVYR VELLORA Mono 1800\n");

  CommandRun papers = Print("--list-papers 'VYR VELLORA Color 3500'");
  EXPECT_EQ(papers.status, 0) << papers.out;
  // Each paper once with its size, the sizes in one column; a user size with
  // the sizes it takes, the long one its own.
  struct Row {
    // Padded to four characters as in the listing, since the search below takes it literally.
    const char* id;
    const char* name;
    const char* size;
  } rows[] = {
      {"   9", "A4", "210.0 x  297.0 mm"},
      {"   8", "A3", "297.0 x  420.0 mm"},
      {"  20", "Envelope #10", "104.8 x  241.3 mm"},
      {" 256", "User size", " 90.0 x  148.0 mm to 297.0 x 432.0 mm (--size)"},
      {" 263", "Long user size", " 90.0 x  148.0 mm to 297.0 x 1200.0 mm (--size)"},
      {" 277", "Postcard", "100.0 x  148.0 mm"},
  };
  size_t column = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The newline in front ties the match to the start of a row, and the space behind the name
    // keeps a longer name with the same beginning from matching.
    const size_t at = papers.out.find(std::string("\n") + row.id + "  " + row.name + " ");
    ASSERT_NE(at, std::string::npos) << papers.out;
    const size_t end = papers.out.find('\n', at + 1);
    const std::string line = papers.out.substr(at + 1, end - at - 1);
    const size_t size = line.find(row.size);
    ASSERT_NE(size, std::string::npos) << line;
    // The size has to be the last thing on its row, so nothing may follow it.
    EXPECT_EQ(size + std::strlen(row.size), line.size()) << line;
    // The first row sets the column and the others are held to it. 0 can stand for not yet set
    // because a row starts with its ID, never with the x.
    if (!column) column = line.find(" x ");
    EXPECT_EQ(line.find(" x "), column) << line;
  }
  EXPECT_EQ(papers.out.find("0.0 x 0.0"), std::string::npos) << papers.out;
  EXPECT_NE(papers.out.find(" 261  Tray 4 (not installed)\n"), std::string::npos) << papers.out;
  // Sources and media types by name, as --source takes them.
  EXPECT_NE(papers.out.find(" 259  Tray 2\n"), std::string::npos) << papers.out;
  EXPECT_NE(papers.out.find("   7  Automatic\n"), std::string::npos) << papers.out;
  EXPECT_NE(papers.out.find("   0  Printer default\n"), std::string::npos) << papers.out;
  // A name copied from the listing has to work as an option value, here one with a space in it.
  CommandRun byName = Print("--quiet --source 'Tray 2' -o " + Job() + " " + File("s.txt", "x\n"));
  EXPECT_EQ(byName.status, 0) << byName.out;
  // The install wrote the table caches and the printer data.
  const fs::path sys = fs::path(dir_) / "root/C/WINDOWS/system32";
  EXPECT_TRUE(fs::exists(sys / "VLC35.cah"));
  EXPECT_TRUE(fs::exists(sys / "VARNTBL.cah"));

  CommandRun unknown = Print("--list-papers 'VYR VELLORA Nothing'");
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.out.find("unknown model"), std::string::npos) << unknown.out;
}

// Each case gives the exit status and a part of the message, and none may leave a job behind. The
// inputs come first: files that look like pictures but are not, that are empty, or that break off.
TEST_F(PrintCommand, BadInputFailsWithAMessageAndLeavesNoJob) {
  const std::string text = File("a.txt", "hello\n");
  // Starts with the genuine PNG signature, so the file is taken for a PNG and fails only when it
  // is read.
  const std::string damaged = File("bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
  // The length is given because the second byte is zero and would otherwise end the string after
  // one.
  const std::string binary = File("bin.dat", std::string("\x01\x00\x02\x03", 4));
  const std::string emptyPng = File("empty.png", ""), emptyJpg = File("empty.JPG", "");
  const std::string textAsJpeg = File("note.jpeg", "not a picture\n");
  std::vector<uint8_t> px(48 * 48 * 3, 90);
  ASSERT_TRUE(jpeg_writer::Write(dir_ + "/whole.jpg", 48, 48, px));
  std::ifstream whole(dir_ + "/whole.jpg", std::ios::binary);
  const std::string jpeg(std::istreambuf_iterator<char>(whole), {});
  // Two thirds of a JPEG that was written whole: the start is in order and the picture data breaks
  // off.
  const std::string cutJpeg = File("cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3));
  fs::create_directory(dir_ + "/folder");
  // Exit 1 for a file that cannot be printed, 2 for an option or value
  // the command or the printer does not take.
  struct Case {
    // JOB stands for the job's path. Sizes are judged in millimetres whatever unit they came in:
    // 8x20in is 203.2 x 508.0 mm and too long for paper 256, which ends at 432. Paper 256 refuses
    // 210x500 as well, though the long user size takes it. A 2in margin is 50.8 mm, and two of
    // them leave 3.4 mm of A6's 105 mm width, too little for text.
    std::string args, message;
    // Bad options are the common case, so 2 is the default and only the unprintable files name
    // their 1.
    int status = 2;
  } cases[] = {
      {"-o JOB " + dir_ + "/missing.txt", "cannot read", 1},
      {"-o JOB " + damaged, "not a readable PNG", 1},
      {"-o JOB " + binary, "neither a PNG", 1},
      {"-o JOB " + emptyPng, "empty.png is empty", 1},
      {"-o JOB " + text + " " + emptyJpg, "empty.JPG is empty", 1},
      {"-o JOB " + textAsJpeg, "is not a PNG or JPEG picture", 1},
      {"-o JOB " + cutJpeg, "damaged JPEG picture", 1},
      {"-o JOB " + dir_ + "/folder", "is a folder", 1},
      {"-o JOB --paper A9 " + text, "unknown paper \"A9\""},
      {"-o JOB --model 'VYR VELLORA Mono 1800' --paper A3 " + text, "unknown paper \"A3\""},
      {"-o JOB --paper '' " + text, "bad value \"\" for --paper"},
      {"-o JOB --paper 256 " + text, "paper 256 is a user size"},
      {"-o JOB --paper 263 --size 100 " + text, "bad value \"100\" for --size"},
      {"-o JOB --paper 256 --size 0x150 " + text, "bad value \"0x150\" for --size"},
      {"-o JOB --paper 256 --size 50x150mm " + text, "user size 50.0 x 150.0 mm is outside"},
      {"-o JOB --paper 256 --size 8x20in " + text, "user size 203.2 x 508.0 mm is outside"},
      {"-o JOB --paper 256 --size 210x500 " + text, "outside what VYR VELLORA Color 3500 prints"},
      {"-o JOB --paper 263 --size 210x1250 " + text, "to 297.0 x 1200.0 mm"},
      {"-o JOB --paper Envelope " + text, "could be any of 5 papers: Envelope #10 (20)"},
      {"-o JOB --paper A4 --size 100x150 " + text, "--size needs a user-size paper"},
      {"-o JOB --source 99 " + text, "unknown paper source"},
      {"-o JOB --media 2 " + text,
       "media type 2 (Plain paper, heavy) cannot be fed from the paper source Automatic; give "
       "--source with one of: Tray 1, Front tray"},
      {"-o JOB --media 15 " + text, "media type 15"},
      {"-o JOB --margin -1 " + text, "bad value \"-1\" for --margin"},
      {"-o JOB --margin 2cm " + text, "bad value \"2cm\" for --margin"},
      {"-o JOB --margin '' " + text, "bad value \"\" for --margin"},
      {"-o JOB --margin 1in1 " + text, "bad value \"1in1\" for --margin"},
      {"-o JOB --paper A4 --margin 100mm " + text,
       "--margin 100mm leaves no room for text on a 210 x 297 mm page"},
      {"-o JOB --paper A6 --margin 2in " + text,
       "--margin 50.8mm leaves no room for text on a 105 x 148 mm page"},
      {"-o JOB --copies 0 " + text, "1-999"},
      {"-o JOB --copies 1000 " + text, "1-999"},
      {"-o JOB --nup 3 " + text, "1, 2, 4, 6, 9 or 16"},
      {"-o JOB --duplex both " + text, "off, long or short"},
      {"-o JOB --quality 720 " + text, "300, 600 or 1200"},
      {"-o JOB --pipeline fast " + text, "banded or direct"},
      {"-o JOB --booklet --nup 2 " + text, "cannot be combined"},
      {"-o JOB --frobnicate " + text, "unknown option"},
      {"-o JOB --account -1 " + text, "account ID"},
      {"-o JOB --account 5 --account-user 'a\"b' " + text, "without quotes"},
      {"-o JOB --account-user ann " + text, "needs --account"},
      {"-o JOB --model 'VYR VELLORA Nothing' " + text, "unknown model"},
      {text, "no job file"},
      {"-o JOB", "nothing to print"},
  };
  for (auto& c : cases) {
    std::string args = c.args;
    // The case that tests for a missing -o has no JOB in it and goes through unchanged.
    if (auto at = args.find("JOB"); at != std::string::npos) args.replace(at, 3, Job());
    CommandRun r = Print(args);
    EXPECT_EQ(r.status, c.status) << args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << args << "\n" << r.out;
    // Checked after each case and not once at the end, so the case that left a job is the one
    // reported. Nothing is removed in between.
    ExpectNoJob();
  }
}

// Without VL_LCID the first job's paper is the desktop locale's: A4 for
// German, Letter for US English or the C locale, LC_PAPER before LANG.
// VL_LCID wins; one that names no locale stops both commands.
TEST_F(PrintCommand, TheDesktopLocaleChoosesTheFirstJobsPaper) {
  const std::string text = File("t.txt", "x\n");
  // Clears the locale settings the tests themselves run under, so that only what a case adds
  // counts. A case may set LC_PAPER again after this: env takes the last assignment. The root and
  // user that Run adds behind it are read by env as further assignments.
  const std::string desktop = "env -u VL_LCID LC_ALL= LC_MESSAGES= LC_PAPER= ";
  struct Case {
    std::string env;
    const char* paper;
  } cases[] = {
      {desktop + "LANG=de_DE.UTF-8 ", "A4"},
      {desktop + "LANG=en_US.UTF-8 ", "LETTER"},
      {desktop + "LANG=C ", "LETTER"},
      {desktop + "LANG=en_US.UTF-8 LC_PAPER=de_DE.UTF-8 ", "A4"},
      {"env VL_LCID=0x0407 LC_ALL=en_US.UTF-8 ", "A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    // The machine root goes as well as the job, which makes each run a first job. With the root
    // kept, settings from the case before could decide the paper.
    fs::remove_all(dir_ + "/root");
    fs::remove(Job());
    const CommandRun r = Run("vl-print", "--quiet --mono -o " + Job() + " " + text, c.env);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    const auto* settings = vl::jobfile::settingsFor(parsed.job, parsed.job.pages.at(0));
    ASSERT_NE(settings, nullptr);
    // In the last case LC_ALL asks for US English and VL_LCID for German, and A4 shows which of
    // them won.
    EXPECT_EQ(settings->settings.at("PAPER"), c.paper);
  }
  // One value is no number at all, the other is a number that names no locale; both must be
  // refused alike.
  for (const char* bad : {"german", "0x7777"}) {
    SCOPED_TRACE(bad);
    // The good cases above leave a job behind, and ExpectNoJob would take it for this run's.
    fs::remove(Job());
    const std::string env = "env VL_LCID=" + std::string(bad) + " ";
    const CommandRun print = Run("vl-print", "-o " + Job() + " " + text, env);
    EXPECT_EQ(print.status, 2);
    EXPECT_NE(print.out.find("vl-print: VL_LCID=" + std::string(bad)), std::string::npos)
        << print.out;
    ExpectNoJob();
    // The settings command refuses the same value with the same status, under its own name in the
    // message.
    const CommandRun props = Run("vl-props", "-e ok", env);
    EXPECT_EQ(props.status, 2);
    EXPECT_NE(props.out.find("vl-props: VL_LCID=" + std::string(bad)), std::string::npos)
        << props.out;
  }
}

TEST_F(PrintCommand, AccountingFromTheCommandLineReachesTheJobHeader) {
  const std::string text = File("t.txt", "hello\n");
  struct Case {
    // The whole PJL line is compared. Without options it has no JOBACCOUNTID, and its user is the
    // ann that the fixture puts in USER. JOBNAME is the file's name without its folder.
    std::string args, line;
  } cases[] = {
      {"--account 42 --account-user alice",
       "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=42 USERID=\"alice\" JOBNAME=\"t.txt\""},
      {"", "@PJL VYRJOBACCOUNTJOB USERID=\"ann\" JOBNAME=\"t.txt\""},
  };
  for (const Case& c : cases) {
    fs::remove(Job());
    CommandRun r = Print("--quiet " + c.args + " -o " + Job() + " " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    ASSERT_FALSE(parsed.job.pjl.empty());
    std::string found;
    for (const auto& l : parsed.job.pjl[0].lines)
      if (l.text.rfind("@PJL VYRJOBACCOUNTJOB", 0) == 0) found = l.text;
    EXPECT_EQ(found, c.line) << c.args;
  }
}

// Without USER and LOGNAME in the environment (a service, cron, env -i) the
// job carries the name of the account the command runs under.
TEST_F(PrintCommand, WithoutALoginInTheEnvironmentTheJobNamesTheAccount) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  // Copied at once, as getpwuid returns storage that a later call may overwrite.
  const std::string name = account->pw_name;
  const std::string text = File("t.txt", "hello\n");
  for (const std::string& args : {std::string(), std::string("--account 7 ")}) {
    SCOPED_TRACE(args.empty() ? "no accounting" : args);
    fs::remove(Job());
    // The command line is put together here because the fixture's Print sets USER=ann, which is
    // just what has to be absent.
    const CommandRun r =
        testsupport::RunCommand("env -u USER -u LOGNAME -u VL_USER VL_ROOT='" + dir_ + "/root' '" +
                                exe_ + "' 2>&1 --quiet " + args + "-o " + Job() + " " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    ASSERT_FALSE(parsed.job.pjl.empty());
    // account is from here on the PJL line and hides the passwd entry of the same name; the
    // expected name was saved before.
    std::string account, user;
    for (const auto& l : parsed.job.pjl[0].lines) {
      if (l.text.rfind("@PJL VYRJOBACCOUNTJOB", 0) == 0) account = l.text;
      if (l.text.rfind("@PJL VYRAUXJOBINFO DATA=\"UserName=", 0) == 0) user = l.text;
    }
    // Only the user is looked for in this line, since its other fields change with --account. The
    // UserName line has nothing else in it and is compared whole.
    EXPECT_NE(account.find("USERID=\"" + name + "\""), std::string::npos) << account;
    EXPECT_EQ(user, "@PJL VYRAUXJOBINFO DATA=\"UserName=" + name + "\"");
  }
}

// Papers, sources and media types are named by the start of their names
// where it names one only; a start that several share is refused with them.
TEST_F(PrintCommand, NamesMayBeCutShortWhereTheyNameOneOnly) {
  const std::string text = File("t.txt", "hello\n");
  struct Case {
    std::string args;
    // A case fills in either a setting and its value or the message below, and a message that is
    // not empty marks it as a refusal. Names match in either case of letters. A full name wins
    // over longer ones that begin with it: Labels picks plain Labels (HEAVY) although "Labels,
    // heavy" exists, while Plain is nobody's full name and is refused with both candidates.
    std::string setting, value;  // a job setting it gives; or
    std::string message;         // the refusal (exit 2)
  } cases[] = {
      {"--paper Leg", "PAPER", "LEGAL", ""},
      {"--paper legal", "PAPER", "LEGAL", ""},
      {"--paper 'Envelope M'", "PAPER", "MONARCH", ""},
      {"--paper Exec", "PAPER", "EXECUTIVE", ""},
      {"--paper A", "", "", "could be any of 4 papers: A4 (9), A5 (11), A6 (70), A3 (8)"},
      {"--paper 'Envelope C'", "", "", "could be any of 2 papers: Envelope C5 (28), Envelope C6"},
      {"--paper Lx", "", "", "unknown paper \"Lx\""},
      {"--source Front", "VYRPAPERFEED", "FRONTTRAY", ""},
      {"--source 'tray 2'", "VYRPAPERFEED", "TRAY2", ""},
      {"--source Tray", "", "",
       "paper source \"Tray\" could be any of 4 sources: Tray 1 (1), Tray 2 (259), Tray 3 (260), "
       "Tray 4 (261)"},
      {"--source Side", "", "", "unknown paper source \"Side\""},
      {"--source Front --media Trans", "VYRMEDIATYPEINTRAY1", "TRANSPARENCY", ""},
      {"--source Front --media glossy", "VYRMEDIATYPEINTRAY1", "GLOSSY", ""},
      {"--source Front --media 'Labels, h'", "VYRMEDIAINTRAY1", "ULTRAHEAVY", ""},
      {"--source Front --media Labels", "VYRMEDIAINTRAY1", "HEAVY", ""},
      {"--media Plain", "", "",
       "media type \"Plain\" could be any of 2 media types: Plain paper (1), Plain paper, "
       "heavy (2)"},
      {"--media Heavy", "", "", "could be any of 4 media types: Heavy paper 1 (3)"},
      {"--media Zebra", "", "", "unknown media type \"Zebra\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Needed for the refusals too: without it ExpectNoJob would find the job of an earlier case
    // that printed.
    fs::remove(Job());
    CommandRun r = Print("--quiet " + c.args + " -o " + Job() + " " + text);
    if (!c.message.empty()) {
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
      ExpectNoJob();
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok && !parsed.job.pages.empty());
    const auto* set = vl::jobfile::settingsFor(parsed.job, parsed.job.pages[0]);
    ASSERT_NE(set, nullptr);
    const auto it = set->settings.find(c.setting);
    // A setting the job lacks reads as (none), so the case fails with a readable difference.
    EXPECT_EQ(it == set->settings.end() ? "(none)" : it->second, c.value);
  }
}

// One printed sheet gives two pages in the job, front then back, each with a preview file numbered
// by page. The job's pages are checked first, then the picture on the back's preview.
TEST_F(PrintCommand, SampleInDuplexMakesTwoColourSidesWithPreviews) {
  CommandRun r = Print("--quiet --sample --paper A4 --duplex long -o " + Job() + " --preview " +
                       dir_ + "/prev");
  ASSERT_EQ(r.status, 0) << r.out;
  auto parsed = vl::jobfile::parseJobFile(Job());
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  const auto& job = parsed.job;
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(job.pages[0].planes.size(), 4u);
  EXPECT_EQ(job.pages[0].planes[0].side(), vl::jobfile::kSideFront);
  EXPECT_EQ(job.pages[1].planes[0].side(), vl::jobfile::kSideBack);
  const auto* settings = vl::jobfile::settingsFor(job, job.pages[0]);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->settings.at("DUPLEX"), "ON");
  EXPECT_EQ(settings->settings.at("PAPER"), "A4");
  EXPECT_TRUE(fs::exists(dir_ + "/prev/page-001.png"));
  // The back side is sent turned for the duplexer; its preview stands upright,
  // with the picture at the top of the sheet and the sparse text below it.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, (dir_ + "/prev/page-002.png").c_str()));
  // Set between the two read calls on purpose: the first fills in the size from the file, the
  // format then asks for one grey byte a pixel, and PNG_IMAGE_SIZE depends on both.
  img.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  size_t top = 0, bottom = 0;
  for (uint32_t y = 0; y < img.height; ++y) {
    for (uint32_t x = 0; x < img.width; ++x) {
      // The conditional picks which counter goes up. Pixels below 128 count as dark, and in an
      // image of odd height the middle row falls to the lower half.
      if (px[size_t(y) * img.width + x] < 128) ++(y < img.height / 2 ? top : bottom);
    }
  }
  // If the preview were upside down, the two counts would trade places, so the factor of 4 also
  // catches a back side that was not turned back.
  EXPECT_GT(top, 4 * bottom) << top << " dark pixels in the top half, " << bottom << " below";
}

TEST_F(PrintCommand, OptionsReachTheJobsSettings) {
  const std::string pic = Png("p.png", 40, 30);
  // The form feed starts a second page, so this file alone makes two pages and together with the
  // picture three.
  const std::string text = File("t.txt", std::string(200, 'x') + "\n\fsecond page\n");
  struct Case {
    std::string args;
    // planes is checked on the first page only. Where picture and text are printed together the
    // picture comes first, so the 4 is for its page.
    size_t pages, planes;
    std::string copies;
  } cases[] = {
      {pic, 1, 4, "1"},
      {"--mono --copies 3 --collate on " + pic, 1, 1, "3"},
      {"--pipeline banded --no-compress " + pic + " " + text, 3, 4, "1"},
      {"--model 'VYR VELLORA Mono 1800' " + text, 2, 1, "1"},
      {"--model 'VYR VELLORA Mono 1800' " + pic, 1, 1, "1"},  // colour ink, black-only printer
      {"--mono " + text, 2, 1, "1"},
  };
  for (auto& c : cases) {
    fs::remove(Job());
    CommandRun r = Print("--quiet -o " + Job() + " " + c.args);
    ASSERT_EQ(r.status, 0) << c.args << "\n" << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << c.args << ": " << parsed.error.message();
    ASSERT_EQ(parsed.job.pages.size(), c.pages) << c.args;
    EXPECT_EQ(parsed.job.pages[0].planes.size(), c.planes) << c.args;
    const auto* settings = vl::jobfile::settingsFor(parsed.job, parsed.job.pages[0]);
    ASSERT_NE(settings, nullptr);
    auto copies = settings->settings.find("COPIES");
    auto qty = settings->settings.find("QTY");
    // The count may arrive in COPIES or in QTY. COPIES is taken when it says something other than
    // 1, then QTY, and 1 when neither is there: COPIES=1 with QTY=3 reads as 3.
    const std::string got = copies != settings->settings.end() && copies->second != "1"
                                ? copies->second
                                : (qty != settings->settings.end() ? qty->second : "1");
    EXPECT_EQ(got, c.copies) << c.args;
  }
}

// Checks the size twice, as the job's settings state it in millimetres and as the planes cover it
// in pixels.
TEST_F(PrintCommand, UserSizesPrintAtTheSizeGiven) {
  const std::string text = File("t.txt", "hello\n");
  struct Case {
    std::string args;
    // Whole millimetres, cut off and not rounded: 4x6in is 101.6 x 152.4 mm and goes out as 101
    // and 152. The width in inches is kept apart so that the pixel check works with the exact
    // size.
    int widthMm, lengthMm;  // as the printer is told
    double width;           // inches across the paper
  } cases[] = {
      {"--paper 256 --size 100x150", 100, 150, 100 / 25.4},
      {"--paper 263 --size 4x6in", 101, 152, 4.0},
      {"--paper 'Long user size' --size 210x400mm", 210, 400, 210 / 25.4},
      {"--paper 263 --size 210x500", 210, 500, 210 / 25.4},
      {"--paper 'long user size' --size 297x1200", 297, 1200, 297 / 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(Job());
    CommandRun r = Print("--quiet " + c.args + " -o " + Job() + " " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    const auto* settings = vl::jobfile::settingsFor(parsed.job, parsed.job.pages[0]);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->settings.at("PAPER"), "CUSTOM");
    EXPECT_EQ(settings->settings.at("VYRXDIMENSIONMILLIMETER"), std::to_string(c.widthMm));
    EXPECT_EQ(settings->settings.at("VYRYDIMENSIONMILLIMETER"), std::to_string(c.lengthMm));
    // The planes span the paper's width at 600 dpi less the margins (under 5 mm a side).
    const auto& plane = parsed.job.pages[0].planes.at(0);
    // And its length, less the margins, in lines of 256.
    EXPECT_GE(plane.bih.yd, uint32_t((c.lengthMm - 10) / 25.4 * 600));
    // Up to one stripe more than the paper's length is allowed, as the line count is in steps of
    // 256. For 150 mm the limits are 3307 lines, with 10 mm taken off for the margins, and 3543 +
    // 256 = 3799.
    EXPECT_LE(plane.bih.yd, uint32_t(c.lengthMm / 25.4 * 600) + 256);
    EXPECT_LE(plane.width, uint32_t(c.width * 600));
    // For 100 mm the paper is 2362 pixels wide at 600 dpi, and with 5 mm off each side at least
    // 2125 must be left.
    EXPECT_GE(plane.width, uint32_t(c.width * 600 - 2 * 5 / 25.4 * 600));
  }
}

// Every media type a model lists reaches the job, on ordinary papers and on
// envelopes (whose media the driver reads from the code's other half): the
// printer's media settings or the page's media name differ from the
// printer default's.
TEST_F(PrintCommand, EveryListedMediaTypeChangesTheJob) {
  const std::string text = File("t.txt", "hello\n");
  // Prints once and sums up in one string what the job says about media: the settings with MEDIA
  // in their key, then the first page's media name. Two media types count as different when these
  // strings differ. It returns a value, so failures are reported with EXPECT, and a job that
  // cannot be read gives an empty string.
  auto mediaOf = [&](const std::string& args) {
    fs::remove(Job());
    CommandRun r = Print("--quiet " + args + " -o " + Job() + " " + text);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    EXPECT_TRUE(parsed.ok) << args;
    std::string media;
    if (!parsed.ok || parsed.job.pages.empty()) return media;
    if (const auto* set = vl::jobfile::settingsFor(parsed.job, parsed.job.pages[0]))
      for (const auto& [key, value] : set->settings)
        if (key.find("MEDIA") != std::string::npos) media += key + "=" + value + ";";
    return media + "page media " + parsed.job.pages[0].media;
  };
  // Both papers on one model; the envelope, which reads the other half, on the other.
  for (const char* model : {"VYR VELLORA Color 3500", "VYR VELLORA Mono 1800"}) {
    CommandRun list = Print(std::string("--list-papers '") + model + "'");
    ASSERT_EQ(list.status, 0) << list.out;
    // Everything after this heading is read as media rows, so the media types have to be the last
    // part of the listing.
    const std::string heading = "media types (--media ID or name):\n";
    const size_t at = list.out.find(heading);
    ASSERT_NE(at, std::string::npos) << list.out;
    std::vector<int> ids;
    std::istringstream rows(list.out.substr(at + heading.size()));
    // stoi skips the padding in front and stops behind the number, so a row "   7  Transparency"
    // gives 7. A row without a number would throw and fail the test.
    for (std::string row; std::getline(rows, row);) ids.push_back(std::stoi(row));
    // Keeps the loop below from passing with nothing to check should the list come out short.
    ASSERT_GT(ids.size(), 3u);
    // The front tray takes every media type.
    for (const char* paper : {"A4", "'Envelope DL'"}) {
      // A4 is known by its first letter, since the envelope's name starts with a quote for the
      // shell. What remains is the colour model with both papers and the mono model with the
      // envelope.
      if (std::string(model).find("Mono") != std::string::npos && paper[0] == 'A') continue;
      const std::string base =
          std::string("--model '") + model + "' --source 'Front tray' --paper " + paper;
      // The job to differ from. It is printed anew for each model and paper, so that only the
      // media type varies within a comparison.
      const std::string plain = mediaOf(base + " --media 0");
      for (int id : ids) {
        // Type 0 is that baseline itself and could not differ from it.
        if (id == 0) continue;
        SCOPED_TRACE(base + " --media " + std::to_string(id));
        EXPECT_NE(mediaOf(base + " --media " + std::to_string(id)), plain);
      }
    }
  }
}

// A media type's name says what the job tells the printer: the weight and
// kind set for the front tray (tray 1) and the page's media name.
TEST_F(PrintCommand, MediaNamesSayWhatThePrinterIsTold) {
  const std::string text = File("t.txt", "hello\n");
  CommandRun list = Print("--list-papers 'VYR VELLORA Color 3500'");
  ASSERT_EQ(list.status, 0) << list.out;
  const struct {
    int id;
    const char* name;
    // The six plain papers share kind and page name, so this weight is all that tells them apart,
    // from LIGHT for type 1 to ULTRAHEAVY for type 9. The same goes for the two kinds of labels.
    const char* weight;  // VYRMEDIAINTRAY1, "" when none is sent
    const char* kind;    // VYRMEDIATYPEINTRAY1
    const char* page;    // the page's media name
  } cases[] = {
      {1, "Plain paper", "LIGHT", "PLAIN", "Plain"},
      {2, "Plain paper, heavy", "MEDIUMLIGHT", "PLAIN", "Plain"},
      {3, "Heavy paper 1", "MEDIUM", "PLAIN", "Plain"},
      {4, "Heavy paper 2", "MEDIUMHEAVY", "PLAIN", "Plain"},
      {5, "Heavy paper 3", "HEAVY", "PLAIN", "Plain"},
      {9, "Heavy paper 4", "ULTRAHEAVY", "PLAIN", "Plain"},
      {7, "Transparency", "", "TRANSPARENCY", "Transparency"},
      {11, "Labels", "HEAVY", "LABELS", "Labels"},
      {12, "Labels, heavy", "ULTRAHEAVY", "LABELS", "Labels"},
      {13, "Glossy paper", "", "GLOSSY", "Glossy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char row[64];
    // Written as the listing writes it, ID padded to four and a newline at both ends, so that
    // Labels is not found in the row of "Labels, heavy".
    std::snprintf(row, sizeof row, "\n%4d  %s\n", c.id, c.name);
    EXPECT_NE(list.out.find(row), std::string::npos) << list.out;
    fs::remove(Job());
    CommandRun r = Print("--quiet --source 'Front tray' --media " + std::to_string(c.id) + " -o " +
                         Job() + " " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    auto parsed = vl::jobfile::parseJobFile(Job());
    ASSERT_TRUE(parsed.ok && !parsed.job.pages.empty());
    const auto* set = vl::jobfile::settingsFor(parsed.job, parsed.job.pages[0]);
    ASSERT_NE(set, nullptr);
    // A setting that was not sent reads as an empty string, which is what the table holds for the
    // weight of transparencies and glossy paper. A weight sent for one of them by mistake
    // therefore fails the test.
    auto setting = [&](const char* key) {
      auto it = set->settings.find(key);
      return it == set->settings.end() ? std::string() : it->second;
    };
    EXPECT_EQ(setting("VYRMEDIAINTRAY1"), c.weight);
    EXPECT_EQ(setting("VYRMEDIATYPEINTRAY1"), c.kind);
    EXPECT_EQ(parsed.job.pages[0].media, c.page);
  }
}

}  // namespace

namespace {

// The ink of a job's one page: its bounding box as a share of the decoded
// plane's width and height, and the PJL paper.
struct InkShare {
  double width = 0, height = 0;
  std::string paper;
};

// Measures the black plane, index 3. If the job cannot be read, has more or less than one page, or
// has no black ink, width and height stay 0, and the caller's lower limits stop the test there.
InkShare ShareOfOnlyPage(const std::string& job) {
  InkShare s;
  auto parsed = vl::jobfile::parseJobFile(job);
  EXPECT_TRUE(parsed.ok) << parsed.error.message();
  if (!parsed.ok || parsed.job.pages.size() != 1) return s;
  const auto& page = parsed.job.pages[0];
  if (const auto* settings = vl::jobfile::settingsFor(parsed.job, page))
    s.paper = settings->settings.at("PAPER");
  const vl::jobfile::DecodeResult d = vl::jobfile::decodePage(parsed.job, page);
  EXPECT_TRUE(d.ok) << d.error;
  const vl::jobfile::PlaneBits* k = d.plane(3);
  if (!k) return s;
  const vl::jobfile::InkStats ink = vl::jobfile::inkIn(*k, vl::jobfile::wholePlane(*k));
  // Without ink there is no box to measure.
  if (!ink.count) return s;
  // Right and bottom are exclusive, so the differences are sizes in pixels. The cast keeps the
  // division from being a whole-number one, which would give 0 for anything narrower than the
  // plane.
  s.width = double(ink.box.right - ink.box.left) / k->width;
  s.height = double(ink.box.bottom - ink.box.top) / k->height;
  return s;
}

// An A4 page of text fitted onto A3 or A5: the text is laid out for A4
// and scaled to the sheet, so it covers the same share of the sheet's
// printable area as on A4 itself, and the job asks for the sheet's paper.
TEST_F(PrintCommand, APageFittedOntoAnotherPaperIsScaledToIt) {
  std::string text;
  for (int i = 0; i < 12; ++i)
    text += "Fitted onto another sheet, line " + std::to_string(i) + "\n";
  const std::string file = File("fit.txt", text);
  struct Case {
    const char* fit;
    const char* paper;
  } cases[] = {{"", "A4"}, {"A3", "A3"}, {"A5", "A5"}};
  // Filled by the first case, which prints without --fit; the others divide by it, so that case
  // must stay first.
  InkShare a4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    fs::remove(Job());
    std::string args = "--quiet --mono --paper A4 -o " + Job() + " " + file;
    if (*c.fit) args += std::string(" --fit ") + c.fit;
    CommandRun r = Print(args);
    ASSERT_EQ(r.status, 0) << r.out;
    const InkShare s = ShareOfOnlyPage(Job());
    EXPECT_EQ(s.paper, c.paper);
    // The lower limits make sure there is enough text to measure and keep the ratios below from
    // dividing by zero.
    ASSERT_GT(s.width, 0.2);
    ASSERT_GT(s.height, 0.05);
    if (!*c.fit) {
      a4 = s;
      continue;
    }
    // Shares are compared because the sheets differ in size. A3 is 297 mm wide against A4's 210,
    // so text left unscaled would cover only about 0.71 of its A4 share, far outside the 3 percent
    // allowed for margins and rounding.
    EXPECT_NEAR(s.width / a4.width, 1.0, 0.03)
        << s.width << " of the sheet, " << a4.width << " on A4";
    EXPECT_NEAR(s.height / a4.height, 1.0, 0.03)
        << s.height << " of the sheet, " << a4.height << " on A4";
  }
  // The paper named for --fit is looked up too, and an unknown one is refused with the same words
  // as for --paper.
  CommandRun r = Print("--quiet --fit Z9 -o " + Job() + " " + file);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("unknown paper \"Z9\""), std::string::npos) << r.out;
}

}  // namespace
