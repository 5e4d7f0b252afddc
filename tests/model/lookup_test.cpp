#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/devmode.h"
#include "model/modelfiles.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/papernames.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "model_table_fixture.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"
#include "tests/support/desktop_locale.h"
#include "ui/lang/lang.h"

namespace {

class Lookup : public ModelTableTest {
 protected:
  void TearDown() override {
    SetPaperUnitText(nullptr);
    ModelTableTest::TearDown();
  }
  PRINFO* Load(const char16_t* model) {
    GetBinaryFileData(model, nullptr);
    return GetPrinterInfo(model);
  }
};

TEST_F(Lookup, PaperListOfTheShippedModelInMillimetreAndInchCountries) {
  PRINFO* c35 = Load(kC35);
  ASSERT_NE(c35, nullptr);
  // PaperSize_mm=0,1,2,3,11,12,...: A4, A5, A6, B5, A3, B4, Letter...
  EXPECT_EQ(17, c35->paper.count);
  EXPECT_EQ(9, GetInternlPaperID(c35, 0));
  EXPECT_EQ(8, GetInternlPaperID(c35, 4));
  EXPECT_EQ(4, SearchPaper(c35, 8));
  EXPECT_EQ(0, GetInternlPaperID(c35, 17));
  EXPECT_EQ(0, GetInternlPaperID(c35, -1));
  EXPECT_EQ(-1, SearchPaper(c35, 0));
  EXPECT_EQ(-1, SearchPaper(c35, 300));  // no user paper with that ID

  // A US locale makes the inch set (Letter first) the active list.
  locale::SetUserDefault(1033);
  c35 = GetPrinterInfo(kC35);
  EXPECT_EQ(1, GetInternlPaperID(c35, 0));
  EXPECT_EQ(4, SearchPaper(c35, 9));
  locale::SetUserDefault(2057);
  EXPECT_EQ(9, GetInternlPaperID(GetPrinterInfo(kC35), 0));

  EXPECT_EQ(nullptr, GetPrinterInfo(u"VYR VELLORA Color 9999"));
}

// Without VL_LCID the desktop's paper locale (LC_ALL, LC_PAPER, LANG)
// chooses the active paper list and with it the default paper: Letter (1)
// in an inch country, A4 (9) elsewhere.
TEST_F(Lookup, TheDesktopsPaperLocaleChoosesTheDefaultPaper) {
  ASSERT_NE(Load(kC35), nullptr);
  locale::SetUserDefault(0);
  struct Case {
    const char* env;
    SHORT paper;
  } cases[] = {
      {"", 1},
      {"LANG=C", 1},
      {"LANG=en_US.UTF-8", 1},
      {"LANG=de_DE.UTF-8", 9},
      {"LANG=ja_JP.UTF-8", 9},
      {"LANG=en_CA.UTF-8", 1},
      {"LANG=es_MX.UTF-8", 1},
      {"LANG=fr_CH.UTF-8", 9},
      {"LANG=en_US.UTF-8 LC_PAPER=de_DE.UTF-8", 9},
      {"LANG=de_DE.UTF-8 LC_PAPER=en_US.UTF-8", 1},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=en_US.UTF-8", 9},
      {"LC_ALL=de_DE.UTF-8 LC_PAPER=en_US.UTF-8", 9},
      {"VL_LCID=0x0407 LANG=en_US.UTF-8", 9},
      {"VL_LCID=1033 LC_PAPER=de_DE.UTF-8", 1},
  };
  for (const Case& c : cases) {
    testsupport::DesktopLocale desktop(c.env);
    EXPECT_EQ(c.paper, GetInternlPaperID(GetPrinterInfo(kC35), 0)) << c.env;
  }
}

TEST_F(Lookup, PaperSizesMarginsAndCapabilities) {
  PRINFO* c35 = Load(kC35);
  SHORT s[2];
  ASSERT_TRUE(GetInternlPaperSize(c35, 0, s));
  EXPECT_EQ(2480, s[0]);
  EXPECT_EQ(3507, s[1]);
  ASSERT_TRUE(GetInternlPaper1Par10mmSize(c35, 4, s));  // A3 as given in 0.1 mm
  EXPECT_EQ(2970, s[0]);
  EXPECT_EQ(4200, s[1]);
  // User size (list index 14) has no mm size: (dots x 2540 + 1500) / 3000.
  ASSERT_EQ(256, GetInternlPaperID(c35, 14));
  ASSERT_TRUE(GetInternlPaper1Par10mmSize(c35, 14, s));
  EXPECT_EQ(2100, s[0]);
  EXPECT_EQ(2969, s[1]);
  EXPECT_FALSE(GetInternlPaperSize(c35, 99, s));
  EXPECT_FALSE(GetInternlPaper1Par10mmSize(c35, 99, s));

  ASSERT_TRUE(GetInternlPaperPageSize(c35, 1, 2, s));  // A5 landscape
  EXPECT_EQ(2380, s[0]);
  EXPECT_EQ(1648, s[1]);
  ASSERT_TRUE(GetInternlPaperPageSize(c35, 99, 1, s));  // out of range: A4's
  EXPECT_EQ(2380, s[0]);
  ASSERT_TRUE(GetInternlPaperMargin(c35, 0, 1, s));
  EXPECT_EQ(50, s[0]);
  EXPECT_EQ(50, s[1]);

  // TRAY.1234_AM_D_ + STK.UD + FIN.UD + EJS23L23PS for A4; A6 only the front tray, bin 1.
  EXPECT_EQ(0x1B7u, GetInternlPaperfSource(c35, 0) & 0xFFFF);
  EXPECT_EQ(0xF0000u, GetInternlPaperfSource(c35, 0) & 0xF0000);
  EXPECT_EQ(0x10004u, GetInternlPaperfSource(c35, 2));
  EXPECT_EQ(GetInternlPaperfSource(c35, 0), GetInternlPaperfSource(c35, 40));
}

TEST_F(Lookup, SizeTemplateNamesTakeTheSizeAsTextAndTheUnit) {
  PRINFO* c35 = Load(kC35);
  WCHAR name[64];
  EXPECT_EQ(256, GetInternlPaperName(c35, 14, name, sizeof name, 1000, 2000));
  EXPECT_EQ(std::u16string(u"User size 100.0 x 200.0mm"), name);
  EXPECT_EQ(9, GetInternlPaperName(c35, 0, name, sizeof name, 1, 1));
  EXPECT_EQ(std::u16string(u"A4 210 x 297 mm"), name);
  // The buffer's size bounds the copy, terminator included.
  EXPECT_EQ(9, GetInternlPaperName(c35, 0, name, 6 * sizeof(WCHAR), 0, 0));
  EXPECT_EQ(std::u16string(u"A4 21"), name);
  EXPECT_EQ(0, GetInternlPaperName(c35, 17, name, sizeof name, 0, 0));

  // A stray '%' in a paper name is text, never a format.
  Edit("VLCOMMON.INI", "\"User size %d x %d\"", "\"User %n%x size %d x %d %s\"");
  GetBinaryFileDataEx(kC35, nullptr, TRUE);
  c35 = GetPrinterInfo(kC35);
  SetPaperUnitText(u" in");
  GetInternlPaperName(c35, 14, name, sizeof name, 25, 5);
  EXPECT_EQ(std::u16string(u"User %n%x size 2.5 x 0.5 %s in"), name);
}

TEST_F(Lookup, SourcesPaperTypesAndMedia) {
  PRINFO* c35 = Load(kC35);
  // Source=0,1,2,3,4,7: automatic, tray 1, trays 2-4, front tray.
  EXPECT_EQ(7, GetSourceID(c35, 0));
  EXPECT_EQ(259, GetSourceID(c35, 2));
  EXPECT_EQ(4, GetSourceID(c35, 5));
  EXPECT_EQ(5, SearchSource(c35, 4));
  EXPECT_EQ(-1, SearchSource(c35, 258));
  EXPECT_EQ(7, GetSourceID(c35, 6));  // out of range: the default source
  EXPECT_EQ(7, GetDefaultSource(c35));
  // PaperType=0,5,1,...: 258 is the third paper type, 513.
  EXPECT_EQ(513, GetSourceID(c35, 258));
  EXPECT_EQ(2, SearchPaperType(c35, 513));
  EXPECT_EQ(-1, SearchPaperType(c35, 520));

  // Without a default source the default paper type stands in.
  PRINFO copy = *c35;
  copy.source.defaultIndex = -1;
  copy.paperType.defaultIndex = 1;
  EXPECT_EQ(517, GetDefaultSource(&copy));

  // MediaType of the Mono 1800 is 0..5 and 9: record 9 is media 11.
  PRINFO* m18 = Load(kM18);
  EXPECT_EQ(8, m18->media.count);
  EXPECT_EQ(11, GetMediatypeID(m18, 7));
  EXPECT_EQ(7, SearchMediatype(m18, 11));
  EXPECT_EQ(-1, SearchMediatype(m18, 13));
  EXPECT_EQ(1311, GetMediatypeStrID(m18, 7));
  EXPECT_EQ(0u, GetMediatypeID(m18, 8));  // out of range: the default media, 0
  ASSERT_NE(GetMediatypeData(m18), nullptr);
  // [AllMediatype] 3 of the Mono 1800: only the front tray and bin 1.
  EXPECT_EQ(0x10004u, GetMediatypeSource(m18, 2));
}

TEST_F(Lookup, NamesFromTheLanguageFilesInTwoLanguages) {
  const std::string bin = std::getenv("VL_BUILD_BIN");
  for (const char* f : {"VARNSLOC.DLL", "VARNSOFS.DLL"})
    std::filesystem::copy_file(bin + "/" + f, SystemFile(f));
  PRINFO* c35 = nullptr;
  struct Case {
    LCID lcid;
    const char16_t* dll;
    const char16_t *a6, *userSize, *tray1, *plain, *display;
  } cases[] = {
      // The side-by-side file holds only the short texts: no paper-type or display names.
      {1031, u"VARNSOFS.DLL", u"A6", u"Benutzergr\u00f6\u00dfe 100.0 x 200.0mm", u"Fach 1", u"",
       u""},
      {1033, u"VARNS%s.DLL", u"A6", u"User size 100.0 x 200.0mm", u"Tray 1", u"Plain paper",
       u"A3 (297 x 420 mm)"},
      {1031, u"VARNS%s.DLL", u"A6", u"Benutzergr\u00f6\u00dfe 100.0 x 200.0mm", u"Fach 1",
       u"Normalpapier", u"A3 (297 x 420 mm)"},
  };
  for (const Case& c : cases) {
    FreeModelTable();
    locale::SetUserDefault(2057);  // the millimetre paper list
    c35 = Load(kC35);
    locale::SetUserDefault(c.lcid);
    SetThreadLocale(c.lcid);
    HMODULE m = LoadResourceDll(c.dll);
    ASSERT_NE(m, nullptr);
    // Without the interface side's loader the names stay as they were.
    SetPaperNameLoader(nullptr);
    WCHAR before[64], kept[64];
    GetSourceName(c35, 1, before, sizeof before);
    LoadPaperSourceName(m);
    GetSourceName(c35, 1, kept, sizeof kept);
    EXPECT_EQ(std::u16string(before), kept);
    EXPECT_EQ(8, LoadInternlPaperName(m, c35, 4, kept, sizeof kept));
    EXPECT_EQ(std::u16string(), kept);
    SetPaperNameLoader(LoadLangString);
    LoadPaperInfoName(m);
    LoadPaperSourceName(m);
    LoadPaperTypeName(m);
    WCHAR name[64];
    GetInternlPaperName(c35, 2, name, sizeof name, 0, 0);
    EXPECT_EQ(std::u16string(c.a6), name);
    GetInternlPaperName(c35, 14, name, sizeof name, 1000, 2000);
    EXPECT_EQ(std::u16string(c.userSize), name) << c.lcid;
    GetSourceName(c35, 1, name, sizeof name);
    EXPECT_EQ(std::u16string(c.tray1), name);
    GetPaperTypeName(c35, 0, name, sizeof name);
    EXPECT_EQ(std::u16string(c.plain), name);
    EXPECT_EQ(8, LoadInternlPaperName(m, c35, 4, name, sizeof name));
    EXPECT_EQ(std::u16string(c.display), name);
    EXPECT_EQ(0, LoadInternlPaperName(m, c35, 17, name, sizeof name));
    FreeResourceDll(m);
    SetPaperUnitText(nullptr);
  }
  SetThreadLocale(1033);
}

TEST_F(Lookup, EnvelopePapers) {
  PRINFO* c35 = Load(kC35);
  for (SHORT id : {73, 74, 91, 264, 271}) EXPECT_TRUE(IsEnvelopePaper(c35, id, 0)) << id;
  EXPECT_FALSE(IsEnvelopePaper(c35, 256, 0));
  EXPECT_TRUE(IsEnvelopePaper(c35, 256, 1));
  EXPECT_FALSE(IsEnvelopePaper(c35, 9, 1));
  EXPECT_FALSE(IsEnvelopePaper(c35, 300, 1));  // no such user paper
}

TEST_F(Lookup, UserDefinedPapers) {
  PRINFO* c35 = Load(kC35);
  WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"276,277,278,", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"3", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper276", u"Card,1000,1480,0,0", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper277", u"Pocket,1100,2200,1,0", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper278", u"Strip,800,4000,0,0", u"VARN.ini");
  BuildUDPInfo(TRUE);
  EXPECT_EQ(-2, SearchPaper(c35, 277));
  EXPECT_EQ(-1, SearchPaper(c35, 279));
  EXPECT_TRUE(IsEnvelopePaper(c35, 277, 0));
  EXPECT_FALSE(IsEnvelopePaper(c35, 276, 1));

  // A buffer of two IDs gets the first two and nothing past it.
  WORD ids[4] = {7, 7, 7, 7};
  GetUDPInfo(c35, 2 | VL_UDP_NOFILTER, ids, 2 * sizeof(WORD), 0);
  EXPECT_EQ((std::vector<WORD>{276, 277, 7, 7}), std::vector<WORD>(ids, ids + 4));
  WORD one[1] = {7};
  GetUDPInfo(c35, 5, one, sizeof one, 276);  // width and length need four bytes
  EXPECT_EQ(7, one[0]);
}

TEST(Memory, OptionsAndUsableMemory) {
  struct Case {
    int kb, option;
  } cases[] = {{-5, 0},    {0, 0},     {1, 0},     {4096, 0},  {4097, 1}, {12288, 1},
               {12289, 2}, {20480, 2}, {20481, 3}, {36864, 3}, {36865, 0}};
  for (auto c : cases) EXPECT_EQ(c.option, ConvertPrintMemToIndex(c.kb)) << c.kb;

  PRINFO plain{};
  PRINFO fonts{};
  fonts.flags = PI_RESIDENTFONT;
  EXPECT_EQ(11408 - 320 + 180, ConvertPrintMemToSize(&plain, 1, 600));
  EXPECT_EQ(3316 - 160, ConvertPrintMemToSize(&fonts, 0, 300));
  EXPECT_EQ(35984 - 480, ConvertPrintMemToSize(&fonts, 3, 1200));
  EXPECT_EQ(3316 - 320, ConvertPrintMemToSize(&fonts, 9, 600));
}

TEST(Quality, ResolutionOfEachQuality) {
  PRINFO p{};
  const SHORT types[4] = {3, -1, 1, 0};  // -4: row 3, -3 not offered, -2: row 1, -1: row 0
  std::copy(types, types + 4, p.QualityType);
  EXPECT_EQ(600, GetInternalDPI(&p, -4));
  EXPECT_EQ(600, GetInternalDPI(&p, -3));  // falls back to -4
  EXPECT_EQ(300, GetInternalDPI(&p, -1));
  EXPECT_EQ(-1, GetInternalResOption(&p, -3, FALSE));
  EXPECT_EQ(2, GetInternalResOption(&p, -4, FALSE));
  EXPECT_EQ(-1, GetInternalResOption(&p, 1, FALSE));
  const SHORT none[4] = {-1, -1, -1, -1};
  std::copy(none, none + 4, p.QualityType);
  EXPECT_EQ(0, GetInternalDPI(&p, -1));
  EXPECT_EQ(-1, SearchQuality(&p, 600));
}

TEST_F(Lookup, QualitiesOfTheShippedModels) {
  // Each model's finest resolution at -4 (fine), its coarsest at its last
  // level (draft, or standard on the three-level models).
  PRINFO* c35 = Load(kC35);  // QualityType=5,4,1,0
  EXPECT_EQ(-3, GetDefaultQuality(c35));
  EXPECT_EQ(1200, GetInternalDPI(c35, -4));
  EXPECT_EQ(600, GetInternalDPI(c35, -3));
  EXPECT_EQ(600, GetInternalDPI(c35, -2));
  EXPECT_EQ(300, GetInternalDPI(c35, -1));
  EXPECT_EQ(600, GetInternalDPI(c35, 1));  // the default quality's
  EXPECT_EQ(-4, SearchQuality(c35, 1200));
  EXPECT_EQ(-3, SearchQuality(c35, 600));
  EXPECT_EQ(-1, SearchQuality(c35, 300));
  EXPECT_EQ(32, GetInternalResOption(c35, -3, TRUE));   // True1200 model
  EXPECT_EQ(32, GetInternalResOption(c35, -3, FALSE));  // its row: 600 dpi, fine
  EXPECT_EQ(0, GetInternalResOption(c35, -2, TRUE));
  EXPECT_EQ(16, GetInternalResOption(c35, -1, FALSE));

  PRINFO* c22 = Load(kC22);  // QualityType=2,1,0,-1, no True1200
  EXPECT_EQ(600, GetInternalDPI(c22, -4));
  EXPECT_EQ(1, GetInternalResOption(c22, -4, FALSE));  // 600 x 1200
  EXPECT_EQ(0, GetInternalResOption(c22, -3, TRUE));
  EXPECT_EQ(300, GetInternalDPI(c22, -2));
  EXPECT_EQ(-1, GetInternalResOption(c22, -1, TRUE));
  EXPECT_EQ(300, GetInternalDPI(c22, -1));  // not offered: the next level up
  EXPECT_EQ(-1, SearchQuality(c22, 1200));

  PRINFO unknown{};
  EXPECT_EQ(-3, GetDefaultQuality(&unknown));
}

TEST_F(Lookup, SizeLimitsAndTwoSidedPapers) {
  PRINFO* c35 = Load(kC35);
  const FREESIZEINFO* pop = GetUnPOPPaperInfo(c35);
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(4200, pop->maxLength);
  EXPECT_EQ(900, GetFreePaperInfoForOptions(c35, 0)->minWidth);
  EXPECT_EQ(1820, GetFreePaperInfoForOptions(c35, VLOPT_FINISHER)->minWidth);
  PRINFO* c22 = Load(kC22);  // not an A3 model: the finisher changes nothing
  EXPECT_EQ(900, GetFreePaperInfoForOptions(c22, VLOPT_FINISHER)->minWidth);

  EXPECT_EQ(9, MargePaperToDuplex(c35, 70));  // A6 lacks both-sides capability
  EXPECT_EQ(8, MargePaperToDuplex(c35, 8));
  EXPECT_EQ(9, MargePaperToDuplex(c35, 100));    // unknown: the default paper
  EXPECT_EQ(256, MargePaperToDuplex(c35, 300));  // a user paper counts as 256
}

TEST_F(Lookup, InchCountries) {
  struct Case {
    LCID lcid;
    BOOL inch;
  } cases[] = {{1033, TRUE}, {2057, FALSE}, {1031, FALSE}};
  for (auto c : cases) {
    locale::SetUserDefault(c.lcid);
    EXPECT_EQ(c.inch, IsInchCountry()) << c.lcid;
  }
}

}  // namespace
