// The presets' font group as a person meets it: on a printer whose data
// file holds resident fonts, a substitution changed in the TrueType font
// dialog gives way to the model's own when a set or the defaults are
// applied, in the dialog and in the settings INI its OK writes; on a model
// without resident fonts the user's table stays as it was.
#include <string>
#include <vector>

#include "platform/locale/locale.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "platform/win/wstr.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/fonts/residentfonts.h"
#include "ui/lang/resource_ids.h"
#include "ui/printer/printerevent.h"
#include "ui/printer/settingsini.h"

namespace {

using Act = std::function<void(user::ScriptedUser&, HWND page)>;

constexpr const char16_t* kSection = u"TrueType Substitutions VP";
constexpr int kSetup = 0, kJobOptions = 1;  // the pages' tabs
constexpr int kFonts = 441;                 // the Job options page's TrueType fonts button
constexpr int kFamilies = 1622, kDevices = 1624;

struct Font {
  std::u16string name;
  BYTE flags;  // second flag byte: 0x8 may replace a TrueType family, 0x1 pitch
};

// The resident-font resource as the printer's data file holds it: count,
// size of the rest, 52-byte records (name offset, kind 12, code page 1252,
// flags), then the names. The model's substitution table names Arial for
// Helvetica, Times New Roman for Times and Courier New for Courier.
std::vector<BYTE> FontResource(const std::vector<Font>& fonts) {
  auto put32 = [](std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
  };
  std::vector<BYTE> rest(fonts.size() * 52, 0);
  for (size_t i = 0; i < fonts.size(); ++i) {
    put32(rest, i * 52, DWORD(rest.size()));
    rest[i * 52 + 6] = 12;
    rest[i * 52 + 10] = BYTE(1252 & 0xFF);
    rest[i * 52 + 11] = BYTE(1252 >> 8);
    rest[i * 52 + 17] = fonts[i].flags;
    for (char16_t c : fonts[i].name + u'\0') {
      rest.push_back(BYTE(c & 0xFF));
      rest.push_back(BYTE(c >> 8));
    }
  }
  std::vector<BYTE> out(8, 0);
  put32(out, 0, DWORD(fonts.size()));
  put32(out, 4, DWORD(rest.size()));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

class PresetFontsTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    user::Shell().messageBox = [](HWND, const std::u16string&, const std::u16string&, UINT) {
      return IDOK;
    };
  }
  void TearDown() override {
    user::ResetShellHooks();
    SheetTest::TearDown();
  }
  // The printer: its driver's data file a DLL with the resident fonts
  // Helvetica, Times, Courier (which may not replace a family) and DejaVu
  // Sans Mono (which the model names no family for); or, without fontTable,
  // the configuration file, which holds none. residentFlag: the model says
  // it has resident fonts.
  void Printer(bool residentFlag = true, bool fontTable = true) {
    if (!residentFlag) Edit("VLC35.INI", "ResidentFont=Yes", "ResidentFont=No");
    res::Entry e;
    e.type = {true, VL_RT_RESIDENTFONT, {}};
    e.name = {true, 1, {}};
    e.data = FontResource(
        {{u"Helvetica", 0x9}, {u"Times", 0x9}, {u"Courier", 0x1}, {u"DejaVu Sans Mono", 0x8}});
    const std::vector<BYTE> file = res::Write({e});
    Spit(DriverFile("VLFONTS.DLL"), std::string(file.begin(), file.end()));
    std::u16string deps = std::u16string(u"VARNJBGK.DLL") + u'\0';
    DRIVER_INFO_3W d{};
    d.cVersion = 2;
    d.pName = const_cast<LPWSTR>(kC35);
    d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
    d.pDataFile = const_cast<LPWSTR>(fontTable ? u"VLFONTS.DLL" : u"VARN.DAT");
    d.pConfigFile = const_cast<LPWSTR>(u"VARNPROP.DLL");
    d.pDependentFiles = deps.data();
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(u"P");
    p.pDriverName = const_cast<LPWSTR>(kC35);
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    p.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    printer_ = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(printer_, nullptr);
    open_.push_back(printer_);
    dll_ = LoadLibraryW((files::DriverDirectory() + u"\\VARNPROP.DLL").c_str());
    ASSERT_NE(dll_, nullptr);
  }
  // Opens the printing preferences with the caller's settings, runs the
  // acts, presses OK; the settings that come out.
  std::vector<BYTE> Run(std::vector<BYTE> in, const std::vector<Act>& acts) {
    step([this](user::ScriptedUser& u) { sheet_ = u.Active(); });
    for (const Act& a : acts)
      step([this, a](user::ScriptedUser& u) {
        a(u, reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)));
      });
    step([this](user::ScriptedUser& u) {
      EXPECT_EQ(u.Active(), sheet()) << "a dialog is still open";
      u.Click(button(IDOK));
    });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"P"), Dm(out), Dm(in),
                                  DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return out;
  }
  // The substitution section of the settings INI, "key=value" in file order.
  static std::vector<std::string> Section() {
    std::u16string buf(32768, u'\0');
    const DWORD n = GetPrivateProfileSectionW(kSection, buf.data(), DWORD(buf.size()),
                                              SettingsIniFile().c_str());
    std::vector<std::string> lines;
    for (const WCHAR* p = buf.c_str(); p < buf.c_str() + n && *p;) {
      std::u16string line(p);
      lines.push_back(wstr::ToUtf8(line));
      p += line.size() + 1;
    }
    return lines;
  }

  // The sheet's page i chosen by its tab; the acts after it work on it.
  Act Tab(int i) {
    return [this, i](user::ScriptedUser& u, HWND) { clickTab(u, i); };
  }

  HANDLE printer_ = nullptr;
  HWND sheet_ = nullptr;
};

