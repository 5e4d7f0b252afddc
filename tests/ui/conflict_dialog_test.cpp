// The conflict dialog as a person meets it: its warning picture, the rows
// it lists, OK applying them and Cancel leaving the DEVMODE alone.
#include <gtest/gtest.h>

#include <cstring>

#include "model/paperlookup.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/window.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/conflict/conflictdialog.h"
#include "ui/conflict/conflictmask.h"
#include "ui/controls/bitmap_control.h"
#include "ui/controls/registration.h"
#include "ui/lang/resource_ids.h"

namespace {

// A pixel of a window's client area as painted.
COLORREF Pixel(HWND hwnd, LONG x, LONG y) {
  UpdateWindow(GetAncestor(hwnd, GA_ROOT));
  WindowDrawTarget t{};
  if (!GetWindowDrawTarget(hwnd, true, &t)) return CLR_INVALID;
  auto* row = static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + y) * t.surface->lDelta;
  DWORD p = reinterpret_cast<const DWORD*>(row)[t.origin.x + x];
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// The dialog's controls in its client coordinates.
std::vector<std::pair<int, RECT>> ControlRects(HWND dlg) {
  std::vector<std::pair<int, RECT>> out;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    out.emplace_back(GetDlgCtrlID(c), r);
  }
  return out;
}

class ConflictDialogTest : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    if (HasFatalFailure()) return;
    // As the sheet does before its pages open the dialog.
    ASSERT_TRUE(RegisterControlClasses(instance(), strings_));
    pictures_ = dialogs_;
    Reset();
  }
  void TearDown() override {
    UnregisterControlClasses(instance());
    UiDialogTest::TearDown();
  }
  static HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x5150000)); }
  void Reset() {
    dm_ = {};
    dm_.dm.dmPaperSize = 8;  // A3, not the default paper
    dm_.dm.dmDefaultSource = 7;
    dm_.dm.dmDuplex = 2;
    dm_.ex.OutputBin = 1;
    dm_.ex.finishingMarks = 0x1;
    dm_.ex.dwFinishingMode = 2;
  }
  // Opens the dialog for mask and change, reads its rows, presses button.
  INT_PTR Run(DWORD mask, DWORD change, int button, const std::string& png = "") {
    ConflictDialogParams p;
    p.info = &info_;
    p.dm = &dm_;
    p.mask = mask;
    p.lastChange = change;
    p.strings = strings_;
    p.dialogs = pictures_;
    user_->WhenIdle([&, button, png](user::ScriptedUser& u) {
      HWND dlg = u.Active();
      HWND picture = u.Find(IDC_CONFLICT_PICTURE);
      pictureId_ = picture ? UINT(SendMessageW(picture, MBM_GETBITMAP, 0, 0)) : 0;
      RECT pr{};
      if (picture) GetClientRect(picture, &pr);
      // Pixel (10, 25) of the 32 x 32 sign, which the control centres: inside the triangle.
      pictureMiddle_ = picture ? Pixel(picture, (pr.right - 32) / 2 + 10, (pr.bottom - 32) / 2 + 25)
                               : CLR_INVALID;
      pictureCorner_ =
          picture ? Pixel(picture, (pr.right - 32) / 2 + 1, (pr.bottom - 32) / 2 + 1) : CLR_INVALID;
      controls_ = ControlRects(dlg);
      GetClientRect(dlg, &client_);
      title_ = std::u16string(128, u'\0');
      title_.resize(GetWindowTextW(dlg, title_.data(), 128));
      WCHAR msg[512] = {0};
      GetDlgItemTextW(dlg, IDC_CONFLICT_MESSAGE, msg, 512);
      message_ = msg;
      HWND list = u.Find(IDC_CONFLICT_LIST);
      rows_.clear();
      int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        std::vector<std::u16string> row;
        for (int col = 0; col < 3; ++col) {
          WCHAR text[128] = {0};
          LVITEMW item{};
          item.iSubItem = col;
          item.pszText = text;
          item.cchTextMax = 128;
          SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&item));
          row.push_back(text);
        }
        rows_.push_back(row);
      }
      if (!png.empty()) snapshot(dlg, png);
      u.Click(u.Find(button));
    });
    return DialogBoxParamW(dialogs_, MAKEINTRESOURCEW(IDD_CONFLICT), nullptr, ConflictDlgProc,
                           LPARAM(&p));
  }
  VLDEVMODE dm_{};
  HMODULE pictures_ = nullptr;  // the module the dialog takes its picture from
  std::u16string title_, message_;
  std::vector<std::vector<std::u16string>> rows_;
  UINT pictureId_ = 0;
  COLORREF pictureMiddle_ = CLR_INVALID, pictureCorner_ = CLR_INVALID;
  std::vector<std::pair<int, RECT>> controls_;
  RECT client_{};
};

