// The settings command as a person runs it: both sheets of a printer of each
// shipped model opened, paged through, confirmed and cancelled, pictures of
// the pages, settings files, and the print command taking what was stored.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "print_command_fixture.h"

namespace {

namespace fs = std::filesystem;

class PropsCommand : public PrintCommandFixture {
 protected:
  // The line of a settings printout that starts with key ("paper", "duplex").
  static std::string Setting(const std::string& out, const std::string& key) {
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(at, end - at);
      if (line.rfind(key + " ", 0) == 0) return line;
      at = end + 1;
    }
    return "";
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PropsCommand, BothSheetsOfEachModelOpenPageByPageAndCloseWithOkAndCancel) {
  int n = 0;
  for (const char* model :
       {"VYR VELLORA Color 3500", "VYR VELLORA Color 2200", "VYR VELLORA Mono 1800"}) {
    SCOPED_TRACE(model);
    std::string m = std::string("--model '") + model + "' ";
    std::string png = dir_ + "/png-" + std::to_string(++n);
    CommandRun doc = Props(m + "--png '" + png + "' -e 'page 2; page 3; page 1; ok'");
    ASSERT_EQ(doc.status, 0) << doc.out;
    EXPECT_NE(doc.out.find("printer         " + std::string(model)), std::string::npos) << doc.out;
    EXPECT_NE(doc.out.find("stored as your defaults"), std::string::npos);
    // Each page pictured once, in the order shown.
    for (const char* f : {"/01-setup.png", "/02-job-options.png", "/03-image.png"})
      EXPECT_GT(fs::file_size(png + f), 1000u) << f;
    EXPECT_FALSE(fs::exists(png + "/04-setup.png"));

    CommandRun dev = Props(m + "--device --png '" + png + "-dev' -e ok");
    ASSERT_EQ(dev.status, 0) << dev.out;
    EXPECT_NE(dev.out.find("stored with the printer"), std::string::npos);
    EXPECT_TRUE(fs::exists(png + "-dev/01-device-options.png"));

    for (const char* sheet : {"", "--device "}) {
      CommandRun cancel = Props(m + sheet + "-e cancel");
      EXPECT_EQ(cancel.status, 0) << cancel.out;
      EXPECT_EQ(cancel.out, "cancelled: nothing changed\n");
    }
  }
}

TEST_F(PropsCommand, ABadScriptStoresNothingAndSaysWhere) {
  CommandRun bad = Props("-e 'page 2' -e 'click 9999'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("script line 2: click 9999: no such control on the page \"Job options\"; "
                         "nothing stored"),
            std::string::npos)
      << bad.out;
  CommandRun unreadable = Props("-e 'press OK'");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.out.find("unknown action \"press\""), std::string::npos);
  CommandRun missing = Props("--script '" + dir_ + "/none.txt'");
  EXPECT_EQ(missing.status, 2);
}

// Each action that finds nothing to act on stops the run, names the reason
// and stores nothing, including what the script changed before it.
TEST_F(PropsCommand, AnActionThatFindsNothingFailsTheRunWithItsReason) {
  struct Case {
    const char* model;
    const char* script;
    const char* says;
  };
  const char* colour = "VYR VELLORA Color 3500";
  const char* mono = "VYR VELLORA Mono 1800";
  for (const Case& c : {
           Case{colour, "pick 112 \"A4\"; pick 112 \"A9\"",
                "script line 1: pick 112 \"A9\": the list has no item \"A9\"; nothing stored"},
           Case{colour, "pick 112 #99",
                "pick 112 #99: the list has the items #0 to #18; nothing stored"},
           Case{colour, "pick \"Paper size:\" #19", "the list has the items #0 to #18"},
           Case{colour, "pick 110 #0", "pick 110 #0: the control is no list"},
           Case{colour, "click \"Nothing like it\"",
                "click \"Nothing like it\": no such control on the page \"Setup\"; nothing stored"},
           Case{mono, "page 2; page 1; click \"High\"",
                "script line 1: click \"High\": the control is on the page \"Job options\", not on "
                "\"Setup\"; nothing stored"},
           Case{colour, "page \"Nowhere\"",
                "page \"Nowhere\": no such page; the sheet has 4 pages"},
           Case{colour, "page 2; apply",
                "apply: \"VYR VELLORA Color 3500 Properties\" has no such button"},
           // The paper-feed dialog is left open: neither it nor the sheet is confirmed.
           Case{colour, "click 117", "script ends with \"Paper feed\" open; nothing stored"},
       }) {
    SCOPED_TRACE(c.script);
    CommandRun run = Props(std::string("--model '") + c.model + "' -e '" + c.script + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("stored as"), std::string::npos) << run.out;
  }
  // The A4 picked before the failing action was not stored.
  CommandRun now = Props("-e ok");
  EXPECT_EQ(Setting(now.out, "paper"), "paper           1 Letter 8 1/2 x 11 in") << now.out;
}

