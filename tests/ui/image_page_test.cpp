// The Image page as a person uses it: the printing preferences opened
// through the spooler's settings call, the third tab chosen, its controls
// clicked, typed into and dragged, then OK or Cancel, and the DEVMODE that
// comes out checked against values worked out by hand from the page's rules.
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "tests/support/command.h"
#include "tests/support/command_folder.h"
#include "tests/support/message_boxes.h"
#include "tests/support/wait.h"
#include "tests/ui/sheet_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "ui/lang/resource_ids.h"

namespace {

constexpr int kImageTab = 2;

// One thing the user does on the page.
struct Act {
  enum Kind { kClick, kPick, kType, kClear, kEnd, kHome } kind;
  int id;
  int index = 0;
  std::u16string text = {};
};
Act Click(int id) {
  return {Act::kClick, id};
}
Act Pick(int id, int index) {
  return {Act::kPick, id, index};
}
Act Type(int id, const std::u16string& t) {
  return {Act::kType, id, 0, t};
}
Act Clear(int id) {
  return {Act::kClear, id};
}
Act End(int id) {
  return {Act::kEnd, id};
}
Act Home(int id) {
  return {Act::kHome, id};
}

class ImagePageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    user::ResetShellHooks();
    testsupport::CaptureMessageBoxes(&boxes_);
  }
  void TearDown() override {
    user::ResetShellHooks();
    SheetTest::TearDown();
  }
  // Opens the sheet, goes to the Image page, lets check look at the page
  // before each act list runs, does the acts and presses OK (or Cancel);
  // the DEVMODE that comes out.
  std::vector<BYTE> Run(const char16_t* printer, const std::vector<Act>& acts, bool ok = true,
                        std::function<void(HWND)> atEnd = nullptr, DWORD moreModes = 0) {
    step([&](user::ScriptedUser& u) { clickTab(u, kImageTab); });
    for (const Act& a : acts) {
      step([this, a](user::ScriptedUser& u) {
        HWND w = GetDlgItem(currentPage(), a.id);
        ASSERT_NE(w, nullptr) << a.id;
        switch (a.kind) {
          case Act::kClick:
            u.Click(w);
            break;
          case Act::kPick:
            u.PickItem(w, a.index);
            break;
          case Act::kType:
            u.Type(w, a.text);
            break;
          case Act::kClear:
            u.Type(w, u"");
            for (int i = 0; i < 6; ++i) u.PressKey(VK_BACK);
            break;
          case Act::kEnd:
          case Act::kHome:
            u.Click(w);
            u.PressKey(a.kind == Act::kEnd ? VK_END : VK_HOME);
            break;
        }
      });
    }
    step([this, ok, atEnd](user::ScriptedUser& u) {
      if (atEnd) atEnd(currentPage());
      u.Click(button(ok ? IDOK : IDCANCEL));
    });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    result_ = DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(printer), Dm(out), nullptr,
                                  DM_IN_PROMPT | DM_OUT_BUFFER | moreModes);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return out;
  }
  // A capability file that names a CCM info file for the model, with two
  // colour settings (IDs 7 and 9) and one gamma setting (ID 4).
  void WriteUserColorSettings(const char16_t* model, HANDLE printer) {
    Spit(DriverFile("VARN.CAP"), "[Capability]\n" + wstr::ToUtf8(model) +
                                     "=Caps\n[Caps]\n"
                                     "CCMInfoFile=VYRCCM.INI\n");
    Spit(DriverFile("VYRCCM.INI"),
         "[Config]\nUpdate=1\n"
         "[Color]\nSettingNum=2\nSettingID0=7\nSettingName7=Office\nCCMNT7=0102\nCCMNV7=0304\n"
         "SettingID1=9\nSettingName9=Photo\nCCMNT9=0506\nCCMNV9=0708\n"
         "[Gamma]\nSettingNum=1\nSettingID0=4\nSettingName4=Gamma 1.8\nCCMNT4=0A0B0C\n"
         "CCMNV4=0D\n");
    AddDriver(model, std::u16string(u"VARNJBGK.DLL\0VARN.CAP", 21));
    (void)printer;
  }
  std::string CcmUpdateFlag() {
    std::string ini = Slurp(DriverFile("VYRCCM.INI"));
    const size_t at = ini.find("Update=");
    return at == std::string::npos ? "" : ini.substr(at + 7, 1);
  }
  LONG result_ = 0;
  std::vector<std::u16string> boxes_;
};

