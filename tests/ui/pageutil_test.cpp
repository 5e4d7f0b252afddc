// The shared page utilities in a dialog a person types into: the numeric
// and text input filters, the lists filled from string ranges, the control
// texts and the summaries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/res/res.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/win/wstr.h"
#include "ui/lang/lang.h"
#include "ui/pageutil/editfilter.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/summary.h"

namespace {

// Checks the edit filters and the list filler through a real modal dialog, and the cover source
// text by calling it directly. Each dialog test queues its steps with WhenIdle and then calls Run,
// whose DialogBoxParamW blocks while the steps type, click and read. FieldsProc finds the
// fixture's Fields through the dialog's user data and hands control notifications to the filters.
// Beeps go to a hook that counts them, so a refused key shows up as a number. Steps must be queued
// before Run, and checks on control texts belong inside them.
constexpr int kCopies = 101, kPin = 102, kList = 103, kCombo = 104;

struct Fields {
  WCHAR copies[16] = {};
  WCHAR pin[16] = {};
  HMODULE strings = nullptr;
};

INT_PTR FieldsProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<Fields*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    // f was read before the pointer was stored, so it is set again here; the fills below need
    // f->strings.
    f = reinterpret_cast<Fields*>(lParam);
    FillListFromStrings(dialog, kList, TRUE, 200, 204, nullptr, 3, f->strings);
    static const LPARAM data[] = {10, 20, 30, 40, 50};
    // With a data array, 40 is looked up as item data and lands on index 3; without one, as above,
    // the 3 is itself the index.
    FillListFromStrings(dialog, kCombo, FALSE, 200, 204, data, 40, f->strings);
    return TRUE;
  }
  // f stays null until WM_INITDIALOG has stored the pointer, so a command sent earlier is skipped.
  if (msg == WM_COMMAND && f) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == kCopies) FilterNumberEdit(dialog, code, kCopies, 1, 1, 999, f->copies, 16, FALSE);
    if (id == kPin) FilterTextEdit(dialog, code, kPin, u"", u'0', u'9', 4, FALSE, f->pin, 16, 0);
    if (id == IDOK) EndDialog(dialog, IDOK);
  }
  return FALSE;
}

class PageUtil : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = std::getenv("VL_BUILD_BIN");
    module_ =
        LoadLibraryW((u"" + std::u16string(bin.begin(), bin.end()) + u"/VLPGUTIL.DLL").c_str());
    ASSERT_NE(module_, nullptr);
    fields_.strings =
        LoadLibraryW((std::u16string(bin.begin(), bin.end()) + u"/VARNSLOC.DLL").c_str());
    ASSERT_NE(fields_.strings, nullptr);
    // The hook holds this, so TearDown has to reset it before the fixture is gone.
    user::BeepHook() = [this](UINT) { ++beeps_; };
  }
  void TearDown() override {
    user::ResetShellHooks();
    // Google Test runs TearDown even after a failed ASSERT in SetUp, so either handle may still be
    // null.
    if (fields_.strings) FreeLibrary(fields_.strings);
    if (module_) FreeLibrary(module_);
  }
  std::u16string Text(int id) {
    WCHAR t[64] = {};
    GetDlgItemTextW(user_.Active(), id, t, 64);
    return t;
  }
  void Run() {
    // Queued last, so OK is clicked after the test's own steps; without it the modal loop would
    // not end.
    user_.WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(10), nullptr, FieldsProc,
                              reinterpret_cast<LPARAM>(&fields_)),
              IDOK);
    // A step left over would mean the dialog closed before its checks ran.
    EXPECT_EQ(user_.PendingSteps(), 0u);
  }
  HMODULE module_ = nullptr;
  Fields fields_;
  user::ScriptedUser user_;
  int beeps_ = 0;
  int beepsBefore_ = 0;
};

