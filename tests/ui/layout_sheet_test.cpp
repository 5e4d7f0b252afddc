// The layout options dialog from the Setup page's options button, as a
// person reaches it: the document sheet opened through the spooler's
// settings call, the dialog worked and closed with OK or Cancel, the sheet
// closed with OK, and the settings that come out checked, with what the
// Setup page's preview shows afterwards.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/locale/locale.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/controls/control_state.h"
#include "ui/controls/layout_state.h"
#include "ui/lang/resource_ids.h"

namespace {

constexpr int kOptions = 122;
constexpr int kPreview = 30;

class LayoutSheetTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    testsupport::CaptureMessageBoxes(&boxes_);
    printer_ = AddModelPrinter(u"C35", kC35);
  }
  void TearDown() override {
    user::ResetShellHooks();
    SheetTest::TearDown();
  }
  static controls::LayoutState PreviewOf(HWND window) {
    controls::LockedState<controls::LayoutState> s(GetDlgItem(window, kPreview));
    return s ? *s.get() : controls::LayoutState{};
  }
  // The entry of the combo whose item data is value, picked.
  static void Pick(user::ScriptedUser& u, HWND combo, LPARAM value) {
    const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == value) return u.PickItem(combo, i);
    ADD_FAILURE() << "no entry with data " << value;
  }
  static void Retype(user::ScriptedUser& u, int id, const std::u16string& text) {
    u.Click(u.Find(id));
    u.PressKey(VK_END);
    u.PressKey(VK_HOME, true);
    u.Type(text);
  }
  // Opens the sheet on the defaults, presses the options button of the
  // Setup page, runs the steps in the dialog (the last closes it), notes the
  // page's preview and closes the sheet with OK.
  std::vector<BYTE> Run(std::vector<std::function<void(user::ScriptedUser&)>> steps) {
    step([this](user::ScriptedUser& u) {
      sheet_ = u.Active();
      page_ = currentPage();
      pageBefore_ = PreviewOf(page_);
      u.Click(GetDlgItem(page_, kOptions));
    });
    for (auto& s : steps) step(std::move(s));
    step([this](user::ScriptedUser& u) {
      pageAfter_ = PreviewOf(page_);
      layoutChoice_ = SendMessageW(
          GetDlgItem(page_, IDC_SETUP_LAYOUT), CB_GETITEMDATA,
          WPARAM(SendMessageW(GetDlgItem(page_, IDC_SETUP_LAYOUT), CB_GETCURSEL, 0, 0)), 0);
      u.Click(u.Find(IDOK, sheet_));
    });
    std::vector<BYTE> in = DefaultSettings(u"C35");
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(in),
                                  DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              IDOK);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return out;
  }

  HANDLE printer_ = nullptr;
  HWND sheet_ = nullptr, page_ = nullptr;
  controls::LayoutState pageBefore_{}, pageAfter_{};
  LPARAM layoutChoice_ = -1;
  std::vector<std::u16string> boxes_;
};

// Four pages per sheet bound on the left with a half-inch margin (the
// sheet's locale measures in inches): the Setup page's layout list and
// preview follow, and the settings carry it.
TEST_F(LayoutSheetTest, NupFromTheSetupPage) {
  controls::LayoutState inDialog{};
  std::vector<LPARAM> edges;
  std::vector<BYTE> out =
      Run({[&](user::ScriptedUser& u) { u.PickItem(u.Find(721), 2); },
           [&](user::ScriptedUser& u) {
             HWND binding = u.Find(730);
             for (int i = 0; i < int(SendMessageW(binding, CB_GETCOUNT, 0, 0)); ++i)
               edges.push_back(SendMessageW(binding, CB_GETITEMDATA, WPARAM(i), 0));
             Pick(u, binding, 1);
             Retype(u, 750, u"0.50");
           },
           [&](user::ScriptedUser& u) {
             inDialog = PreviewOf(u.Active());
             u.Click(u.Find(IDOK));
           }});
  const VLDEVMODEEX& x = Vl(out)->ex;
  EXPECT_EQ(x.multipage, 2);
  EXPECT_EQ(x.nupPages, 4);
  EXPECT_EQ(x.nupColumns, 2);
  EXPECT_EQ(x.nupRows, 2);
  EXPECT_EQ(x.BandArea_Nup, 0x11);
  EXPECT_EQ(x.BandWidth_Nup, 127);  // 0.50 x 254 / 100
  EXPECT_EQ(x.bindingEdge, 0x11);
  EXPECT_EQ(x.bindingMargin, 127);
  EXPECT_FALSE(edges.empty());
  EXPECT_EQ(inDialog.grid, 0x0202);
  EXPECT_EQ(inDialog.bindingEdge, 1);
  EXPECT_EQ(inDialog.bindingMargin, 127);  // (50 x 2540 + 500) / 1000
  EXPECT_EQ(layoutChoice_, 4);             // the Setup page's entry for four pages per sheet
  EXPECT_EQ(pageAfter_.grid, 0x0202);
  EXPECT_EQ(pageAfter_.bindingMargin, 127);
  EXPECT_TRUE(boxes_.empty());
}

