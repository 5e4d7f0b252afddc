// The watermark dialogs as a person uses them: defining, editing, choosing
// and deleting watermarks from the Job options page's button, with the
// preview and the DEVMODE that comes out, and the settings INI read back
// against lines written by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/gdi/screen.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/paint.h"
#include "tests/ui/watermark_fixture.h"
#include "ui/watermark/customcolors.h"
#include "ui/watermark/watermarklist.h"

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);

class WatermarkTest : public SheetDialogTest {
 protected:
  void SetUp() override {
    SheetDialogTest::SetUp();
    if (HasFatalFailure()) return;
    // Reading the model's defaults merged the shipped watermarks; the tests
    // start from the user's own list.
    WritePrivateProfileStringW(u"Watermark", nullptr, nullptr, SettingsIniFile().c_str());
    user::Shell().chooseColor = [this](CHOOSECOLORW* cc) {
      asked_ = cc->rgbResult;
      cc->rgbResult = colour_;
      if (cc->lpCustColors) cc->lpCustColors[3] = RGB(1, 2, 3);
      return TRUE;
    };
  }
  // Loads the list as the sheet does at INIT.
  void Load() { ASSERT_EQ(LoadWatermarkListFor(sheet_.get()), 0); }
  static int LoadWatermarkListFor(SheetContext* c);

  const VLDEVMODEEX& ex() const { return sheet_->working.ex; }
  HWND list() const { return user_->Find(911); }
  int lines() const { return int(SendMessageW(list(), LB_GETCOUNT, 0, 0)); }
  int selection() const { return int(SendMessageW(list(), LB_GETCURSEL, 0, 0)); }

  // Pixels of the preview in a colour.
  static int Ink(HWND preview, COLORREF ink) {
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(GetAncestor(preview, GA_ROOT));
    WindowDrawTarget t{};
    if (!GetWindowDrawTarget(preview, true, &t)) return -1;
    RECT r{};
    GetClientRect(preview, &r);
    int n = 0;
    for (LONG y = 0; y < r.bottom; ++y) {
      auto* row =
          static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + y) * t.surface->lDelta;
      for (LONG x = 0; x < r.right; ++x) {
        DWORD p = reinterpret_cast<const DWORD*>(row)[t.origin.x + x];
        if (RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)) == ink) ++n;
      }
    }
    return n;
  }
  // In the edit dialog: replaces a field's text by typing.
  static void Retype(user::ScriptedUser& u, int id, const std::u16string& text) {
    HWND edit = u.Find(id);
    WCHAR buf[80] = {};
    GetWindowTextW(edit, buf, 80);
    u.Type(edit, u"");
    for (size_t i = 0; buf[i]; ++i) u.PressKey(VK_BACK);
    u.Type(text);
  }

  COLORREF colour_ = kRed;
  COLORREF asked_ = CLR_INVALID;
};

int WatermarkTest::LoadWatermarkListFor(SheetContext* c) {
  return LoadWatermarkList(c);
}