TEST_F(PageUtil, TheNumberFilterKeepsTheFieldANumberInItsRange) {
  struct Step {
    const char16_t* typed;
    bool clearFirst;
    bool home;
    const char16_t* shows;
    int beeps;
  } steps[] = {
      {u"12", true, false, u"12", 0},
      {u"0", false, true, u"12", 1},  // a 0 in front of digits is refused
      {u"0", true, false, u"1", 0},   // a lone 0 is below the minimum
      {u"1000", true, false, u"999", 0},
      {u"7a", true, false, u"7", 1},
  };
  for (const Step& s : steps) {
    // s is copied because the step runs inside Run, after this loop has ended. The rows share one
    // dialog: the second needs the 12 that the first leaves in the field.
    user_.WhenIdle([&, s](user::ScriptedUser& u) {
      HWND edit = u.Find(kCopies);
      u.Click(edit);
      if (s.clearFirst) {
        u.PressKey(VK_END);
        u.PressKey(VK_HOME, true);
        u.PressKey(VK_DELETE);
      }
      if (s.home) u.PressKey(VK_HOME);
      // Taken after the clearing keys, so only beeps from the typed text count.
      beepsBefore_ = beeps_;
      u.Type(s.typed);
    });
    user_.WhenIdle([&, s](user::ScriptedUser&) {
      EXPECT_EQ(Text(kCopies), s.shows) << wstr::ToUtf8(s.typed);
      EXPECT_EQ(beeps_ - beepsBefore_, s.beeps) << wstr::ToUtf8(s.typed);
    });
  }
  // An emptied field that loses the focus gets the empty value.
  user_.WhenIdle([&](user::ScriptedUser& u) {
    HWND edit = u.Find(kCopies);
    u.Click(edit);
    u.PressKey(VK_END);
    u.PressKey(VK_HOME, true);
    u.PressKey(VK_DELETE);
    u.Click(u.Find(kPin));
  });
  user_.WhenIdle([&](user::ScriptedUser&) { EXPECT_EQ(Text(kCopies), u"1"); });
  Run();
}

TEST_F(PageUtil, APinFieldTakesOnlyFourDigits) {
  // The a and the fifth digit are refused with a beep each, which leaves 1234 and 2 beeps.
  user_.WhenIdle([&](user::ScriptedUser& u) { u.Type(u.Find(kPin), u"12a345"); });
  user_.WhenIdle([&](user::ScriptedUser&) {
    EXPECT_EQ(Text(kPin), u"1234");
    EXPECT_EQ(beeps_, 2);
  });
  Run();
}

TEST_F(PageUtil, ListsFilledFromStringRangesSelectByDataOrPosition) {
  user_.WhenIdle([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(u.Find(kList), LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(u.Find(kList), LB_GETCURSEL, 0, 0), 3)
        << "value 3 without data: the fourth";
    EXPECT_EQ(SendMessageW(u.Find(kCombo), CB_GETCURSEL, 0, 0), 3) << "the item whose data is 40";
    EXPECT_EQ(SendMessageW(u.Find(kCombo), CB_GETITEMDATA, 0, 0), 10);
  });
  Run();
}

TEST_F(PageUtil, CoverSheetSourceTextNamesItsSource) {
  static SheetContext c{};
  c.strings = fields_.strings;
  c.current = &c.working;
  c.working.ex.CoverPrint = 1;
  auto text = [&](UINT id) {
    WCHAR t[128] = {};
    LoadLangString(fields_.strings, id, t, 128);
    return std::u16string(t);
  };
  struct Case {
    SHORT source;
    UINT string;
  } cases[] = {{520, 2112}, {4, 2108}, {257, 2108}, {259, 2104}, {513, 9801}, {1, 2103}};
  for (const Case& k : cases) {
    c.working.ex.Source_Cover = k.source;
    EXPECT_EQ(CoverSourceSummaryText(&c), text(4400) + u" : " + text(k.string)) << k.source;
  }
  // A missing prefix string could come out empty on both sides and still compare equal; this rules
  // that out.
  EXPECT_FALSE(text(4400).empty());
  c.printerInfo.flags = PI_DUPLEX;
  c.working.ex.Source_Cover = 1;
  // With PI_DUPLEX set, source 1 is named by string 206 instead of 2103.
  EXPECT_EQ(CoverSourceSummaryText(&c), text(4400) + u" : " + text(206));
  c.working.ex.CoverPrint = 0;
  EXPECT_EQ(CoverSourceSummaryText(&c), u"");
}

}  // namespace
