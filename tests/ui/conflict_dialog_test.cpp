// The conflict dialog as a person meets it: the rows it lists, OK applying
// them and Cancel leaving the DEVMODE alone.
#include <gtest/gtest.h>

#include <cstring>

#include "model/paperlookup.h"
#include "platform/user/controls/listview.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/conflict/conflictdialog.h"
#include "ui/conflict/conflictmask.h"

namespace {

class ConflictDialogTest : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    if (HasFatalFailure()) return;
    Reset();
  }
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
    user_->WhenIdle([&, button, png](user::ScriptedUser& u) {
      HWND dlg = u.Active();
      title_ = std::u16string(128, u'\0');
      title_.resize(GetWindowTextW(dlg, title_.data(), 128));
      WCHAR msg[512] = {0};
      GetDlgItemTextW(dlg, 2211, msg, 512);
      message_ = msg;
      HWND list = u.Find(2212);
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
    return DialogBoxParamW(dialogs_, MAKEINTRESOURCEW(VL_DLG_CONFLICT), nullptr, ConflictDlgProc,
                           LPARAM(&p));
  }
  VLDEVMODE dm_{};
  std::u16string title_, message_;
  std::vector<std::vector<std::u16string>> rows_;
};

TEST_F(ConflictDialogTest, RowsAndWhatOkChanges) {
  struct Case {
    const char* name;
    DWORD mask;
    DWORD change;
    std::vector<UINT> settings;  // the rows' setting names
  };
  const Case cases[] = {
      {"duplex turned on a one-sided paper", VLCF_DUPLEX_PAPER,
       MakeLastChange(VL_CHANGE_DUPLEX, 2), {9204}},
      {"poster with stapling, poster chosen", VLCF_POSTER_FINISH,
       MakeLastChange(VL_CHANGE_POSTER, 2), {9213}},
      {"media refused by the bin and the tray", VLCF_BIN_MEDIA | VLCF_MEDIA_SOURCE,
       MakeLastChange(VL_CHANGE_MEDIA, 3), {9205, 9208}},
      {"stacker needed for staples", VLCF_BIN_FINISH | VLCF_FEED_DIRECTION,
       MakeLastChange(VL_CHANGE_FINISHING, 1), {9208, 9212}},
  };
  for (const Case& c : cases) {
    Reset();
    EXPECT_EQ(Run(c.mask, c.change, IDOK), IDOK) << c.name;
    EXPECT_EQ(title_, String(3801));
    EXPECT_NE(message_.find(String(9200).substr(0, 10)), std::u16string::npos) << c.name;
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
  EXPECT_EQ(Run(VLCF_DUPLEX_PAPER | VLCF_POSTER_FINISH, MakeLastChange(VL_CHANGE_POSTER, 2),
                IDCANCEL),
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