struct Scenario {
  const char* what;
  std::vector<Act> acts;
  std::function<void(const VLDEVMODE&)> check;
};

TEST_F(ImagePageTest, ScenariosThroughTheSheet) {
  AddModelPrinter(u"C35", kC35);
  const std::vector<BYTE> defaults = DefaultSettings(u"C35");
  const VLDEVMODE& d = *reinterpret_cast<const VLDEVMODE*>(defaults.data());
  ASSERT_EQ(d.ex.colorOutput, 1);
  const std::vector<Scenario> scenarios = {
      {"monochrome",
       {Click(IDC_IMAGE_MONO)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.dm.dmColor, 1);
         EXPECT_EQ(m.ex.colorOutput, 0);
         EXPECT_EQ(m.ex.colorModeChoice, 0);
       }},
      {"colour matching by hand",
       {Click(IDC_IMAGE_MATCHING)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.dm.dmColor, 2);
         EXPECT_EQ(m.ex.colorOutput, 1);
         EXPECT_EQ(m.ex.colorModeChoice, 0);
         EXPECT_EQ(m.ex.useCcmTables, 1);
       }},
      {"fixed mode 1",
       {Click(IDC_IMAGE_FIXED_1)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.colorModeChoice, 1); }},
      {"fixed mode 2",
       {Click(IDC_IMAGE_FIXED_2)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.colorModeChoice, 2); }},
      {"monochrome, then automatic again",
       {Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_AUTO)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.dm.dmColor, 2);
         EXPECT_EQ(m.ex.colorModeChoice, 3);
         EXPECT_EQ(m.ex.autoColorFlag, 1);
         EXPECT_EQ(m.ex.useCcmTables, 0);
       }},
      {"colour brightness typed",
       {Click(IDC_IMAGE_MATCHING), Type(IDC_IMAGE_COLOR_BRIGHT_EDIT, u"25")},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.colorBrightness, 25); }},
      {"colour brightness typed too high is held at 50",
       {Click(IDC_IMAGE_MATCHING), Type(IDC_IMAGE_COLOR_BRIGHT_EDIT, u"99")},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.colorBrightness, 50); }},
      {"colour contrast slider at its right end",
       {Click(IDC_IMAGE_MATCHING), End(IDC_IMAGE_COLOR_CONTRAST)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.colorContrast, 50); }},
      {"colour contrast slider at its left end",
       {Click(IDC_IMAGE_MATCHING), Home(IDC_IMAGE_COLOR_CONTRAST)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.colorContrast, -50); }},
      {"monochrome brightness typed negative",
       {Click(IDC_IMAGE_MONO), Clear(IDC_IMAGE_MONO_BRIGHT_EDIT),
        Type(IDC_IMAGE_MONO_BRIGHT_EDIT, u"-20")},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.monoBrightness, 128 - 20); }},
      {"monochrome contrast slider at its right end",
       {Click(IDC_IMAGE_MONO), End(IDC_IMAGE_MONO_CONTRAST)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.monoContrast, 128 + 50); }},
      {"colour matching by file, third mode",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_ADJ_FILE), Pick(IDC_IMAGE_ADJ_OPT, 2)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.coloradjust, 1);
         EXPECT_EQ(m.ex.coloradjustOpt, 2);
       }},
      {"the matching mode shown is the stored one",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_ADJ_FILE), Pick(IDC_IMAGE_ADJ_OPT, 3),
        Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_MATCHING)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.coloradjustOpt, 3); }},
      {"soft colour adjustment",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_ADJ_SOFT)},
       [](const VLDEVMODE& m) { EXPECT_EQ(m.ex.coloradjust, 2); }},
      {"halftone detail asks for true 1200",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_HALFTONE_DETAIL)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.halftone, 2);
         EXPECT_EQ(m.ex.true1200Request, 1);
       }},
      {"halftone smooth",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_HALFTONE_SMOOTH)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.halftone, 1);
         EXPECT_EQ(m.ex.true1200Request, 0);
       }},
      {"black finish matte",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_FINISH_4)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.fDriverOption2 & 0xF, 4);
         EXPECT_EQ(m.ex.blackFinishMode, 0);
         EXPECT_EQ(m.ex.blackFinishLevel, 3);
       }},
      {"black finish standard",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_FINISH_4), Click(IDC_IMAGE_FINISH_1)},
       [](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.fDriverOption2 & 0xF, 1);
         EXPECT_EQ(m.ex.blackFinishMode, 1);
         EXPECT_EQ(m.ex.blackFinishLevel, 1);
       }},
      {"overprint on",
       {Click(IDC_IMAGE_OVERPRINT)},
       [&d](const VLDEVMODE& m) { EXPECT_EQ(m.ex.fOverPrint, d.ex.fOverPrint | 1); }},
      {"overprint on and off again clears its bit",
       {Click(IDC_IMAGE_OVERPRINT), Click(IDC_IMAGE_OVERPRINT)},
       [&d](const VLDEVMODE& m) { EXPECT_EQ(m.ex.fOverPrint, d.ex.fOverPrint & ~1); }},
      {"smooth edges toggles its bit",
       {Click(IDC_IMAGE_SMOOTH)},
       [&d](const VLDEVMODE& m) { EXPECT_EQ(m.ex.fColor, d.ex.fColor ^ 2); }},
      // Pattern 3 is what the page shows at 600 dpi for a high byte of 0,
      // so it is chosen after another one.
      {"coarse dither, pattern 3",
       {Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_DITHER_COARSE), Click(IDC_IMAGE_PATTERN_1),
        Click(IDC_IMAGE_PATTERN_3)},
       [&d](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.Dizaling & 0xFF, 3);
         EXPECT_EQ(m.ex.Dizaling >> 8, 0xFD);
         (void)d;
       }},
      {"the page's defaults after changes",
       {Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_OVERPRINT), End(IDC_IMAGE_MONO_CONTRAST),
        Click(IDC_DEFAULTS)},
       [&d](const VLDEVMODE& m) {
         EXPECT_EQ(m.dm.dmColor, d.dm.dmColor);
         EXPECT_EQ(m.ex.colorOutput, d.ex.colorOutput);
         EXPECT_EQ(m.ex.colorModeChoice, d.ex.colorModeChoice);
         EXPECT_EQ(m.ex.monoContrast, d.ex.monoContrast);
         EXPECT_EQ(m.ex.fOverPrint, d.ex.fOverPrint);
       }},
      {"all defaults after changes",
       {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_HALFTONE_DETAIL), Click(IDC_RESTORE_ALL)},
       [&d](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.colorModeChoice, d.ex.colorModeChoice);
         EXPECT_EQ(m.ex.halftone, d.ex.halftone);
       }},
      {"pattern 1 keeps the low byte",
       {Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_PATTERN_1)},
       [&d](const VLDEVMODE& m) {
         EXPECT_EQ(m.ex.Dizaling, WORD((d.ex.Dizaling & 0xFF) | 0xFE00));
       }},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    std::vector<BYTE> out = Run(u"C35", s.acts);
    EXPECT_EQ(result_, IDOK);
    s.check(*Vl(out));
  }
}

