// Dialogs from templates: creation and the first focus, the keyboard of the
// dialog manager, the item helpers, and damaged templates.
#include <vector>

#include "dialog_fixture.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/template.h"
#include "platform/user/wm/rect.h"

namespace usertest {
namespace {

// Passed as the creation lParam and reached again through DWLP_USER, so it must outlive the
// dialog's WM_INITDIALOG. The test fills in the orders first; plainProc writes back firstArg.
struct Init {
  INT_PTR answer = TRUE;     // what WM_INITDIALOG returns
  int focusItself = 0;       // an ID the procedure gives the focus to
  INT_PTR endAtInit = -100;  // EndDialog at WM_INITDIALOG with this, unless -100
  HWND firstArg = nullptr;   // the wParam of WM_INITDIALOG
  // Control IDs in the order they had the focus, appended by a test's idle steps and not by
  // plainProc.
  std::vector<int> focusTrail;
};

// Messages that arrive before WM_INITDIALOG find DWLP_USER still zero, so the record is
// dereferenced only in the branch that has just stored it.
INT_PTR plainProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* in = reinterpret_cast<Init*>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    in = reinterpret_cast<Init*>(lp);
    in->firstArg = reinterpret_cast<HWND>(wp);
    // Holds only together with answer FALSE: a TRUE answer makes the dialog manager move the focus
    // to the control in wParam afterwards.
    if (in->focusItself) SetFocus(GetDlgItem(dlg, in->focusItself));
    if (in->endAtInit != -100) EndDialog(dlg, in->endAtInit);
    return in->answer;
  }
  // BN_CLICKED is zero, the same high word the dialog manager sends when Enter or Escape becomes a
  // command, so keyboard and mouse both end up here.
  if (msg == WM_COMMAND && HIWORD(DWORD(wp)) == BN_CLICKED) {
    int id = LOWORD(DWORD(wp));
    // The ID becomes the result of DialogBoxParamW, which is how the modal tests tell which button
    // ended the dialog.
    if (id == IDOK || id == IDCANCEL || id == 9) EndDialog(dlg, id);
    return TRUE;
  }
  return FALSE;
}

class Dialogs : public DialogTest {
 protected:
  // The pointer leads into the module's mapped resource: it stays valid while module_ is loaded,
  // and the caller frees nothing.
  const BYTE* templateBytes(WORD id, DWORD* size) {
    HRSRC r = FindResourceW(module_, MAKEINTRESOURCEW(id), RT_DIALOG);
    EXPECT_NE(r, nullptr);
    *size = SizeofResource(module_, r);
    return static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
  }
};

TEST_F(Dialogs, InitDialogGetsTheFirstTabStopAndFocusGoesThereWhenItAnswersTrue) {
  Init in;
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                                     reinterpret_cast<LPARAM>(&in)));
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(in.firstArg, GetDlgItem(dlg, 201));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 201));
  EXPECT_FALSE(IsWindowVisible(dlg));  // the template has no WS_VISIBLE
  // The first dialog goes before the record is reset, so two live dialogs never share it. Its
  // handle stays in the list of kept windows, where TearDown passes over windows that no longer
  // exist.
  DestroyWindow(dlg);

  in = Init{};
  // FALSE says the procedure has placed the focus itself, so Cancel must keep it instead of losing
  // it to field 201.
  in.answer = FALSE;
  in.focusItself = IDCANCEL;
  dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                                reinterpret_cast<LPARAM>(&in)));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
}

TEST_F(Dialogs, EndDialogDuringInitDialogEndsItUnseen) {
  Init in;
  in.endAtInit = 42;
  // No key or click is queued, so EndDialog alone must make the call return, and with its value.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                            reinterpret_cast<LPARAM>(&in)),
            42);
}

