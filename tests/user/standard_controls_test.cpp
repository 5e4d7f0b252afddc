// The standard controls in a shown dialog: their messages, and which changes
// notify the parent (the user's) and which do not (the program's).
#include <vector>

#include "dialog_fixture.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/controls/static.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/draw_target.h"

namespace usertest {
namespace {

struct Heard {
  std::vector<std::pair<int, WORD>> commands;
  std::vector<std::u16string> textAtChange;  // the edit's text when EN_UPDATE / EN_CHANGE came
  std::vector<std::pair<WORD, int>> scrolls;
};

INT_PTR listeningProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* h = reinterpret_cast<Heard*>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    return TRUE;
  }
  if (!h) return FALSE;
  if (msg == WM_COMMAND) {
    h->commands.push_back({LOWORD(DWORD(wp)), HIWORD(DWORD(wp))});
    WORD code = HIWORD(DWORD(wp));
    if (LOWORD(DWORD(wp)) == 101 && (code == EN_UPDATE || code == EN_CHANGE)) {
      WCHAR buf[64] = {0};
      GetDlgItemTextW(dlg, 101, buf, 64);
      h->textAtChange.push_back(buf);
    }
    return TRUE;
  }
  if (msg == WM_HSCROLL) {
    h->scrolls.push_back({LOWORD(DWORD(wp)), GetDlgCtrlID(reinterpret_cast<HWND>(lp))});
    return TRUE;
  }
  return FALSE;
}

class Controls : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dlg_ = keep(CreateDialogParamW(module_, MAKEINTRESOURCEW(kSampleDialog), nullptr, listeningProc,
                                   reinterpret_cast<LPARAM>(&heard_)));
    ASSERT_NE(dlg_, nullptr);
    ShowWindow(dlg_, SW_SHOW);
    for (LPCWSTR t : {u"Tray 1", u"Tray 2", u"Manual"})
      SendDlgItemMessageW(dlg_, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    for (LPCWSTR t : {u"Plain", u"Thick"})
      SendDlgItemMessageW(dlg_, 110, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    for (LPCWSTR t : {u"Letter", u"A4", u"Legal", u"B5", u"A5", u"Executive", u"Folio"})
      SendDlgItemMessageW(dlg_, 111, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    user::PumpMessages();
    heard_ = Heard{};
  }
  HWND item(int id) { return GetDlgItem(dlg_, id); }
  bool heard(int id, WORD code) const {
    for (const auto& c : heard_.commands)
      if (c.first == id && c.second == code) return true;
    return false;
  }
  HWND dlg_ = nullptr;
  Heard heard_;
};

TEST_F(Controls, ProgrammaticChangesOfSelectionAndCheckNotifyNobody) {
  SendMessageW(item(109), CB_SETCURSEL, 1, 0);
  SendMessageW(item(111), LB_SETCURSEL, 2, 0);
  SendMessageW(item(107), BM_SETCHECK, BST_CHECKED, 0);
  CheckRadioButton(dlg_, 105, 106, 106);
  user::PumpMessages();
  EXPECT_TRUE(heard_.commands.empty());
  EXPECT_EQ(SendMessageW(item(109), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(item(107), BM_GETCHECK, 0, 0), BST_CHECKED);
  // A drop-down's edit field shows the item without an edit change.
  SendMessageW(item(110), CB_SETCURSEL, 1, 0);
  EXPECT_EQ(text(dlg_, 110), u"Thick");
  EXPECT_TRUE(heard_.commands.empty());
}

TEST_F(Controls, SettingAnEditsTextSendsUpdateThenChangeBeforeReturning) {
  SetDlgItemTextW(dlg_, 101, u"new");
  ASSERT_EQ(heard_.commands.size(), 2u);
  EXPECT_EQ(heard_.commands[0], (std::pair<int, WORD>{101, EN_UPDATE}));
  EXPECT_EQ(heard_.commands[1], (std::pair<int, WORD>{101, EN_CHANGE}));
  EXPECT_EQ(heard_.textAtChange, (std::vector<std::u16string>{u"new", u"new"}));
}

TEST_F(Controls, TypingEditsTheSelectionAndKeepsTheRules) {
  HWND name = item(101), copies = item(102), password = item(103), readOnly = item(114);
  user_->Type(name, u"abcdef");
  EXPECT_EQ(text(dlg_, 101), u"abcdef");
  SendMessageW(name, EM_SETSEL, 1, 3);
  DWORD a = 0, b = 0;
  SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  user_->Type(u"X");
  EXPECT_EQ(text(dlg_, 101), u"aXdef");
  user_->PressKey(VK_HOME);
  user_->PressKey(VK_DELETE);
  user_->PressKey(VK_END);
  user_->Type(u"\b");
  EXPECT_EQ(text(dlg_, 101), u"Xde");
  // The limit refuses what does not fit and says so.
  SendMessageW(name, EM_LIMITTEXT, 5, 0);
  heard_.commands.clear();
  user_->Type(u"123");
  EXPECT_EQ(text(dlg_, 101), u"Xde12");
  EXPECT_TRUE(heard(101, EN_MAXTEXT));

  user_->Type(copies, u"3a1-");
  EXPECT_EQ(text(dlg_, 102), u"31");
  user_->Type(password, u"pw");
  EXPECT_EQ(text(dlg_, 103), u"pw");
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), u'*');
  heard_.commands.clear();
  user_->Type(readOnly, u"zz");
  EXPECT_EQ(text(dlg_, 114), u"Read only");
  EXPECT_FALSE(heard(114, EN_CHANGE));
}