// Cancel in the dialog: the sheet's result is what it would have been
// without the dialog, and the Setup page's preview shows the old layout.
TEST_F(LayoutSheetTest, CancelLeavesTheSettingsAsTheyWere) {
  std::vector<BYTE> plain;
  {
    step([this](user::ScriptedUser& u) { u.Click(u.Find(IDOK, u.Active())); });
    std::vector<BYTE> in = DefaultSettings(u"C35");
    plain.assign(VL_DM_TOTALSIZE, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(plain), Dm(in),
                                  DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              IDOK);
  }
  controls::LayoutState inDialog{};
  std::vector<BYTE> out = Run({[](user::ScriptedUser& u) {
                                 u.PickItem(u.Find(721), 6);
                                 u.PickItem(u.Find(723), 3);
                               },
                               [](user::ScriptedUser& u) {
                                 Pick(u, u.Find(730), 1);
                                 Retype(u, 750, u"1.00");
                               },
                               [&](user::ScriptedUser& u) {
                                 inDialog = PreviewOf(u.Active());
                                 u.Click(u.Find(IDCANCEL));
                               }});
  EXPECT_EQ(inDialog.grid, 0x0404);
  EXPECT_EQ(Differences(out, plain), std::vector<size_t>{});
  EXPECT_EQ(pageAfter_.grid, pageBefore_.grid);
  EXPECT_EQ(pageAfter_.bindingMargin, pageBefore_.bindingMargin);
  EXPECT_EQ(layoutChoice_, 0);
}

// The Setup page's preview opens its test menu on Ctrl+Shift+click: the
// chosen item changes the picture only, never the settings; a plain click
// opens nothing.
TEST_F(LayoutSheetTest, TheSetupPagesPreviewHasATestMenu) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string dir = std::string(bin) + "/snapshots";
  std::filesystem::create_directories(dir);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    SCOPED_TRACE(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    std::vector<BYTE> plain;
    {
      step([](user::ScriptedUser& u) { u.Click(u.Find(IDOK, u.Active())); });
      std::vector<BYTE> in = DefaultSettings(u"C35");
      plain.assign(VL_DM_TOTALSIZE, 0);
      ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(plain),
                                    Dm(in), DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
                IDOK);
    }
    controls::LayoutState before{}, chosen{}, afterPlainClick{};
    bool menuShown = false, applyEnabled = true;
    std::string error;
    step([&](user::ScriptedUser& u) {
      page_ = currentPage();
      before = PreviewOf(page_);
      u.ClickWithKeys(GetDlgItem(page_, kPreview), POINT{40, 30}, {VK_CONTROL, VK_SHIFT});
    });
    step([&](user::ScriptedUser& u) {
      menuShown = u.OpenMenu() != nullptr;
      EXPECT_TRUE(
          user::SnapshotWindow(u.Active(), dir + "/setup-test-menu-" + lang + ".png", &error))
          << error;
      u.PickMenuItem(u"Duplex Hori.");
    });
    step([&](user::ScriptedUser& u) {
      chosen = PreviewOf(page_);
      applyEnabled = IsWindowEnabled(u.Find(ID_APPLY_NOW, u.Active())) != FALSE;
      u.Click(GetDlgItem(page_, kPreview));
    });
    step([&](user::ScriptedUser& u) {
      EXPECT_EQ(u.OpenMenu(), nullptr);
      afterPlainClick = PreviewOf(page_);
      u.Click(u.Find(IDOK, u.Active()));
    });
    std::vector<BYTE> in = DefaultSettings(u"C35");
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(in),
                                  DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              IDOK);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(before.duplex, 1) << "long-edge duplex by default";
    EXPECT_EQ(chosen.duplex, 2);
    EXPECT_EQ(chosen.grid, before.grid);
    EXPECT_EQ(afterPlainClick.duplex, 2);
    EXPECT_FALSE(applyEnabled) << "the test menu is no change of the settings";
    EXPECT_EQ(Differences(out, plain), std::vector<size_t>{});
  }
  SetThreadLocale(1033);
}

}  // namespace