TEST_F(WatermarkTest, DefineEditChooseAndDelete) {
  Load();
  // New: "DRAFT" at 96 points in red.
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(lineOf(list(), 0), String(1702));
    EXPECT_FALSE(IsWindowEnabled(u.Find(914)));
    u.Click(u.Find(913));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_FALSE(IsWindowEnabled(u.Find(IDOK)));  // no text yet
    u.Type(u.Find(1011), u"DRAFT");
    Retype(u, 1013, u"96");
    u.Click(u.Find(1019));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_TRUE(IsWindowEnabled(u.Find(IDOK)));
    EXPECT_GT(Ink(u.Find(912), kRed), 20);
    u.Click(u.Find(IDOK));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(selection(), 1);
    EXPECT_EQ(lineOf(list(), 1), u"DRAFT");
    EXPECT_TRUE(IsWindowEnabled(u.Find(914)));
    EXPECT_TRUE(IsWindowEnabled(u.Find(2715)));
    EXPECT_GT(Ink(u.Find(912), kRed), 20);  // the Watermark dialog's preview shows it too
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(asked_, COLORREF(0xC0C0C0));  // the model's colour to start from
  // Sum of the text's code units: 68 + 82 + 65 + 70 + 84 = 369.
  EXPECT_EQ(SectionLines("Watermark"),
            std::vector<std::string>{"W0000369=96,45,200,0,0,700,0,0,Arial,,DRAFT,,,3,0"});
  EXPECT_EQ(SectionLines("Custom Colors").size(), 16u);
  EXPECT_EQ(SectionLines("Custom Colors")[3], "Color3=1,2,3");
  EXPECT_EQ(ex().watermarkFlags & VLWM_CHOSEN, VLWM_CHOSEN);
  EXPECT_EQ(std::u16string(ex().watermarkId), u"W0000369");
  EXPECT_EQ(std::u16string(ex().watermarkText), u"DRAFT");
  EXPECT_EQ(std::u16string(ex().watermarkFace), u"Arial");
  EXPECT_EQ(ex().watermarkSize, 96);
  EXPECT_EQ(ex().watermarkAngle, 45);
  EXPECT_EQ(ex().watermarkColor, kRed);
  EXPECT_EQ(ex().watermarkWeight, 700);
  EXPECT_EQ(ex().watermarkPlacement, 3);

  // Edit it: a negative angle, a frame, moved right; the key stays.
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(selection(), 1);  // the DEVMODE's choice
    u.Click(u.Find(915));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(GetDlgItemInt(u.Active(), 1013, nullptr, FALSE), 96u);
    Retype(u, 1016, u"-30");
    u.Click(u.Find(1023));
    Retype(u, 1034, u"25");
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(IsDlgButtonChecked(u.Active(), 2720), UINT(BST_CHECKED));
    u.Click(u.Find(IDOK));
  });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(SectionLines("Watermark"),
            std::vector<std::string>{"W0000369=96,-30,200,25,0,700,0,0,Arial,,DRAFT,,,3,2"});
  EXPECT_EQ(ex().watermarkAngle, -30);
  EXPECT_EQ(ex().watermarkXOffset, 25);
  EXPECT_EQ(ex().watermarkBoxMode, 2);

  // Choose the none entry, then delete the watermark.
  step([&](user::ScriptedUser& u) { u.PickItem(list(), 0); });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(ex().watermarkFlags & VLWM_CHOSEN, 0);
    EXPECT_EQ(ex().watermarkId[0], 0);
    EXPECT_EQ(Ink(u.Find(912), kRed), 0);
    u.PickItem(list(), 1);
    answer_ = IDYES;
    u.Click(u.Find(914));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(selection(), 0);
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(boxes_, std::vector<std::u16string>{String(3802)});
  EXPECT_TRUE(SectionLines("Watermark").empty());
  EXPECT_EQ(ex().watermarkFlags & VLWM_CHOSEN, 0);
  EXPECT_EQ(ex().watermarkId[0], 0);
}

// Values as another program or an older driver may have left them: each
// field clamped, missing fields read as 0 or empty, and IDOK writing the
// section back whole in list order.
TEST_F(WatermarkTest, StoredValuesAreClampedAndRewrittenInOrder) {
  WriteIni(u"Watermark", u"W0000900", u"0,200,16777216,5000,-5000,400,1,0,DejaVu Serif,,Big,,,6,1");
  WriteIni(u"Watermark", u"W0000002", u"700,-181,255,-1000,1000,700,0,0,DejaVu Sans,,Copy,,,3,3");
  WriteIni(u"Watermark", u"W0000003", u"12,10");
  WriteIni(u"Watermark", u"W0000004", u"abc,,-5,x");
  Load();
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 5);
    EXPECT_EQ(lineOf(list(), 1), u"Big");
    EXPECT_EQ(lineOf(list(), 3), u"");
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(SectionLines("Watermark"),
            (std::vector<std::string>{
                "W0000900=1,180,16777215,1000,-1000,400,1,0,DejaVu Serif,,Big,,,6,1",
                "W0000002=600,-180,255,-1000,1000,700,0,0,DejaVu Sans,,Copy,,,3,3",
                "W0000003=12,10,0,0,0,0,0,0,,,,,,0,0",
                "W0000004=1,0,16777215,0,0,0,0,0,,,,,,0,0",
            }));
}