TEST_F(Controls, AButtonClicksOnlyWhenReleasedOverItself) {
  HWND duplex = item(107);
  RECT r;
  GetClientRect(duplex, &r);
  // Pressed on it, released beside it: nothing.
  POINT in{r.right / 2, r.bottom / 2};
  ClientToScreen(duplex, &in);
  POINT out{in.x, in.y + 200};
  ScreenToClient(duplex, &out);
  PostMessageW(duplex, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(WORD(r.right / 2), WORD(r.bottom / 2)));
  user::PumpMessages();
  EXPECT_EQ(GetCapture(), duplex);
  PostMessageW(duplex, WM_LBUTTONUP, 0, MAKELPARAM(WORD(out.x), WORD(out.y)));
  user::PumpMessages();
  EXPECT_FALSE(heard(107, BN_CLICKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg_, 107), BST_UNCHECKED);
  // A click, then the space bar.
  user_->Click(duplex);
  EXPECT_TRUE(heard(107, BN_CLICKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg_, 107), BST_CHECKED);
  user_->PressKey(VK_SPACE);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, 107), BST_UNCHECKED);
  // A plain check box reports the click and leaves its state to the program.
  user_->Click(item(108));
  EXPECT_TRUE(heard(108, BN_CLICKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg_, 108), BST_UNCHECKED);
  // A group box is no target: the click goes to the dialog beneath.
  heard_.commands.clear();
  RECT g;
  GetWindowRect(item(104), &g);
  EXPECT_NE(WindowFromPoint(POINT{g.right - 3, g.bottom - 3}), item(104));
}

TEST_F(Controls, ListBoxesSortFindAndReportTheUsersChoice) {
  HWND list = item(111);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 7);
  WCHAR buf[32];
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::u16string(buf), u"Letter");  // without LBS_SORT: in the order added
  HWND sorted = CreateWindowExW(0, WC_LISTBOXW, u"", WS_CHILD | LBS_SORT, 0, 0, 50, 50, dlg_,
                                nullptr, nullptr, nullptr);
  for (LPCWSTR t : {u"b", u"C", u"a"})
    SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessageW(sorted, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::u16string(buf), u"C");
  EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, 7, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"le")), 0);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"a5")), 4);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"le")), 2);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 3, 77), TRUE);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 3, 0), 77);
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buf)), LB_ERR);
  user_->PickItem(list, 6);  // below the visible rows: reached by keys
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 6);
  EXPECT_TRUE(heard(111, LBN_SELCHANGE));
  EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  heard_.commands.clear();
  user_->PickItem(list, 6);  // the same again: no change, no notice
  EXPECT_FALSE(heard(111, LBN_SELCHANGE));
}

TEST_F(Controls, AListBoxScrollsByItsOwnScrollBar) {
  HWND list = item(111);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  RECT w;
  GetWindowRect(list, &w);
  // The down arrow at the bottom of the bar in the list's frame.
  POINT arrow{w.right - 6, w.bottom - 6};
  ScreenToClient(list, &arrow);
  user_->ClickAt(list, arrow);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
  EXPECT_FALSE(heard(111, LBN_SELCHANGE));
}

