// The TrueType font dialog as a person uses it, opened from the page's
// button over a sheet whose printer has resident fonts, and the
// substitution table it keeps in the settings INI, read back against lines
// written by hand.
#include "ui/printer/fontsubst.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/ui/watermark_fixture.h"

namespace {

// One resident font as the printer's data file describes it.
struct FontSpec {
  std::u16string name;
  BYTE flags;               // FS_FONT_SUBSTITUTES, FS_FONT_PITCH
  std::u16string trueType;  // the model's default family for it; empty when none
};

// The installed families are the engine's: DejaVu Sans, DejaVu Serif
// (both variable pitch) and DejaVu Sans Mono (fixed pitch).
const std::vector<FontSpec> kFonts = {
    {u"Helvetica", FS_FONT_SUBSTITUTES | FS_FONT_PITCH, u"Arial"},
    {u"Times", FS_FONT_SUBSTITUTES | FS_FONT_PITCH, u"DejaVu Serif"},
    {u"DejaVu Sans Mono", FS_FONT_SUBSTITUTES, u""},
    {u"Courier", 0, u"Courier New"},  // may not replace a TrueType font
};

constexpr const char* kSection = "TrueType Substitutions VP";
constexpr const char16_t* kSection16 = u"TrueType Substitutions VP";

class FontSubstTest : public SheetDialogTest {
 protected:
  void SetUp() override {
    SheetDialogTest::SetUp();
    if (HasFatalFailure()) return;
    sheet_->working.dm.dmTTOption = DMTT_DOWNLOAD_OUTLINE;
    sheet_->working.ex.useFontSubst = 1;
    sheet_->working.ex.printModeSelect = 0;  // a mode that sends TrueType fonts
  }
  void TearDown() override {
    if (sheet_) sheet_->residentFonts = nullptr;  // the test's own table
    SheetDialogTest::TearDown();
  }
  // The printer's resident fonts, then the list loaded as the sheet does at INIT.
  void Load(const std::vector<FontSpec>& fonts = kFonts) {
    records_.assign(fonts.size() * VL_RESFONT_RECORD, 0);
    names_.clear();
    rows_.assign(fonts.size(), SUBSTINFO{});
    table_ = ResidentFontTable{};
    table_.count = DWORD(fonts.size());
    table_.records = records_.data();
    for (const FontSpec& f : fonts) names_.push_back(f.name);
    for (size_t i = 0; i < fonts.size(); ++i) {
      BYTE* r = records_.data() + i * VL_RESFONT_RECORD;
      r[VL_RESFONT_KIND] = 12;
      r[VL_RESFONT_FLAGS + 1] = fonts[i].flags;
      table_.names.push_back(names_[i].c_str());
      if (fonts[i].trueType.empty()) {
        table_.substitutes.push_back(nullptr);
      } else {
        fonts[i].trueType.copy(rows_[i].trueTypeName, 63);
        fonts[i].name.copy(rows_[i].deviceName, 63);
        table_.substitutes.push_back(&rows_[i]);
      }
    }
    sheet_->residentFonts = &table_;
    ASSERT_EQ(LoadFontSubstitutions(sheet_.get()), 0);
  }
  HWND families() const { return user_->Find(1622); }
  HWND devices() const { return user_->Find(1624); }
  int selected(HWND list) const { return int(SendMessageW(list, LB_GETCURSEL, 0, 0)); }
  int lineNamed(HWND list, const std::u16string& name) {
    for (int i = 0; i < int(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i)
      if (lineOf(list, i) == name) return i;
    return -1;
  }
  // Picks a family, then a device line for it.
  void Substitute(const std::u16string& family, int deviceLine) {
    step([=, this](user::ScriptedUser& u) { u.PickItem(families(), family); });
    step([=, this](user::ScriptedUser& u) { u.PickItem(devices(), deviceLine); });
  }

  std::vector<BYTE> records_;
  std::vector<std::u16string> names_;
  std::vector<SUBSTINFO> rows_;
  ResidentFontTable table_;
};

TEST_F(FontSubstTest, AnEmptySectionGetsTheModelsDefaultsWrittenOut) {
  Load();
  EXPECT_EQ(sheet_->fontList.count, 2u);
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(441), IDOK);
  EXPECT_EQ(SectionLines(kSection), (std::vector<std::string>{"Arial=0", "DejaVu Serif=1"}));
}

// A stored entry keeps its index (or -1) and no default is added for its
// family; a value that is no number reads as 0.
TEST_F(FontSubstTest, StoredEntriesKeepTheirIndexAndHoldOffTheDefault) {
  WriteIni(kSection16, u"Arial", u"-1");
  WriteIni(kSection16, u"Garamond", u"abc");
  WriteIni(kSection16, u"Book Antiqua", u"7");
  Load();
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(441), IDOK);
  EXPECT_EQ(SectionLines(kSection), (std::vector<std::string>{"Arial=-1", "Garamond=0",
                                                              "Book Antiqua=7", "DejaVu Serif=1"}));
}