TEST_F(PropsCommand, ControlsAreFoundByTheirTextOrLabelAndTheSheetIsConfirmedLast) {
  // The combo box by the label in front of it ("Paper &size:").
  CommandRun label = Props("-e 'pick \"Paper size:\" \"A4\"'");
  ASSERT_EQ(label.status, 0) << label.out;
  EXPECT_EQ(Setting(label.out, "paper"), "paper           9 A4 210 x 297 mm");
  // Radio buttons by their text, where a hidden control has the same text.
  std::string quality[2];
  int n = 0;
  for (const char* script :
       {"page 2; click \"Standard\"", "page 2; click \"Standard\"; click \"High\""}) {
    CommandRun run = Props(std::string("--model 'VYR VELLORA Mono 1800' -e '") + script + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    quality[n++] = Setting(run.out, "quality");
  }
  EXPECT_NE(quality[0], quality[1]);
  EXPECT_EQ(quality[1], "quality         600 dpi");
  // An envelope cannot be printed on both sides: the conflict dialog takes
  // the script's ok, and the sheet, still open, is confirmed after it.
  CommandRun conflict = Props("-e 'pick 112 \"Envelope DL\"; ok'");
  ASSERT_EQ(conflict.status, 0) << conflict.out;
  EXPECT_EQ(Setting(conflict.out, "paper"), "paper           27 Envelope DL 110 x 220 mm");
  EXPECT_EQ(Setting(conflict.out, "duplex"), "duplex          off");
  EXPECT_NE(conflict.out.find("stored as your defaults"), std::string::npos);
}

// Each page is drawn as the script leaves it, into one file per page named
// by its number and its title as shown; dialogs after their page.
TEST_F(PropsCommand, PicturesShowEachPageAsItWasLeft) {
  const std::string png = dir_ + "/png";
  CommandRun run =
      Props("--png '" + png + "' -e 'page 2; type 227 \"3\"; page 1; pick 112 \"A4\"; " +
            "page 2; type 227 \"4\"; page 1; pick 112 \"Envelope DL\"; ok; page 2'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("page " + png + "/01-setup.png\npage " + png +
                         "/02-job-options.png\npage " + png + "/01-setup-vyr-vellora-color.png\n"),
            std::string::npos)
      << run.out;
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(png)) files.push_back(f.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"01-setup-vyr-vellora-color.png",
                                      "01-setup-vyr-vellora-color.txt", "01-setup.png",
                                      "01-setup.txt", "02-job-options.png", "02-job-options.txt"}));
  // The maps beside the pictures hold what the controls showed last.
  EXPECT_NE(
      slurp(png + "/01-setup.txt").find("control 112 ComboBox 40 110 282 132 \"Envelope DL\"\n"),
      std::string::npos);
  EXPECT_NE(slurp(png + "/02-job-options.txt").find(" \"4\"\n"), std::string::npos);
  EXPECT_EQ(slurp(png + "/02-job-options.txt").find(" \"3\"\n"), std::string::npos);

  // In German the files take the German titles.
  const std::string de = dir_ + "/de";
  CommandRun german = Props("--png '" + de + "' -e 'page 3' -e cancel", "VL_LCID=0x0407 ");
  ASSERT_EQ(german.status, 0) << german.out;
  EXPECT_TRUE(fs::exists(de + "/01-einrichtung.png")) << german.out;
  EXPECT_TRUE(fs::exists(de + "/03-bild.png")) << german.out;
  CommandRun device = Props("--device --png '" + de + "-dev' -e cancel", "VL_LCID=0x0407 ");
  EXPECT_TRUE(fs::exists(de + "-dev/01-ger\u00e4teoptionen.png")) << device.out;
}