// The acts, on the page or in the dialog in front of the sheet.
Act Click(int id) {
  return [id](user::ScriptedUser& u, HWND page) { u.Click(GetDlgItem(page, id)); };
}
Act ClickIn(int id) {
  return [id](user::ScriptedUser& u, HWND) { u.Click(u.Find(id)); };
}
Act Pick(int id, int index) {
  return [id, index](user::ScriptedUser& u, HWND page) { u.PickItem(GetDlgItem(page, id), index); };
}
Act PickIn(int id, int index) {
  return [id, index](user::ScriptedUser& u, HWND) { u.PickItem(u.Find(id), index); };
}
Act PickIn(int id, std::u16string text) {
  return [id, text](user::ScriptedUser& u, HWND) { u.PickItem(u.Find(id), text); };
}
Act TypeIn(int id, std::u16string text) {
  return [id, text](user::ScriptedUser& u, HWND) { u.Type(u.Find(id), text); };
}
Act Expect(std::function<void(user::ScriptedUser&)> f) {
  return [f](user::ScriptedUser& u, HWND) { f(u); };
}

// In the open font dialog: DejaVu Serif replaced by Times (line 2), the
// user's own substitution.
std::vector<Act> SubstituteSerif() {
  return {PickIn(kFamilies, u"DejaVu Serif"), PickIn(kDevices, 2)};
}
// What the open font dialog shows for DejaVu Serif: the printer-font line.
Act ExpectSerifShows(int line) {
  return Expect([line](user::ScriptedUser& u) {
    u.PickItem(u.Find(kFamilies), u"DejaVu Serif");
    EXPECT_EQ(SendMessageW(u.Find(kDevices), LB_GETCURSEL, 0, 0), line);
  });
}

template <class... Parts>
std::vector<Act> Acts(Parts... parts) {
  std::vector<Act> all;
  (all.insert(all.end(), parts.begin(), parts.end()), ...);
  return all;
}

const std::vector<std::string> kDefaults = {"Arial=0", "Times New Roman=1"};
const std::vector<std::string> kChanged = {"Arial=0", "Times New Roman=1", "DejaVu Serif=1"};