// The warning sign: bitmap 294 of the dialog DLL, a yellow triangle whose
// corners let the dialog's face show through.
// Without the dialog DLL, or with a module that lacks the bitmap, the
// control stays empty (the dialog's face shows through) and the dialog
// works as before.
TEST_F(ConflictDialogTest, TheWarningPictureAndAMissingOne) {
  const COLORREF kYellow = RGB(240, 210, 40);
  const struct {
    const char* name;
    HMODULE module;
    UINT id;
    bool drawn;
  } cases[] = {
      {"the dialog DLL", dialogs_, 294, true},
      {"a module without the bitmap", strings_, 294, false},
      {"no module at all", nullptr, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    pictures_ = c.module;
    EXPECT_EQ(Run(VLCF_DUPLEX_PAPER, MakeLastChange(VL_CHANGE_DUPLEX, 2), IDOK), IDOK);
    EXPECT_EQ(pictureId_, c.id);
    if (c.drawn)
      EXPECT_EQ(pictureMiddle_, kYellow);
    else
      EXPECT_EQ(pictureMiddle_, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pictureCorner_, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(dm_.dm.dmDuplex, 2);  // what OK does is the same
    EXPECT_EQ(rows_.size(), 1u);
  }
}

// No control covers another, and every one lies inside the dialog.
TEST_F(ConflictDialogTest, NothingOverlaps) {
  Run(VLCF_DUPLEX_PAPER, MakeLastChange(VL_CHANGE_DUPLEX, 2), IDCANCEL);
  ASSERT_EQ(controls_.size(), 5u);  // picture, message, list, OK, Cancel
  for (size_t i = 0; i < controls_.size(); ++i) {
    const RECT& a = controls_[i].second;
    EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= client_.right && a.bottom <= client_.bottom)
        << controls_[i].first;
    for (size_t j = i + 1; j < controls_.size(); ++j) {
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &a, &controls_[j].second))
          << controls_[i].first << " and " << controls_[j].first;
    }
  }
}

TEST_F(ConflictDialogTest, RowsAndWhatOkChanges) {
  struct Case {
    const char* name;
    DWORD mask;
    DWORD change;
    std::vector<UINT> settings;  // the rows' setting names
  };
  const Case cases[] = {
      {"duplex turned on a one-sided paper",
       VLCF_DUPLEX_PAPER,
       MakeLastChange(VL_CHANGE_DUPLEX, 2),
       {9204}},
      {"poster with stapling, poster chosen",
       VLCF_POSTER_FINISH,
       MakeLastChange(VL_CHANGE_POSTER, 2),
       {9213}},
      {"media refused by the bin and the tray",
       VLCF_BIN_MEDIA | VLCF_MEDIA_SOURCE,
       MakeLastChange(VL_CHANGE_MEDIA, 3),
       {9205, 9208}},
      {"stacker needed for staples",
       VLCF_BIN_FINISH | VLCF_FEED_DIRECTION,
       MakeLastChange(VL_CHANGE_FINISHING, 1),
       {9208, 9212}},
  };
  for (const Case& c : cases) {
    Reset();
    EXPECT_EQ(Run(c.mask, c.change, IDOK), IDOK) << c.name;
    EXPECT_EQ(title_, String(IDS_WARNING_CAPTION));
    EXPECT_NE(message_.find(String(IDS_CONFLICT_MESSAGE).substr(0, 10)), std::u16string::npos)
        << c.name;
    ASSERT_EQ(rows_.size(), c.settings.size()) << c.name;
    for (size_t i = 0; i < rows_.size(); ++i) {
      EXPECT_EQ(rows_[i][0], String(c.settings[i])) << c.name;
      EXPECT_FALSE(rows_[i][1].empty()) << c.name;
      EXPECT_FALSE(rows_[i][2].empty()) << c.name;
    }
  }
}

