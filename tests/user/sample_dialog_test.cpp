// The sample dialog with every standard control, filled in by the scripted
// user and photographed.
#include <algorithm>
#include <vector>

#include "dialog_fixture.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/scrollbar.h"

namespace usertest {
namespace {

struct Record {
  bool initialised = false;
  std::vector<std::pair<int, WORD>> commands;  // (ID, notification) after WM_INITDIALOG
  std::vector<std::pair<int, WORD>> scrolls;
  std::u16string name, copies, password, combo, editCombo;
  UINT landscape = 0, duplex = 0, staple = 0;
  int tray = -1, list = -1;
};

INT_PTR sampleProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* r = reinterpret_cast<Record*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      r = reinterpret_cast<Record*>(lp);
      for (LPCWSTR t : {u"Automatic", u"Tray 1", u"Tray 2", u"Manual feed"})
        SendDlgItemMessageW(dlg, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      for (LPCWSTR t : {u"Plain", u"Thick", u"Glossy"})
        SendDlgItemMessageW(dlg, 110, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      for (LPCWSTR t : {u"A4", u"A5", u"Letter", u"Legal", u"Envelope DL", u"Postcard"})
        SendDlgItemMessageW(dlg, 111, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      SendDlgItemMessageW(dlg, 109, CB_SETCURSEL, 0, 0);
      SendDlgItemMessageW(dlg, 110, CB_SETCURSEL, 1, 0);
      SendDlgItemMessageW(dlg, 111, LB_SETCURSEL, 0, 0);
      CheckRadioButton(dlg, 105, 106, 105);
      CheckDlgButton(dlg, 108, BST_CHECKED);
      SetDlgItemInt(dlg, 102, 1, FALSE);
      SendDlgItemMessageW(dlg, 101, EM_LIMITTEXT, 20, 0);
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 40, 0};
      SetScrollInfo(GetDlgItem(dlg, 112), SB_CTL, &si, TRUE);
      r->initialised = true;
      return TRUE;
    }
    case WM_COMMAND: {
      if (!r || !r->initialised) return FALSE;
      int id = LOWORD(DWORD(wp));
      WORD code = HIWORD(DWORD(wp));
      r->commands.push_back({id, code});
      if (id == 108 && code == BN_CLICKED)  // a plain check box checks itself only when told
        CheckDlgButton(dlg, 108, IsDlgButtonChecked(dlg, 108) ? BST_UNCHECKED : BST_CHECKED);
      if (id == IDOK || id == IDCANCEL) {
        WCHAR buf[64];
        GetDlgItemTextW(dlg, 101, buf, 64);
        r->name = buf;
        GetDlgItemTextW(dlg, 102, buf, 64);
        r->copies = buf;
        GetDlgItemTextW(dlg, 103, buf, 64);
        r->password = buf;
        GetDlgItemTextW(dlg, 109, buf, 64);
        r->combo = buf;
        GetDlgItemTextW(dlg, 110, buf, 64);
        r->editCombo = buf;
        r->landscape = IsDlgButtonChecked(dlg, 106);
        r->duplex = IsDlgButtonChecked(dlg, 107);
        r->staple = IsDlgButtonChecked(dlg, 108);
        r->tray = int(SendDlgItemMessageW(dlg, 109, CB_GETCURSEL, 0, 0));
        r->list = int(SendDlgItemMessageW(dlg, 111, LB_GETCURSEL, 0, 0));
        EndDialog(dlg, id);
      }
      return TRUE;
    }
    case WM_HSCROLL: {
      if (!r) return FALSE;
      HWND bar = reinterpret_cast<HWND>(lp);
      WORD code = LOWORD(DWORD(wp));
      r->scrolls.push_back({GetDlgCtrlID(bar), code});
      if (code == SB_LINEDOWN) SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 1, TRUE);
      return TRUE;
    }
  }
  return FALSE;
}

bool has(const std::vector<std::pair<int, WORD>>& v, int id, WORD code) {
  return std::find(v.begin(), v.end(), std::pair<int, WORD>{id, code}) != v.end();
}

class SampleDialog : public DialogTest {};

