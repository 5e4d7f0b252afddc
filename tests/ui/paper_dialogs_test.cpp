// The custom size, user-defined paper and pages-per-sheet dialogs as a
// person uses them: opened from their page's button, typed into, checked
// against the model's limits, and what they leave in the settings and in
// the settings INI's user papers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/userpaper.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/win/global_mem.h"
#include "tests/ui/paperdlg_fixture.h"
#include "ui/paperdlg/userpapercommit.h"

namespace {

// Custom size dialog.
constexpr int kWidth = 1911;
constexpr int kLength = 1913;
constexpr int kMm = 1931;
constexpr int kInch = 1932;
constexpr int kNormal = 1941;
constexpr int kEnvelope = 1942;
constexpr int kDefaultSize = 1950;
// User paper dialog.
constexpr int kList = 2010;
constexpr int kName = 2012;
constexpr int kPaperWidth = 2014;
constexpr int kPaperLength = 2016;
constexpr int kPaperInch = 2032;
constexpr int kAdd = 2050;
constexpr int kChange = 2051;
constexpr int kDelete = 2052;
// Pages per sheet.
constexpr int kColumns = 2778;
constexpr int kRows = 2781;
constexpr int kPortrait = 2785;
constexpr int kLandscape = 2787;

// The Color 3500's custom-size limits (0.1 mm), from its model data:
// widths 900..2970, lengths 1480..4320; in inches 3.54..11.69 and 5.83..17.01.
class CustomSizeTest : public PaperDialogTest {
 protected:
  // Starts each test from A4, 210.0 x 297.0 mm in tenths. A refused size must leave exactly these
  // numbers in the request.
  void SetUp() override {
    PaperDialogTest::SetUp();
    host_.request.width = 2100;
    host_.request.length = 2970;
    host_.request.kind = 0;
  }
  // Changes one flag in the context and leaves the others. Clearing matters as much as setting:
  // the table below needs the flag on for one row and off again for the next.
  void Wide(bool on) {
    if (on)
      ctx_->printerInfo.flags |= PI_WIDEUSERDEFINEPAPER;
    else
      ctx_->printerInfo.flags &= ~PI_WIDEUSERDEFINEPAPER;
  }
};

// Opens the dialog once per row. A good size closes it on OK and comes back in the request. A bad
// one shows one message, keeps the dialog open with the focus on the field at fault, and returns
// nothing once it is cancelled.
TEST_F(CustomSizeTest, SizesAtEachLimit) {
  struct Case {
    const char* what;
    bool inch, wide;
    std::u16string width, length;
    UINT message;  // 0: accepted with the size below
    WORD gotWidth, gotLength;
  };
  // Inches are rounded to the nearest tenth of a millimetre: 5.83 in is 148.08 mm, so 1481, and
  // 11.69 in is 296.93 mm, so 2969. 3.53 in gives 897 and is refused. The leeway at the limits is
  // for inches alone: 89.9 mm is 899, just like 3.54 in, and is refused.
  const Case cases[] = {
      {"smallest", false, false, u"90.0", u"148.0", 0, 900, 1480},
      {"largest", false, false, u"297.0", u"432.0", 0, 2970, 4320},
      {"too narrow", false, false, u"89.9", u"148.0", 1905, 0, 0},
      {"too wide", false, false, u"297.1", u"432.0", 1905, 0, 0},
      {"too short", false, false, u"100.0", u"147.9", 1906, 0, 0},
      {"too long", false, false, u"100.0", u"432.1", 1906, 0, 0},
      {"not a number", false, false, u"1x0", u"200.0", 1905, 0, 0},
      {"landscape without wide papers", false, false, u"297.0", u"210.0", 1904, 0, 0},
      {"landscape with wide papers", false, true, u"297.0", u"210.0", 0, 2970, 2100},
      // The limits as shown in inches are accepted: 3.54 in is 899 before
      // it is kept to 900, 17.01 in is 4321 before it is kept to 4320.
      {"inch smallest", true, false, u"3.54", u"5.83", 0, 900, 1481},
      {"inch largest", true, false, u"11.69", u"17.01", 0, 2969, 4320},
      {"inch too narrow", true, false, u"3.53", u"5.83", 1905, 0, 0},
      {"inch too wide", true, false, u"11.70", u"17.01", 1905, 0, 0},
      {"inch too long", true, false, u"11.00", u"17.02", 1906, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wide(c.wide);
    // An accepted row writes its size into the request, so it is put back to A4 before the next
    // one opens.
    host_.request.width = 2100;
    host_.request.length = 2970;
    boxes_.clear();
    HWND focusAfter = nullptr, expectedFocus = nullptr;
    user_->WhenIdle([&](user::ScriptedUser& u) {
      // The unit is switched before typing; switching afterwards would convert the typed text
      // instead of reading it as inches.
      if (c.inch) u.Click(u.Find(kInch));
      Retype(u, kWidth, c.width);
      Retype(u, kLength, c.length);
      u.Click(u.Find(IDOK));
    });
    // A refused size leaves the dialog open, so this step can read the focus and then cancel.
    // After an accepted one it would have no dialog to run in.
    if (c.message)
      user_->WhenIdle([&](user::ScriptedUser& u) {
        focusAfter = GetFocus();
        // 1906 is about the length; the other messages in the table, 1904 and 1905, put the focus
        // on the width.
        expectedFocus = u.Find(c.message == 1906 ? kLength : kWidth);
        u.Click(u.Find(IDCANCEL));
      });
    const INT_PTR r = Open(paperdlg_test::kOpenCustomSize);
    if (c.message) {
      EXPECT_EQ(r, IDCANCEL);
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], String(c.message));
      EXPECT_EQ(focusAfter, expectedFocus);
      EXPECT_EQ(host_.request.width, 2100);  // nothing returned
      EXPECT_EQ(host_.request.length, 2970);
    } else {
      EXPECT_EQ(r, IDOK);
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(host_.request.width, c.gotWidth);
      EXPECT_EQ(host_.request.length, c.gotLength);
    }
  }
}