TEST_F(PresetFontsTest, ASetOrTheDefaultsBringTheModelsSubstitutionsBack) {
  Printer();
  std::vector<BYTE> in = DefaultSettings(u"P");
  Vl(in)->ex.presetIndex = 1;  // the caller's own settings: the combos show entry 1
  Vl(in)->dm.dmTTOption = DMTT_DOWNLOAD_OUTLINE;
  Vl(in)->ex.useFontSubst = 1;
  Vl(in)->ex.printModeSelect = 0;  // a mode that sends TrueType fonts

  // Opens the dialog, substitutes, presses OK: the user's table is written.
  const std::vector<Act> changedAndWritten =
      Acts(std::vector<Act>{Tab(kJobOptions), Click(kFonts)}, SubstituteSerif(),
           std::vector<Act>{ExpectSerifShows(2), ClickIn(IDOK),
                            Expect([](user::ScriptedUser&) { EXPECT_EQ(Section(), kChanged); })});
  // Opens the dialog again: DejaVu Serif has no substitution of its own.
  // The model's defaults print in the mode that sends no TrueType fonts,
  // which locks the font button; the speed mode opens it again.
  const std::vector<Act> reopenedShowsDefaults = {Tab(kJobOptions), Click(IDC_JOB_MODE_SPEED),
                                                  Click(kFonts), ExpectSerifShows(0),
                                                  ClickIn(IDOK)};

  struct Case {
    const char* name;
    std::vector<Act> acts;
    SHORT ttOption = DMTT_DOWNLOAD;  // the model's: TrueType fonts sent as bitmaps
  };
  const std::vector<Case> cases = {
      {"the dialog's Defaults button",
       Acts(std::vector<Act>{Tab(kJobOptions), Click(kFonts)}, SubstituteSerif(),
            std::vector<Act>{ClickIn(IDC_DEFAULTS), ExpectSerifShows(0), ClickIn(IDOK)})},
      {"the dialog's Restore all button",
       Acts(std::vector<Act>{Tab(kJobOptions), Click(kFonts)}, SubstituteSerif(),
            std::vector<Act>{ClickIn(IDC_RESTORE_ALL), ExpectSerifShows(0), ClickIn(IDOK)})},
      {"the model's defaults picked in the dialog's preset list",
       Acts(std::vector<Act>{Tab(kJobOptions), Click(kFonts)}, SubstituteSerif(),
            std::vector<Act>{PickIn(VL_PRESET_COMBO, 0), ExpectSerifShows(0), ClickIn(IDOK)})},
      {"the Job options page's Restore all button",
       Acts(changedAndWritten, std::vector<Act>{Click(IDC_RESTORE_ALL)}, reopenedShowsDefaults)},
      {"the model's defaults picked in the Setup page's preset list",
       Acts(changedAndWritten, std::vector<Act>{Tab(kSetup), Pick(VL_PRESET_COMBO, 0)},
            reopenedShowsDefaults)},
      {"a saved set picked in the Setup page's preset list",
       Acts(std::vector<Act>{Tab(kSetup), Click(VL_PRESET_SAVE),
                             TypeIn(IDC_SAVE_SETTINGS_NAME, u"Fonts"), ClickIn(IDOK)},
            changedAndWritten, std::vector<Act>{Tab(kSetup), Pick(VL_PRESET_COMBO, 2)},
            reopenedShowsDefaults),
       DMTT_DOWNLOAD_OUTLINE},  // as the set was saved; its table is still the model's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WritePrivateProfileStringW(kSection, nullptr, nullptr, SettingsIniFile().c_str()));
    std::vector<BYTE> out = Run(in, c.acts);
    EXPECT_EQ(Section(), kDefaults);
    // The font group's DEVMODE part.
    EXPECT_EQ(Vl(out)->dm.dmTTOption, c.ttOption);
    EXPECT_EQ(Vl(out)->ex.useFontSubst, 1);
  }
}

// A model without resident fonts: applying the defaults does not touch the
// way fonts are sent, and the user's table (kept for the printers that have
// resident fonts) survives the font dialog's OK.
TEST_F(PresetFontsTest, AModelWithoutResidentFontsKeepsTheTable) {
  Printer(false);
  ASSERT_TRUE(
      WritePrivateProfileStringW(kSection, u"DejaVu Serif", u"1", SettingsIniFile().c_str()));
  std::vector<BYTE> in = DefaultSettings(u"P");
  Vl(in)->ex.presetIndex = 1;
  Vl(in)->dm.dmTTOption = DMTT_DOWNLOAD_OUTLINE;
  std::vector<BYTE> out =
      Run(in, {Tab(kJobOptions), Click(IDC_RESTORE_ALL), Tab(kSetup), Pick(VL_PRESET_COMBO, 0),
               Tab(kJobOptions), Click(IDC_JOB_MODE_SPEED), Click(kFonts), ClickIn(IDOK)});
  EXPECT_EQ(Section(), std::vector<std::string>{"DejaVu Serif=1"});
  EXPECT_EQ(Vl(out)->dm.dmTTOption, DMTT_DOWNLOAD_OUTLINE);
}

// A model with resident fonts whose data file holds no table counts as one
// without: the table read from the settings INI stays as the user left it.
TEST_F(PresetFontsTest, NoFontTableInTheDataFileKeepsTheUsersTable) {
  Printer(true, false);
  ASSERT_TRUE(
      WritePrivateProfileStringW(kSection, u"DejaVu Serif", u"1", SettingsIniFile().c_str()));
  std::vector<BYTE> in = DefaultSettings(u"P");
  Vl(in)->ex.presetIndex = 1;
  std::vector<BYTE> out =
      Run(in, {Tab(kJobOptions), Click(IDC_RESTORE_ALL), Tab(kSetup), Pick(VL_PRESET_COMBO, 0),
               Tab(kJobOptions), Click(IDC_JOB_MODE_SPEED), Click(kFonts), ClickIn(IDC_RESTORE_ALL),
               ClickIn(IDOK)});
  EXPECT_EQ(Section(), std::vector<std::string>{"DejaVu Serif=1"});
  EXPECT_EQ(Vl(out)->dm.dmTTOption, DMTT_DOWNLOAD);  // the font group's DEVMODE part still applies
}