TEST_F(ConflictDialogTest, OkAppliesCancelRestores) {
  const VLDEVMODE before = dm_;
  EXPECT_EQ(
      Run(VLCF_DUPLEX_PAPER | VLCF_POSTER_FINISH, MakeLastChange(VL_CHANGE_POSTER, 2), IDCANCEL),
      IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &dm_, sizeof dm_), 0);
  ASSERT_EQ(rows_.size(), 3u);  // paper, duplex, finishing

  EXPECT_EQ(Run(VLCF_DUPLEX_PAPER | VLCF_POSTER_FINISH, MakeLastChange(VL_CHANGE_POSTER, 2), IDOK),
            IDOK);
  EXPECT_EQ(dm_.dm.dmPaperSize, GetInternlPaperID(&info_, info_.paper.defaultIndex));
  EXPECT_EQ(dm_.dm.dmDuplex, 1);
  EXPECT_EQ(dm_.ex.finishingMarks, 0u);
  EXPECT_EQ(dm_.ex.dwFinishingMode, 2u);  // the poster the user chose stays
}

TEST_F(ConflictDialogTest, TheCheckOpensTheDialogOnlyOnAClash) {
  ConflictProposal p;
  p.paperIndex = int(info_.paper.defaultIndex);
  p.source = 600;  // feeds nothing
  p.bin = 1;
  DWORD mask = 0;
  user_->WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(IDCANCEL)); });
  const VLDEVMODE before = dm_;
  EXPECT_EQ(CheckSettingConflict(nullptr, dialogs_, strings_, &info_, &dm_,
                                 MakeLastChange(VL_CHANGE_SOURCE, 600), p, &mask),
            2);
  EXPECT_TRUE(mask & VLCF_PAPER_SOURCE);
  EXPECT_EQ(std::memcmp(&before, &dm_, sizeof dm_), 0);
  EXPECT_EQ(user_->PendingSteps(), 0u);

  user_->WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(CheckSettingConflict(nullptr, dialogs_, strings_, &info_, &dm_,
                                 MakeLastChange(VL_CHANGE_SOURCE, 600), p, &mask),
            1);
  EXPECT_EQ(dm_.dm.dmPaperSize, GetInternlPaperID(&info_, info_.paper.defaultIndex));
  EXPECT_EQ(dm_.dm.dmDefaultSource, 7);  // a source change is never undone by the dialog

  // The proposal the model can print: no dialog at all.
  p.source = 7;
  VLDEVMODE fine{};
  fine.dm.dmPaperSize = GetInternlPaperID(&info_, info_.paper.defaultIndex);
  fine.dm.dmDuplex = 1;
  p.bin = 0;
  DWORD m = FindSettingConflicts(&info_, &fine, MakeLastChange(VL_CHANGE_SOURCE, 7), p);
  if (m == 0) {
    EXPECT_EQ(CheckSettingConflict(nullptr, dialogs_, strings_, &info_, &fine,
                                   MakeLastChange(VL_CHANGE_SOURCE, 7), p),
              1);
  }
}

TEST_F(ConflictDialogTest, SnapshotEnglish) {
  Run(VLCF_DUPLEX_PAPER | VLCF_POSTER_FINISH | VLCF_BIN_MEDIA, MakeLastChange(VL_CHANGE_POSTER, 2),
      IDCANCEL, "conflict_en.png");
  EXPECT_EQ(rows_.size(), 5u);  // paper, media, duplex, bin, finishing
}

class ConflictDialogGermanTest : public ConflictDialogTest {
 protected:
  LCID language() const override { return 1031; }
};

TEST_F(ConflictDialogGermanTest, SnapshotGerman) {
  Run(VLCF_DUPLEX_PAPER | VLCF_POSTER_FINISH | VLCF_BIN_MEDIA, MakeLastChange(VL_CHANGE_POSTER, 2),
      IDCANCEL, "conflict_de.png");
  ASSERT_EQ(rows_.size(), 5u);
  EXPECT_EQ(rows_[0][0], u"Papierformat");
}

}  // namespace