TEST_F(Controls, ComboBoxesDropPickAndCloseUp) {
  HWND tray = item(109);
  user_->PickItem(tray, u"Manual");
  EXPECT_EQ(SendMessageW(tray, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(text(dlg_, 109), u"Manual");
  EXPECT_FALSE(SendMessageW(tray, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(heard(109, CBN_DROPDOWN));
  EXPECT_TRUE(heard(109, CBN_SELCHANGE));
  EXPECT_TRUE(heard(109, CBN_CLOSEUP));
  heard_.commands.clear();
  user_->PressKey(VK_UP);  // the closed box changes with the arrow keys
  EXPECT_EQ(SendMessageW(tray, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(heard(109, CBN_SELCHANGE));

  HWND media = item(110);
  heard_.commands.clear();
  user_->Type(media, u"Card");
  EXPECT_EQ(text(dlg_, 110), u"Card");
  EXPECT_TRUE(heard(110, CBN_EDITCHANGE));
  EXPECT_FALSE(heard(110, CBN_SELCHANGE));
  user_->PickItem(media, 0);
  EXPECT_EQ(text(dlg_, 110), u"Plain");
}

TEST_F(Controls, ScrollBarsReportAndLeaveThePositionToTheirOwner) {
  HWND bar = item(112);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 50, 0, 10, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  RECT r;
  GetClientRect(bar, &r);
  user_->ClickAt(bar, POINT{r.right - 3, r.bottom / 2});
  ASSERT_EQ(heard_.scrolls.size(), 2u);
  EXPECT_EQ(heard_.scrolls[0], (std::pair<WORD, int>{SB_LINEDOWN, 112}));
  EXPECT_EQ(heard_.scrolls[1], (std::pair<WORD, int>{SB_ENDSCROLL, 112}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
  user_->ClickAt(bar, POINT{2, r.bottom / 2});
  EXPECT_EQ(heard_.scrolls[2].first, SB_LINEUP);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 10);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);  // kept within the range
}

TEST_F(Controls, StaticsPassClicksThroughUnlessAskedToNotify) {
  HWND label = user_->FindByText(u"Tray:", dlg_);
  ASSERT_NE(label, nullptr);
  RECT r;
  GetWindowRect(label, &r);
  EXPECT_NE(WindowFromPoint(POINT{r.left + 1, r.top + 1}), label);
  SetWindowLongPtrW(label, GWL_STYLE, GetWindowLongPtrW(label, GWL_STYLE) | SS_NOTIFY);
  EXPECT_EQ(WindowFromPoint(POINT{r.left + 1, r.top + 1}), label);
}

TEST_F(Controls, ControlsDrawIntoTheDialogsSurfaceAtTheirPlace) {
  // A black rectangle control, painted, seen on the top-level surface.
  HWND box = CreateWindowExW(0, WC_STATICW, u"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 30, 40, 6, 4,
                             dlg_, nullptr, nullptr, nullptr);
  UpdateWindow(dlg_);
  WindowDrawTarget t{};
  ASSERT_TRUE(GetWindowDrawTarget(box, true, &t));
  auto px = [&](LONG x, LONG y) {
    auto* row = static_cast<const BYTE*>(t.surface->pvScan0) + y * t.surface->lDelta;
    return reinterpret_cast<const DWORD*>(row)[x] & 0xFFFFFF;
  };
  DWORD black = 0, face = 0;
  black = px(t.origin.x + 2, t.origin.y + 2);
  face = px(t.origin.x + 8, t.origin.y + 2);
  EXPECT_EQ(black, 0u);
  EXPECT_NE(face, 0u);
  EXPECT_EQ(t.clip.right - t.clip.left, 6);
  EXPECT_EQ(t.clip.bottom - t.clip.top, 4);
  // A hidden control has nowhere to draw.
  ShowWindow(box, SW_HIDE);
  ASSERT_TRUE(GetWindowDrawTarget(box, true, &t));
  EXPECT_GE(t.clip.left, t.clip.right);
}

struct Drawn {
  std::vector<UINT> states;
  std::vector<int> clicks;
};

LRESULT ownerDrawParent(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<Drawn*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (d && msg == WM_DRAWITEM) {
    auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (di->CtlType == ODT_BUTTON) d->states.push_back(di->itemState);
    FillRect(di->hDC, &di->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
    return TRUE;
  }
  if (d && msg == WM_COMMAND && HIWORD(DWORD(wp)) == BN_CLICKED)
    d->clicks.push_back(LOWORD(DWORD(wp)));
  return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(Controls, AnOwnerDrawnButtonAsksItsParentToDrawEachState) {
  WNDCLASSW wc{0,       ownerDrawParent, 0,       0,       nullptr,
               nullptr, nullptr,         nullptr, nullptr, u"VlOdParent"};
  ASSERT_NE(RegisterClassW(&wc), 0);
  Drawn d;
  HWND parent = keep(CreateWindowExW(0, u"VlOdParent", u"", WS_POPUP | WS_VISIBLE, 400, 400, 100,
                                     60, nullptr, nullptr, nullptr, nullptr));
  SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  HWND button =
      CreateWindowExW(0, WC_BUTTONW, u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 40, 20,
                      parent, reinterpret_cast<HMENU>(UINT_PTR(33)), nullptr, nullptr);
  user::PumpMessages();
  ASSERT_FALSE(d.states.empty());
  EXPECT_EQ(d.states.back() & ODS_SELECTED, 0u);
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  user::PumpMessages();
  EXPECT_NE(d.states.back() & ODS_SELECTED, 0u);
  EXPECT_NE(d.states.back() & ODS_FOCUS, 0u);
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  user::PumpMessages();
  EXPECT_EQ(d.states.back() & ODS_SELECTED, 0u);
  EXPECT_EQ(d.clicks, (std::vector<int>{33}));
  DestroyWindow(parent);
  UnregisterClassW(u"VlOdParent", nullptr);
}

}  // namespace
}  // namespace usertest
