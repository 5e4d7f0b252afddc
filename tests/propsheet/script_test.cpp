// The textual script of user actions: what reads and what does not, and a
// script working the test DLL's sheet as a person would.
#include "platform/user/testing/script.h"

#include "sheet_fixture.h"

namespace {

using sheettest::DevModeBuffer;
using sheettest::SheetTest;
using user::ScriptAction;

TEST(Script, ReadsEachActionAndSaysWhereAScriptGoesWrong) {
  std::vector<ScriptAction> a;
  std::string error;
  ASSERT_TRUE(
      user::ParseScript("# a comment\n"
                        "page 2; click \"Keep me; here\"\n"
                        "pick 109 #3\npick 109 \"Tray 2\"\n"
                        "type 101 \"1\\\"2\"\nkey Escape\nwait 250\n\nok",
                        &a, &error))
      << error;
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0].kind, ScriptAction::Page);
  EXPECT_TRUE(a[0].byId);
  EXPECT_EQ(a[0].id, 2);
  EXPECT_EQ(a[1].kind, ScriptAction::Click);
  // Inside quotes a semicolon is plain text and does not end the action.
  EXPECT_EQ(a[1].name, u"Keep me; here");
  EXPECT_EQ(a[1].line, 2);
  EXPECT_TRUE(a[2].itemByIndex);
  EXPECT_EQ(a[2].item, 3);
  EXPECT_EQ(a[3].value, u"Tray 2");
  // A backslash in a quoted text keeps the quote after it, so the value is three characters long.
  EXPECT_EQ(a[4].value, u"1\"2");
  EXPECT_EQ(a[5].id, int(VK_ESCAPE));
  EXPECT_EQ(a[6].id, 250);
  EXPECT_EQ(a[7].kind, ScriptAction::Button);
  EXPECT_EQ(a[7].id, IDOK);
  EXPECT_EQ(a[7].line, 9);

  struct Bad {
    const char* script;
    const char* error;
  };
  // The first case has a good line before the bad one, to show that the error names the line at
  // fault and not just the first.
  for (const Bad& b : {Bad{"ok\npress 1", "line 2: unknown action \"press\""},
                       Bad{"click", "line 1: \"click\" takes 1 argument"},
                       Bad{"click OK", "line 1: a control is its ID or its text in quotes, not OK"},
                       Bad{"type 101 \"5", "line 1: a quoted text is not closed"},
                       Bad{"page 0", "line 1: pages count from 1"},
                       Bad{"pick 109 #x", "line 1: an item number is #0, #1, ..."},
                       Bad{"key F13", "line 1: unknown key F13"},
                       Bad{"wait -5", "line 1: wait takes milliseconds, 0 to 600000"},
                       Bad{"ok now", "line 1: \"ok\" takes 0 arguments"}}) {
    std::vector<ScriptAction> none;
    std::string why;
    EXPECT_FALSE(user::ParseScript(b.script, &none, &why)) << b.script;
    EXPECT_EQ(why, b.error);
  }
}

TEST_F(SheetTest, AScriptWorksTheSheetAsAPersonWould) {
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(
      user::ParseScript("type 101 \"42\"\npage \"finishing\"\nclick \"Keep me here\"\n"
                        "page 1\nclick \"&Keep me here\"\npage \"Paper and copies\"\nok",
                        &actions, &error));
  std::vector<std::string> seen;
  // The run has to exist before the sheet opens, because openDocumentSheet returns only once the
  // sheet is closed. The callback sees the state after each action: page "finishing" already
  // reports tab 1. Pages count from 1 in a script but tabs from 0, so "page 1" would report 0 if
  // the sheet let the user go. The seven actions leave six entries, as the final ok is not among
  // them.
  user::ScriptRun run(*user_, actions, [&](const ScriptAction& a) {
    HWND page = user::CurrentSheetPage(user_->Active());
    seen.push_back(a.text + " -> " + std::to_string(SendMessageW(tab(), TCM_GETCURSEL, 0, 0)) +
                   (page ? "" : " no page"));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDOK);
  EXPECT_FALSE(run.failed()) << run.error();
  EXPECT_EQ(out.dm()->dmCopies, 42);
  // The checked box kept the user on the second page until it was cleared.
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "type 101 \"42\" -> 0", "page \"finishing\" -> 1", "click \"Keep me here\" -> 1",
                "page 1 -> 1", "click \"&Keep me here\" -> 1", "page \"Paper and copies\" -> 0"}));
}

TEST_F(SheetTest, AScriptThatFindsNothingStopsAndTheSheetIsCancelled) {
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(user::ParseScript("type 101 \"9\"\nclick 999\nok", &actions, &error));
  user::ScriptRun run(*user_, actions);
  DevModeBuffer out, untouched;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDCANCEL);
  EXPECT_TRUE(run.failed());
  EXPECT_EQ(run.error(), "line 2: click 999: no such control on the page \"Paper\"");
  EXPECT_EQ(std::memcmp(out.bytes(), untouched.bytes(), size_t(testui::kDevModeSize)), 0);
}

// A control named by the label in front of it, and a script that leaves
// the sheet open: with Confirm the sheet gets OK once the actions are done.
TEST_F(SheetTest, AScriptNamesAControlByItsLabelAndConfirmsTheSheetAtItsEnd) {
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(user::ParseScript("type \"Copies:\" \"7\"", &actions, &error));
  // The null stands for no callback. The script has no ok of its own, so IDOK below can only come
  // from Confirm.
  user::ScriptRun run(*user_, actions, nullptr, user::ScriptRun::End::Confirm);
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDOK);
  EXPECT_FALSE(run.failed()) << run.error();
  EXPECT_EQ(out.dm()->dmCopies, 7);
}

}  // namespace