// Two sheets read the same list; each edits, deletes and adds watermarks of
// its own, and each saves onto the section as the other left it: all their
// changes survive, the watermark both edited has the last writer's values,
// the one both added under the same key is kept twice (the later one moved
// to the next free key, the sheet's choice with it), and a sheet that
// changed nothing writes nothing.
TEST_F(WatermarkTest, TwoSheetsKeepEachOthersEdits) {
  auto mark = [](const char* text) {
    return u"72,45,0,0,0,400,0,0,DejaVu Sans,," + wstr::FromUtf8(text) + u",,,3,0";
  };
  WriteIni(u"Watermark", u"W0000001", mark("One").c_str());
  WriteIni(u"Watermark", u"W0000002", mark("Two").c_str());
  WriteIni(u"Watermark", u"W0000003", mark("Three").c_str());
  WriteIni(u"Watermark", u"W0000004", mark("Four").c_str());
  std::unique_ptr<SheetContext> sheets[3];
  for (auto& s : sheets) {
    s = std::make_unique<SheetContext>(*sheet_);
    s->watermarkList = HandleList{};
    s->fontList = HandleList{};
    s->watermarks = &s->watermarkList;
    ASSERT_EQ(LoadWatermarkList(s.get()), 0);
  }
  auto edit = [](SheetContext* c, const char16_t* key, WORD size) {
    WATERMARKINFO r{};
    ASSERT_TRUE(CopyWatermarkFrom(FindWatermark(&c->watermarkList, key, false, nullptr), &r));
    r.wFontSize = size;
    EXPECT_EQ(StoreWatermark(nullptr, c, &r), 1);
  };
  auto remove = [](SheetContext* c, const char16_t* key) {
    EXPECT_TRUE(
        HandleListRemove(&c->watermarkList, FindWatermark(&c->watermarkList, key, false, nullptr)));
  };
  auto add = [](SheetContext* c, WORD size) {
    WATERMARKINFO r{};
    ParseWatermarkValue(u"72,45,0,0,0,400,0,0,DejaVu Sans,,A,,,3,0", &r);
    r.wFontSize = size;
    EXPECT_EQ(StoreWatermark(nullptr, c, &r), 1);
    return std::u16string(r.szKey);
  };
  SheetContext* a = sheets[0].get();
  SheetContext* b = sheets[1].get();
  edit(a, u"W0000001", 10);
  remove(a, u"W0000003");
  EXPECT_EQ(add(a, 11), u"W0000065");
  edit(b, u"W0000002", 20);
  edit(b, u"W0000001", 21);
  remove(b, u"W0000004");
  EXPECT_EQ(add(b, 22), u"W0000065");
  std::u16string(u"W0000065").copy(b->working.ex.watermarkId, 8);
  SaveWatermarkList(a);
  SaveWatermarkList(b);
  const std::vector<std::string> expected = {
      "W0000001=21,45,0,0,0,400,0,0,DejaVu Sans,,One,,,3,0",
      "W0000002=20,45,0,0,0,400,0,0,DejaVu Sans,,Two,,,3,0",
      "W0000065=11,45,0,0,0,400,0,0,DejaVu Sans,,A,,,3,0",
      "W0000066=22,45,0,0,0,400,0,0,DejaVu Sans,,A,,,3,0",
  };
  EXPECT_EQ(SectionLines("Watermark"), expected);
  EXPECT_EQ(std::u16string(b->working.ex.watermarkId), u"W0000066");
  EXPECT_TRUE(FindWatermark(&b->watermarkList, u"W0000066", false, nullptr));

  // The third sheet saves its stale, unchanged list: the file stays as it is.
  const std::string before = IniText();
  struct stat st {};
  const std::string host = files::HostPath(files::WindowsDirectory() + u"\\" + SettingsIniFile());
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  const ino_t inode = st.st_ino;
  SaveWatermarkList(sheets[2].get());
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(IniText(), before);
  // A second save of a sheet writes only what it changed since its last one.
  edit(a, u"W0000002", 30);
  SaveWatermarkList(a);
  EXPECT_EQ(SectionLines("Watermark")[0], expected[0]);
  EXPECT_EQ(SectionLines("Watermark")[1], "W0000002=30,45,0,0,0,400,0,0,DejaVu Sans,,Two,,,3,0");
  EXPECT_EQ(SectionLines("Watermark").size(), 4u);
  for (auto& s : sheets) HandleListFree(&s->watermarkList);
}