TEST_F(ImagePageTest, CancelKeepsTheSettings) {
  AddModelPrinter(u"C35", kC35);
  const std::vector<BYTE> unchanged = Run(u"C35", {});
  EXPECT_EQ(result_, IDOK);
  std::vector<BYTE> out = Run(u"C35",
                              {Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_OVERPRINT),
                               Click(IDC_IMAGE_SMOOTH), End(IDC_IMAGE_COLOR_CONTRAST)},
                              false);
  EXPECT_EQ(result_, IDCANCEL);
  // A cancelled sheet leaves the next one where it started.
  out = Run(u"C35", {});
  EXPECT_EQ(result_, IDOK);
  EXPECT_EQ(Differences(out, unchanged), std::vector<size_t>{});
}

TEST_F(ImagePageTest, TheMonochromeModelOffersNoColourModes) {
  AddModelPrinter(u"M18", kM18);
  Run(u"M18", {}, true, [](HWND page) {
    for (int id : {311, 312, 314}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_IMAGE_MONO)));
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_IMAGE_MONO, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The monochrome group is shown, the colour groups are not.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_IMAGE_MONO_BRIGHT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_IMAGE_COLOR_BRIGHT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_IMAGE_SWATCH)));
  });
}

TEST_F(ImagePageTest, WithoutPermissionNothingCanBeChanged) {
  AddModelPrinter(u"C35", kC35);
  std::vector<BYTE> unchanged = Run(u"C35", {});
  std::vector<BYTE> out = Run(
      u"C35", {Click(IDC_IMAGE_MONO), Click(IDC_IMAGE_OVERPRINT), End(IDC_IMAGE_COLOR_CONTRAST)},
      true,
      [](HWND page) {
        for (int id : {311, 312, 313, 331, 341, 353, 358, 371, 380, 1224, 2629, 20, 21})
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        // What is not a setting stays usable.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_HELP)));
      },
      DM_NOPERMISSION);
  EXPECT_EQ(Vl(out)->ex.colorOutput, Vl(unchanged)->ex.colorOutput);
  EXPECT_EQ(Vl(out)->ex.fOverPrint, Vl(unchanged)->ex.fOverPrint);
}