// DialogBoxParamW blocks, so all input is queued before it. The focus starts on 201; three Tabs
// give IDOK, IDCANCEL and, wrapping round, 201 again, and Shift+Tab steps back to IDCANCEL.
TEST_F(Dialogs, TabMovesThroughTheTabStopsAndShiftTabBack) {
  Init in;
  auto& u = *user_;
  auto note = [&](user::ScriptedUser&) { in.focusTrail.push_back(GetDlgCtrlID(GetFocus())); };
  for (int i = 0; i < 3; ++i) {
    u.WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_TAB); });
    // Noting is a step of its own, so the modal loop can handle the Tab before the focus is read.
    u.WhenIdle(note);
  }
  u.WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_TAB, true); });
  u.WhenIdle(note);
  u.WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                            reinterpret_cast<LPARAM>(&in)),
            IDCANCEL);
  EXPECT_EQ(in.focusTrail, (std::vector<int>{IDOK, IDCANCEL, 201, IDCANCEL}));
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonOrTheFocusedPushButton) {
  struct Case {
    std::vector<UINT> keys;
    INT_PTR result;
  } cases[] = {
      {{VK_RETURN}, IDOK},                      // from the edit field: the default button
      {{VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},  // Cancel has the focus
      {{VK_ESCAPE}, IDCANCEL},
  };
  for (const auto& c : cases) {
    Init in;
    // The key is captured by value because the step runs later, inside DialogBoxParamW, when the
    // loop variable is gone.
    for (UINT k : c.keys) user_->WhenIdle([k](user::ScriptedUser& u) { u.PressKey(k); });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                              reinterpret_cast<LPARAM>(&in)),
              c.result);
  }
}

TEST_F(Dialogs, ArrowKeysMoveWithinARadioGroupAndCheckAutomaticButtons) {
  Init in;
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kSampleDialog), nullptr, plainProc,
                                     reinterpret_cast<LPARAM>(&in)));
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  CheckRadioButton(dlg, 105, 106, 105);
  // The click gives 105 the focus; CheckRadioButton only sets the check marks, and the arrow key
  // starts from the focused control.
  user_->Click(GetDlgItem(dlg, 105));
  user_->PressKey(VK_DOWN);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 106));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 106), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 105), BST_UNCHECKED);
  // The checked button is now the group's tab stop.
  EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(dlg, 106), GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrW(GetDlgItem(dlg, 105), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(Dialogs, ItemHelpersReadAndWriteControls) {
  Init in;
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kSampleDialog), nullptr, plainProc,
                                     reinterpret_cast<LPARAM>(&in)));
  ASSERT_NE(dlg, nullptr);
  // The edges of both ranges: 4294967295 is the largest unsigned value and one more fails, while
  // 2147483648 is one too many for a signed read. A sign in an unsigned read or trailing letters
  // fail the whole text instead of yielding a part of it.
  struct Case {
    std::u16string text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  } cases[] = {{u"42", FALSE, TRUE, 42},
               {u"  7", FALSE, TRUE, 7},
               {u"-12", TRUE, TRUE, UINT(-12)},
               {u"-12", FALSE, FALSE, 0},
               {u"12abc", FALSE, FALSE, 0},
               {u"", FALSE, FALSE, 0},
               {u"4294967295", FALSE, TRUE, 0xFFFFFFFFu},
               {u"4294967296", FALSE, FALSE, 0},
               {u"2147483648", TRUE, FALSE, 0}};
  for (const auto& c : cases) {
    SetDlgItemTextW(dlg, 101, c.text.c_str());
    // Neither TRUE nor FALSE, so a call that leaves the flag unset fails the comparison below.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dlg, 101, &ok, c.isSigned), c.value)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(ok, c.ok) << std::string(c.text.begin(), c.text.end());
  }
  // UINT(-5) is 4294967291; the TRUE flag is what makes it come out as a signed number.
  SetDlgItemInt(dlg, 101, UINT(-5), TRUE);
  EXPECT_EQ(text(dlg, 101), u"-5");
  // Missing controls are passed over.
  EXPECT_TRUE(CheckRadioButton(dlg, 104, 107, 106));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 106), BST_CHECKED);
  EXPECT_TRUE(CheckRadioButton(dlg, 900, 905, 901));
  // Cleared first, so the code checked below can only come from the failed lookup.
  SetLastError(0);
  EXPECT_EQ(GetDlgItem(dlg, 999), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
  EXPECT_EQ(SendDlgItemMessageW(dlg, 107, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Dialogs, DialogUnitsComeFromTheDialogFont) {
  Init in;
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                                     reinterpret_cast<LPARAM>(&in)));
  LONG base = GetDialogBaseUnits();
  LONG cx = LOWORD(DWORD(base)), cy = HIWORD(DWORD(base));
  // Lower bounds on the units, since with zeros the comparisons below would hold without proving
  // anything.
  EXPECT_GT(cx, 4);
  EXPECT_GT(cy, 10);
  // Horizontal units are quarters of cx and vertical ones eighths of cy: 40 becomes 40 * cx / 4 =
  // 10 * cx, and 16 becomes 16 * cy / 8 = 2 * cy.
  RECT r{4, 8, 40, 16};
  ASSERT_TRUE(MapDialogRect(dlg, &r));
  EXPECT_EQ(r.left, cx);
  EXPECT_EQ(r.top, cy);
  EXPECT_EQ(r.right, 10 * cx);
  EXPECT_EQ(r.bottom, 2 * cy);
  // The edit field was laid out in the same units: 70 by 12 at (40, 6).
  RECT e;
  GetWindowRect(GetDlgItem(dlg, 201), &e);
  // MulDiv rounds to the nearest whole number, so the layout must round the same way: with cy =
  // 13, a height of 12 units is 19.5 and becomes 20.
  EXPECT_EQ(e.right - e.left, MulDiv(70, cx, 4));
  EXPECT_EQ(e.bottom - e.top, MulDiv(12, cy, 8));
}