// Two sheets read the same table and each saves its own changes onto the
// section as the other left it: both survive, for a family both changed
// the last writer wins, and a model default one sheet merely took at its
// load never overrides the entry the other made for that family.
TEST_F(FontSubstTest, TwoSheetsKeepEachOthersSubstitutions) {
  WriteIni(kSection16, u"Georgia", u"2");
  WriteIni(kSection16, u"Verdana", u"1");
  Load();
  SheetContext* a = sheet_.get();
  auto copy = std::make_unique<SheetContext>(*sheet_);
  SheetContext* b = copy.get();
  b->fontList = HandleList{};
  b->watermarkList = HandleList{};
  ASSERT_EQ(LoadFontSubstitutions(b), 0);
  auto set = [](SheetContext* c, const char16_t* family, LONG device) {
    HGLOBAL e = FindFontSubstitution(&c->fontList, family, nullptr);
    ASSERT_NE(e, nullptr);
    static_cast<USERSUBSTINFO*>(GlobalLock(e))->iDeviceFont = device;
    GlobalUnlock(e);
  };
  set(a, u"Georgia", 0);
  set(a, u"Arial", -1);
  EXPECT_TRUE(
      HandleListRemove(&a->fontList, FindFontSubstitution(&a->fontList, u"Verdana", nullptr)));
  set(b, u"Georgia", 1);
  ASSERT_TRUE(AddFontSubstitution(&b->fontList, u"Tahoma", 1));
  SaveFontSubstitutions(a);
  SaveFontSubstitutions(b);
  EXPECT_EQ(SectionLines(kSection),
            (std::vector<std::string>{"Georgia=1", "Arial=-1", "DejaVu Serif=1", "Tahoma=1"}));
  HandleListFree(&b->fontList);
}

TEST_F(FontSubstTest, ChoosingPrinterFontsForFamilies) {
  Load();
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(families(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(devices(), LB_GETCOUNT, 0, 0), 4);  // download and three fonts
    EXPECT_EQ(lineOf(devices(), 0), String(3600));
    EXPECT_EQ(lineOf(devices(), 3), u"DejaVu Sans Mono");
    u.PickItem(families(), u"DejaVu Serif");
  });
  step([&](user::ScriptedUser&) { EXPECT_EQ(selected(devices()), 2); });  // its default, Times
  Substitute(u"DejaVu Sans", 2);       // Times: both of variable pitch, no warning
  Substitute(u"DejaVu Serif", 0);      // download: the default is overridden with -1
  Substitute(u"DejaVu Sans Mono", 1);  // Helvetica: the pitch differs
  Substitute(u"DejaVu Sans Mono", 0);  // download again: no default, the entry goes
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(boxes_, std::vector<std::u16string>{String(3701)});
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(441), IDOK);
  EXPECT_EQ(SectionLines(kSection),
            (std::vector<std::string>{"Arial=0", "DejaVu Serif=-1", "DejaVu Sans=1"}));
}