TEST_F(ImagePageTest, GroupsFollowTheColourMode) {
  AddModelPrinter(u"C35", kC35);
  auto visible = [](HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; };
  Run(u"C35", {Click(IDC_IMAGE_MATCHING)}, true, [&](HWND page) {
    for (int id : {331, 341, 346, 353, 358, 371, 374}) EXPECT_TRUE(visible(page, id)) << id;
    EXPECT_GE(SendDlgItemMessageW(page, IDC_IMAGE_ADJ_OPT, CB_GETCURSEL, 0, 0), 0);
    for (int id : {2610, 2614, 2594, 2698}) EXPECT_FALSE(visible(page, id)) << id;
    // Without user colour settings the stored-setting choice is hidden.
    EXPECT_FALSE(visible(page, IDC_IMAGE_ADJ_USER));
    EXPECT_FALSE(visible(page, IDC_IMAGE_USER_SETTING));
    EXPECT_TRUE(visible(page, IDC_IMAGE_SWATCH));
  });
  Run(u"C35", {Click(IDC_IMAGE_MONO)}, true, [&](HWND page) {
    for (int id : {2610, 2614, 2594, 2598}) EXPECT_TRUE(visible(page, id)) << id;
    for (int id : {331, 341, 353, 371, 380}) EXPECT_FALSE(visible(page, id)) << id;
  });
  // The C22 has no black-finish choice: it shows what the settings mean.
  AddModelPrinter(u"C22", kC22);
  Run(u"C22", {Click(IDC_IMAGE_MATCHING)}, true, [&](HWND page) {
    EXPECT_TRUE(visible(page, IDC_IMAGE_FINISH_COMPOSITE) || visible(page, IDC_IMAGE_FINISH_PURE));
    EXPECT_FALSE(visible(page, IDC_IMAGE_FINISH_1));
  });
}

TEST_F(ImagePageTest, OutOfRangeStoredValuesAreShownAndStoredInRange) {
  AddModelPrinter(u"C35", kC35);
  std::vector<BYTE> in = DefaultSettings(u"C35");
  Vl(in)->ex.monoBrightness = 200;
  Vl(in)->ex.colorContrast = -80;
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  step([&](user::ScriptedUser& u) { clickTab(u, kImageTab); });
  step([&](user::ScriptedUser& u) {
    WCHAR t[16] = {};
    GetDlgItemTextW(currentPage(), 2609, t, 16);
    EXPECT_EQ(std::u16string(t), u"0");
    GetDlgItemTextW(currentPage(), 357, t, 16);
    EXPECT_EQ(std::u16string(t), u"0");
    u.Click(button(IDOK));
  });
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(in),
                                DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(Vl(out)->ex.monoBrightness, 128);
  EXPECT_EQ(Vl(out)->ex.colorContrast, 0);
}

TEST_F(ImagePageTest, UserColorSettingsChosenAndTheirFileMarkedOnlyAtCommit) {
  HANDLE printer = AddModelPrinter(u"C35", kC35);
  WriteUserColorSettings(kC35, printer);
  // Shown and cancelled: the CCM info file is left as it was.
  Run(u"C35", {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_ADJ_USER)}, false, [&](HWND page) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_IMAGE_ADJ_USER)));
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_IMAGE_USER_SETTING, CB_GETCOUNT, 0, 0), 3);
  });
  EXPECT_EQ(CcmUpdateFlag(), "1");
  // The gamma setting (third entry) chosen and confirmed.
  std::vector<BYTE> out = Run(u"C35", {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_ADJ_USER),
                                       Pick(IDC_IMAGE_USER_SETTING, 2)});
  EXPECT_EQ(result_, IDOK);
  const VLDEVMODE& m = *Vl(out);
  EXPECT_EQ(m.ex.coloradjust, 3);
  EXPECT_EQ(m.ex.ccmSettingGroup, 1);
  EXPECT_EQ(m.ex.ccmSettingId, 4);
  // The tables of the gamma setting, each with its check byte 0x55 - sum.
  ASSERT_EQ(m.ex.ccmTable1Length, 3);
  EXPECT_EQ(m.ex.ccmTable1[0], 0x0A);
  EXPECT_EQ(m.ex.ccmTable1[3], BYTE(0x55 - 0x0A - 0x0B - 0x0C));
  ASSERT_EQ(m.ex.ccmTable2Length, 1);
  EXPECT_EQ(m.ex.ccmTable2[0], 0x0D);
  EXPECT_EQ(CcmUpdateFlag(), "0");

  // The second colour setting.
  out = Run(u"C35", {Click(IDC_IMAGE_MATCHING), Click(IDC_IMAGE_ADJ_USER),
                     Pick(IDC_IMAGE_USER_SETTING, 1)});
  EXPECT_EQ(Vl(out)->ex.ccmSettingGroup, 0);
  EXPECT_EQ(Vl(out)->ex.ccmSettingId, 9);
}