TEST_F(Dialogs, EveryCutOfATemplateIsRefusedAndNothingIsReadPastTheEnd) {
  for (WORD id : {kSampleDialog, kPlainDialog}) {
    DWORD size = 0;
    const BYTE* bytes = templateBytes(id, &size);
    // Also keeps size - 3 below from wrapping round, as DWORD is unsigned.
    ASSERT_GT(size, 40u);
    user::DialogTemplate whole;
    std::string error;
    // The uncut template must parse first, or the refusals below would prove nothing.
    ASSERT_TRUE(user::ParseDialogTemplate(bytes, size, &whole, &error)) << error;
    EXPECT_EQ(whole.items.size(), id == kSampleDialog ? 21u : 4u);
    for (DWORD cut = 0; cut < size; ++cut) {
      // An exact-size copy: reading past it is caught by the address sanitiser.
      std::vector<BYTE> part(bytes, bytes + cut);
      user::DialogTemplate t;
      bool ok = user::ParseDialogTemplate(part.data(), part.size(), &t, &error);
      // Only the trailing padding of the last item may go.
      if (ok) {
        // Items are aligned to four bytes, so at most three can be padding: of 200 bytes, cuts at
        // 197 to 199 may parse, but 196 must fail.
        EXPECT_GE(cut, size - 3) << cut;
      } else {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

TEST_F(Dialogs, ADamagedResourceIsRefused) {
  Init in;
  SetLastError(0);
  // A damaged template and a missing one both give -1; only the last error tells them apart.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDamagedDialog), nullptr, plainProc,
                            reinterpret_cast<LPARAM>(&in)),
            -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // The same bytes through the in-memory call: read no further than the resource.
  DWORD size = 0;
  const BYTE* bytes = templateBytes(kDamagedDialog, &size);
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamW(module_, reinterpret_cast<const DLGTEMPLATE*>(bytes),
                                       nullptr, plainProc, reinterpret_cast<LPARAM>(&in)),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // The lookup fails before there is a window, so plainProc never runs and needs no record.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), nullptr, plainProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(Dialogs, AModalDialogDisablesItsOwnerUntilItEnds) {
  Init in;
  HWND owner = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                                       reinterpret_cast<LPARAM>(&in)));
  ShowWindow(owner, SW_SHOW);
  // Starts as TRUE, so the check after the dialog also fails if the idle step never ran.
  BOOL enabledInside = TRUE;
  // Runs inside the inner dialog's modal loop, the only time the owner is disabled. Capturing by
  // reference works because DialogBoxParamW returns before these locals end.
  user_->WhenIdle([&](user::ScriptedUser& u) {
    enabledInside = IsWindowEnabled(owner);
    EXPECT_NE(u.Active(), owner);
    u.PressKey(VK_ESCAPE);
  });
  Init inner;
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kPlainDialog), owner, plainProc,
                            reinterpret_cast<LPARAM>(&inner)),
            IDCANCEL);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Depends on the owner being enabled again before the dialog goes away, since a disabled window
  // is passed over for activation.
  EXPECT_EQ(GetActiveWindow(), owner);
}

