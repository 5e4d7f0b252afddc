#include "model/devmode_repair.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record whose every field already holds a valid value, so a test sees only
// the repair of the field it spoils.
VLDEVMODEEX ValidEx() {
  VLDEVMODEEX ex{};
  ex.nupOrder = 0x00010001;
  ex.dwSignature = -1;
  ex.reserved206 = 1;
  ex.monoBrightness = ex.monoContrast = 128;
  ex.reserved214 = 2;
  ex.customPaperWidth = 2100;
  ex.customPaperLength = 2970;
  ex.reserved228 = 1;
  ex.reserved234 = 1;
  ex.PrDensity = -3;
  ex.reserved242 = 1;
  ex.LandDirect = 1;
  ex.PrintMode = 1;
  ex.colorOutput = 1;
  ex.blackFinishMode = 1;
  ex.autoColorFlag = 1;
  ex.extColorCheck = 1;
  ex.ImageThinOut = 100;
  ex.reserved848 = 2;
  ex.CstmX = ex.CstmY = 2;
  ex.posterTiles = 2;
  return ex;
}

VLEXREPAIRCONTEXT Ctx(BOOL roz = FALSE) {
  return VLEXREPAIRCONTEXT{roz, TRUE, FALSE, TRUE, 900, 2970, 1270, 4320, 600};
}

TEST(DevmodeRepair, ValidRecordIsUnchanged) {
  VLDEVMODEEX ex = ValidEx();
  VLDEVMODEEX before = ex;
  before.nupPages = before.nupColumns = before.nupRows = 1;  // grid from multipage 0
  RepairPrivateFields(ex, Ctx());
  EXPECT_EQ(0, std::memcmp(&ex, &before, sizeof ex));
}

TEST(DevmodeRepair, OptionWords) {
  // fDriverOption: a bit of 0x7704 rebuilds the word as 0x8018.
  struct {
    WORD in, out;
  } opt[] = {{0x0040, 0x0040}, {0x0004, 0x8018}, {0x0800, 0x0800},
             {0x80BB, 0x80BB}, {0x0100, 0x8018}, {0x4000, 0x8018}};
  for (auto c : opt) EXPECT_EQ(c.out, RepairDriverOption(c.in)) << std::hex << c.in;
  // fDriverOption2: a bit of 0xFEC8 gives 1 on ROZ models, else 0.
  struct {
    WORD in;
    BOOL roz;
    WORD out;
  } opt2[] = {{0x0108, TRUE, 0x0001},
              {0x0108, FALSE, 0x0000},
              {0x0137, TRUE, 0x0137},
              {0x0040, TRUE, 0x0001},
              {0x0004, FALSE, 0x0004}};
  for (auto c : opt2) EXPECT_EQ(c.out, RepairDriverOption2(c.in, c.roz)) << std::hex << c.in;
}

TEST(DevmodeRepair, Dizaling) {
  struct {
    WORD in, out;
  } cases[] = {{0x0607, 0xFD01}, {0xFE03, 0xFE03}, {0x0503, 0x0503}, {0x0004, 0x0001},
               {0xFC00, 0xFD00}, {0xFF02, 0xFF02}, {0x0600, 0xFD00}};
  for (auto c : cases) EXPECT_EQ(c.out, RepairDizaling(c.in)) << std::hex << c.in;
}