// The dialog has to keep the exact size beside the rounded text it shows. Going to inches and back
// without typing gives 100.0 again, while 3.94 typed by hand is 100.076 mm and becomes 100.1.
TEST_F(CustomSizeTest, UnitSwitchConvertsOnlyWhatWasTyped) {
  std::vector<std::u16string> seen;
  std::vector<std::u16string> limits;
  // Each step runs once the loop has handled the input of the one before.
  auto step = [&](std::function<void(user::ScriptedUser&)> f) { user_->WhenIdle(std::move(f)); };
  step([&](user::ScriptedUser& u) {
    seen.push_back(TextOf(u, kWidth));  // 210.0 from the request
    limits.push_back(TextOf(u, 1920));  // longest, in mm
    Retype(u, kWidth, u"100.0");
    u.Click(u.Find(kInch));
  });
  step([&](user::ScriptedUser& u) {
    seen.push_back(TextOf(u, kWidth));   // 100.0 mm = 3.94 in
    seen.push_back(TextOf(u, kLength));  // 297.0 mm = 11.69 in
    limits.push_back(TextOf(u, 1920));
    limits.push_back(TextOf(u, 1923));  // narrowest, in inches
    u.Click(u.Find(kMm));
  });
  step([&](user::ScriptedUser& u) {
    seen.push_back(TextOf(u, kWidth));  // not typed since: still 100.0
    u.Click(u.Find(kInch));
    // These are the digits the field already shows, but typing them makes them count as a new
    // value.
    Retype(u, kWidth, u"3.94");
    u.Click(u.Find(kMm));
  });
  step([&](user::ScriptedUser& u) {
    seen.push_back(TextOf(u, kWidth));  // typed 3.94 in = 100.1 mm
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenCustomSize), IDOK);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"210.0", u"3.94", u"11.69", u"100.0", u"100.1"}));
  EXPECT_EQ(limits, (std::vector<std::u16string>{u"432.0", u"17.01", u"3.54"}));
  EXPECT_EQ(host_.request.width, 1001);
  // The length was shown as 11.69 in but not typed, so it stays 2970; reading the text back would
  // have made it 2969.
  EXPECT_EQ(host_.request.length, 2970);
}

