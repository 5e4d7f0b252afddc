// The sheets' pages as a person sees them: each page template opened in its
// tab, in English and in German, with every control its page reads or
// writes, and a picture of each page to look at.
#include <algorithm>
#include <functional>
#include <string>

#include "platform/locale/locale.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/testing/snapshot.h"
#include "platform/win/wstr.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/lang/resource_ids.h"

namespace {

std::u16string Text(HWND w) {
  WCHAR t[128] = {};
  GetWindowTextW(w, t, 128);
  return t;
}

struct PageCase {
  int tab;
  std::vector<int> controls;  // a sample from each page's control table
};

TEST_F(SheetTest, EveryPageOpensWithItsControlsInEnglishAndGerman) {
  const std::vector<PageCase> pages = {
      {0, {110, 112, 2525, 114, 116, 117, 121, 122, 131, 132, 141,
           142, 143, 150,  30,  31,  32,  33,  60,  442, 20,  21}},
      {1, {211, 215, 218, 212, 382, 219, 2571, 221,  224, 225, 227, 228, 229, 231, 232, 233, 234,
           235, 242, 245, 252, 253, 254, 2689, 2690, 260, 261, 262, 441, 265, 32,  60,  20,  21}},
      {2, {311, 315, 316,  320,  327,  331,  333,  341,  345,  346,  347,
           352, 353, 357,  358,  2609, 2610, 2613, 2614, 2594, 2598, 2629,
           371, 374, 2698, 1224, 380,  141,  32,   60,   20,   21,   50}},
  };
  const std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/../ui-pages";
  std::filesystem::create_directories(dir);
  AddModelPrinter(u"C35", kC35);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    for (const PageCase& p : pages) {
      step([&, p](user::ScriptedUser& u) { clickTab(u, p.tab); });
      step([&, p](user::ScriptedUser&) {
        HWND page = currentPage();
        ASSERT_NE(page, nullptr);
        for (int id : p.controls) EXPECT_NE(GetDlgItem(page, id), nullptr) << p.tab << ": " << id;
        std::string error;
        EXPECT_TRUE(user::SnapshotWindow(
            sheet(), dir + "/page" + std::to_string(p.tab) + "-" + lang + ".png", &error))
            << error;
      });
    }
    step([&, lcid](user::ScriptedUser& u) {
      EXPECT_EQ(Text(GetDlgItem(currentPage(), 310)),
                lcid == 1033 ? u"Colour &mode" : u"Farb&modus");
      u.Click(button(IDCANCEL));
    });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), nullptr,
                                  DM_IN_PROMPT | DM_OUT_BUFFER),
              IDCANCEL);
    EXPECT_EQ(user_->PendingSteps(), 0u);
  }
  SetThreadLocale(1033);
}

TEST_F(SheetTest, TheDevicePageOpensWithItsControlsInEnglishAndGerman) {
  const std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/../ui-pages";
  std::filesystem::create_directories(dir);
  HANDLE printer = AddModelPrinter(u"C35", kC35);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    step([&, lcid](user::ScriptedUser& u) {
      HWND page = currentPage();
      ASSERT_NE(page, nullptr);
      for (int id : {411,  412,  413, 414, 415, 416, 417, 2749, 2750, 420, 430, 431, 432,
                     2556, 2557, 225, 440, 441, 442, 141, 142,  143,  60,  20,  21})
        EXPECT_NE(GetDlgItem(page, id), nullptr) << id;
      EXPECT_EQ(Text(GetDlgItem(page, 414)), lcid == 1033 ? u"&Duplex unit" : u"&Duplexeinheit");
      std::string error;
      EXPECT_TRUE(user::SnapshotWindow(
          sheet(), dir + "/device-" + std::string(lcid == 1033 ? "en" : "de") + ".png", &error))
          << error;
      u.Click(button(IDCANCEL));
    });
    EXPECT_EQ(PrinterPropertiesFlagsW(nullptr, printer, 0), CPSUI_CANCEL);
    EXPECT_EQ(user_->PendingSteps(), 0u);
  }
  SetThreadLocale(1033);
}

