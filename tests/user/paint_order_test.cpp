// What a window shows once its message loop has painted everything pending
// must be what painting it afresh shows: a parent that paints after its
// children and a window that paints under its siblings leave them to restore
// what it drew over. The pictures are compared as the desktop presenter
// takes them, from the top-level window's surface as it stands.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "dialog_fixture.h"
#include "platform/user/commctl/tab.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/draw/png.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/wm/draw_target.h"

namespace usertest {
namespace {

constexpr WORD kPaperPage = 600;
constexpr WORD kCopiesPage = 610;
constexpr int kPaperCombo = 603;
constexpr int kPaperName = 605;
constexpr int kFeedButton = 604;

// The test's dialog resource file, for the page's Feed button.
HMODULE dialogs = nullptr;

// The pixels of a top-level window's surface as they stand.
std::vector<uint32_t> shown(HWND top) {
  WindowDrawTarget t{};
  if (!GetWindowDrawTarget(top, false, &t) || !t.surface) return {};
  const SURFOBJ* s = t.surface;
  std::vector<uint32_t> px(size_t(s->sizlBitmap.cx) * size_t(s->sizlBitmap.cy));
  for (LONG y = 0; y < s->sizlBitmap.cy; ++y)
    std::memcpy(&px[size_t(y) * size_t(s->sizlBitmap.cx)],
                static_cast<const BYTE*>(s->pvScan0) + LONGLONG(y) * s->lDelta,
                size_t(s->sizlBitmap.cx) * 4);
  return px;
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  return n;
}

INT_PTR plainDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && (LOWORD(DWORD(wp)) == IDOK || LOWORD(DWORD(wp)) == IDCANCEL))
    EndDialog(dlg, LOWORD(DWORD(wp)));
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

// A settings page that draws itself at once when it is shown, as a page
// with pictures does, and names the chosen paper under its combo box.
INT_PTR paperPage(HWND page, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (LPCWSTR t : {u"Letter", u"Legal", u"A4", u"A5", u"B5"})
        SendDlgItemMessageW(page, kPaperCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      SendDlgItemMessageW(page, kPaperCombo, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_CHILDACTIVATE:
      InvalidateRect(page, nullptr, TRUE);
      UpdateWindow(page);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(DWORD(wp)) == kPaperCombo && HIWORD(DWORD(wp)) == CBN_SELCHANGE) {
        WCHAR name[32] = {};
        GetDlgItemTextW(page, kPaperCombo, name, 32);
        SetDlgItemTextW(page, kPaperName, name);
      }
      if (LOWORD(DWORD(wp)) == kFeedButton && HIWORD(DWORD(wp)) == BN_CLICKED)
        DialogBoxParamW(dialogs, MAKEINTRESOURCEW(kPlainDialog), page, plainDialog, 0);
      return TRUE;
  }
  return FALSE;
}

INT_PTR copiesPage(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

class PaintOrderTest : public DialogTest {
 protected:
  HWND sheet() const { return user_->Active(); }
  HWND tab() const { return user_->Find(IDC_PS_TABCONTROL, sheet()); }
  HWND page() const {
    return reinterpret_cast<HWND>(SendMessageW(sheet(), PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  void clickTab(user::ScriptedUser& u, int i) {
    RECT r{};
    SendMessageW(tab(), TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    u.ClickAt(tab(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The sheet as its loop left it against the sheet painted afresh; the
  // picture of what the loop left is kept when they differ.
  void expectShownAsPainted(const char* state) {
    HWND top = sheet();
    std::vector<uint32_t> before = shown(top);
    ASSERT_FALSE(before.empty()) << state;
    std::string name = std::string("paint-order-") + state;
    std::string left = snapshotPath(name + "-as-left.png");
    WindowDrawTarget t{};
    ASSERT_TRUE(GetWindowDrawTarget(top, false, &t));
    ASSERT_TRUE(draw::WriteSurfacePng(t.surface, nullptr, left, nullptr));
    std::string error;
    ASSERT_TRUE(user::SnapshotWindow(top, snapshotPath(name + ".png"), &error)) << error;
    size_t off = differing(before, shown(top));
    if (!off) std::filesystem::remove(left);
    EXPECT_EQ(off, 0u) << state << ": pixels the loop left unlike a fresh painting; see " << left;
  }
  INT_PTR runSheet() {
    dialogs = module_;
    PROPSHEETPAGEW pages[2]{};
    for (auto& p : pages) {
      p.dwSize = sizeof(p);
      p.hInstance = module_;
    }
    pages[0].pszTemplate = MAKEINTRESOURCEW(kPaperPage);
    pages[0].pfnDlgProc = paperPage;
    pages[1].pszTemplate = MAKEINTRESOURCEW(kCopiesPage);
    pages[1].pfnDlgProc = copiesPage;
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof(h);
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    h.hInstance = module_;
    h.pszCaption = u"Paint order";
    h.nPages = 2;
    h.ppsp = pages;
    return PropertySheetW(&h);
  }
};

// Back on a page that painted itself as it was shown, the sheet's own
// pending painting (where the other page was) goes over it first; picking
// a paper with the keyboard moves the focus off the tab control, which
// paints under the page again. The page, its labels, group box and buttons
// stay drawn after both.
TEST_F(PaintOrderTest, APageStaysDrawnAfterItsSheetAndTabControlPaintAgain) {
  user_->WhenIdle([&](user::ScriptedUser& u) { clickTab(u, 1); });
  user_->WhenIdle([&](user::ScriptedUser& u) { clickTab(u, 0); });
  user_->WhenIdle([&](user::ScriptedUser& u) {
    expectShownAsPainted("page-again");
    u.Click(GetDlgItem(page(), kPaperCombo));
    u.PressKey(VK_HOME);
    u.PressKey(VK_DOWN);
    u.PressKey(VK_DOWN);
    u.PressKey(VK_RETURN);
  });
  std::u16string picked;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    picked = text(page(), kPaperName);
    expectShownAsPainted("paper-picked");
    u.Click(u.Find(IDCANCEL, sheet()));
  });
  EXPECT_EQ(runSheet(), 0);
  EXPECT_EQ(user_->PendingSteps(), 0u);
  EXPECT_EQ(picked, u"A4");
}

// A dialog opened from the page and closed again hands the activation back
// to the sheet: its caption is drawn active again, and the focus is back on
// the button that opened the dialog, so the keyboard goes on working.
TEST_F(PaintOrderTest, TheSheetIsActiveAgainWithItsFocusBackWhenItsDialogCloses) {
  HWND sheetSeen = nullptr, inFront = nullptr;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    sheetSeen = sheet();
    u.Click(GetDlgItem(page(), kFeedButton));
  });
  user_->WhenIdle([&](user::ScriptedUser& u) {
    inFront = u.Active();
    u.PressKey(VK_ESCAPE);
  });
  HWND active = nullptr;
  int focus = -1;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    focus = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
    active = GetActiveWindow();
    expectShownAsPainted("dialog-closed");
    u.Click(u.Find(IDCANCEL, sheet()));
  });
  EXPECT_EQ(runSheet(), 0);
  EXPECT_EQ(user_->PendingSteps(), 0u);
  EXPECT_NE(inFront, sheetSeen);
  EXPECT_EQ(active, sheetSeen);
  EXPECT_EQ(focus, kFeedButton);
}

}  // namespace
}  // namespace usertest
