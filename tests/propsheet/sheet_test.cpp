// The property sheet as a user drives it: the document sheet of the test
// interface DLL opened through DocumentPropertiesW, its tabs clicked, typed
// into, confirmed, applied and cancelled; the notifications each page hears
// and their order, and what the caller gets back.
#include <cstring>

#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/testing/snapshot.h"
#include "sheet_fixture.h"

namespace {

using sheettest::DevModeBuffer;
using sheettest::SheetTest;
using Log = std::vector<std::string>;

// Drives the document sheet through queued user steps and compares the DLL's log with the exact
// order of notifications expected. Steps are queued before openDocumentSheet, because that call
// does not return until the sheet is closed; the steps run inside it. A click and the check of its
// effect are usually in separate steps, so that the click has been handled by then. Many tests
// clear the log just before an action, so that the next step sees only what that action caused.
// This mode shows the sheet and asks for the result in the output buffer.
constexpr DWORD kPrompt = DM_IN_PROMPT | DM_OUT_BUFFER;

// Page 2 is not initialised until its tab is clicked, and both pages exist by the time OK sends
// PSN_APPLY. Page 2 has no PSPCB lines because it was added without a callback. The 1 after
// PSN_APPLY is the notification's lParam, which tells OK from Apply.
TEST_F(SheetTest, OkAppliesEveryCreatedPageThenSetsResultThenReleasesAndDestroys) {
  step([&](user::ScriptedUser& u) {
    // The DLL supplies only the printer's name and sets PSUIHDRF_PROPTITLE; the word Properties is
    // added by the host.
    EXPECT_EQ(std::u16string(u"Sheet Test Properties"), [&] {
      WCHAR t[64] = {};
      GetWindowTextW(sheet(), t, 64);
      return std::u16string(t);
    }());
    HWND copies = u.Find(testui::kCopiesEdit, currentPage());
    ASSERT_NE(copies, nullptr);
    u.Click(copies);
    // The click may put the caret anywhere, so End comes first; Backspace then removes the initial
    // 1 and the field holds just 3.
    u.PressKey(VK_END);
    u.PressKey(VK_BACK);
    u.Type(u"3");
  });
  step([&](user::ScriptedUser& u) { clickTab(u, 1); });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(tab(), TCM_GETCURSEL, 0, 0), 1);
    u.Click(button(IDOK));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDOK);
  EXPECT_EQ(user_->PendingSteps(), 0u);
  EXPECT_EQ(log(), (Log{"document INIT", "document GET_INFO_HEADER", "page1 PSPCB_CREATE",
                        "page1 WM_INITDIALOG", "page1 PSN_SETACTIVE", "page1 WM_CHILDACTIVATE",
                        "page1 PSN_KILLACTIVE", "page2 WM_INITDIALOG", "page2 PSN_SETACTIVE",
                        "page2 WM_CHILDACTIVATE", "page2 PSN_KILLACTIVE", "page1 PSN_APPLY 1",
                        "page2 PSN_APPLY 1", "document SET_RESULT 1", "page1 PSPCB_RELEASE",
                        "document DESTROY 1"}));
  // The typed 3 goes from the edit to the DLL's working record at PSN_APPLY, and from there to
  // this buffer at SET_RESULT.
  EXPECT_EQ(out.dm()->dmCopies, 3);
  EXPECT_EQ(std::u16string(out.dm()->dmDeviceName), sheettest::kPrinter);
}

// The DLL writes the output only at SET_RESULT, which is absent from this log, so the buffer must
// still equal a second one with the same fill. Page 2 was never opened and therefore hears
// nothing, not even PSN_RESET.
TEST_F(SheetTest, CancelResetsOnlyTheCreatedPagesAndLeavesTheOutputAlone) {
  step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
  DevModeBuffer out, untouched;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDCANCEL);
  EXPECT_EQ(log(), (Log{"document INIT", "document GET_INFO_HEADER", "page1 PSPCB_CREATE",
                        "page1 WM_INITDIALOG", "page1 PSN_SETACTIVE", "page1 WM_CHILDACTIVATE",
                        "page1 PSN_RESET 1", "page1 PSPCB_RELEASE", "document DESTROY 0"}));
  EXPECT_EQ(std::memcmp(out.bytes(), untouched.bytes(), size_t(testui::kDevModeSize)), 0);
}