// The settings summary at the foot of every document page: a change of the
// paper, the source or the media on the Setup page, of the quality on the
// Job options page or of the colour mode on the Image page shows at once on
// that page and on the other two when they are shown, in English and German.
TEST_F(SheetTest, TheSettingsSummaryFollowsEveryPagesChanges) {
  AddModelPrinter(u"C35", kC35);
  // The entry of the combo whose item data is value.
  auto entry = [](HWND combo, LPARAM value) {
    const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == value) return i;
    return -1;
  };
  auto lines = [](HWND page) {
    WCHAR t[800] = {};
    GetWindowTextW(GetDlgItem(page, IDC_SETTINGS_SUMMARY), t, 800);
    return std::u16string(t);
  };
  struct Case {
    const char* name;
    int tab;
    std::function<void(user::ScriptedUser&, HWND page)> act;
    const char16_t* en;  // the line the change gives
    const char16_t* de;
  };
  const Case cases[] = {
      {"paper A5", 0,
       [&](user::ScriptedUser& u, HWND p) {
         HWND combo = GetDlgItem(p, IDC_SETUP_PAPER_SIZE);
         u.PickItem(combo, entry(combo, 11));
       },
       u"Paper: A5\r\n", u"Papier: A5\r\n"},
      {"source: the first tray after the automatic choice", 0,
       [](user::ScriptedUser& u, HWND p) { u.PickItem(GetDlgItem(p, IDC_SETUP_SOURCE), 1); },
       u"Source: Tray 1\r\n", u"Zufuhr: Fach 1\r\n"},
      {"media: plain paper", 0,
       [](user::ScriptedUser& u, HWND p) { u.PickItem(GetDlgItem(p, IDC_SETUP_MEDIA), 1); },
       u"Media: Plain paper\r\n", u"Medium: Normalpapier\r\n"},
      {"quality: draft", 1,
       [](user::ScriptedUser& u, HWND p) { u.Click(GetDlgItem(p, IDC_JOB_QUALITY4_DRAFT)); },
       u"Quality: 300 dpi\r\n", u"Qualität: 300 dpi\r\n"},
      {"colour: monochrome", 2,
       [](user::ScriptedUser& u, HWND p) { u.Click(GetDlgItem(p, IDC_IMAGE_MONO)); },
       u"Colour: Monochrome\r\n", u"Farbe: Schwarzwei\u00df\r\n"},
  };
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (lcid == 1033 ? " (en)" : " (de)"));
      const std::u16string line = lcid == 1033 ? k.en : k.de;
      std::u16string before;
      step([&](user::ScriptedUser& u) { clickTab(u, k.tab); });
      step([&](user::ScriptedUser& u) {
        before = lines(currentPage());
        k.act(u, currentPage());
      });
      for (int tab : {k.tab, (k.tab + 1) % 3, (k.tab + 2) % 3}) {
        step([&, tab](user::ScriptedUser& u) { clickTab(u, tab); });
        step([&, tab](user::ScriptedUser&) {
          const std::u16string now = lines(currentPage());
          EXPECT_EQ(before.find(line), std::u16string::npos)
              << "tab " << tab << ": " << wstr::ToUtf8(before);
          EXPECT_NE(now.find(line), std::u16string::npos)
              << "tab " << tab << ": " << wstr::ToUtf8(now);
          // Paper, source, media, colour and quality: five lines.
          EXPECT_EQ(std::count(now.begin(), now.end(), u'\n'), 5) << wstr::ToUtf8(now);
        });
      }
      step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
      std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
      EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), nullptr,
                                    DM_IN_PROMPT | DM_OUT_BUFFER),
                IDCANCEL);
      EXPECT_EQ(user_->PendingSteps(), 0u);
    }
  }
  locale::SetUserDefault(1033);
  SetThreadLocale(1033);
}

// The sheet opened through the spooler's settings call on in (when given),
// the steps run, then OK; the settings that come out.
class SheetRun : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    AddModelPrinter(u"C35", kC35);
  }
  std::vector<BYTE> Run(const std::vector<std::function<void(user::ScriptedUser&)>>& steps,
                        std::vector<BYTE>* in = nullptr) {
    for (const auto& s : steps) step(s);
    step([this](user::ScriptedUser& u) { u.Click(button(IDOK)); });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out),
                                  in ? Dm(*in) : nullptr,
                                  DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0)),
              IDOK);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return out;
  }
  // Saves the current settings as a preset named name from the Setup page.
  std::vector<BYTE> SavePreset(const std::u16string& name) {
    return Run({[](user::ScriptedUser& u) { u.Click(u.Find(VL_PRESET_SAVE)); },
                [name](user::ScriptedUser& u) { u.Type(u.Find(IDC_SAVE_SETTINGS_NAME), name); },
                [](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); }});
  }
  int PresetEntry(const std::u16string& name) {
    return int(SendDlgItemMessageW(currentPage(), 141, CB_FINDSTRINGEXACT, WPARAM(-1),
                                   reinterpret_cast<LPARAM>(name.c_str())));
  }
};

