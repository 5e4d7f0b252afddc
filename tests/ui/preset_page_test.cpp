// The preset controls of a page as a person uses them: saving the current
// settings under a name, choosing a set, the model defaults or the current
// settings, and deleting a set.
#include <gtest/gtest.h>

#include <cstring>

#include "model/devmode_defaults.h"
#include "platform/profile/profile.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetfile.h"
#include "ui/presets/presetlist.h"
#include "ui/presets/presetnamedialog.h"
#include "ui/presets/presetpaths.h"

namespace {

// PageProc is a plain callback and its creation parameter is 0, so the fixture hands over its
// context here. It must be set before the page is created, because WM_INITDIALOG already reads it.
PresetContext* g_ctx = nullptr;

// Stands in for a page's dialog procedure: it fills the combo on creation and routes three control
// notifications to the preset functions. TRUE means handled; other messages and codes return
// FALSE.
INT_PTR PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    FillPresetCombo(page, *g_ctx);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == VL_PRESET_COMBO && code == CBN_SELCHANGE)
    OnPresetSelected(page, *g_ctx);
  else if (id == VL_PRESET_SAVE && code == BN_CLICKED)
    SavePresetAs(page, *g_ctx);
  else if (id == VL_PRESET_DELETE && code == BN_CLICKED)
    DeletePreset(page, *g_ctx);
  else
    return FALSE;
  return TRUE;
}

class PresetPageTest : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    // A failed assertion in the base SetUp only leaves that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    const std::string bin = std::getenv("VL_BUILD_BIN");
    // The page library is loaded for its dialog template, not its code. If the first load finds
    // nothing, the DLL is copied from the build folder into the test's system directory and loaded
    // again.
    pages_ = LoadLibraryExW(u"VLUIPAGE.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!pages_) {
      std::filesystem::copy_file(std::filesystem::path(bin) / "VLUIPAGE.DLL",
                                 files::HostPath(files::SystemDirectory()) + "/VLUIPAGE.DLL");
      pages_ = LoadLibraryExW(u"VLUIPAGE.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ASSERT_NE(pages_, nullptr);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&dm_, &info_, u"Printer", kC35));
    ctx_.dm = &dm_;
    ctx_.info = &info_;
    ctx_.slot = &slot_;
    ctx_.strings = strings_;
    ctx_.dialogs = dialogs_;
    g_ctx = &ctx_;
    page_ = CreateDialogParamW(pages_, MAKEINTRESOURCEW(900), nullptr, PageProc, 0);
    ASSERT_NE(page_, nullptr);
    list_ = PresetListFor(kC35);
  }
  void TearDown() override {
    // The window goes first, while g_ctx and the library holding its template are still there.
    if (page_ && IsWindow(page_)) DestroyWindow(page_);
    g_ctx = nullptr;
    if (pages_) FreeLibrary(pages_);
    UiDialogTest::TearDown();
  }
  HWND combo() { return GetDlgItem(page_, VL_PRESET_COMBO); }
  int count() { return int(SendMessageW(combo(), CB_GETCOUNT, 0, 0)); }
  int selection() { return int(SendMessageW(combo(), CB_GETCURSEL, 0, 0)); }
  std::u16string Key(const char16_t* key) {
    WCHAR buf[256] = {0};
    GetPrivateProfileStringW(list_.section.c_str(), key, u"<none>", buf, 256, list_.ini.c_str());
    return buf;
  }
  // Saves under name through the dialog; the steps in it run before OK.
  void Save(const std::u16string& name, bool withPaper, const std::string& png = "") {
    // Both steps are queued before the click on Save, because the dialog they work in opens and
    // closes within that click. The check box is clicked only when its state differs from the one
    // wanted, so the helper doesn't depend on how the dialog opens.
    user_->WhenIdle([=](user::ScriptedUser& u) {
      HWND check = u.Find(IDC_SAVE_SETTINGS_WITH_PAPER);
      bool checked = SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (checked != withPaper) u.Click(check);
      u.Type(u.Find(IDC_SAVE_SETTINGS_NAME), name);
    });
    user_->WhenIdle([=, this](user::ScriptedUser& u) {
      if (!png.empty()) snapshot(u.Active(), png);
      u.Click(u.Find(IDOK));
    });
    user_->Click(GetDlgItem(page_, VL_PRESET_SAVE));
  }
  HMODULE pages_ = nullptr;
  HWND page_ = nullptr;
  VLDEVMODE dm_{};
  PresetSlot slot_{};
  // Points into dm_, info_ and slot_, so a test that changes dm_ changes what the page's handlers
  // see.
  PresetContext ctx_;
  PresetList list_;
};