// The resident font of an installed family's own name replaces it when
// the user asks for same-named substitutions; they are written at once.
TEST_F(FontSubstTest, SameNamedFontsAreAddedAndWritten) {
  Load();
  step([&](user::ScriptedUser& u) { u.Click(u.Find(2740)); });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(boxes_, std::vector<std::u16string>{u"DejaVu Sans Mono"});
    EXPECT_EQ(SectionLines(kSection),
              (std::vector<std::string>{"Arial=0", "DejaVu Serif=1", "DejaVu Sans Mono=2"}));
    u.Click(u.Find(2740));  // nothing new the second time
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(boxes_.size(), 1u);
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(441), IDCANCEL);
}

TEST_F(FontSubstTest, DownloadModeAndSubstitutionSwitchAndCancel) {
  Load();
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(IsDlgButtonChecked(u.Active(), 1611), UINT(BST_CHECKED));
    EXPECT_TRUE(IsWindowEnabled(families()));
    u.Click(u.Find(1612));
    u.Click(u.Find(1613));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(sheet_->working.dm.dmTTOption, DMTT_DOWNLOAD);
    EXPECT_EQ(sheet_->working.ex.useFontSubst, 0);
    EXPECT_FALSE(IsWindowEnabled(families()));
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(441), IDCANCEL);
  EXPECT_EQ(sheet_->working.dm.dmTTOption, DMTT_DOWNLOAD_OUTLINE);
  EXPECT_EQ(sheet_->working.ex.useFontSubst, 1);
  step([&](user::ScriptedUser& u) { u.Click(u.Find(1612)); });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(441), IDOK);
  EXPECT_EQ(sheet_->working.dm.dmTTOption, DMTT_DOWNLOAD);
}

// Three radios choose how TrueType fonts are sent: as outlines (1611), or
// downloaded (1612 and the soft-font radio 2739, both dmTTOption 2). Exactly
// one is checked after a click, the one clicked, and a print mode that
// sends no TrueType fonts locks all three.
TEST_F(FontSubstTest, EachSendingRadioIsTheOnlyOneChecked) {
  Load();
  struct Case {
    int radio;
    SHORT option;
  } cases[] = {{1612, DMTT_DOWNLOAD}, {2739, DMTT_DOWNLOAD}, {1611, DMTT_DOWNLOAD_OUTLINE}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.radio);
    std::vector<int> checked;
    step([&](user::ScriptedUser& u) {
      ASSERT_NE(u.Find(k.radio), nullptr);
      EXPECT_TRUE(IsWindowVisible(u.Find(k.radio)));
      u.Click(u.Find(k.radio));
    });
    step([&](user::ScriptedUser& u) {
      for (int id : {1611, 1612, 2739})
        if (IsDlgButtonChecked(u.Active(), id) == BST_CHECKED) checked.push_back(id);
      u.Click(u.Find(IDOK));
    });
    EXPECT_EQ(open(441), IDOK);
    EXPECT_EQ(sheet_->working.dm.dmTTOption, k.option);
    EXPECT_EQ(checked, std::vector<int>{k.radio});
  }
  sheet_->working.ex.printModeSelect = 3;
  step([&](user::ScriptedUser& u) {
    for (int id : {1611, 1612, 2739}) EXPECT_FALSE(IsWindowEnabled(u.Find(id))) << id;
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(441), IDCANCEL);
}