TEST_F(ImagePageTest, AStoredSettingThatIsGoneFallsBackToNoMatching) {
  HANDLE printer = AddModelPrinter(u"C35", kC35);
  WriteUserColorSettings(kC35, printer);
  std::vector<BYTE> in = DefaultSettings(u"C35");
  Vl(in)->ex.colorModeChoice = 0;
  Vl(in)->ex.coloradjust = 3;
  Vl(in)->ex.ccmSettingGroup = 0;
  Vl(in)->ex.ccmSettingId = 55;  // no such setting
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  step([&](user::ScriptedUser& u) { clickTab(u, kImageTab); });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendDlgItemMessageW(currentPage(), 341, BM_GETCHECK, 0, 0), BST_CHECKED);
    u.Click(button(IDOK));
  });
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(in),
                                DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(Vl(out)->ex.coloradjust, 0);
  EXPECT_EQ(Vl(out)->ex.ccmSettingGroup, 0);
  EXPECT_EQ(Vl(out)->ex.ccmSettingId, 7);
}

TEST_F(ImagePageTest, TheSwatchUtilityStartsByItsFullPathOrIsReportedMissing) {
  AddModelPrinter(u"C35", kC35);
  // Not installed: a warning, nothing started.
  int started = 0;
  user::Shell().createProcess = [&](const std::u16string&, const std::u16string&,
                                    const std::u16string&, PROCESS_INFORMATION*) {
    ++started;
    return TRUE;
  };
  Run(u"C35", {Click(IDC_IMAGE_SWATCH)});
  EXPECT_EQ(started, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], u"The colour swatch utility is not installed.");

  // Installed: the real stand-in program starts, by its full path as the
  // application name, with no command line.
  user::Shell().createProcess = nullptr;
  const std::string folder = files::HostPath(u"C:\\Program Files\\Swatch");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(std::getenv("VL_BUILD_BIN")) / "VYRSWTCH.EXE",
                             folder + "/VYRSWTCH.EXE");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VYR\\Colour Swatch", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string install = u"C:\\Program Files\\Swatch";
  RegSetValueExW(key, u"Install", 0, REG_SZ, reinterpret_cast<const BYTE*>(install.c_str()),
                 DWORD((install.size() + 1) * 2));
  RegCloseKey(key);
  const std::string log = folder + "/started.txt";
  setenv("VL_SWATCH_LOG", log.c_str(), 1);
  Run(u"C35", {Click(IDC_IMAGE_SWATCH)});
  // The program runs on its own: its report is awaited (at most 20 s).
  const std::string expected = "started 1\n" + folder + "/VYRSWTCH.EXE\n";
  testsupport::WaitUntil([&] { return std::filesystem::exists(log) && Slurp(log) == expected; },
                         std::chrono::seconds(20));
  unsetenv("VL_SWATCH_LOG");
  EXPECT_EQ(Slurp(log), expected);
  EXPECT_EQ(boxes_.size(), 1u);
}