// Showing a page fills its controls from the settings; that is no change of
// the user's, so the preset the settings came with stays selected, on every
// page, whether it is shown first or after a set was chosen on it.
TEST_F(SheetRun, ShowingAPageKeepsThePresetSelected) {
  std::vector<BYTE> b = SavePreset(u"B");
  ASSERT_EQ(Vl(b)->ex.presetIndex, 2);
  std::vector<BYTE> defaults = DefaultSettings(u"C35");
  ASSERT_EQ(Vl(defaults)->ex.presetIndex, 0);
  struct Case {
    int tab;
    bool startOnB;  // the settings come with set B selected, else the defaults
    bool pickB;     // the user chooses B on the page once it is shown
    SHORT expected;
  };
  for (const Case& k : {Case{0, false, false, 0}, Case{1, false, false, 0},
                        Case{2, false, false, 0}, Case{0, true, false, 2}, Case{1, true, false, 2},
                        Case{2, true, false, 2}, Case{0, false, true, 2},
                        Case{2, false, true, 2}}) {  // the Job options page has no preset list
    SCOPED_TRACE(testing::Message() << "page " << k.tab << (k.startOnB ? ", opened on B" : "")
                                    << (k.pickB ? ", B picked" : ""));
    std::vector<BYTE> in = k.startOnB ? b : defaults;
    std::vector<BYTE> out = Run({[&, k](user::ScriptedUser& u) { clickTab(u, k.tab); },
                                 [&, k](user::ScriptedUser& u) {
                                   if (k.pickB)
                                     u.PickItem(GetDlgItem(currentPage(), 141), PresetEntry(u"B"));
                                 },
                                 // The page shown once more after the others: it is filled again.
                                 [&, k](user::ScriptedUser& u) { clickTab(u, (k.tab + 1) % 3); },
                                 [&, k](user::ScriptedUser& u) { clickTab(u, k.tab); }},
                                &in);
    EXPECT_EQ(Vl(out)->ex.presetIndex, k.expected);
    EXPECT_EQ(std::u16string(Vl(out)->ex.presetName), k.expected == 2 ? u"B" : u"Printer defaults");
  }
}

// Restore all (21) puts every group of settings back to the model's
// defaults, from whichever page it is pressed on.
TEST_F(SheetRun, RestoreAllOnEveryPageRestoresEveryGroup) {
  const std::vector<BYTE> defaults = DefaultSettings(u"C35");
  const VLDEVMODE& d = *reinterpret_cast<const VLDEVMODE*>(defaults.data());
  std::vector<BYTE> changed = defaults;
  VLDEVMODE& c = *Vl(changed);
  c.dm.dmPaperSize = d.dm.dmPaperSize == 9 ? 1 : 9;  // Setup page
  c.dm.dmDuplex = 1;
  c.dm.dmCopies = 7;  // Job options page
  c.dm.dmOrientation = 2;
  c.dm.dmPrintQuality = -1;
  c.ex.colorBrightness = 20;  // Image page
  c.ex.halftone = SHORT(d.ex.halftone == 1 ? 2 : 1);
  c.ex.watermarkFlags = WORD(d.ex.watermarkFlags ^ 0x1);  // a dialog's group
  for (int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    std::vector<BYTE> in = changed;
    std::vector<BYTE> out =
        Run({[&, tab](user::ScriptedUser& u) { clickTab(u, tab); },
             [&](user::ScriptedUser& u) { u.Click(GetDlgItem(currentPage(), 21)); }},
            &in);
    const VLDEVMODE& o = *Vl(out);
    EXPECT_EQ(o.dm.dmPaperSize, d.dm.dmPaperSize);
    EXPECT_EQ(o.dm.dmDuplex, d.dm.dmDuplex);
    EXPECT_EQ(o.dm.dmCopies, d.dm.dmCopies);
    EXPECT_EQ(o.dm.dmOrientation, d.dm.dmOrientation);
    EXPECT_EQ(o.dm.dmPrintQuality, d.dm.dmPrintQuality);
    EXPECT_EQ(o.ex.colorBrightness, d.ex.colorBrightness);
    EXPECT_EQ(o.ex.halftone, d.ex.halftone);
    EXPECT_EQ(o.ex.watermarkFlags & 0x3, d.ex.watermarkFlags & 0x3);
    // The Setup page found the settings unlike the defaults when the sheet
    // opened; the restored ones stay the current settings.
    EXPECT_EQ(o.ex.presetIndex, 1);
  }
}

}  // namespace
