// The conflict rule, its resolutions and the tray size limits, with
// capability words chosen by hand and with the shipped model data.
#include <gtest/gtest.h>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerinfo.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "platform/profile/profile.h"
#include "tests/model/model_data.h"
#include "ui/conflict/conflictcheck.h"
#include "ui/conflict/conflictmask.h"
#include "ui/conflict/conflictresolve.h"
#include "ui/conflict/traylimits.h"

namespace {

// Every source, both sides, every bin and finishing kind.
constexpr DWORD kAll = 0xFF | 0x100 | 0xF0000 | 0x7F000000;

// Starting facts from which each row departs by a few fields: paper 8 (A3), the automatic source 7
// and bin 1, with capability words of 0x7F0F01FF. Fields not set here keep the defaults of
// ConflictFacts, and the first row, which edits nothing, shows that the whole set yields mask 0. A
// change here moves the ground under every row.
ConflictFacts Base() {
  ConflictFacts f;
  f.paperCaps = kAll;
  f.mediaCaps = kAll;
  f.paperId = 8;
  f.source = 7;
  f.bin = 1;
  return f;
}

// One row of the rule's table. The edit is a plain function pointer, so the lambdas in the table
// can capture nothing and work only on the facts passed to them.
struct MaskCase {
  const char* name;
  void (*edit)(ConflictFacts&);
  // The whole expected mask, compared for equality: a surplus bit fails the row just as a missing
  // one does.
  DWORD mask;
};

// Rows often come in neighbouring pairs that differ in one or two facts, so the change in the mask
// shows what those facts decide. Keep such pairs together when adding rows.
const MaskCase kMaskCases[] = {
    {"everything possible", [](ConflictFacts&) {}, 0},
    {"automatic tray takes paper and media that name it",
     [](ConflictFacts& f) { f.paperCaps = f.mediaCaps = 0x80 | 0x10000; }, 0},
    {"duplex on a one-sided paper",
     [](ConflictFacts& f) {
       // 0x100 is the two-sided bit: clearing it turns 0x7F0F01FF into 0x7F0F00FF and leaves
       // sources, bins and finishing alone. The same edit without duplex, two rows on, gives no
       // conflict.
       f.paperCaps &= ~0x100u;
       f.duplex = 2;
     },
     VLCF_DUPLEX_PAPER},
    {"duplex on a one-sided media",
     [](ConflictFacts& f) {
       f.mediaCaps &= ~0x100u;
       f.duplex = 3;
     },
     VLCF_DUPLEX_MEDIA},
    {"duplex off ignores one-sided paper", [](ConflictFacts& f) { f.paperCaps &= ~0x100u; }, 0},
    {"duplex media 9 from the front tray without tray duplex",
     [](ConflictFacts& f) {
       // Both capability words still carry the two-sided bit here, so the two conflicts come from
       // the combination of media 9, source 4 and duplex, not from the words.
       f.media = 9;
       f.source = 4;
       f.duplex = 2;
     },
     VLCF_DUPLEX_MEDIA | VLCF_DUPLEX_SOURCE},
    {"duplex media 9 from the front tray with tray duplex",
     [](ConflictFacts& f) {
       f.media = 9;
       // The front tray appears under a second number, 257 instead of 4. With PI_MPT_DUPLEX set
       // the source conflict is gone, but the media conflict stays.
       f.source = 257;
       f.duplex = 2;
       f.modelFlags = PI_MPT_DUPLEX;
     },
     VLCF_DUPLEX_MEDIA},
    {"booklet on a custom paper",
     [](ConflictFacts& f) {
       f.layout = 1;
       f.customPaper = true;
     },
     VLCF_BOOKLET_PAPER},
    {"booklet on one-sided media with finishing",
     [](ConflictFacts& f) {
       f.layout = 1;
       // Duplex is not set in this row. The missing two-sided bit counts because the booklet
       // layout itself needs both sides, so it is reported as a booklet conflict and not as a
       // duplex one.
       f.mediaCaps &= ~0x100u;
       f.finishing = 0x1;
     },
     VLCF_BOOKLET_MEDIA | VLCF_BOOKLET_FINISH},
    {"booklet from the front tray",
     [](ConflictFacts& f) {
       f.layout = 1;
       f.source = 4;
     },
     VLCF_BOOKLET_MPT},
    {"poster on a custom paper with finishing",
     [](ConflictFacts& f) {
       f.layout = 2;
       f.customPaper = true;
       f.finishing = 0x2000000;
     },
     VLCF_POSTER_PAPER | VLCF_POSTER_FINISH},
    {"bin 0 refused by paper and media",
     [](ConflictFacts& f) {
       f.bin = 0;
       // The bin bits do not follow the bin numbers: 0x10000 belongs to bin 1, 0x20000 to bin 0,
       // 0x40000 to bin 17 and 0x80000 to bin 18.
       f.paperCaps &= ~0x20000u;
       f.mediaCaps &= ~0x20000u;
     },
     VLCF_BIN_PAPER | VLCF_BIN_MEDIA},
    {"bin 0 with staple-capable paper and media passes with the stacker note",
     [](ConflictFacts& f) {
       f.bin = 0;
       // With stapling on, the cleared bin 0 bits no longer matter: the row above gives two bin
       // conflicts for the same words, this one only the stacker note. The finishing bits from
       // kAll are still set in both words.
       f.finishing = 0x1;
       f.paperCaps &= ~0x20000u;
       f.mediaCaps &= ~0x20000u;
     },
     VLCF_BIN_FINISH},
    {"bin 0 with a finishing kind the paper lacks",
     [](ConflictFacts& f) {
       f.bin = 0;
       // Finishing 0x200000 looks for bit 0x4000000 in the paper word. The bit for bin 0 is
       // untouched, so only the finishing kind is reported.
       f.finishing = 0x200000;
       f.paperCaps &= ~0x4000000u;
     },
     VLCF_FINISH_KIND},
    {"bin 0 with an unknown finishing and a finisher that offers nothing",
     [](ConflictFacts& f) {
       f.bin = 0;
       // Finishing 0x4 fails even though both words hold every finishing bit. Bin 18 meets the
       // same value further down and reports VLCF_BIN_FINISH instead.
       f.finishing = 0x4;
     },
     VLCF_FINISH_PAPER | VLCF_FINISH_MEDIA},
    {"bin 1 refused by the media", [](ConflictFacts& f) { f.mediaCaps &= ~0x10000u; },
     VLCF_BIN_MEDIA},
    {"bin 17 on a paper without it, media fit for bin 0",
     [](ConflictFacts& f) {
       f.bin = 17;
       // A paper without the bin 17 bit makes the bin unavailable instead of raising
       // VLCF_BIN_PAPER. The media is then measured against bin 0, which is why the next row gets
       // VLCF_BIN_MEDIA by clearing 0x20000 and not 0x40000.
       f.paperCaps &= ~0x40000u;
     },
     VLCF_BIN_UNAVAILABLE},
    {"bin 17 on a paper without it, media not fit for bin 0",
     [](ConflictFacts& f) {
       f.bin = 17;
       f.paperCaps &= ~0x40000u;
       f.mediaCaps &= ~0x20000u;
     },
     VLCF_BIN_UNAVAILABLE | VLCF_BIN_MEDIA},
    {"bin 17 with staples",
     [](ConflictFacts& f) {
       f.bin = 17;
       f.finishing = 0x10001;
     },
     VLCF_BIN_FINISH},
    {"bin 18 with media that lacks it",
     [](ConflictFacts& f) {
       f.bin = 18;
       f.mediaCaps &= ~0x80000u;
     },
     VLCF_BIN_MEDIA},
    {"bin 18 from the front tray, finisher feeding the same way",
     [](ConflictFacts& f) {
       f.bin = 18;
       f.source = 4;
       f.modelFlags = PI_MPT_DUPLEX;
     },
     VLCF_STACKER_MPT},
    {"bin 18 on a paper for bin 17 only",
     [](ConflictFacts& f) {
       f.bin = 18;
       // The paper keeps the bit for bin 17 and loses the one for bin 18. Unlike bin 17, this bin
       // reports a plain paper conflict.
       f.paperCaps &= ~0x80000u;
     },
     VLCF_BIN_PAPER},
    {"bin 18 with an unlisted finishing",
     [](ConflictFacts& f) {
       f.bin = 18;
       f.finishing = 0x4;
     },
     VLCF_BIN_FINISH},
    {"a bin the printer lacks", [](ConflictFacts& f) { f.bin = 5; },
     VLCF_BIN_PAPER | VLCF_BIN_MEDIA},
    {"bin refused on a finisher model's paper 266",
     [](ConflictFacts& f) {
       f.mediaCaps &= ~0x10000u;
       // The cleared media bit alone gives VLCF_BIN_MEDIA, as in the earlier bin 1 row. Paper 266,
       // the installed option and the media change together add VLCF_BIN_UNAVAILABLE.
       f.paperId = 266;
       f.installed = 1;
       f.lastChange = MakeLastChange(VL_CHANGE_MEDIA, 2);
     },
     VLCF_BIN_MEDIA | VLCF_BIN_UNAVAILABLE},
    {"tray 2 does not feed the paper or the media",
     [](ConflictFacts& f) {
       f.source = 259;
       // Source 259 is tray 2 and answers to bit 0x2 of both words, so each word raises its own
       // conflict.
       f.paperCaps &= ~0x2u;
       f.mediaCaps &= ~0x2u;
     },
     VLCF_PAPER_SOURCE | VLCF_MEDIA_SOURCE},
    {"an unknown source feeds nothing", [](ConflictFacts& f) { f.source = 600; },
     VLCF_PAPER_SOURCE | VLCF_MEDIA_SOURCE},
    {"tray 1 size limits exceeded",
     [](ConflictFacts& f) {
       f.source = 1;
       // The capability words still allow tray 1, so the size alone raises the conflict. The next
       // row has the same misfit with source 7 and passes.
       f.sizeFits = false;
     },
     VLCF_PAPER_SOURCE},
    {"automatic tray has no size limits", [](ConflictFacts& f) { f.sizeFits = false; }, 0},
    {"paper type 514 to bin 0 on an A3 model",
     [](ConflictFacts& f) {
       f.source = 514;
       f.bin = 0;
       f.modelFlags = PI_A3PRINTER;
     },
     VLCF_A3_SOURCE_BIN},
    {"paper type 520 two-sided",
     [](ConflictFacts& f) {
       f.source = 520;
       f.duplex = 2;
     },
     VLCF_DUPLEX_SOURCE},
    {"paper type 512 takes media 3 whatever the media word",
     [](ConflictFacts& f) {
       f.source = 512;
       f.media = 3;
       // Only the two-sided bit and bin 1 remain, with no source bit at all. Media 3 passes
       // because source 512 goes by the media number; the next row shows media 7 refused despite a
       // full word.
       f.mediaCaps = 0x100 | 0x10000;
     },
     0},
    {"paper type 512 refuses media 7",
     [](ConflictFacts& f) {
       f.source = 512;
       f.media = 7;
     },
     VLCF_MEDIA_SOURCE},
    {"paper type source with an envelope",
     [](ConflictFacts& f) {
       f.source = 513;
       // Paper 20 is an envelope size, refused by source 513 although the paper word allows every
       // source.
       f.paperId = 20;
     },
     VLCF_PAPER_SOURCE},
    {"front tray stapling Letter against the finisher's feed",
     [](ConflictFacts& f) {
       f.source = 4;
       f.paperId = 1;
       f.finishing = 0x1;
     },
     VLCF_FEED_DIRECTION},
    {"front tray stapling Letter with a finisher fed the other way",
     [](ConflictFacts& f) {
       f.source = 4;
       f.paperId = 1;
       f.finishing = 0x1;
       // The only difference from the row above: with the finisher's feed given as 0x2, the same
       // Letter stapling from the front tray no longer clashes.
       f.finisherCaps = 0x2;
     },
     0},
};

// Each row gets a fresh Base(), so no edit carries over into the next and the order of the rows is
// free.
TEST(ConflictMask, Cases) {
  for (const MaskCase& c : kMaskCases) {
    ConflictFacts f = Base();
    c.edit(f);
    EXPECT_EQ(ConflictMask(f), c.mask) << c.name << std::hex << " got 0x" << ConflictMask(f);
  }
}

struct ActionCase {
  const char* name;
  DWORD mask;
  DWORD lastChange;
  // The source set before the change. It lets the rule drop an action that would choose the same
  // source again.
  SHORT currentSource;
  DWORD actions;
};

// The same conflict bit is resolved by different actions, depending on what was changed last.
// VLCF_BIN_FINISH moves the job to bin 18 after a finishing change but turns finishing off after a
// bin change. VLCF_PAPER_SOURCE changes the source after a paper change and the paper after a
// source change.
const ActionCase kActionCases[] = {
    {"duplex turned on: only the paper changes", VLCF_DUPLEX_PAPER,
     MakeLastChange(VL_CHANGE_DUPLEX, 2), 7, VLCA_PAPER_DEFAULT},
    {"user paper too wide for tray 1: manual feed, paper kept", VLCF_PAPER_SOURCE,
     MakeLastChange(VL_CHANGE_PAPER, 277), 1, VLCA_SOURCE_MANUAL},
    {"table paper refused by tray 1: automatic tray", VLCF_PAPER_SOURCE,
     MakeLastChange(VL_CHANGE_PAPER, 9), 1, VLCA_SOURCE_AUTO},
    {"source changed: the paper goes back to the default", VLCF_PAPER_SOURCE,
     MakeLastChange(VL_CHANGE_SOURCE, 259), 7, VLCA_PAPER_DEFAULT},
    {"poster with finishing, poster chosen", VLCF_POSTER_FINISH,
     MakeLastChange(VL_CHANGE_POSTER, 2), 7, VLCA_FINISH_OFF},
    {"booklet on a one-sided paper, booklet chosen", VLCF_BOOKLET_PAPER,
     MakeLastChange(VL_CHANGE_LAYOUT, 1), 7, VLCA_FIT_DUPLEX},
    {"stacker needed for staples: bin 18", VLCF_BIN_FINISH, MakeLastChange(VL_CHANGE_FINISHING, 1),
     7, VLCA_BIN18},
    {"stacker needed after a bin change: finishing off", VLCF_BIN_FINISH,
     MakeLastChange(VL_CHANGE_BIN, 0), 7, VLCA_FINISH_OFF},
    {"feed direction after a source change", VLCF_FEED_DIRECTION,
     MakeLastChange(VL_CHANGE_SOURCE, 4), 7, VLCA_FEED_DIRECTION},
    {"finishing kind on small paper: A3", VLCF_FINISH_KIND,
     MakeLastChange(VL_CHANGE_FINISHING, 0x20), 7, VLCA_PAPER_A3},
    {"media and bin, media chosen", VLCF_BIN_MEDIA | VLCF_MEDIA_SOURCE,
     MakeLastChange(VL_CHANGE_MEDIA, 5), 7, VLCA_BIN | VLCA_SOURCE_MANUAL},
    // A source change to the source already set is not offered.
    {"user size from automatic selection: nothing to change", VLCF_PAPER_SOURCE,
     MakeLastChange(VL_CHANGE_PAPER, 256), 7, 0},
    {"media refused by the front tray, already the source", VLCF_MEDIA_SOURCE,
     MakeLastChange(VL_CHANGE_MEDIA, 5), 4, 0},
    {"duplex from the front tray, already automatic", VLCF_DUPLEX_SOURCE,
     MakeLastChange(VL_CHANGE_DUPLEX, 2), 7, 0},
};

TEST(ConflictActions, Cases) {
  for (const ActionCase& c : kActionCases)
    EXPECT_EQ(ConflictActions(c.mask, c.lastChange, c.currentSource), c.actions) << c.name;
}

TEST(ConflictActions, NeverChangesWhatTheUserChose) {
  const WORD codes[] = {1, 2, 3, 4, 5, 6, 9, 10, 11};
  // Runs parallel to codes: entry i holds the actions that would undo a change of code i, so both
  // arrays must grow together and in the same order. An entry of 0 forbids nothing for its code.
  const DWORD own[] = {VLCA_PAPER_DEFAULT | VLCA_FIT_DUPLEX | VLCA_PAPER_A3,
                       VLCA_SOURCE_MANUAL | VLCA_SOURCE_AUTO,
                       VLCA_MEDIA_DEFAULT,
                       VLCA_DUPLEX_OFF,
                       VLCA_BIN | VLCA_BIN18 | VLCA_BIN0,
                       0,  // a layout change may still be undone by the poster bits' rule
                       VLCA_FEED_DIRECTION,
                       VLCA_FINISH_OFF,
                       0};
  for (size_t i = 0; i < std::size(codes); ++i) {
    // All mask bits are set at once, so every rule gets the chance to propose its action.
    DWORD a = ConflictActions(0xFFFFFFFF, MakeLastChange(codes[i], 0), 7);
    EXPECT_EQ(a & own[i], 0u) << "change code " << codes[i];
  }
}

struct TrayCase {
  WORD model;
  SHORT source;
  int width, length;
  BOOL fits;
};

TEST(TraySizeLimits, Bounds) {
  // Sizes are in tenths of a millimetre. Neighbouring rows step over a limit by one unit and show
  // that the limits are inclusive: width 2160 fits model 2's tray 1 and 2161 does not, width 1000
  // fits model 0 and 999 does not.
  const TrayCase cases[] = {
      {0, 7, 1000, 1480, TRUE},   {0, 7, 999, 1480, FALSE},   {2, 1, 2160, 3560, TRUE},
      {2, 1, 2161, 3560, FALSE},  {1, 259, 3280, 4570, TRUE}, {1, 259, 3280, 4571, FALSE},
      {16, 1, 2200, 2970, FALSE}, {16, 1, 2159, 3556, TRUE},  {17, 259, 1479, 2970, FALSE},
      {18, 7, 100, 100, TRUE},    {32, 258, 900, 2970, TRUE}, {32, 258, 900, 2971, FALSE},
      {32, 1, 1049, 2000, FALSE}, {53, 1, 10, 10, TRUE},
  };
  for (const TrayCase& c : cases)
    EXPECT_EQ(CheckTraySizeLimits(c.model, c.source, c.width, c.length), c.fits)
        << "model " << c.model << " source " << c.source << " " << c.width << "x" << c.length;
}

class ConflictModelTest : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    // The model table and the user papers outlive a single test, so both are dropped before
    // loading; otherwise papers built by an earlier test could still be found.
    FreeModelTable();
    FreeUDPInfo();
    ASSERT_TRUE(GetBinaryFileData(kC35, nullptr) || GetUDDetailTBL(kC35));
    PRINFO* p = GetPrinterInfo(kC35);
    ASSERT_NE(p, nullptr);
    // A copy of the record, so a test can change a field such as wModelID without altering the one
    // GetPrinterInfo returned.
    info_ = *p;
    dm_ = {};
    dm_.dm.dmPaperSize = GetInternlPaperID(&info_, info_.paper.defaultIndex);
    dm_.dm.dmDefaultSource = 7;
    dm_.dm.dmDuplex = 1;
    dm_.ex.OutputBin = 1;
  }
  void TearDown() override {
    FreeModelTable();
    FreeUDPInfo();
    ModelDataTest::TearDown();
  }
  PRINFO info_{};
  VLDEVMODE dm_{};
};