// A usage error names the option in one line and points to --help; a bad
// option value exits 2 before any sheet opens.
TEST_F(PropsCommand, UsageErrorsNameTheOptionAndExitTwo) {
  fs::create_directories(dir_ + "/folder");
  const std::string tryHelp = "Try 'vl-props --help' for more information.\n";
  struct Case {
    std::string args;
    std::string output;  // the whole output, both streams
  };
  for (const Case& c : {
           Case{"--bogus", "vl-props: unknown option --bogus\n" + tryHelp},
           Case{"--model", "vl-props: --model needs a value\n" + tryHelp},
           Case{"--model nosuch",
                "vl-props: unknown model \"nosuch\" (vl-props --list-models lists them)\n" +
                    tryHelp},
           Case{"--save '" + dir_ + "/folder' -e ok", "vl-props: cannot write the settings file " +
                                                          dir_ + "/folder: Is a directory\n" +
                                                          tryHelp},
           Case{"--save '" + dir_ + "/none/a.dev' -e ok",
                "vl-props: cannot write the settings file " + dir_ +
                    "/none/a.dev: No such file or directory\n" + tryHelp},
           Case{"--script '" + dir_ + "/folder'",
                "vl-props: cannot read the script " + dir_ + "/folder: Is a directory\n" + tryHelp},
       }) {
    SCOPED_TRACE(c.args);
    CommandRun run = Props(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.output);
  }
  EXPECT_FALSE(fs::exists(dir_ + "/none"));
  const std::string file = File("plain", "x");
  CommandRun png = Props("--png '" + file + "' -e ok");
  EXPECT_EQ(png.status, 2);
  EXPECT_EQ(png.out, "vl-props: cannot make the folder " + file + ": Not a directory\n");

  CommandRun models = Props("--list-models");
  EXPECT_EQ(models.status, 0);
  EXPECT_EQ(models.out, "VYR VELLORA Color 3500\nVYR VELLORA Color 2200\nVYR VELLORA Mono 1800\n");
  CommandRun help = Props("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: vl-props [options]", 0), 0u);
}

// The first run on a new machine offers the same papers as every later one,
// the shipped user-defined papers among them.
TEST_F(PropsCommand, TheFirstRunOnANewMachineListsEveryPaper) {
  std::vector<std::string> lists;
  for (const char* run : {"first", "second"}) {
    const std::string png = dir_ + "/" + run;
    CommandRun r = Props("--png '" + png + "' -e cancel");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string items;
    const std::string map = slurp(png + "/01-setup.txt");
    for (size_t at = map.find("item 112 "); at != std::string::npos;
         at = map.find("item 112 ", at + 1))
      items += map.substr(at, map.find('\n', at) + 1 - at);
    lists.push_back(items);
  }
  EXPECT_EQ(lists[0], lists[1]);
  for (const char* shipped : {"\"Index card", "\"Postcard", "\"Envelope C6"})
    EXPECT_NE(lists[0].find(shipped), std::string::npos) << shipped << "\n" << lists[0];
}