// Two colour choosers load the custom colours; each saves the colours it
// changed onto the section as the other left it. A chooser that changed
// nothing writes nothing; a section in another order comes back in order,
// the colours as read.
TEST_F(WatermarkTest, TwoTablesKeepEachOthersCustomColours) {
  auto lines = [](const std::vector<std::pair<int, std::string>>& changed) {
    std::vector<std::string> out;
    for (int i = 0; i < WM_CUSTOM_COLORS; ++i)
      out.push_back("Color" + std::to_string(i) + "=" + std::to_string(i) + ",0,0");
    for (const auto& [i, v] : changed) out[size_t(i)] = "Color" + std::to_string(i) + "=" + v;
    return out;
  };
  for (int i = 0; i < WM_CUSTOM_COLORS; ++i)
    WriteIni(u"Custom Colors", wstr::FromUtf8("Color" + std::to_string(i)).c_str(),
             wstr::FromUtf8(std::to_string(i) + ",0,0").c_str());
  COLORREF a[WM_CUSTOM_COLORS], b[WM_CUSTOM_COLORS], c[WM_CUSTOM_COLORS];
  for (COLORREF* t : {a, b, c}) ASSERT_EQ(LoadCustomColors(t), 0);
  EXPECT_EQ(a[7], RGB(7, 0, 0));
  a[1] = RGB(1, 1, 1);
  a[5] = RGB(5, 5, 5);
  b[2] = RGB(2, 2, 2);
  b[5] = RGB(6, 6, 6);
  SaveCustomColors(a);
  SaveCustomColors(b);
  const auto merged = lines({{1, "1,1,1"}, {2, "2,2,2"}, {5, "6,6,6"}});
  EXPECT_EQ(SectionLines("Custom Colors"), merged);
  const std::string before = IniText();
  SaveCustomColors(c);
  EXPECT_EQ(IniText(), before);

  WritePrivateProfileStringW(u"Custom Colors", nullptr, nullptr, SettingsIniFile().c_str());
  WriteIni(u"Custom Colors", u"Color1", u"1,0,0");
  WriteIni(u"Custom Colors", u"Color0", u"0,0,0");
  ASSERT_EQ(LoadCustomColors(c), 0);
  c[3] = RGB(3, 3, 3);
  SaveCustomColors(c);
  const std::vector<std::string> got = SectionLines("Custom Colors");
  ASSERT_EQ(got.size(), size_t(WM_CUSTOM_COLORS));
  EXPECT_EQ(got[0], "Color0=1,0,0");  // the first key as read
  EXPECT_EQ(got[1], "Color1=0,0,0");
  EXPECT_EQ(got[3], "Color3=3,3,3");
}