TEST_F(ConflictModelTest, CustomAndUserPapersAgainstTrayLimits) {
  // Model 16 is used because its tray 1 refuses 2200 x 2970, as the bounds table shows. Paper 9
  // passes below since the custom size does not apply to it.
  info_.wModelID = 16;
  dm_.ex.customPaperWidth = 2200;
  dm_.ex.customPaperLength = 2970;
  EXPECT_FALSE(CheckCustomPaperSize(&info_, &dm_, 256, 1));
  EXPECT_TRUE(CheckCustomPaperSize(&info_, &dm_, 256, 7));
  EXPECT_TRUE(CheckCustomPaperSize(&info_, &dm_, 9, 1));
  dm_.ex.customPaperWidth = 2000;
  EXPECT_TRUE(CheckCustomPaperSize(&info_, &dm_, 263, 1));
  // With fit-to-page on, the output size is measured: 2300 x 3000 fails although the custom width
  // of 2000 passed just before.
  dm_.ex.fitpage = VLFITPAGE_FIT;
  dm_.ex.outputPaperWidth = 2300;
  dm_.ex.outputPaperLength = 3000;
  EXPECT_FALSE(CheckCustomPaperSize(&info_, &dm_, 263, 1));

  // A user-defined paper 2200 wide from the settings INI.
  WCHAR ini[MAX_PATH];
  GetSettingsIniName(ini, MAX_PATH);
  WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"1", ini);
  WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"277,", ini);
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper277", u"Wide,2200,2970,0,0", ini);
  // Must follow the INI writes, since it is what makes paper 277 known with its 2200 x 2970 size.
  BuildUDPInfo(TRUE);
  // Turned off again so that the 2300 x 3000 output size left from above plays no part.
  dm_.ex.fitpage = 0;
  EXPECT_FALSE(CheckCustomPaperSize(&info_, &dm_, 277, 1));
  EXPECT_TRUE(CheckCustomPaperSize(&info_, &dm_, 277, 4));

  // Chosen as the paper while tray 1 is the source: one resolution, manual feed.
  dm_.dm.dmDefaultSource = 1;
  ConflictProposal p;
  p.paperIndex = GetCheckPaperIndex(&info_, &dm_, 277, 0);
  p.source = 1;
  p.bin = 1;
  DWORD change = MakeLastChange(VL_CHANGE_PAPER, 277);
  DWORD mask = FindSettingConflicts(&info_, &dm_, change, p);
  EXPECT_TRUE(mask & VLCF_PAPER_SOURCE);
  // Only the bit under test is passed on, as any other conflict in the mask could add actions of
  // its own.
  EXPECT_EQ(ConflictActions(mask & VLCF_PAPER_SOURCE, change, 1), VLCA_SOURCE_MANUAL);
}