// A print mode that sends no TrueType fonts locks the choices; a model
// without substitution hides the table.
TEST_F(FontSubstTest, PrintModesAndModelsWithoutSubstitution) {
  Load();
  sheet_->working.ex.printModeSelect = 1;
  step([&](user::ScriptedUser& u) {
    for (int id : {1611, 1612, 1613, 1622, 1624}) EXPECT_FALSE(IsWindowEnabled(u.Find(id))) << id;
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(441), IDCANCEL);
  sheet_->working.ex.printModeSelect = 0;
  sheet_->printerInfo.flags &= ~PI_FONTSUBSTITUTION;
  step([&](user::ScriptedUser& u) {
    HWND d = u.Active();
    for (int id : {1613, 1620, 1621, 1622, 1623, 1624})
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(u.Find(1611)));
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(441), IDCANCEL);
}

// 108 stored substitutions: none is lost when the section is rewritten.
TEST_F(FontSubstTest, OneHundredAndEightSubstitutionsAreKept) {
  std::vector<std::string> expected;
  for (int i = 0; i < 108; ++i) {
    std::string key = "Family " + std::to_string(1000 + i);
    WriteIni(kSection16, wstr::FromUtf8(key).c_str(), u"1");
    expected.push_back(key + "=1");
  }
  Load();
  expected.push_back("Arial=0");
  expected.push_back("DejaVu Serif=1");
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(441), IDOK);
  EXPECT_EQ(SectionLines(kSection), expected);
}

// Family names become keys of the shared INI: a name that would add a
// section, a comment or a key of its own is never written, and nothing
// else is lost for it.
TEST_F(FontSubstTest, AHostileFamilyNameCannotAddKeysOrSections) {
  Load({{u"Helvetica", FS_FONT_SUBSTITUTES, u"Arial"},
        {u"Evil 1", FS_FONT_SUBSTITUTES, u"[Boot]"},
        {u"Evil 2", FS_FONT_SUBSTITUTES, u"Path=C:\\x"},
        {u"Evil 3", FS_FONT_SUBSTITUTES, u";comment"},
        {u"Evil 4", FS_FONT_SUBSTITUTES, u" Padded"}});
  SaveFontSubstitutions(sheet_.get());
  EXPECT_EQ(SectionLines(kSection), std::vector<std::string>{"Arial=0"});
  EXPECT_TRUE(SectionLines("Boot").empty());
  EXPECT_EQ(IniText().find("Path="), std::string::npos);
  EXPECT_EQ(IniText().find(";comment"), std::string::npos);
}

TEST(SettingsKeys, WhatMayStandAsAKey) {
  const struct {
    const char16_t* key;
    bool safe;
  } cases[] = {
      {u"Arial", true}, {u"Times New Roman", true}, {u"A[b]", true},    {u"x;y", true},
      {u"", false},     {u"[Section]", false},      {u";x", false},     {u"a=b", false},
      {u"=", false},    {u" lead", false},          {u"trail ", false}, {u"a\r\nb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeSettingsKey(c.key), c.safe) << wstr::ToUtf8(c.key);
  EXPECT_FALSE(IsSafeSettingsKey(nullptr));
}

TEST(FontSubstSections, ByTheModelsFlags) {
  PRINFO info{};
  const struct {
    DWORD flags;
    const char16_t* section;
  } cases[] = {
      {0, u"TrueType Substitutions VP"},
      {PI_HEISEFONT, u"TrueType Substitutions VP"},
      {PI_JAPAN, u"TrueType Substitutions"},
      {PI_JAPAN | PI_HEISEFONT, u"TrueType Substitutions Heisei"},
  };
  for (const auto& c : cases) {
    info.flags = c.flags;
    EXPECT_EQ(std::u16string(FontSubstSection(info)), c.section) << c.flags;
  }
}

class FontSubstPictures : public FontSubstTest, public ::testing::WithParamInterface<LCID> {
 protected:
  LCID language() const override { return GetParam(); }
};

TEST_P(FontSubstPictures, TheDialog) {
  Load();
  step([&](user::ScriptedUser& u) { u.PickItem(families(), u"DejaVu Serif"); });
  step([&](user::ScriptedUser& u) {
    snapshot(u.Active(),
             std::string("fontsubst1600_") + (GetParam() == 1031 ? "de" : "en") + ".png");
    u.Click(u.Find(1612));
  });
  step([&](user::ScriptedUser& u) {
    snapshot(u.Active(),
             std::string("fontsubst1600_bitmaps_") + (GetParam() == 1031 ? "de" : "en") + ".png");
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(441), IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Languages, FontSubstPictures, ::testing::Values(LCID(1033), LCID(1031)));

}  // namespace