// The shipped install: the drivers' data file is the table-resource file,
// which holds the printers' resident fonts. Installing the printer writes
// the model's default substitutions; the font dialog offers the fonts that
// may replace a TrueType family (not the line-printer face, not the face of
// the Japanese code page on this system) and stores a substitution.
TEST_F(PresetFontsTest, TheShippedInstallHasItsResidentFontsAndTheirSubstitutions) {
  printer_ = AddModelPrinter(u"P", kC35);
  using Event = BOOL (*)(LPWSTR, INT, DWORD, LPARAM);
  ASSERT_TRUE(
      Export<Event>("DrvPrinterEvent")(const_cast<LPWSTR>(u"P"), PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_EQ(Section(), (std::vector<std::string>{"Arial=0", "Arial Narrow=1", "Times New Roman=2",
                                                 "Courier New=3", "Symbol=4", "Wingdings=5"}));
  std::vector<BYTE> in = DefaultSettings(u"P");
  Vl(in)->ex.printModeSelect = 0;  // a mode that sends TrueType fonts
  std::vector<std::u16string> offered;
  int shownForSans = -1;
  Run(in, {Tab(kJobOptions), Click(kFonts), Expect([&](user::ScriptedUser& u) {
             HWND devices = u.Find(kDevices);
             for (int i = 1; i < int(SendMessageW(devices, LB_GETCOUNT, 0, 0)); ++i) {
               WCHAR t[64] = {};
               SendMessageW(devices, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t));
               offered.push_back(t);
             }
           }),
           PickIn(kFamilies, u"DejaVu Sans Mono"), Expect([&](user::ScriptedUser& u) {
             shownForSans = int(SendMessageW(u.Find(kDevices), LB_GETCURSEL, 0, 0));
           }),
           PickIn(kDevices, u"Vellora Gothic"), ClickIn(IDOK)});
  EXPECT_EQ(offered,
            (std::vector<std::u16string>{u"Helvetica", u"Helvetica Narrow", u"Times", u"Courier",
                                         u"Symbol", u"Dingbats", u"Vellora Gothic"}));
  EXPECT_EQ(shownForSans, 0);  // no substitution of its own: download
  EXPECT_EQ(Section(), (std::vector<std::string>{"Arial=0", "Arial Narrow=1", "Times New Roman=2",
                                                 "Courier New=3", "Symbol=4", "Wingdings=5",
                                                 "DejaVu Sans Mono=6"}));
  // Pictures of the dialog on the shipped install, to look at.
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string name = std::string("fontsubst1600_shipped_") + (lcid == 1033 ? "en" : "de");
    Run(in, {Tab(kJobOptions), Click(kFonts), PickIn(kFamilies, u"DejaVu Sans Mono"),
             Expect([&](user::ScriptedUser& u) {
               std::string error;
               EXPECT_TRUE(user::SnapshotWindow(u.Active(), SnapshotPath(name + ".png"), &error))
                   << error;
             }),
             ClickIn(IDCANCEL)});
  }
  locale::SetUserDefault(1033);
  SetThreadLocale(1033);
}

// On a Japanese system (ANSI code page 932) the shipped install keeps the
// face of the Japanese code page too, and the font dialog offers it.
TEST_F(PresetFontsTest, AJapaneseSystemKeepsTheJapaneseResidentFace) {
  locale::SetUserDefault(0x0411);
  printer_ = AddModelPrinter(u"P", kC35);
  std::vector<BYTE> in = DefaultSettings(u"P");
  Vl(in)->ex.printModeSelect = 0;
  std::vector<std::u16string> offered;
  Run(in, {Tab(kJobOptions), Click(kFonts), Expect([&](user::ScriptedUser& u) {
             HWND devices = u.Find(kDevices);
             for (int i = 1; i < int(SendMessageW(devices, LB_GETCOUNT, 0, 0)); ++i) {
               WCHAR t[64] = {};
               SendMessageW(devices, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t));
               offered.push_back(t);
             }
           }),
           ClickIn(IDCANCEL)});
  locale::SetUserDefault(1033);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"Helvetica", u"Helvetica Narrow", u"Times",
                                                  u"Courier", u"Symbol", u"Dingbats",
                                                  u"Vellora Gothic", u"Vellora Mincho"}));
}

}  // namespace