TEST_F(ConflictModelTest, CheckPaperIndex) {
  const int def = info_.paper.defaultIndex;
  // Paper 200 is not found for the model and falls back to the default index.
  EXPECT_EQ(GetCheckPaperIndex(&info_, &dm_, 200, 0), def);
  int a4 = SearchPaper(&info_, 9);
  ASSERT_GE(a4, 0);
  EXPECT_EQ(GetCheckPaperIndex(&info_, &dm_, 9, 1), a4);
  dm_.ex.fitpage = VLFITPAGE_FIT;
  // Fit-to-page switches the lookup from the third argument to the fourth, so 9 is now found in
  // the output paper's place.
  EXPECT_EQ(GetCheckPaperIndex(&info_, &dm_, 1, 9), a4);
  int custom = SearchPaper(&info_, 256);
  if (custom >= 0) {
    // A user paper number, 280, resolves to the model's entry for custom paper 256, if the model
    // has one.
    EXPECT_EQ(GetCheckPaperIndex(&info_, &dm_, 1, 280), custom);
  }
}

TEST_F(ConflictModelTest, DuplexOnAOneSidedModelPaper) {
  // Find a paper of the model that cannot be printed on both sides.
  int oneSided = -1;
  // The loop does not stop at the first match, so the last one-sided paper is used.
  for (int i = 0; i < info_.paper.count; ++i)
    if (!(GetInternlPaperfSource(&info_, i) & 0x100)) oneSided = i;
  if (oneSided < 0) GTEST_SKIP() << "every paper of the model is two-sided";
  ConflictProposal p;
  p.paperIndex = oneSided;
  p.source = 7;
  p.duplex = 2;
  p.bin = 1;
  DWORD change = MakeLastChange(VL_CHANGE_DUPLEX, 2);
  DWORD mask = FindSettingConflicts(&info_, &dm_, change, p);
  EXPECT_TRUE(mask & VLCF_DUPLEX_PAPER) << std::hex << mask;
  EXPECT_EQ(ConflictActions(VLCF_DUPLEX_PAPER, change, 7), VLCA_PAPER_DEFAULT);
}

