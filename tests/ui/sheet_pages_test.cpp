// The sheets' pages as a person sees them: each page template opened in its
// tab, in English and in German, with every control its page reads or
// writes, and a picture of each page to look at.
#include <string>

#include "platform/locale/locale.h"
#include "platform/user/testing/snapshot.h"
#include "platform/win/wstr.h"
#include "tests/ui/sheet_fixture.h"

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
      {0, {110, 112, 114, 116, 117, 121, 122, 131, 132, 141, 142, 143, 150, 30, 31, 33, 60, 442, 20, 21}},
      {1, {211, 215, 218, 212, 382, 219, 2571, 221, 224, 225, 227, 228, 229, 231, 232, 233, 234, 235,
           242, 245, 252, 253, 254, 2689, 2690, 260, 261, 262, 441, 265, 60, 20, 21}},
      {2, {311, 315, 316, 320, 327, 331, 333, 341, 345, 346, 347, 352, 353, 357, 358, 2609, 2610,
           2613, 2614, 2594, 2598, 2629, 371, 374, 2698, 1224, 380, 141, 60, 20, 21, 50}},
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
      EXPECT_EQ(Text(GetDlgItem(currentPage(), 310)), lcid == 1033 ? u"Colour &mode" : u"Farb&modus");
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
      for (int id : {411, 412, 413, 414, 415, 416, 417, 2749, 2750, 420, 430, 431, 432, 2556, 2557,
                     225, 440, 441, 442, 141, 142, 143, 60, 20, 21})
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

}  // namespace