// Nothing is saved here: filling the combo during page creation is enough to write the two fixed
// entries. Combo positions count from 0 and set numbers from 1, so position 0 is FILE1.
TEST_F(PresetPageTest, FirstUseListsDefaultsAndCurrent) {
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(selection(), 0);
  EXPECT_EQ(Key(u"Entry"), u"1,2,");
  EXPECT_EQ(Key(u"FILE1"), String(9604));
  EXPECT_EQ(dm_.ex.presetCount, 2);
}

TEST_F(PresetPageTest, SaveChooseAndDelete) {
  dm_.dm.dmCopies = 3;
  Save(u"Three copies", false, "preset_name_en.png");
  EXPECT_EQ(count(), 3);
  // The new set becomes the selection: position 2 is set number 3.
  EXPECT_EQ(selection(), 2);
  EXPECT_EQ(Key(u"Entry"), u"1,2,3,");
  EXPECT_EQ(Key(u"FILE3"), u"Three copies");
  EXPECT_EQ(dm_.ex.presetCount, 3);
  EXPECT_EQ(std::u16string(dm_.ex.presetName), u"Three copies");
  EXPECT_TRUE(std::filesystem::exists(files::HostPath(PresetFilePath(kC35, 3))));

  // Changing settings, then choosing the set back.
  dm_.dm.dmCopies = 8;
  dm_.dm.dmPaperSize = 9;
  SelectCurrentSettingsPreset(page_, ctx_);  // what a page does on every change
  // SelectCurrentSettingsPreset moves the selection off the saved set, so picking position 2 next
  // is a real change of selection.
  EXPECT_EQ(selection(), 1);
  user_->PickItem(combo(), 2);
  EXPECT_EQ(dm_.dm.dmCopies, 3);
  EXPECT_EQ(dm_.dm.dmPaperSize, 9);  // saved without the paper
  // The model defaults, then the current settings (which change nothing).
  user_->PickItem(combo(), 0);
  // Taking the model's copies shows that the 3 from the saved set did not linger.
  EXPECT_EQ(dm_.dm.dmCopies, GetUIDefauleTBL(kC35)->UDCopies);
  dm_.dm.dmCopies = 5;
  user_->PickItem(combo(), 1);
  EXPECT_EQ(dm_.dm.dmCopies, 5);
  EXPECT_EQ(dm_.ex.presetIndex, 1);

  // Delete: "No" keeps it, "Yes" removes it.
  user_->PickItem(combo(), 2);
  // answer_ is the reply the next message box gets. Each of the two deletions asks once, which is
  // why boxes_ holds two entries further down.
  answer_ = IDNO;
  user_->Click(GetDlgItem(page_, VL_PRESET_DELETE));
  EXPECT_EQ(count(), 3);
  answer_ = IDYES;
  user_->Click(GetDlgItem(page_, VL_PRESET_DELETE));
  EXPECT_EQ(count(), 2);
  // After a deletion the selection falls back to the current settings, not to the defaults.
  EXPECT_EQ(selection(), 1);
  EXPECT_EQ(Key(u"Entry"), u"1,2,");
  EXPECT_EQ(dm_.ex.presetCount, 2);
  EXPECT_EQ(boxes_.size(), 2u);
  // Deleting with the fixed entries selected does nothing.
  user_->Click(GetDlgItem(page_, VL_PRESET_DELETE));
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(Key(u"numDefine"), u"2");
}

TEST_F(PresetPageTest, SaveWithPaperCarriesIt) {
  dm_.dm.dmPaperSize = 9;
  dm_.dm.dmOrientation = 2;
  Save(u"A4 landscape", true);
  dm_.dm.dmPaperSize = 1;
  dm_.dm.dmOrientation = 1;
  // The saved set is still selected after the save, so the test moves to position 1 first; picking
  // position 2 then changes the selection and applies the set.
  user_->PickItem(combo(), 1);
  user_->PickItem(combo(), 2);
  EXPECT_EQ(dm_.dm.dmPaperSize, 9);
  EXPECT_EQ(dm_.dm.dmOrientation, 2);
  EXPECT_EQ(dm_.ex.DriverSetting_Pinfof, 1);
}

TEST_F(PresetPageTest, NamesRefused) {
  Save(u"Report", false);
  struct Case {
    std::u16string name;
    UINT message;
  };
  // A saved name and the name of a fixed entry are both refused as taken with 10302, an empty one
  // with 10303.
  const Case cases[] = {{u"Report", 10302}, {u"Current settings", 10302}, {u"", 10303}};
  for (const Case& c : cases) {
    boxes_.clear();
    user_->WhenIdle([&](user::ScriptedUser& u) {
      if (!c.name.empty()) u.Type(u.Find(IDC_SAVE_SETTINGS_NAME), c.name);
      u.Click(u.Find(IDOK));
    });
    // A refused name leaves the dialog open after OK, so a second step has to cancel it or the
    // click on Save would not return.
    user_->WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(IDCANCEL)); });
    user_->Click(GetDlgItem(page_, VL_PRESET_SAVE));
    ASSERT_EQ(boxes_.size(), 1u) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(boxes_[0], String(c.message));
  }
  // Two fixed entries and "Report": none of the refused names was added.
  EXPECT_EQ(count(), 3);
  // 31 characters are taken; the edit keeps no more.
  const std::u16string longName(31, u'x');
  // 33 characters are typed and the last two, "yz", are dropped.
  Save(longName + u"yz", false);
  EXPECT_EQ(std::u16string(dm_.ex.presetName), longName);
  EXPECT_EQ(count(), 4);
}

