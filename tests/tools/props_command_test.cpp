// The settings command as a person runs it: both sheets of a printer of each
// shipped model opened, paged through, confirmed and cancelled, pictures of
// the pages, settings files, and the print command taking what was stored.
#include <cstring>

#include "print_command_fixture.h"

namespace {

namespace fs = std::filesystem;

class PropsCommand : public PrintCommandFixture {
 protected:
  CommandRun Props(const std::string& args) {
    std::string props = fs::path(exe_).parent_path() / "vl-props";
    std::string cmd = "VL_ROOT='" + dir_ + "/root' USER=ann '" + props + "' 2>&1 " + args;
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PropsCommand, BothSheetsOfEachModelOpenPageByPageAndCloseWithOkAndCancel) {
  int n = 0;
  for (const char* model : {"VYR VELLORA Color 3500", "VYR VELLORA Color 2200", "VYR VELLORA Mono 1800"}) {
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
  EXPECT_NE(bad.out.find("script line 2: click 9999: no such control; nothing stored"), std::string::npos)
      << bad.out;
  CommandRun unreadable = Props("-e 'press OK'");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.out.find("unknown action \"press\""), std::string::npos);
  CommandRun missing = Props("--script '" + dir_ + "/none.txt'");
  EXPECT_EQ(missing.status, 2);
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

}  // namespace