TEST_F(CustomSizeTest, DefaultSizeAndEnvelopeKind) {
  // Template 1901 has the normal and envelope buttons, so the kind can be changed here.
  host_.sizeTemplate = 1901;
  host_.request.width = 1000;
  host_.request.length = 1500;
  host_.request.kind = 1;
  bool envelopeChecked = false;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    envelopeChecked = SendMessageW(u.Find(kEnvelope), BM_GETCHECK, 0, 0) == BST_CHECKED;
    u.Click(u.Find(kDefaultSize));  // the model's default paper here: A4
    u.Click(u.Find(kNormal));
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenCustomSize), IDOK);
  EXPECT_TRUE(envelopeChecked);
  // The default size replaced 1000 x 1500, and the click on kNormal turned kind 1 into 0.
  EXPECT_EQ(host_.request.width, 2100);
  EXPECT_EQ(host_.request.length, 2970);
  EXPECT_EQ(host_.request.kind, 0);
  // Template 1900 has no kind: the request's kind comes back as it went.
  host_.sizeTemplate = 1900;
  host_.request.kind = 1;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    EXPECT_EQ(u.Find(kEnvelope), nullptr);
    // Return takes the place of a click on OK; the IDOK below shows that it ends the dialog the
    // same way.
    u.PressKey(VK_RETURN);
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenCustomSize), IDOK);
  EXPECT_EQ(host_.request.kind, 1);
}

TEST_F(CustomSizeTest, Snapshots) {
  for (WORD t : {WORD(1900), WORD(1901)}) {
    host_.sizeTemplate = t;
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      // Taken before the click is handled, so this picture is in millimetres; the next step takes
      // the one in inches.
      snapshot(u.Active(), "custom_size_" + std::to_string(t) + "_en.png");
      u.Click(u.Find(kInch));
    });
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      snapshot(u.Active(), "custom_size_" + std::to_string(t) + "_inch_en.png");
      u.Click(u.Find(IDCANCEL));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenCustomSize), IDCANCEL);
  }
}

// User-defined papers: the settings INI's [UserDefPaper] section.
class UserPaperTest : public PaperDialogTest {
 protected:
  // One stored paper. The value is the INI text: name, width and length in 0.1 mm, a field that is
  // 0 throughout these tests, and 1 if the size is shown in inches or 0 for millimetres.
  // "Wide,2000,2500,0,1" is listed as 7.87 x 9.84in.
  struct Paper {
    int id;
    std::u16string value;
  };
  static std::u16string Ini(const std::u16string& key) {
    WCHAR buf[512] = {};
    GetPrivateProfileStringW(u"UserDefPaper", key.c_str(), u"<none>", buf, 512, u"VARN.ini");
    return buf;
  }
  // Replaces the stored papers and the process's list with these.
  static void SetPapers(const std::vector<Paper>& papers) {
    // A null key removes the whole section, so no paper of an earlier test is left in it.
    WritePrivateProfileStringW(u"UserDefPaper", nullptr, nullptr, u"VARN.ini");
    std::u16string entry;
    for (const Paper& p : papers) {
      const std::u16string key = u"Paper" + Num(p.id);
      WritePrivateProfileStringW(u"UserDefPaper", key.c_str(), p.value.c_str(), u"VARN.ini");
      // Each ID is followed by a comma, the last one too: 300 and 301 give "300,301,".
      entry += Num(p.id) + u",";
    }
    WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", entry.c_str(), u"VARN.ini");
    WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", Num(int(papers.size())).c_str(),
                               u"VARN.ini");
    // The process keeps its own list in memory; without the rebuild it could still hold the papers
    // of an earlier test.
    FreeUDPInfo();
    BuildUDPInfo(FALSE);
  }
  // Widens the text one char at a time, which works because to_string of an int gives plain ASCII.
  static std::u16string Num(int v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
  }
  // Reads the list as shown, top to bottom. LB_GETTEXT is given no buffer size, so buf has to hold
  // the longest line and its terminator; "Card 100.0 x 150.0mm" takes 21.
  static std::vector<std::u16string> Lines(user::ScriptedUser& u) {
    std::vector<std::u16string> lines;
    HWND list = u.Find(kList);
    const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR buf[128] = {};
      SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
      lines.push_back(buf);
    }
    return lines;
  }
  // Fills the fields and presses Add.
  static void AddPaper(user::ScriptedUser& u, const std::u16string& name, const std::u16string& w,
                       const std::u16string& l) {
    // The sizes are read in whichever unit the dialog is showing. The callers pass millimetre
    // texts, so they must add while millimetres are on.
    Retype(u, kName, name);
    Retype(u, kPaperWidth, w);
    Retype(u, kPaperLength, l);
    u.Click(u.Find(kAdd));
  }
  // Asks the process's list, not the INI, so it shows whether the dialog brought that list up to
  // date. The answer is a pair of WORDs with the width first; it starts at zero, so a call that
  // fills nothing gives 0.
  WORD UdpWidth(WORD id) {
    WORD size[2] = {0, 0};
    GetUDPInfo(&ctx_->printerInfo, 5 | VL_UDP_NOFILTER, size, sizeof size, id);
    return size[0];
  }
};