TEST_F(PresetPageTest, SixteenSetsAtMost) {
  // 14 saved sets and the two fixed entries make 16.
  for (int i = 0; i < 14; ++i) {
    std::string n = "Set " + std::to_string(i);
    Save(std::u16string(n.begin(), n.end()), false);
  }
  EXPECT_EQ(dm_.ex.presetCount, 16);
  EXPECT_EQ(count(), 16);
  boxes_.clear();
  // No dialog step is queued, because the full list must be reported before the name dialog opens.
  user_->Click(GetDlgItem(page_, VL_PRESET_SAVE));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], String(10301));
  EXPECT_EQ(count(), 16);
}

TEST_F(PresetPageTest, ASetOfAnotherModelGivesTheDefaults) {
  dm_.dm.dmCopies = 7;
  Save(u"Other", false);
  // The file is replaced by one whose records name another model.
  const std::u16string path = PresetFilePath(kC35, 3);
  PresetSlot other{};
  // The load of a missing file is meant to fail: it still fills other with the records of slot_,
  // which gives a complete set to alter.
  ASSERT_FALSE(LoadPresetFile((path + u"-missing").c_str(), kC35, slot_, &other));
  // 44 bytes are the 21 UTF-16 characters and their terminator. Both records carry a model name,
  // so both are changed.
  std::memcpy(other.info.modelName, u"VYR VELLORA Mono 1800", 44);
  std::memcpy(other.ui.modelName, u"VYR VELLORA Mono 1800", 44);
  // 42 would show up as the copies if the foreign record were applied.
  other.ui.UDCopies = 42;
  ASSERT_TRUE(SavePresetFile(path.c_str(), other));
  dm_.dm.dmCopies = 2;
  user_->PickItem(combo(), 1);
  user_->PickItem(combo(), 2);
  EXPECT_EQ(dm_.dm.dmCopies, GetUIDefauleTBL(kC35)->UDCopies);
}

TEST_F(PresetPageTest, ASetGoneFromTheListGivesTheDefaults) {
  dm_.dm.dmCopies = 7;
  Save(u"Gone", false);
  // Another sheet of the same user deletes it meanwhile.
  ASSERT_EQ(RemovePresetEntry(list_, u"Gone"), 3);
  dm_.dm.dmCopies = 2;
  user_->PickItem(combo(), 1);
  user_->PickItem(combo(), 2);
  EXPECT_EQ(dm_.dm.dmCopies, GetUIDefauleTBL(kC35)->UDCopies);
  // The index stays at the picked position even though the defaults were applied.
  EXPECT_EQ(dm_.ex.presetIndex, 2);
}

class PresetPageGermanTest : public PresetPageTest {
 protected:
  // 1031 is the Windows language identifier for German (Germany).
  LCID language() const override { return 1031; }
};

TEST_F(PresetPageGermanTest, NameDialogGerman) {
  Save(u"Entwurf", true, "preset_name_de.png");
  EXPECT_EQ(count(), 3);
  WCHAR first[64] = {0};
  // CB_GETLBTEXT takes no buffer size, so the array must be large enough for the whole text.
  SendMessageW(combo(), CB_GETLBTEXT, 0, LPARAM(first));
  EXPECT_EQ(std::u16string(first), u"Druckerstandard");
}

}  // namespace

#include "ui/lang/resource_ids.h"
#include "ui/presets/presetsheet.h"

namespace {

// Two sheets can be open at once, so a set loaded in one must not land in the other's slot. A null
// sheet gives a context without a DEVMODE instead of failing.
TEST(PresetSheet, EachSheetHasItsOwnSlot) {
  auto a = std::make_unique<SheetContext>();
  auto b = std::make_unique<SheetContext>();
  PresetContext pa = PresetContextOf(a.get()), pb = PresetContextOf(b.get());
  EXPECT_EQ(pa.dm, &a->working);
  EXPECT_EQ(pa.info, &a->printerInfo);
  EXPECT_NE(pa.slot, pb.slot);
  EXPECT_EQ(PresetContextOf(nullptr).dm, nullptr);
}

}  // namespace