// A dialog confirmed without a change keeps the saved set picked; a change
// made in it makes the settings the current ones.
TEST_F(PropsCommand, ADialogConfirmedWithoutAChangeKeepsTheSetPicked) {
  CommandRun save = Props("-e 'click 142; type 2111 \"B\"; ok; ok'");
  ASSERT_EQ(save.status, 0) << save.out;
  const struct {
    const char* dialog;
    int index;
    const char16_t* name;
  } cases[] = {
      {"page 2; click 260; ok", 2, u"B"},                    // watermarks
      {"page 2; click 261; ok", 2, u"B"},                    // overlay
      {"page 2; click 262; ok", 2, u"B"},                    // advanced
      {"click 117; ok", 2, u"B"},                            // paper feed
      {"click 122; ok", 2, u"B"},                            // layout options
      {"click 117; click 631; ok", 1, u"Current settings"},  // automatic tray switch turned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    const std::string saved = dir_ + "/set.dev";
    CommandRun run = Props("--save '" + saved + "' -e 'pick 141 \"B\"; " + c.dialog + "; ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string bytes = slurp(saved);
    ASSERT_EQ(bytes.size(), 1720u);
    uint16_t publicSize = 0;
    std::memcpy(&publicSize, &bytes[68], 2);  // dmSize: the private part follows
    int16_t index = 0;
    std::memcpy(&index, &bytes[publicSize + 896], 2);
    std::u16string name(32, u'\0');
    std::memcpy(name.data(), &bytes[publicSize + 898], 64);
    name.resize(name.find(u'\0'));
    EXPECT_EQ(index, c.index);
    EXPECT_TRUE(name == c.name) << "another set's name";
  }
}

// A saved set is deleted only when the question is answered Yes: No, or
// the box left open when the script ends, keeps it in the list.
TEST_F(PropsCommand, ASavedSetIsDeletedOnlyOnAConfirmedYes) {
  const struct {
    const char* answer;
    bool kept;
  } cases[] = {{"", true}, {"; click \"No\"; ok", true}, {"; click \"Yes\"; ok", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CommandRun save = Props("-e 'click 142; type 2111 \"Mine\"; ok; ok'");
    ASSERT_EQ(save.status, 0) << save.out;
    Props(std::string("-e 'pick 141 \"Mine\"; click 143") + c.answer + "'");
    CommandRun look = Props("-e 'pick 141 \"Mine\"; cancel'");
    EXPECT_EQ(look.status, c.kept ? 0 : 1) << look.out;
    if (c.kept) {  // gone before the next case saves it again
      CommandRun gone = Props("-e 'pick 141 \"Mine\"; click 143; click \"Yes\"; ok'");
      ASSERT_EQ(gone.status, 0) << gone.out;
    }
  }
}

TEST_F(PropsCommand, StoredDefaultsAndSettingsFilesReachThePrintCommand) {
  const std::string saved = dir_ + "/a.dev";
  CommandRun save = Props("--save '" + saved + "' -e ok");
  ASSERT_EQ(save.status, 0) << save.out;
  std::string bytes = slurp(saved);
  ASSERT_EQ(bytes.size(), 1720u);

  // Three copies in a settings file: the sheet starts from it, and its OK
  // stores them as the user's defaults.
  const int16_t three = 3;
  std::memcpy(&bytes[86], &three, sizeof three);  // dmCopies
  const std::string threeCopies = File("three.dev", bytes);
  CommandRun store = Props("--settings '" + threeCopies + "' -e ok");
  ASSERT_EQ(store.status, 0) << store.out;
  EXPECT_NE(store.out.find("copies          3, collated"), std::string::npos) << store.out;

  // The print command starts from the stored defaults; an option given changes them.
  ASSERT_EQ(Print("--sample -o '" + dir_ + "/stored.prn'").status, 0);
  EXPECT_NE(slurp(dir_ + "/stored.prn").find("QTY=3"), std::string::npos);
  ASSERT_EQ(Print("--sample --copies 2 -o '" + dir_ + "/given.prn'").status, 0);
  EXPECT_NE(slurp(dir_ + "/given.prn").find("QTY=2"), std::string::npos);
  // A settings file instead of the stored defaults.
  ASSERT_EQ(Print("--sample --settings '" + saved + "' -o '" + dir_ + "/file.prn'").status, 0);
  EXPECT_NE(slurp(dir_ + "/file.prn").find("QTY=1"), std::string::npos);

  // A file that is no whole settings record is refused before anything prints.
  const std::string cut = File("cut.dev", bytes.substr(0, 100));
  CommandRun refused = Print("--sample --settings '" + cut + "' -o '" + dir_ + "/cut.prn'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("does not hold one whole DEVMODE"), std::string::npos) << refused.out;
  EXPECT_FALSE(fs::exists(dir_ + "/cut.prn"));
  CommandRun refusedSheet = Props("--settings '" + cut + "' -e ok");
  EXPECT_EQ(refusedSheet.status, 1);
}

// An X display number with no server behind it, from 99 on: no socket of
// that name in the folder or among the abstract ones.
std::string UnservedDisplay() {
  std::ifstream in("/proc/net/unix");
  const std::string sockets(std::istreambuf_iterator<char>(in), {});
  for (int n = 99;; ++n) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!fs::exists(name) && sockets.find(name + "\n") == std::string::npos)
      return ":" + std::to_string(n);
  }
}

// A window asked for on a display that is not there: the command says which
// display it could not open and ends at once, with no other of SDL's video
// back-ends tried. The kill after two minutes only bounds a run that hangs.
TEST_F(PropsCommand, AWindowOnADisplayThatCannotBeReachedFailsNamingIt) {
  const std::string x = UnservedDisplay();
  struct Case {
    std::string environment;  // env's arguments
    std::string says, andSays;
  };
  const std::string cannot = "vl-props: cannot show the sheet in a window: ";
  const std::string onX = "cannot open the X11 display \"" + x + "\" (DISPLAY): ";
  const std::string onWayland = "the Wayland display \"bogus\" (WAYLAND_DISPLAY): ";
  for (const Case& c : {
           Case{"-u WAYLAND_DISPLAY DISPLAY=" + x, cannot + onX, ""},
           Case{"-u DISPLAY WAYLAND_DISPLAY=bogus", cannot + "cannot open " + onWayland, ""},
           Case{"DISPLAY=" + x + " WAYLAND_DISPLAY=bogus", cannot + onX, "; " + onWayland},
           Case{"-u DISPLAY -u WAYLAND_DISPLAY",
                cannot + "no display: neither DISPLAY nor WAYLAND_DISPLAY is set", ""},
       }) {
    SCOPED_TRACE(c.environment);
    // The desktop libraries SDL loads keep allocations past exit that the
    // leak checker cannot attribute (the window test says more).
    CommandRun run =
        Run("vl-props", "--show -e ok", "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ",
            "timeout -s KILL 120 env " + c.environment + " ");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.andSays), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("stored"), std::string::npos) << run.out;
  }
}

}  // namespace