TEST_F(UserPaperTest, AddChangeAndDeleteReachTheSettingsIni) {
  SetPapers({{300, u"Card,1000,1500,0,0"},
             {301, u"Wide,2000,2500,0,1"},
             {302, u"Gone,1200,1600,0,0"},
             {310, u"Tiny,500,700,0,0"}});  // below the model's limits: not shown, kept
  std::vector<std::u16string> before, after;
  answer_ = IDYES;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    before = Lines(u);
    AddPaper(u, u"Flyer", u"148.0", u"210.0");
    u.PickItem(u.Find(kList), 1);  // Wide: shown in inches
    // Picking Wide has switched the fields to inches, so 7.00 is read as inches. The length is not
    // retyped and stays 2500, although the 9.84 in it shows would convert to 2499.
    Retype(u, kPaperWidth, u"7.00");
    u.Click(u.Find(kChange));
    u.PickItem(u.Find(kList), 2);
    u.Click(u.Find(kDelete));
  });
  user_->WhenIdle([&](user::ScriptedUser& u) {
    after = Lines(u);
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
  EXPECT_EQ(before, (std::vector<std::u16string>{u"Card 100.0 x 150.0mm", u"Wide 7.87 x 9.84in",
                                                 u"Gone 120.0 x 160.0mm"}));
  EXPECT_EQ(after, (std::vector<std::u16string>{u"Card 100.0 x 150.0mm", u"Wide 7.00 x 9.84in",
                                                u"Flyer 148.0 x 210.0mm"}));
  EXPECT_EQ(boxes_, std::vector<std::u16string>{String(3800)});  // the delete question
  // The new paper gets the ID above the highest in use (310).
  EXPECT_EQ(Ini(u"PaperEntry"), u"300,301,311,310,");
  EXPECT_EQ(Ini(u"numDefine"), u"4");
  EXPECT_EQ(Ini(u"Paper300"), u"Card,1000,1500,0,0");
  EXPECT_EQ(Ini(u"Paper301"), u"Wide,1778,2500,0,1");  // 7.00 in = 177.8 mm
  EXPECT_EQ(Ini(u"Paper302"), u"");
  EXPECT_EQ(Ini(u"Paper311"), u"Flyer,1480,2100,0,0");
  EXPECT_EQ(Ini(u"Paper310"), u"Tiny,500,700,0,0");
  // The process's list is the new one.
  EXPECT_EQ(UdpWidth(301), 1778);
  EXPECT_EQ(UdpWidth(311), 1480);
  EXPECT_EQ(GetUDPInfo(&ctx_->printerInfo, 7 | VL_UDP_NOFILTER, nullptr, 0, 302), VL_UDP_NONE);
  WORD count = 0;
  GetUDPInfo(&ctx_->printerInfo, 1, &count, sizeof count, 0);
  // Tiny counts as well, although the dialog did not list it: 300, 301, 311 and 310.
  EXPECT_EQ(count, 4);
}

// Another process commits its own papers while this dialog is open: it
// changes one paper, deletes another and adds a third. The dialog's own
// change and addition are made on the section as it then stands: the other
// process's work stays, the new paper takes an ID no one uses, and the list
// stays whole (each ID once, the count agreeing).
TEST_F(UserPaperTest, PapersAnotherProcessCommittedMeanwhileStay) {
  SetPapers(
      {{300, u"Card,1000,1500,0,0"}, {301, u"Wide,2000,2500,0,0"}, {304, u"Old,1100,1600,0,0"}});
  user_->WhenIdle([&](user::ScriptedUser& u) {
    // What the other process wrote, under the file's lock as it writes.
    WritePrivateProfileStringW(u"UserDefPaper", u"Paper301", u"Wide,2100,2500,0,0", u"VARN.ini");
    // This is a deletion as the dialog itself stores it: the key emptied and the ID left out of
    // PaperEntry.
    WritePrivateProfileStringW(u"UserDefPaper", u"Paper304", u"", u"VARN.ini");
    WritePrivateProfileStringW(u"UserDefPaper", u"Paper302", u"Other,1300,1700,0,0", u"VARN.ini");
    WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"300,301,302,", u"VARN.ini");
    WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"3", u"VARN.ini");
    u.PickItem(u.Find(kList), 0);
    Retype(u, kPaperWidth, u"110.0");
    u.Click(u.Find(kChange));
    AddPaper(u, u"Flyer", u"148.0", u"210.0");
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
  // 303 is one above 302, the highest ID in the section at the time of the commit. Counted from
  // the papers the dialog opened with, where 304 was still in use, it would have been 305.
  EXPECT_EQ(Ini(u"PaperEntry"), u"300,301,303,302,");
  EXPECT_EQ(Ini(u"numDefine"), u"4");
  EXPECT_EQ(Ini(u"Paper300"), u"Card,1100,1500,0,0");
  // The dialog knew Wide as 2000 but did not change it, so the 2100 stored meanwhile is left
  // alone.
  EXPECT_EQ(Ini(u"Paper301"), u"Wide,2100,2500,0,0");
  EXPECT_EQ(Ini(u"Paper302"), u"Other,1300,1700,0,0");
  EXPECT_EQ(Ini(u"Paper303"), u"Flyer,1480,2100,0,0");
  EXPECT_EQ(Ini(u"Paper304"), u"");
  // The process's list is the one stored.
  EXPECT_EQ(UdpWidth(301), 2100);
  EXPECT_EQ(UdpWidth(302), 1300);
  EXPECT_EQ(GetUDPInfo(&ctx_->printerInfo, 7 | VL_UDP_NOFILTER, nullptr, 0, 304), VL_UDP_NONE);
}

// Adding and deleting work on an edited copy until OK. The delete is answered with yes, so there
// is a real deletion to throw away, and both the INI and the process's list must still have Card.
TEST_F(UserPaperTest, CancelStoresNothing) {
  SetPapers({{300, u"Card,1000,1500,0,0"}});
  answer_ = IDYES;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    AddPaper(u, u"Flyer", u"148.0", u"210.0");
    u.PickItem(u.Find(kList), 0);
    u.Click(u.Find(kDelete));
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDCANCEL);
  EXPECT_EQ(Ini(u"PaperEntry"), u"300,");
  EXPECT_EQ(Ini(u"Paper300"), u"Card,1000,1500,0,0");
  EXPECT_EQ(UdpWidth(300), 1000);
}