// Keys come from the text: the same text twice gets n and n + 1.
TEST_F(WatermarkTest, KeysFromTheTextNeverCollide) {
  Load();
  for (int i = 0; i < 2; ++i) {
    step([&](user::ScriptedUser& u) { u.Click(u.Find(913)); });
    step([&](user::ScriptedUser& u) {
      u.Type(u.Find(1011), u"A");
      u.Click(u.Find(IDOK));
    });
  }
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 3);
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
  auto got = SectionLines("Watermark");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].substr(0, 9), "W0000065=");
  EXPECT_EQ(got[1].substr(0, 9), "W0000066=");
}

// Seventeen stored watermarks (more than the list shows a New for): New is
// refused, and none of them is lost when the section is rewritten.
TEST_F(WatermarkTest, SeventeenWatermarksAreKept) {
  std::vector<std::string> expected;
  for (int i = 1; i <= 17; ++i) {
    std::u16string key = u"W00001" + wstr::FromUtf8((i < 10 ? "0" : "") + std::to_string(i));
    std::u16string value =
        u"72,45,0,0,0,400,0,0,DejaVu Sans,,Mark " + wstr::FromUtf8(std::to_string(i)) + u",,,3,0";
    WriteIni(u"Watermark", key.c_str(), value.c_str());
    expected.push_back(wstr::ToUtf8(key) + "=" + wstr::ToUtf8(value));
  }
  Load();
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 18);
    u.PickItem(list(), 5);
    u.Click(u.Find(913));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(boxes_, std::vector<std::u16string>{String(3905)});
    EXPECT_EQ(selection(), 5);  // left as it was
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(SectionLines("Watermark"), expected);
  EXPECT_EQ(std::u16string(ex().watermarkText), u"Mark 5");
}

// Cancel puts back the list as stored and the choice the dialog opened with.
TEST_F(WatermarkTest, CancelRestoresTheListAndTheChoice) {
  WriteIni(u"Watermark", u"W0000100", u"72,45,0,0,0,400,0,0,DejaVu Sans,,Keep,,,3,0");
  WriteIni(u"Watermark", u"W0000200", u"72,45,0,0,0,400,0,0,DejaVu Sans,,Other,,,3,0");
  Load();
  step([&](user::ScriptedUser& u) { u.PickItem(list(), 1); });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(260), IDOK);
  ASSERT_EQ(std::u16string(ex().watermarkId), u"W0000100");
  const std::vector<std::string> stored = SectionLines("Watermark");
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(selection(), 1);
    u.Click(u.Find(916));
    u.Click(u.Find(913));
  });
  step([&](user::ScriptedUser& u) {
    u.Type(u.Find(1011), u"New one");
    u.Click(u.Find(IDOK));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 4);
    u.PickItem(list(), 2);
    answer_ = IDYES;
    u.Click(u.Find(914));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(lines(), 3);
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(open(260), IDCANCEL);
  EXPECT_EQ(SectionLines("Watermark"), stored);
  EXPECT_EQ(sheet_->watermarkList.count, 3u);
  EXPECT_EQ(std::u16string(ex().watermarkId), u"W0000100");
  EXPECT_EQ(std::u16string(ex().watermarkText), u"Keep");
  EXPECT_EQ(ex().watermarkFlags & (VLWM_CHOSEN | VLWM_OPTION), VLWM_CHOSEN);
}