TEST_F(SampleDialog, APersonFillsItInAndPressesOk) {
  Record rec;
  std::string picture = snapshotPath("sample_dialog.png");
  std::filesystem::remove(picture);
  auto& u = *user_;
  u.WhenIdle([](user::ScriptedUser& u) { u.Type(u.Find(101), u"Ada Lovelace"); });
  u.WhenIdle([](user::ScriptedUser& u) { u.Type(u.Find(102), u"\b2x5"); });
  u.WhenIdle([](user::ScriptedUser& u) { u.Type(u.Find(103), u"secret"); });
  u.WhenIdle([](user::ScriptedUser& u) { u.Click(u.FindByText(u"Landscape")); });
  u.WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(107)); });
  u.WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(108)); });
  u.WhenIdle([](user::ScriptedUser& u) { u.PickItem(u.Find(109), 2); });
  u.WhenIdle([](user::ScriptedUser& u) { u.PickItem(u.Find(111), u"Postcard"); });
  u.WhenIdle([](user::ScriptedUser& u) { u.PickItem(u.Find(110), u"Glossy"); });
  u.WhenIdle([](user::ScriptedUser& u) {
    HWND bar = u.Find(112);
    RECT r;
    GetClientRect(bar, &r);
    u.ClickAt(bar, POINT{r.right - 3, r.bottom / 2});
  });
  u.WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(101)); });
  u.WhenIdle([&](user::ScriptedUser& u) {
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(u.Active(), picture, &error)) << error;
  });
  // The tray list dropped open, photographed, and closed again with Escape.
  std::string dropped = snapshotPath("sample_dialog_dropped.png");
  u.WhenIdle([](user::ScriptedUser& u) {
    HWND tray = u.Find(109);
    RECT r;
    GetClientRect(tray, &r);
    u.ClickAt(tray, POINT{r.right - 8, r.bottom / 2});
  });
  u.WhenIdle([&](user::ScriptedUser& u) {
    EXPECT_TRUE(SendMessageW(u.Find(109), CB_GETDROPPEDSTATE, 0, 0));
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(u.Active(), dropped, &error)) << error;
    u.PressKey(VK_ESCAPE);
  });
  u.WhenIdle([](user::ScriptedUser& u) {
    EXPECT_FALSE(SendMessageW(u.Find(109), CB_GETDROPPEDSTATE, 0, 0));
    u.Click(u.FindByText(u"OK"));
  });
  INT_PTR result = DialogBoxParamW(module_, MAKEINTRESOURCEW(kSampleDialog), nullptr, sampleProc,
                                   reinterpret_cast<LPARAM>(&rec));
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(u.PendingSteps(), 0u);
  EXPECT_EQ(rec.name, u"Ada Lovelace");
  EXPECT_EQ(rec.copies, u"25");  // digits only: the x was refused
  EXPECT_EQ(rec.password, u"secret");
  EXPECT_EQ(rec.landscape, BST_CHECKED);
  EXPECT_EQ(rec.duplex, BST_CHECKED);
  EXPECT_EQ(rec.staple, BST_UNCHECKED);
  EXPECT_EQ(rec.tray, 2);
  EXPECT_EQ(rec.combo, u"Tray 2");
  EXPECT_EQ(rec.editCombo, u"Glossy");
  EXPECT_EQ(rec.list, 5);
  EXPECT_TRUE(has(rec.commands, 101, EN_CHANGE));
  EXPECT_TRUE(has(rec.commands, 106, BN_CLICKED));
  EXPECT_TRUE(has(rec.commands, 107, BN_CLICKED));
  EXPECT_TRUE(has(rec.commands, 109, CBN_SELCHANGE));
  EXPECT_TRUE(has(rec.commands, 110, CBN_SELCHANGE));
  EXPECT_TRUE(has(rec.commands, 111, LBN_SELCHANGE));
  EXPECT_TRUE(has(rec.commands, IDOK, BN_CLICKED));
  EXPECT_TRUE(has(rec.scrolls, 112, SB_LINEDOWN));
  EXPECT_TRUE(has(rec.scrolls, 112, SB_ENDSCROLL));
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace usertest