TEST_F(UserPaperTest, NewIdsCountUpTo532ThenTakeTheFirstFree) {
  using vl::ui::NextUserPaperId;
  // With nothing in use the count starts at 277. After that the next ID is one above the highest,
  // so 300 gives 301 and 531 gives 532. Once 532 itself is taken, the lowest free ID is used: 276
  // and 277 are in use, so 278.
  EXPECT_EQ(NextUserPaperId({}), 277);
  EXPECT_EQ(NextUserPaperId({276, 300}), 301);
  EXPECT_EQ(NextUserPaperId({276, 531}), 532);
  EXPECT_EQ(NextUserPaperId({276, 277, 532}), 278);

  struct Case {
    std::vector<Paper> papers;
    std::u16string entry;
  };
  // The same rules through the dialog. The new ID is put at the end of the entry even when it is
  // the smaller one, as 278 after 532.
  const Case cases[] = {
      {{{276, u"One,1000,1500,0,0"}, {531, u"Two,1000,1500,0,0"}}, u"276,531,532,"},
      {{{276, u"One,1000,1500,0,0"}, {277, u"Two,1000,1500,0,0"}, {532, u"Top,1000,1500,0,0"}},
       u"276,277,532,278,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()));
    SetPapers(c.papers);
    user_->WhenIdle([&](user::ScriptedUser& u) {
      AddPaper(u, u"New", u"100.0", u"200.0");
      u.Click(u.Find(IDOK));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
    EXPECT_EQ(Ini(u"PaperEntry"), c.entry);
  }
}

// Each bad paper is tried in a dialog of its own and must raise exactly one message. Names are
// compared with the model's papers as well as the stored ones, and a comma is refused; the stored
// value uses commas between its fields.
TEST_F(UserPaperTest, NamesAndSizesAreChecked) {
  SetPapers({{300, u"Card,1000,1500,0,0"}, {301, u"Memo,1400,2000,0,0"}});
  struct Case {
    const char* what;
    std::u16string name, width, length;
    UINT message;
  };
  const Case cases[] = {
      {"a model paper's name", u"A4", u"100.0", u"200.0", 1908},
      {"a stored paper's name", u"Card", u"100.0", u"200.0", 1908},
      {"a comma", u"Big,sheet", u"100.0", u"200.0", 1907},
      {"too narrow", u"Thin", u"89.9", u"200.0", 1905},
      {"too long", u"Lengthy", u"100.0", u"432.1", 1906},
      {"shorter than wide", u"Flat", u"200.0", u"150.0", 1904},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    user_->WhenIdle([&](user::ScriptedUser& u) {
      AddPaper(u, c.name, c.width, c.length);
      u.Click(u.Find(IDCANCEL));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDCANCEL);
    EXPECT_EQ(boxes_, std::vector<std::u16string>{String(c.message)});
  }
  // A stored paper deleted in the dialog frees its name for a new one.
  boxes_.clear();
  answer_ = IDYES;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    u.PickItem(u.Find(kList), 0);
    u.Click(u.Find(kDelete));
    AddPaper(u, u"Card", u"110.0", u"160.0");
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
  EXPECT_EQ(boxes_, std::vector<std::u16string>{String(3800)});
  // The new Card is a new paper, not the old one revived: it gets 302, one above the remaining
  // 301, and the key of 300 is left empty.
  EXPECT_EQ(Ini(u"Paper300"), u"");
  EXPECT_EQ(Ini(u"PaperEntry"), u"301,302,");
  EXPECT_EQ(Ini(u"Paper302"), u"Card,1100,1600,0,0");
}

// Fills the list to its limit of 32 with IDs 300 to 331. One more is refused with message 1916,
// and OK still works and leaves the count at 32.
TEST_F(UserPaperTest, The33rdPaperIsRefused) {
  std::vector<Paper> papers;
  for (int i = 0; i < 32; ++i) papers.push_back({300 + i, u"P" + Num(i) + u",1000,1500,0,0"});
  SetPapers(papers);
  int lines = 0;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    lines = int(Lines(u).size());
    AddPaper(u, u"More", u"100.0", u"200.0");
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
  EXPECT_EQ(lines, 32);
  EXPECT_EQ(boxes_, std::vector<std::u16string>{String(1916)});
  EXPECT_EQ(Ini(u"numDefine"), u"32");
}

// Papers added and deleted again and again reuse the edited list's freed
// slots; when the list cannot be had, Add adds nothing.
TEST_F(UserPaperTest, EditedListReusesSlotsAndFailsWhole) {
  SetPapers({{300, u"Card,1000,1500,0,0"}});
  answer_ = IDYES;
  int linesAfterFailure = -1;
  // Typing has a step of its own so that its input is handled before the failure is armed;
  // otherwise the allocation that fails might not be the one Add makes.
  user_->WhenIdle([&](user::ScriptedUser& u) {
    Retype(u, kName, u"Refused");
    Retype(u, kPaperWidth, u"100.0");
    Retype(u, kPaperLength, u"200.0");
  });
  user_->WhenIdle([&](user::ScriptedUser& u) {
    win::FailGlobalAllocAfter(1);  // the edited list's first block
    u.Click(u.Find(kAdd));
  });
  user_->WhenIdle([&](user::ScriptedUser& u) {
    win::FailGlobalAllocAfter(0);
    linesAfterFailure = int(Lines(u).size());
    // Forty rounds go past the limit of 32 papers, so an Add would be refused on the way if
    // deleted papers still took up slots. Delete works on the selected line, which is the paper
    // just added.
    for (int i = 0; i < 40; ++i) {
      AddPaper(u, u"Tmp" + Num(i), u"100.0", u"200.0");
      u.Click(u.Find(kDelete));
    }
    AddPaper(u, u"Kept", u"120.0", u"180.0");
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
  // Only Card is listed after the failure. The 40 boxes counted below are all delete questions, so
  // the failed Add showed no message.
  EXPECT_EQ(linesAfterFailure, 1);
  // The deleted Tmp papers hold no IDs: Kept gets 301, one above Card's 300.
  EXPECT_EQ(Ini(u"PaperEntry"), u"300,301,");
  EXPECT_EQ(Ini(u"Paper301"), u"Kept,1200,1800,0,0");
  EXPECT_EQ(boxes_.size(), 40u);  // one question per delete
}

// When the paper being edited is also the one chosen in the settings, OK has to carry its new size
// into them, turned to match the orientation. Otherwise the settings would go on with the size
// from before the change.
TEST_F(UserPaperTest, TheChosenUserPaperTakesItsNewSize) {
  SetPapers({{300, u"Card,1000,1500,0,0"}});
  ctx_->working.dm.dmPaperSize = 300;
  // 2 is DMORIENT_LANDSCAPE, which is why the two sizes come back swapped below.
  ctx_->working.dm.dmOrientation = 2;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    u.Click(u.Find(kPaperInch));
    // Card is the only line and is already selected when the dialog opens, so nothing is picked
    // first. 6.00 in is 152.4 mm, stored as 1524; the width is not retyped and stays 1000.
    Retype(u, kPaperLength, u"6.00");
    u.Click(u.Find(kChange));
    u.Click(u.Find(IDOK));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDOK);
  // The last field went from 0 to 1 because inches were on when Change was pressed.
  EXPECT_EQ(Ini(u"Paper300"), u"Card,1000,1524,0,1");
  // Landscape: width and length swap.
  EXPECT_EQ(ctx_->working.dm.dmPaperWidth, 1524);
  EXPECT_EQ(ctx_->working.dm.dmPaperLength, 1000);
  EXPECT_EQ(ctx_->working.ex.fUserDefPaper, 1);
}

TEST_F(UserPaperTest, Snapshots) {
  SetPapers({{300, u"Card,1000,1500,0,0"}, {301, u"Wide,2000,2500,0,1"}});
  user_->WhenIdle([&](user::ScriptedUser& u) {
    snapshot(u.Active(), "user_papers_2000_en.png");
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDCANCEL);
}

// Checks how typed grids are corrected and how the two order lists are packed into one number.
// Each list gives one bit at its index, portrait in the low word and landscape in the high word:
// indexes 2 and 3 give 4 and 8, so 0x80004.
TEST_F(PaperDialogTest, PagesPerSheetGrid) {
  struct Case {
    std::u16string columns, rows;
    int portrait, landscape;
    LONG gotColumns, gotRows;
    DWORD order;
  };
  const Case cases[] = {
      {u"3", u"2", 2, 3, 3, 3, 0x80004},  // rows below the columns become the columns
      {u"4", u"8", 0, 0, 4, 8, 0x10001},
      {u"0", u"33", 3, 1, 1, 1, 0x20008},  // outside 1..32: 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.columns.begin(), c.columns.end()));
    // Each row starts from the same 2 x 2 grid, so a value left by the row before cannot pass for
    // a result.
    ex().nupColumns = 2;
    ex().nupRows = 2;
    ex().nupOrder = 0x10001;
    user_->WhenIdle([&](user::ScriptedUser& u) {
      Retype(u, kColumns, c.columns);
      Retype(u, kRows, c.rows);
      u.PickItem(u.Find(kPortrait), c.portrait);
      u.PickItem(u.Find(kLandscape), c.landscape);
      u.Click(u.Find(IDOK));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenPagesPerSheet), IDOK);
    EXPECT_EQ(ex().nupColumns, c.gotColumns);
    EXPECT_EQ(ex().nupRows, c.gotRows);
    // The page count follows the corrected grid, not the typed one: 3 x 2 becomes 3 x 3, so 9
    // pages.
    EXPECT_EQ(ex().nupPages, c.gotColumns * c.gotRows);
    EXPECT_EQ(ex().nupOrder, c.order);
  }
  // The stored order shows as its highest bit; Cancel changes nothing.
  ex().nupOrder = 0x40002;
  // -1 is not the index of a list entry, so the checks below fail if the step never runs.
  int portrait = -1, landscape = -1;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    portrait = int(SendMessageW(u.Find(kPortrait), CB_GETCURSEL, 0, 0));
    landscape = int(SendMessageW(u.Find(kLandscape), CB_GETCURSEL, 0, 0));
    // Gives Cancel something to discard; the picture in the next step is taken with the 5 already
    // in the field.
    Retype(u, kColumns, u"5");
  });
  user_->WhenIdle([&](user::ScriptedUser& u) {
    snapshot(u.Active(), "pages_per_sheet_en.png");
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenPagesPerSheet), IDCANCEL);
  // 0x40002 has 2 in the low word, which is bit 1, and 4 in the high word, which is bit 2.
  EXPECT_EQ(portrait, 1);
  EXPECT_EQ(landscape, 2);
  // Still the 1 that the last row of the table left, not the 5 typed before Cancel.
  EXPECT_EQ(ex().nupColumns, 1);
  EXPECT_EQ(ex().nupOrder, 0x40002u);
}

// Runs with German texts; 1031 is the German locale ID. Deriving from UserPaperTest gives it the
// helpers that store papers.
class GermanUserPaperTest : public UserPaperTest {
 protected:
  LCID language() const override { return 1031; }
};

TEST_F(GermanUserPaperTest, Snapshots) {
  // Paper names come from the INI and are not translated, so German ones are stored for the
  // picture. Breit is the inch paper, so both units appear in the list.
  SetPapers({{300, u"Karte,1000,1500,0,0"}, {301, u"Breit,2000,2500,0,1"}});
  user_->WhenIdle([&](user::ScriptedUser& u) {
    snapshot(u.Active(), "user_papers_2000_de.png");
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenUserPapers), IDCANCEL);
  for (WORD t : {WORD(1900), WORD(1901)}) {
    host_.sizeTemplate = t;
    // This fixture does not derive from CustomSizeTest, whose SetUp fills in the A4 size, so the
    // request is set here before each opening.
    host_.request = {2100, 2970, 0, nullptr};
    user_->WhenIdle([&, t](user::ScriptedUser& u) {
      snapshot(u.Active(), "custom_size_" + std::to_string(t) + "_de.png");
      u.Click(u.Find(IDCANCEL));
    });
    EXPECT_EQ(Open(paperdlg_test::kOpenCustomSize), IDCANCEL);
  }
  user_->WhenIdle([&](user::ScriptedUser& u) {
    snapshot(u.Active(), "pages_per_sheet_de.png");
    u.Click(u.Find(IDCANCEL));
  });
  EXPECT_EQ(Open(paperdlg_test::kOpenPagesPerSheet), IDCANCEL);
}

}  // namespace