TEST_F(ConflictModelTest, AppliedResolutions) {
  // Each field starts away from the value expected after the actions, so a field left untouched
  // would show.
  VLDEVMODE d = dm_;
  d.dm.dmPaperSize = 8;
  d.ex.dwFinishingMode = 1;
  d.ex.multipage = 3;
  d.ex.nupPages = 6;
  d.dm.dmDuplex = 2;
  d.ex.finishingMarks = 0x10001;
  d.ex.paperFeedFlags = VLFEED_SIZECHECK;
  d.ex.mediaTypeCode = 0x33;
  d.ex.installedOptions = VLOPT_FINISHER;
  d.ex.OutputBin = 17;
  ApplyConflictActions(VLCA_PAPER_DEFAULT | VLCA_SOURCE_MANUAL | VLCA_MEDIA_DEFAULT | VLCA_BIN |
                           VLCA_LAYOUT_NORMAL | VLCA_FEED_DIRECTION | VLCA_FINISH_OFF,
                       &info_, &d);
  const int def = info_.paper.defaultIndex;
  EXPECT_EQ(d.dm.dmPaperSize, GetInternlPaperID(&info_, def));
  SHORT mm[2];
  // Asserted, because mm has no initial value and is read right after.
  ASSERT_TRUE(GetInternlPaper1Par10mmSize(&info_, def, mm));
  EXPECT_NEAR(d.dm.dmPaperWidth, mm[0], 1);
  EXPECT_NEAR(d.dm.dmPaperLength, mm[1], 1);
  EXPECT_EQ(d.dm.dmDefaultSource, 4);
  EXPECT_EQ(d.ex.mediaTypeCode, 0);
  EXPECT_EQ(d.ex.OutputBin, 0);  // bin 17 with a finisher goes to 0
  EXPECT_EQ(d.ex.dwFinishingMode, 0u);
  EXPECT_EQ(d.ex.multipage, 0);
  EXPECT_EQ(d.ex.nupPages, 1);
  // Duplex goes back to one-sided although VLCA_DUPLEX_OFF is not among the actions.
  EXPECT_EQ(d.dm.dmDuplex, 1);
  // The feed action adds its flag and keeps the one already set.
  EXPECT_EQ(d.ex.paperFeedFlags, VLFEED_SIZECHECK | VLFEED_LONGEDGE);
  EXPECT_EQ(d.ex.finishingMarks, 0u);

  // With fit-to-page on, the paper default changes the output paper only.
  VLDEVMODE f = dm_;
  f.dm.dmPaperSize = 8;
  f.ex.fitpage = VLFITPAGE_FIT;
  f.ex.outputPaperSize = 8;
  ApplyConflictActions(VLCA_PAPER_DEFAULT | VLCA_BIN, &info_, &f);
  EXPECT_EQ(f.dm.dmPaperSize, 8);
  EXPECT_EQ(f.ex.outputPaperSize, GetInternlPaperID(&info_, def));
  EXPECT_EQ(f.ex.OutputBin, 1);  // no finisher
}

}  // namespace