// Typed entries: a comma cannot enter the text, a size of 0 empties the
// field, an angle out of range beeps and changes nothing, an offset beyond
// the limit is clamped; the spin buttons step and wrap.
TEST_F(WatermarkTest, TypedEntriesAreFilteredAndClamped) {
  Load();
  int beeps = 0;
  user::BeepHook() = [&](UINT) { ++beeps; };
  step([&](user::ScriptedUser& u) { u.Click(u.Find(913)); });
  step([&](user::ScriptedUser& u) {
    u.Type(u.Find(1011), u"A,B");
    Retype(u, 1013, u"0");
  });
  WCHAR text[64] = {};
  step([&](user::ScriptedUser& u) {
    GetDlgItemTextW(u.Active(), 1011, text, 64);
    EXPECT_EQ(std::u16string(text), u"AB");
    GetDlgItemTextW(u.Active(), 1013, text, 64);
    EXPECT_EQ(std::u16string(text), u"");
    EXPECT_EQ(beeps, 1);  // the comma
    Retype(u, 1013, u"700");
    Retype(u, 1016, u"190");
    Retype(u, 1034, u"1500");
  });
  RECT r{};
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(GetDlgItemInt(u.Active(), 1013, nullptr, FALSE), 600u);
    EXPECT_EQ(beeps, 2);  // the angle
    EXPECT_EQ(GetDlgItemInt(u.Active(), 1016, nullptr, TRUE), 19u);
    EXPECT_EQ(GetDlgItemInt(u.Active(), 1034, nullptr, TRUE), 1000u);
    // The x spin's up arrow wraps 1000 to -1000, its down arrow back.
    GetClientRect(u.Find(1035), &r);
    u.ClickAt(u.Find(1035), POINT{r.right / 2, r.bottom / 4});
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(int(GetDlgItemInt(u.Active(), 1034, nullptr, TRUE)), -1000);
    u.ClickAt(u.Find(1035), POINT{r.right / 2, r.bottom * 3 / 4});
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(int(GetDlgItemInt(u.Active(), 1034, nullptr, TRUE)), 1000);
    u.Click(u.Find(IDOK));
  });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(260), IDOK);
  auto got = SectionLines("Watermark");
  ASSERT_EQ(got.size(), 1u);
  // "AB" = 65 + 66; the angle as typed before the refused digit, the offset clamped.
  EXPECT_EQ(got[0], "W0000131=600,19,12632256,1000,0,700,0,0,Arial,,AB,,,3,0");
}

TEST_F(WatermarkTest, RestoreDefaultsGivesTheNoneEntry) {
  WriteIni(u"Watermark", u"W0000100", u"72,45,0,0,0,400,0,0,DejaVu Sans,,Keep,,,3,0");
  Load();
  step([&](user::ScriptedUser& u) { u.PickItem(list(), 1); });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(ex().watermarkFlags & VLWM_CHOSEN, VLWM_CHOSEN);
    u.Click(u.Find(20));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(selection(), 0);
    EXPECT_GE(lines(), 2);  // with the shipped watermarks merged back
    EXPECT_EQ(ex().watermarkFlags & VLWM_CHOSEN, 0);
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(ex().watermarkId[0], 0);
}