// The swatch utility's registry key: the model's capability key
// SwatchRegPath, else the built-in key when the section has none.
TEST_F(ImagePageTest, TheSwatchKeyComesFromTheCapabilitySectionElseTheBuiltInOne) {
  struct Case {
    const char* capability;   // lines of the model's capability section
    const char16_t* key;      // where the install folder is registered
    const char16_t* install;  // the folder
  };
  const Case cases[] = {
      {"SwatchRegPath=SOFTWARE\\Other\\Swatch\n", u"SOFTWARE\\Other\\Swatch", u"C:\\Other Swatch"},
      {"NewLogo=0\n", u"SOFTWARE\\VYR\\Colour Swatch", u"C:\\Built-in Swatch"},
  };
  HANDLE printer = AddModelPrinter(u"C35", kC35);
  std::vector<std::u16string> started;
  user::Shell().createProcess = [&](const std::u16string& application, const std::u16string&,
                                    const std::u16string&, PROCESS_INFORMATION*) {
    started.push_back(application);
    return TRUE;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability);
    Spit(DriverFile("VARN.CAP"),
         "[Capability]\n" + wstr::ToUtf8(kC35) + "=Caps\n[Caps]\n" + c.capability);
    AddDriver(kC35, std::u16string(u"VARNJBGK.DLL\0VARN.CAP", 21));
    // Both keys are registered, each with its own folder.
    for (const Case& k : cases) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, k.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr),
                ERROR_SUCCESS);
      RegSetValueExW(key, u"Install", 0, REG_SZ, reinterpret_cast<const BYTE*>(k.install),
                     DWORD((std::u16string(k.install).size() + 1) * 2));
      RegCloseKey(key);
    }
    started.clear();
    Run(u"C35", {Click(IDC_IMAGE_SWATCH)});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].rfind(c.install, 0), 0u) << wstr::ToUtf8(started[0]);
  }
  (void)printer;
}

TEST_F(ImagePageTest, PicturesInEnglishAndGerman) {
  AddModelPrinter(u"C35", kC35);
  const std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/snapshots";
  std::filesystem::create_directories(dir);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    for (auto [mode, name] : {std::pair{312, "matching"}, std::pair{313, "mono"}}) {
      Run(u"C35", {Click(mode)}, false, [&, name = std::string(name)](HWND) {
        std::string error;
        EXPECT_TRUE(user::SnapshotWindow(sheet(), dir + "/image_page_" + name + "_" + lang + ".png",
                                         &error))
            << error;
      });
    }
  }
  SetThreadLocale(1033);
  locale::SetUserDefault(1033);
}

}  // namespace

// The settings command stores what the Image page chose, and the print
// command prints with it: the job read back with the job parser.
namespace {

class ImagePageChain : public CommandFolderTest {
 protected:
  testsupport::CommandRun Run(const std::string& program, const std::string& args) {
    return RunTool(program, args);
  }
  // Stores the page's settings, prints the sample and parses the job.
  vl::jobfile::Job PrintWith(const std::string& actions, const std::string& name) {
    testsupport::CommandRun props = Run("vl-props", "-e '" + actions + "'");
    EXPECT_EQ(props.status, 0) << props.out;
    const std::string job = dir_ + "/" + name + ".prn";
    testsupport::CommandRun print = Run("vl-print", "--sample -o '" + job + "'");
    EXPECT_EQ(print.status, 0) << print.out;
    vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job);
    EXPECT_TRUE(r.ok) << r.error.message();
    return r.job;
  }
  // The dots of ink on the job's first page, over every plane.
  static size_t Ink(const vl::jobfile::Job& job) {
    vl::jobfile::DecodeResult d = vl::jobfile::decodePage(job, job.pages.at(0));
    EXPECT_TRUE(d.ok) << d.error;
    size_t dots = 0;
    for (const auto& p : d.planes)
      for (uint8_t b : p.bits) dots += size_t(std::popcount(b));
    return dots;
  }
};

TEST_F(ImagePageChain, MonochromeAndBrightnessReachThePrintedJob) {
  const vl::jobfile::Job mono = PrintWith("page 3; click 313; ok", "mono");
  ASSERT_FALSE(mono.pages.empty());
  for (const auto& page : mono.pages) {
    ASSERT_EQ(page.planes.size(), 1u);
    EXPECT_EQ(page.planes[0].index, 3u);  // black only
  }
  const vl::jobfile::Job colour = PrintWith("page 3; click 312; ok", "colour");
  ASSERT_FALSE(colour.pages.empty());
  EXPECT_EQ(colour.pages[0].planes.size(), 4u);
  // The brightest setting takes ink away from the same page.
  const vl::jobfile::Job bright = PrintWith("page 3; click 312; type 352 \"50\"; ok", "bright");
  ASSERT_FALSE(bright.pages.empty());
  EXPECT_EQ(bright.pages[0].planes.size(), 4u);
  EXPECT_LT(Ink(bright), Ink(colour) * 9 / 10);
}

}  // namespace