TEST(DevmodeRepair, FieldCases) {
  // Each case spoils (or sets at the edge) one field and names what it must become.
  struct Case {
    const char* what;
    void (*set)(VLDEVMODEEX&);
    bool (*ok)(const VLDEVMODEEX&);
  } cases[] = {
      {"watermark flags kept",
       [](VLDEVMODEEX& e) {
         e.watermarkFlags = 0x103;
         e.watermarkId[0] = u'W';
       },
       [](const VLDEVMODEEX& e) { return e.watermarkFlags == 0x103 && e.watermarkId[0] == u'W'; }},
      {"watermark flags invalid",
       [](VLDEVMODEEX& e) {
         e.watermarkFlags = 0x4;
         e.watermarkId[0] = u'W';
         e.watermarkId[19] = u'x';
       },
       [](const VLDEVMODEEX& e) {
         return e.watermarkFlags == 0 && e.watermarkId[0] == 0 && e.watermarkId[19] == 0;
       }},
      {"nupOrder kept", [](VLDEVMODEEX& e) { e.nupOrder = 0x00080008; },
       [](const VLDEVMODEEX& e) { return e.nupOrder == 0x00080008u; }},
      {"nupOrder invalid", [](VLDEVMODEEX& e) { e.nupOrder = 0x00100001; },
       [](const VLDEVMODEEX& e) { return e.nupOrder == 0x00020001u; }},
      {"binding margin 300", [](VLDEVMODEEX& e) { e.bindingMargin = 300; },
       [](const VLDEVMODEEX& e) { return e.bindingMargin == 300; }},
      {"binding margin 301", [](VLDEVMODEEX& e) { e.bindingMargin = 301; },
       [](const VLDEVMODEEX& e) { return e.bindingMargin == 0; }},
      {"page border after a wide frame",
       [](VLDEVMODEEX& e) {
         e.dwPageBorder = 3;
         e.nupFrame = 6;
       },
       [](const VLDEVMODEEX& e) { return e.dwPageBorder == 1; }},
      {"multipage grid", [](VLDEVMODEEX& e) { e.multipage = 3; },
       [](const VLDEVMODEEX& e) { return e.nupPages == 6 && e.nupColumns == 2 && e.nupRows == 3; }},
      {"multipage invalid", [](VLDEVMODEEX& e) { e.multipage = 7; },
       [](const VLDEVMODEEX& e) { return e.multipage == 0 && e.nupPages == 1; }},
      {"poster tiles follow Enlarge", [](VLDEVMODEEX& e) { e.Enlarge = 3; },
       [](const VLDEVMODEEX& e) { return e.posterTiles == -1; }},
      {"poster flags invalid", [](VLDEVMODEEX& e) { e.posterFlags = 0x10; },
       [](const VLDEVMODEEX& e) { return e.posterFlags == 0x8000000Fu; }},
      {"poster flags bit 31 kept", [](VLDEVMODEEX& e) { e.posterFlags = 0x80000005; },
       [](const VLDEVMODEEX& e) { return e.posterFlags == 0x80000005u; }},
      {"regist colour above white", [](VLDEVMODEEX& e) { e.dwRegistColor = 0x01FFFFFE; },
       [](const VLDEVMODEEX& e) { return e.dwRegistColor == 0xFFFFFEu; }},
      {"regist colour negative kept", [](VLDEVMODEEX& e) { e.dwRegistColor = 0x80000001; },
       [](const VLDEVMODEEX& e) { return e.dwRegistColor == 0x80000001u; }},
      {"media nibble above 13", [](VLDEVMODEEX& e) { e.mediaTypeCode = 0xE3; },
       [](const VLDEVMODEEX& e) { return e.mediaTypeCode == 0x03; }},
      {"custom size outside limits", [](VLDEVMODEEX& e) { e.customPaperLength = 4321; },
       [](const VLDEVMODEEX& e) {
         return e.customPaperWidth == 2100 && e.customPaperLength == 2970;
       }},
      {"print density 0", [](VLDEVMODEEX& e) { e.PrDensity = 0; },
       [](const VLDEVMODEEX& e) { return e.PrDensity == -3; }},
      {"reserved242 bytes", [](VLDEVMODEEX& e) { e.reserved242 = 0x0205; },
       [](const VLDEVMODEEX& e) { return e.reserved242 == 0x0001; }},
      {"output bin 17 kept", [](VLDEVMODEEX& e) { e.OutputBin = 17; },
       [](const VLDEVMODEEX& e) { return e.OutputBin == 17; }},
      {"output bin 2", [](VLDEVMODEEX& e) { e.OutputBin = 2; },
       [](const VLDEVMODEEX& e) { return e.OutputBin == 0; }},
      {"finishing marks invalid", [](VLDEVMODEEX& e) { e.finishingMarks = 0x00000002; },
       [](const VLDEVMODEEX& e) { return e.finishingMarks == 0; }},
      {"finishing marks valid", [](VLDEVMODEEX& e) { e.finishingMarks = 0x01110001; },
       [](const VLDEVMODEEX& e) { return e.finishingMarks == 0x01110001u; }},
      {"font substitution follows the model", [](VLDEVMODEEX& e) { e.useFontSubst = 5; },
       [](const VLDEVMODEEX& e) { return e.useFontSubst == 1; }},
      {"colour mode choice", [](VLDEVMODEEX& e) { e.colorModeChoice = 4; },
       [](const VLDEVMODEEX& e) { return e.colorModeChoice == 3; }},
      {"image thinning", [](VLDEVMODEEX& e) { e.ImageThinOut = 32; },
       [](const VLDEVMODEEX& e) { return e.ImageThinOut == 100; }},
      {"reserved232 at 600 dpi", [](VLDEVMODEEX& e) { e.reserved232 = 1; },
       [](const VLDEVMODEEX& e) { return e.reserved232 == 0; }},
  };
  for (const Case& c : cases) {
    VLDEVMODEEX ex = ValidEx();
    c.set(ex);
    RepairPrivateFields(ex, Ctx());
    EXPECT_TRUE(c.ok(ex)) << c.what;
  }
}

TEST(DevmodeRepair, FinishingWords) {
  VLDEVMODEEX ex{};
  ex.dwFinishingMode = 3;
  ex.fitpage = 0x13;
  ex.installedOptions = 0xFF;
  RepairFinishingWords(ex);
  EXPECT_EQ(0u, ex.dwFinishingMode);
  EXPECT_EQ(0x13u, ex.fitpage);
  EXPECT_EQ(0x2B, ex.installedOptions);
  ex.fitpage = 0x4;
  ex.dwFinishingMode = 2;
  RepairFinishingWords(ex);
  EXPECT_EQ(0u, ex.fitpage);
  EXPECT_EQ(2u, ex.dwFinishingMode);
}

}  // namespace