// A sheet without permission to change shows the list but changes nothing.
TEST_F(WatermarkTest, WithoutPermissionNothingChanges) {
  WriteIni(u"Watermark", u"W0000100", u"72,45,0,0,0,400,0,0,DejaVu Sans,,Keep,,,3,0");
  sheet_->mayChange = 0;
  Load();
  step([&](user::ScriptedUser& u) {
    for (int id : {911, 913, 914, 915, 916}) EXPECT_FALSE(IsWindowEnabled(u.Find(id))) << id;
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(open(260), IDOK);
}

// The font chooser starts from the record and its answer becomes the
// record's face, size, weight and slant; the colour chooser starts with the
// custom colours stored in the settings INI.
TEST_F(WatermarkTest, FontAndColourChoosers) {
  Load();
  WriteIni(u"Custom Colors", u"Color0", u"10,20,30");
  COLORREF firstCustom = 0;
  user::Shell().chooseColor = [&](CHOOSECOLORW* cc) {
    firstCustom = cc->lpCustColors[0];
    EXPECT_EQ(cc->Flags, CC_RGBINIT | CC_FULLOPEN);
    return FALSE;  // cancelled: nothing changes, the table is still written
  };
  CHOOSEFONTW asked{};
  LOGFONTW initial{};
  user::Shell().chooseFont = [&](CHOOSEFONTW* cf) {
    asked = *cf;
    initial = *cf->lpLogFont;
    std::u16string face = u"DejaVu Serif";
    std::fill(std::begin(cf->lpLogFont->lfFaceName), std::end(cf->lpLogFont->lfFaceName), u'\0');
    face.copy(cf->lpLogFont->lfFaceName, face.size());
    cf->lpLogFont->lfWeight = 400;
    cf->lpLogFont->lfItalic = 1;
    cf->iPointSize = 240;
    return TRUE;
  };
  step([&](user::ScriptedUser& u) { u.Click(u.Find(913)); });
  step([&](user::ScriptedUser& u) {
    u.Type(u.Find(1011), u"X");
    u.Click(u.Find(1018));
    u.Click(u.Find(1019));
  });
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(GetDlgItemInt(u.Active(), 1013, nullptr, FALSE), 24u);
    u.Click(u.Find(IDOK));
  });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
  EXPECT_EQ(open(260), IDOK);
  EXPECT_EQ(asked.Flags, 0x40043u);
  EXPECT_EQ(std::u16string(initial.lfFaceName), u"Arial");
  EXPECT_EQ(initial.lfWeight, 700);
  EXPECT_EQ(initial.lfHeight, -96);  // 72 points at 96 dpi
  EXPECT_EQ(firstCustom, RGB(10, 20, 30));
  EXPECT_EQ(SectionLines("Custom Colors")[0], "Color0=10,20,30");
  EXPECT_EQ(SectionLines("Watermark"),
            std::vector<std::string>{"W0000088=24,45,12632256,0,0,400,1,0,DejaVu Serif,,X,,,3,0"});
}

// A user-defined paper (the first has ID 276) is previewed with the
// margins of the custom size, so the same size looks the same either way.
TEST_F(WatermarkTest, UserPapersArePreviewedWithTheCustomSizesMargins) {
  // Pushed into the top-left corner, where the paper's margin clips it.
  WriteIni(u"Watermark", u"W0000100", u"96,0,255,-28,-28,700,0,0,DejaVu Sans,,MARGIN,,,0,0");
  Load();
  auto picture = [&](SHORT paper) {
    sheet_->working.dm.dmPaperSize = paper;
    sheet_->working.dm.dmPaperWidth = 1480;
    sheet_->working.dm.dmPaperLength = 2100;
    int ink = -1;
    step([&](user::ScriptedUser& u) { u.PickItem(list(), 1); });
    step([&](user::ScriptedUser& u) {
      ink = Ink(u.Find(912), RGB(255, 0, 0));
      u.Click(u.Find(IDCANCEL));
    });
    EXPECT_EQ(open(260), IDCANCEL);
    return ink;
  };
  const int custom = picture(256);
  EXPECT_GT(custom, 0);
  EXPECT_EQ(picture(VL_PAPER_FIRSTUSER), custom);
  EXPECT_EQ(picture(VL_PAPER_FIRSTUSER + 1), custom);
}

class WatermarkPictures : public WatermarkTest, public ::testing::WithParamInterface<LCID> {
 protected:
  LCID language() const override { return GetParam(); }
};

TEST_P(WatermarkPictures, BothDialogs) {
  WriteIni(u"Watermark", u"W0000100", u"36,30,32768,0,0,700,0,0,DejaVu Sans,,CONFIDENTIAL,,,3,2");
  Load();
  const std::string lang = GetParam() == 1031 ? "de" : "en";
  step([&](user::ScriptedUser& u) { u.PickItem(list(), 1); });
  step([&](user::ScriptedUser& u) {
    snapshot(u.Active(), "watermark901_" + lang + ".png");
    u.Click(u.Find(915));
  });
  step([&](user::ScriptedUser& u) {
    snapshot(u.Active(), "watermark1000_" + lang + ".png");
    u.Click(u.Find(IDCANCEL));
  });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDCANCEL)); });
  EXPECT_EQ(open(260), IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Languages, WatermarkPictures, ::testing::Values(LCID(1033), LCID(1031)));

}  // namespace