TEST_F(SheetTest, EscapeCancelsLikeTheCancelButton) {
  step([&](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDCANCEL);
  EXPECT_EQ(log().back(), "document DESTROY 0");
}

// Alt and a letter marked with "&" in a page's text: a label gives the focus
// to the control after it, a check box is clicked.
TEST_F(SheetTest, AltAndAMnemonicLetterReachTheControlOnThePage) {
  // Moving the focus away first makes the later focus check meaningful, since the edit would
  // otherwise have it from the start.
  step([&](user::ScriptedUser& u) {
    u.PressKey(VK_TAB);  // the focus leaves the copies for the buttons
  });
  step([&](user::ScriptedUser& u) {
    HWND copies = u.Find(testui::kCopiesEdit, currentPage());
    EXPECT_NE(GetFocus(), copies);
    u.PressKey('C', false, true);  // "&Copies:"
    u.Type(u"7");
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(GetFocus(), u.Find(testui::kCopiesEdit, currentPage()));
    clickTab(u, 1);
  });
  step([&](user::ScriptedUser& u) {
    u.PressKey(VK_TAB);
    // The box is ticked from the keyboard here; the next step checks both its state and the focus.
    u.PressKey('K', false, true);  // "&Keep me here"
  });
  step([&](user::ScriptedUser& u) {
    HWND box = u.Find(testui::kKeepHereBox, currentPage());
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetFocus(), box);
    // The second press clears the box again. While it is ticked, page 2 refuses PSN_KILLACTIVE and
    // OK could not close the sheet.
    u.PressKey('K', false, true);
    u.Click(button(IDOK));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDOK);
  EXPECT_EQ(user_->PendingSteps(), 0u);
  // The field started as 1, so 7 rather than 17 or 71 shows that the mnemonic selected the old
  // text and typing replaced it.
  EXPECT_EQ(out.dm()->dmCopies, 7);
}

// Page 2 answers PSN_KILLACTIVE with the state of its box, so ticking it blocks both a tab change
// and OK, and clearing it lets the user leave.
TEST_F(SheetTest, APageThatRefusesToBeLeftKeepsItsTabUntilItLetsGo) {
  step([&](user::ScriptedUser& u) { clickTab(u, 1); });
  step([&](user::ScriptedUser& u) {
    u.Click(u.Find(testui::kKeepHereBox, currentPage()));
    // Drops the lines logged while the sheet opened, so the next step sees the tab click alone.
    ui_->log.clear();
    clickTab(u, 0);
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(log(), Log{"page2 PSN_KILLACTIVE"});
    EXPECT_EQ(SendMessageW(tab(), TCM_GETCURSEL, 0, 0), 1);
    // OK asks the page too, and the sheet stays open with nothing applied.
    u.Click(button(IDOK));
  });
  step([&](user::ScriptedUser& u) {
    // The log was not cleared in between: the first line is from the tab click, the second from
    // OK. No PSN_APPLY follows, because a refusal ends the attempt before any page is asked to
    // apply.
    EXPECT_EQ(log(), (Log{"page2 PSN_KILLACTIVE", "page2 PSN_KILLACTIVE"}));
    EXPECT_TRUE(IsWindowVisible(sheet()));
    u.Click(u.Find(testui::kKeepHereBox, currentPage()));
    ui_->log.clear();
    clickTab(u, 0);
  });
  step([&](user::ScriptedUser& u) {
    // The first page is shown again, not made again.
    EXPECT_EQ(log(),
              (Log{"page2 PSN_KILLACTIVE", "page1 PSN_SETACTIVE", "page1 WM_CHILDACTIVATE"}));
    EXPECT_EQ(SendMessageW(tab(), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(IsWindowVisible(currentPage()));
    u.Click(button(IDCANCEL));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDCANCEL);
  EXPECT_EQ(user_->PendingSteps(), 0u);
}

TEST_F(SheetTest, ApplyIsEnabledByAChangeAndAppliesWithoutClosing) {
  step([&](user::ScriptedUser& u) {
    // The page fills its edit while it is being initialised, and that must not count as a change
    // by the user.
    EXPECT_FALSE(IsWindowEnabled(button(ID_APPLY_NOW)));
    u.Click(u.Find(testui::kCopiesEdit, currentPage()));
    u.PressKey(VK_END);
    // The caret is at the end of the initial 1, so the field becomes 12.
    u.Type(u"2");
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_TRUE(IsWindowEnabled(button(ID_APPLY_NOW)));
    ui_->log.clear();
    u.Click(button(ID_APPLY_NOW));
  });
  step([&](user::ScriptedUser& u) {
    // Apply also asks the active page through PSN_KILLACTIVE first. PSN_APPLY carries 0 here
    // because the sheet stays open.
    EXPECT_EQ(log(), (Log{"page1 PSN_KILLACTIVE", "page1 PSN_APPLY 0", "document SET_RESULT 1"}));
    EXPECT_FALSE(IsWindowEnabled(button(ID_APPLY_NOW)));
    EXPECT_TRUE(IsWindowVisible(sheet()));
    ui_->log.clear();
    u.Click(button(IDCANCEL));
  });
  DevModeBuffer out;
  // What was applied stays applied: the caller hears IDOK and gets it.
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDOK);
  // The output was written at the earlier SET_RESULT. Cancel resets the page but does not take
  // that back, and DESTROY still carries 1.
  EXPECT_EQ(log(), (Log{"page1 PSN_RESET 1", "page1 PSPCB_RELEASE", "document DESTROY 1"}));
  EXPECT_EQ(out.dm()->dmCopies, 12);
}

// PSNRET_INVALID brings the refusing page to the front, while PSNRET_INVALID_NOCHANGEPAGE leaves
// the user where they were. Page 1 refuses while page 2 is shown, so the two answers end on
// different tabs, 0 and 1.
TEST_F(SheetTest, APageRejectingApplyStopsTheRoundAndTheSheetStaysOpen) {
  struct Case {
    const char* name;
    LONG_PTR answer;
    int pageShownAfter;
  };
  for (const Case& c :
       {Case{"invalid", PSNRET_INVALID, 0}, Case{"no change", PSNRET_INVALID_NOCHANGEPAGE, 1}}) {
    SCOPED_TRACE(c.name);
    // Both cases run in one test on the same DLL state, so each starts with an empty log.
    ui_->log.clear();
    ui_->applyAnswer[0] = c.answer;
    // Opening page 2 creates it. Otherwise it would get no PSN_APPLY, and tab 0 would be current
    // whichever answer was given.
    step([&](user::ScriptedUser& u) { clickTab(u, 1); });
    step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
    step([&](user::ScriptedUser& u) {
      EXPECT_TRUE(IsWindowVisible(sheet()));
      EXPECT_EQ(SendMessageW(tab(), TCM_GETCURSEL, 0, 0), c.pageShownAfter);
      // With page 1 accepting again, the second OK runs the full round and closes the sheet.
      ui_->applyAnswer[0] = PSNRET_NOERROR;
      u.Click(button(IDOK));
    });
    DevModeBuffer out;
    EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDOK);
    Log l = log();
    // The first round stopped at the first page: the second heard one PSN_APPLY only.
    EXPECT_EQ(std::count(l.begin(), l.end(), "page1 PSN_APPLY 1"), 2);
    EXPECT_EQ(std::count(l.begin(), l.end(), "page2 PSN_APPLY 1"), 1);
    EXPECT_EQ(std::count(l.begin(), l.end(), "document SET_RESULT 1"), 1);
  }
}

// Page 1 is added with PSP_HASHELP and page 2 without it; the button's state follows the active
// page.
TEST_F(SheetTest, HelpGoesToAPageThatHasHelpAndIsOffOnOneWithout) {
  step([&](user::ScriptedUser& u) {
    ASSERT_NE(button(IDHELP), nullptr);
    EXPECT_TRUE(IsWindowEnabled(button(IDHELP)));
    ui_->log.clear();
    u.Click(button(IDHELP));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(log(), Log{"page1 PSN_HELP"});
    clickTab(u, 1);
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_FALSE(IsWindowEnabled(button(IDHELP)));
    u.Click(button(IDCANCEL));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDCANCEL);
}

TEST_F(SheetTest, TabsShowTitlesAndPagesSitInsideTheSheet) {
  step([&](user::ScriptedUser& u) {
    WCHAR buf[64] = {};
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = 64;
    SendMessageW(tab(), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    EXPECT_EQ(std::u16string(buf), u"Paper and copies");  // the title's string ID
    SendMessageW(tab(), TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&it));
    // Page 2 is added without PSP_USETITLE, so its tab text comes from the dialog template.
    EXPECT_EQ(std::u16string(buf), u"Finishing");  // the template's caption
    clickTab(u, 1);
  });
  step([&](user::ScriptedUser& u) {
    // A page template written as a popup is shown as a child of the sheet.
    HWND page = currentPage();
    // The page belongs to the sheet and not to the tab control, although it is placed within the
    // tab control's rectangle.
    EXPECT_EQ(GetParent(page), sheet());
    EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & LONG(WS_CHILD));
    // WS_CAPTION is made of two style bits, the border and the dialog frame, so this demands that
    // both are off.
    EXPECT_FALSE(GetWindowLongW(page, GWL_STYLE) & LONG(WS_CAPTION));
    RECT pr{}, tr{};
    GetWindowRect(page, &pr);
    GetWindowRect(tab(), &tr);
    // The row of tabs takes the top of the tab control, so the page has to begin below it.
    EXPECT_GT(pr.top, tr.top);
    EXPECT_LE(pr.bottom, tr.bottom);
    std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/snapshots";
    std::filesystem::create_directories(dir);
    // Only the success of the capture is checked; the picture is not compared with anything.
    EXPECT_TRUE(user::SnapshotWindow(sheet(), dir + "/propsheet_finishing.png"));
    clickTab(u, 0);
  });
  // A new step, so that the first page is back on screen before it is captured.
  step([&](user::ScriptedUser& u) {
    std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/snapshots";
    EXPECT_TRUE(user::SnapshotWindow(sheet(), dir + "/propsheet_paper.png"));
    u.Click(button(IDCANCEL));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDCANCEL);
}

TEST_F(SheetTest, AnOwnerWindowIsDisabledWhileTheSheetIsOpen) {
  HWND owner = CreateWindowExW(0, WC_DIALOG, u"Application", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0,
                               0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  step([&](user::ScriptedUser& u) {
    EXPECT_FALSE(IsWindowEnabled(owner));
    // The sheet is an owned window rather than a child, and for such a window GetParent returns
    // the owner.
    EXPECT_EQ(GetParent(sheet()), owner);
    u.Click(button(IDOK));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt, owner), IDOK);
  // The owner must be usable again once the call has returned.
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// The page callback returns 0 for PSPCB_CREATE, so page 1 never gets a window. Its tab keeps index
// 0 and the sheet opens on index 1. The refused page is still released exactly once.
TEST_F(SheetTest, AFirstPageThatRefusesCreationGivesWayToTheNext) {
  ui_->refuseCreate = true;
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(tab(), TCM_GETCURSEL, 0, 0), 1);
    u.Click(button(IDOK));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, kPrompt), IDOK);
  Log l = log();
  EXPECT_EQ(std::count(l.begin(), l.end(), "page1 WM_INITDIALOG"), 0);
  EXPECT_EQ(std::count(l.begin(), l.end(), "page1 PSPCB_RELEASE"), 1);
  EXPECT_EQ(std::count(l.begin(), l.end(), "page2 PSN_APPLY 1"), 1);
}

}  // namespace