// Here DWLP_USER holds a plain int pointer, not an Init, so the lParam at creation must be the
// address of an int.
INT_PTR helpProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_HELP) {
    auto* hi = reinterpret_cast<const HELPINFO*>(lp);
    *reinterpret_cast<int*>(GetWindowLongPtrW(dlg, DWLP_USER)) = hi->iCtrlId;
    return TRUE;
  }
  return FALSE;
}

TEST_F(Dialogs, F1AsksTheDialogForHelpAboutTheFocusedControl) {
  int asked = 0;
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, helpProc,
                                     reinterpret_cast<LPARAM>(&asked)));
  ShowWindow(dlg, SW_SHOW);
  user_->PressKey(VK_F1);
  // The TRUE answer at WM_INITDIALOG put the focus on 201, the first tab stop, so F1 reports that
  // ID.
  EXPECT_EQ(asked, 201);
}

TEST_F(Dialogs, TabGoesIntoChildDialogsThatHoldControls) {
  // A page as property sheets have them: a DS_CONTROL child dialog inside another.
  Init outer, inner;
  HWND sheet = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, plainProc,
                                       reinterpret_cast<LPARAM>(&outer)));
  auto bytes = user::EmptyDialogTemplate(WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 60, 20, u"");
  // Not handed to keep(): as a child of the sheet it is destroyed with it.
  HWND page =
      CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), sheet,
                                 plainProc, reinterpret_cast<LPARAM>(&inner));
  ASSERT_NE(page, nullptr);
  // The dialog manager adds this style because of DS_CONTROL; without it Tab would treat the page
  // as a single control and never reach the field.
  EXPECT_TRUE(GetWindowLongPtrW(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  HWND field = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 14,
                               page, reinterpret_cast<HMENU>(UINT_PTR(501)), nullptr, nullptr);
  ShowWindow(sheet, SW_SHOW);
  // The page was created last, so it follows the sheet's own controls: Tab from Cancel enters it,
  // the next Tab wraps to 201, and Shift+Tab returns to the field.
  SetFocus(GetDlgItem(sheet, IDCANCEL));
  user_->PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), field);
  user_->PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(sheet, 201));
  user_->PressKey(VK_TAB, true);
  EXPECT_EQ(GetFocus(), field);
}

// DWLP_USER holds a pointer to the caller's tick counter, which must live as long as the timer
// runs.
INT_PTR tickingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    SetTimer(dlg, 1, 1000, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER && wp == 1) {
    int* ticks = reinterpret_cast<int*>(GetWindowLongPtrW(dlg, DWLP_USER));
    // Only the modal test gets as far as the third tick; the modeless one stops waiting after the
    // first.
    if (++*ticks == 3) EndDialog(dlg, 3);
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    // A pointer-sized answer through DWLP_MSGRESULT.
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, LONG_PTR(0x1234567890ll));
    return TRUE;
  }
  return FALSE;
}

TEST_F(Dialogs, TimersDriveAModalLoopThatWaitsForNothingElse) {
  int ticks = 0;
  DWORD start = user::Now();
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, tickingProc,
                            reinterpret_cast<LPARAM>(&ticks)),
            3);
  EXPECT_EQ(ticks, 3);
  // Three ticks of 1000 ms, compared exactly: time here has to advance by the timers' due times
  // alone, with nothing added for the running code.
  EXPECT_EQ(user::Now() - start, 3000u);
}

TEST_F(Dialogs, TheScriptedUserWaitsForTimers) {
  int ticks = 0;
  HWND dlg = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kPlainDialog), nullptr, tickingProc,
                                     reinterpret_cast<LPARAM>(&ticks)));
  // Stops one millisecond short of the interval, so the next wait of 1 shows that the timer fires
  // at 1000 and not before.
  user_->Wait(999);
  EXPECT_EQ(ticks, 0);
  user_->Wait(1);
  EXPECT_EQ(ticks, 1);
  NMHDR nm{dlg, 0, 0};
  EXPECT_EQ(SendMessageW(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)),
            LRESULT(0x1234567890ll));
}

}  // namespace
}  // namespace usertest
