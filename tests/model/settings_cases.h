// Defaults and merge of the private DEVMODE on the shipped models. Compiled
// into both model test binaries: the interface DLL's copy builds the model
// from the data files, the rendering driver's copy maps the caches that the
// cache writer made from the same files. Where the two copies differ, a case
// has a column for each (K picks the kernel's).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model_data.h"

#ifdef VL_MODEL_KERNEL
// Selection happens in the preprocessor, so the other column's expression is not even compiled.
// K(9, 300) is 300 in this build and 9 in the other one.
#define K(user, kernel) (kernel)
#else
#include "model/userpaper.h"
#include "platform/profile/profile.h"
#define K(user, kernel) (user)
#endif

namespace {

// Drops the loaded model tables before and after each test, so a test that edits the data files
// leaves no tables behind for the next. Records are handed out by value through Defaults and
// Merged, which lets a test spoil its own copy freely.
class Settings : public ModelDataTest {
 protected:
#ifdef VL_MODEL_KERNEL
  const char16_t* moduleName() const override {
    return u"VARNREND.DLL";
  }
#endif
  // The order is base set-up first, then the free, then in the kernel build the cache writer,
  // which needs root_ for its command line. A failed ASSERT here makes the framework skip the test
  // body.
  void SetUp() override {
    ModelDataTest::SetUp();
    FreeModelTable();
#ifdef VL_MODEL_KERNEL
    // VL_BUILD_BIN has to be set in the environment, because a std::string cannot be built from a
    // null pointer. The writer runs as a separate process and must exit with 0 before a model is
    // looked up.
    std::string cmd = std::string(std::getenv("VL_BUILD_BIN")) + "/model_cache_writer " + root_;
    ASSERT_EQ(0, std::system(cmd.c_str()));
#else
    FreeUDPInfo();
#endif
  }
  void TearDown() override {
    // Frees in the reverse order of SetUp: the tables go before the base fixture ends.
    FreeModelTable();
#ifndef VL_MODEL_KERNEL
    FreeUDPInfo();
#endif
    ModelDataTest::TearDown();
  }
  // Builds the model tables again after an edit of the data files.
  void Reload() {
    // Has to stand between an Edit and the next Defaults. The old tables are freed first; then the
    // kernel build writes its caches anew from the edited files, and the interface build loads the
    // three shipped models again from theirs.
    FreeModelTable();
#ifdef VL_MODEL_KERNEL
    std::string cmd = std::string(std::getenv("VL_BUILD_BIN")) + "/model_cache_writer " + root_;
    ASSERT_EQ(0, std::system(cmd.c_str()));
#else
    for (const char16_t* model : {kC35, kC22, kM18}) GetBinaryFileDataEx(model, nullptr, TRUE);
#endif
  }
  // Loads the model before looking up its record. Tests that call Reload do not keep this pointer
  // across it; they go through Defaults, which fetches it again.
  PRINFO* Info(const char16_t* model) {
    GetBinaryFileData(model, nullptr);
    return GetPrinterInfo(model);
  }
  // The record is deliberately not cleared before the call, so AllDefaultVLDEVMODE has to fill it
  // completely; the byte comparisons further down depend on that. A failure is reported here, but
  // the record is still returned.
  VLDEVMODE Defaults(const char16_t* model) {
    VLDEVMODE dm;
    EXPECT_TRUE(AllDefaultVLDEVMODE(&dm, Info(model), u"Printer", model));
    return dm;
  }
  // The defaults of model with the caller's record merged in.
  VLDEVMODE Merged(const char16_t* model, DEVMODEW* source) {
    // The target starts from fresh defaults on each call, so a value that differs from the
    // defaults afterwards came from the source or from a repair. MergeEnvironment also writes into
    // source; callers who want to see that use this overload.
    VLDEVMODE t = Defaults(model);
    EXPECT_TRUE(MergeEnvironment(&t, source));
    return t;
  }
  // Works on a copy, so the caller's record stays as it was and can be changed slightly and merged
  // again. The pointer to dm is enough to reach ex, which follows the 220-byte public part.
  VLDEVMODE Merged(const char16_t* model, VLDEVMODE source) {
    return Merged(model, &source.dm);
  }
};

// One value of a record, named for the failure message.
struct Field {
  const char* name;
  // A plain function pointer, which a lambda without captures converts to. Returning long lets
  // SHORT, WORD and DWORD members share one table.
  long (*get)(const VLDEVMODE&);
};
// Uses the same tokens twice, as text and as code: FIELD(dm.dmScale) yields the name "dm.dmScale"
// and a getter returning long(d.dm.dmScale), so the message cannot drift from the member read.
#define FIELD(expr)                                        \
  Field {                                                  \
#expr, [](const VLDEVMODE& d) { return long(d.expr); } \
  }

// One row per member, one column per model. In dmFields, 0x9F13 and 0x8F13 differ by 0x1000, which
// is DM_DUPLEX: the Color 2200 has no duplex unit, and its dmDuplex is 0 in the same table.
TEST_F(Settings, DefaultsOfEachShippedModel) {
  // Values from VLC35.INI (+ VLC35C.INI: halftone 1, OutputBin 1), VLC22.INI
  // (+ TonerSave 1) and VLM18.INI, through the rules of the defaults.
  struct Row {
    Field field;
    long c35, c22, m18;
  } rows[] = {
      {FIELD(dm.dmFields), 0x9F13, 0x8F13,
       0x9F13},  // collate, duplex unit, DM_SCALE by UDScaleField
      {FIELD(dm.dmSpecVersion), 0x401, 0x401, 0x401},
      {FIELD(dm.dmDriverExtra), 1500, 1500, 1500},
      {FIELD(dm.dmOrientation), 1, 1, 1},
      {FIELD(dm.dmPaperSize), 9, 9, 9},  // PaperOrder_mm=0: A4
      {FIELD(dm.dmPaperWidth), 2100, 2100, 2100},
      {FIELD(dm.dmPaperLength), 2970, 2970, 2970},
      {FIELD(dm.dmScale), 100, 100, 100},
      {FIELD(dm.dmCopies), 1, 1, 1},
      {FIELD(dm.dmDefaultSource), 7, 7, 7},  // SourceOrder=0: automatic
      {FIELD(dm.dmPrintQuality), -3, -3, -3},
      {FIELD(dm.dmColor), 2, 2, 1},     // UDfColor 1 with colour mode 0; mono: UDfColor 0
      {FIELD(dm.dmDuplex), 2, 0, 1},    // UDdmDuplex on Duplex models only
      {FIELD(dm.dmTTOption), 2, 2, 2},  // UDOUTorBIT=1
      {FIELD(dm.dmCollate), 1, 1, 1},
      {FIELD(ex.fCollate), 1, 1, 1},
      {FIELD(ex.dwFinishingMode), 0, 0, 0},
      {FIELD(ex.nupPages), 1, 1, 1},
      {FIELD(ex.nupOrder), 0x00010001, 0x00010001, 0x00010001},  // key 0: bits 0 and 16
      {FIELD(ex.dwPageBorder), 1, 1, 1},
      {FIELD(ex.dwSignature), -1, -1, -1},
      {FIELD(ex.outputPaperSize), 9, 9, 9},
      {FIELD(ex.outputPaperWidth), 2100, 2100, 2100},
      {FIELD(ex.customPaperWidth), 2100, 2100, 2100},
      {FIELD(ex.customPaperLength), 2970, 2970, 2970},
      {FIELD(ex.posterTiles), 2, 2, 2},
      {FIELD(ex.CstmX), 2, 2, 2},
      {FIELD(ex.posterFlags), 0xF, 0xF, 0xF},  // regist marks, overlap, portrait, auto
      {FIELD(ex.dwRegistColor), 0xC0C0C0, 0xC0C0C0, 0xC0C0C0},
      {FIELD(ex.OverlapWidth), 100, 100, 100},
      {FIELD(ex.BandArea_BookLet), 1, 0, 1},
      {FIELD(ex.BandWidth_Nup), 100, 0, 0},  // 0x64
      {FIELD(ex.bindingEdge), 1, 1, 1},
      {FIELD(ex.bindingMargin), 100, 0, 0},
      {FIELD(ex.Expand), 0, 0, 0},
      {FIELD(ex.Dizaling), 1, 1, 1},
      {FIELD(ex.monoBrightness), 128, 128, 128},
      {FIELD(ex.reserved206), 1, 1, 1},
      {FIELD(ex.reserved214), 2, 2, 2},
      {FIELD(ex.fColor), 1, 1, 0},
      {FIELD(ex.hbrScale), 1, 1, 1},
      {FIELD(ex.PrDensity), -3, -3, -3},
      {FIELD(ex.mediaTypeCode), 0, 0, 0},
      {FIELD(ex.autotray), 1, 1, 1},
      {FIELD(ex.SouceOption), 2, 0, 0},
      {FIELD(ex.LandDirect), 1, 1, 1},      // UDLandDirect=0
      {FIELD(ex.paperFeedFlags), 3, 1, 1},  // long edge on A3 models, size check
      {FIELD(ex.landDirectByPaper), 1, 1, 1},
      {FIELD(ex.PrintMode), 1, 0, 0},
      {FIELD(ex.printModeSelect), 1, 2, 2},
      {FIELD(ex.colorOutput), 1, 1, 0},
      {FIELD(ex.useFontSubst), 1, 1, 1},
      {FIELD(ex.usableMemory), 2996, 2996, 2996},  // 3316 - 320 at 600 dpi, resident fonts
      {FIELD(ex.halftone), 1, 0, 0},
      {FIELD(ex.autoColorFlag), 1, 1, 1},
      {FIELD(ex.coloradjustOpt), 1, 2, 1},
      {FIELD(ex.blackFinishMode), 1, 1, 1},
      {FIELD(ex.blackFinishLevel), 0, 0, 0},
      {FIELD(ex.true1200Request), 0, 0, 0},
      {FIELD(ex.extColorCheck), 1, 1, 1},
      {FIELD(ex.OutputBin), 1, 0, 0},
      {FIELD(ex.colorModeChoice), 3, 3, 0},
      {FIELD(ex.ImageThinOut), 100, 100, 100},
      {FIELD(ex.fDriverOption2), 2, 0, 0},  // ROZ with UDBlackFinish 1
      {FIELD(ex.installedOptions), 0x8, 0, 0x8},
      {FIELD(ex.dwJobTypeOption), 3, 3, 3},
      {FIELD(ex.fDriverOption), 0x8018, 0x8018, 0x8018},  // spool EMF, AP collate, adjust lines
      {FIELD(ex.reserved848), 2, 2, 2},
      {FIELD(ex.Source_Cover), 7, 7, 7},
      {FIELD(ex.DriverSetting_Pinfof), 1, 1, 1},
      {FIELD(ex.EnvWarningDlg), 1, 1, 1},
      {FIELD(ex.FreeMem_DTP32), 64, 64, 64},
      {FIELD(ex.EnableEnv), 1, 1, 1},
      {FIELD(ex.TonerSave), 0, 1, 0},
      {FIELD(ex.ccmTable1Length), 0, 0, 0},
  };
  // The three records are built before the first check, so the models' tables are loaded side by
  // side. EXPECT instead of ASSERT lets one run list each wrong member of each model.
  VLDEVMODE c35 = Defaults(kC35), c22 = Defaults(kC22), m18 = Defaults(kM18);
  for (const Row& r : rows) {
    EXPECT_EQ(r.c35, r.field.get(c35)) << "C35 " << r.field.name;
    EXPECT_EQ(r.c22, r.field.get(c22)) << "C22 " << r.field.name;
    EXPECT_EQ(r.m18, r.field.get(m18)) << "M18 " << r.field.name;
  }
  // Building a string from the array stops at the first zero, so these two checks also need the
  // names to be terminated.
  EXPECT_EQ(std::u16string(kC35), c35.ex.modelName);
  EXPECT_EQ(std::u16string(u"Printer"), c35.dm.dmDeviceName);
}

// The device name slot holds 32 characters, so the 60 given are cut to 31 and a terminating zero.
TEST_F(Settings, NamesAreCutToTheirSlots) {
  VLDEVMODE dm;
  std::u16string longName(60, u'x');
  AllDefaultVLDEVMODE(&dm, Info(kC35), longName.c_str(), kC35);
  EXPECT_EQ(31u, std::u16string(dm.dm.dmDeviceName).size());
  // Without a model record the call has to return FALSE. Defaults cannot be used here, since it
  // expects TRUE.
  EXPECT_FALSE(AllDefaultVLDEVMODE(&dm, nullptr, u"P", u"No such model"));
}

// The private part is taken over under several conditions at once, and each refused case breaks
// just one of them: public size 220, at least 664 private bytes, both versions equal, and the same
// model name without regard to case. 664 bytes pass and 663 do not. With 664 only the front of the
// private part is taken, and the rest keeps the target's defaults.
TEST_F(Settings, MergeTakesOverTheCallersPrivatePartOnlyWhenItFits) {
  struct Case {
    const char* what;
    WORD size, extra, specVersion, driver;
    const char16_t* model;
    bool front, back;  // a change at ex+294 and one at ex+728 taken over
  } cases[] = {
      {"whole record", 220, 1500, 0x401, 0x400, u"VYR VELLORA Color 3500", true, true},
      {"664 bytes", 220, 664, 0x401, 0x400, u"VYR VELLORA Color 3500", true, false},
      {"name in other case", 220, 1500, 0x401, 0x400, u"vyr vellora COLOR 3500", true, true},
      {"too little extra", 220, 663, 0x401, 0x400, u"VYR VELLORA Color 3500", false, false},
      {"older public part", 188, 1500, 0x401, 0x400, u"VYR VELLORA Color 3500", false, false},
      {"dmSpecVersion", 220, 1500, 0x400, 0x400, u"VYR VELLORA Color 3500", false, false},
      {"driver version", 220, 1500, 0x401, 0x401, u"VYR VELLORA Color 3500", false, false},
      {"other model", 220, 1500, 0x401, 0x400, u"VYR VELLORA Color 2200", false, false},
  };
  for (const Case& c : cases) {
    VLDEVMODE src = Defaults(kC35);
    // One marker on each side of the 664-byte limit: offset 294 lies inside the shorter private
    // part, offset 728 beyond it.
    src.ex.watermarkText[0] = u'W';
    src.ex.jobName[0] = u'J';
    // The copy below brings no terminator with it. Clearing the slot first supplies one and
    // removes the rest of the default name.
    std::memset(src.ex.modelName, 0, sizeof src.ex.modelName);
    std::memcpy(src.ex.modelName, c.model, std::char_traits<char16_t>::length(c.model) * 2);
    src.dm.dmSize = c.size;
    src.dm.dmDriverExtra = c.extra;
    src.dm.dmSpecVersion = c.specVersion;
    src.dm.dmDriverVersion = c.driver;
    // Requesting the orientation alone keeps the other public fields out of the comparison.
    src.dm.dmFields = DM_ORIENTATION;
    src.dm.dmOrientation = 2;
    // The caller's record exactly as large as it says, so a read past it is caught.
    std::vector<BYTE> bytes(size_t(c.size) + c.extra);
    // Copies no more than the smaller of the two sizes, so neither the vector nor src is overrun,
    // whatever size and extra a case names.
    std::memcpy(bytes.data(), &src, std::min(bytes.size(), sizeof src));
    // The private part starts at dmSize. For a public part of 188 bytes it therefore has to be
    // placed 32 bytes earlier than in src, or the record would not match its own header.
    if (c.size != 220) std::memcpy(bytes.data() + c.size, &src.ex, c.extra);
    auto buf = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(buf.get(), bytes.data(), bytes.size());
    VLDEVMODE t = Merged(kC35, reinterpret_cast<DEVMODEW*>(buf.get()));
    EXPECT_EQ(c.front, t.ex.watermarkText[0] == u'W') << c.what;
    EXPECT_EQ(c.back, t.ex.jobName[0] == u'J') << c.what;
    EXPECT_EQ(2, t.dm.dmOrientation) << c.what;  // public fields merge either way
    // Compared without case, because the spelling in other case is accepted as the same model.
    EXPECT_EQ(0, VLlstrcmpi(t.ex.modelName, kC35)) << c.what;
  }
}

// dmFields claims four fields, but 90 bytes end just after dmDefaultSource. dmCopies at offset 86
// is inside; dmTTOption at 98 and dmCollate at 100 are not, so the size must win over the flags.
TEST_F(Settings, MergeReadsOnlyThePublicFieldsTheCallersSizeCovers) {
  VLDEVMODE src = Defaults(kC35);
  src.dm.dmFields = DM_ORIENTATION | DM_COPIES | DM_COLLATE | DM_TTOPTION;
  src.dm.dmOrientation = 2;
  src.dm.dmCopies = 7;
  src.dm.dmTTOption = 9;
  src.dm.dmCollate = 0;
  const WORD size = 90;  // up to dmDefaultSource
  src.dm.dmSize = size;
  // The block holds the public bytes and nothing more, although dmDriverExtra still says 1500. A
  // public size below 220 has to keep the merge from looking for a private part at all.
  auto buf = std::make_unique<BYTE[]>(size);
  std::memcpy(buf.get(), &src, size);
  VLDEVMODE t = Merged(kC35, reinterpret_cast<DEVMODEW*>(buf.get()));
  EXPECT_EQ(2, t.dm.dmOrientation);
  EXPECT_EQ(7, t.dm.dmCopies);
  EXPECT_EQ(2, t.dm.dmTTOption);  // not covered: the target's
  EXPECT_EQ(1, t.dm.dmCollate);
}

// Values from the caller's private part are not used as they come: a length of 1000 is cut to 255
// and -4 is raised to 0. The texts must end inside their slots.
TEST_F(Settings, TakenOverLengthsAndTextsAreBounded) {
  VLDEVMODE src = Defaults(kC35);
  src.ex.ccmTable1Length = 1000;
  src.ex.ccmTable2Length = -4;
  // Fills the slots to the last character, leaving no zero, so the terminator found after the
  // merge was put there by the merge.
  for (auto& c : src.ex.watermarkText) c = u'A';
  for (auto& c : src.ex.presetName) c = u'P';
  // No public field is requested; what the checks see came in with the private part.
  src.dm.dmFields = 0;
  VLDEVMODE t = Merged(kC35, src);
  EXPECT_EQ(255, t.ex.ccmTable1Length);
  EXPECT_EQ(0, t.ex.ccmTable2Length);
  EXPECT_EQ(63u, std::u16string(t.ex.watermarkText).size());
  EXPECT_EQ(31u, std::u16string(t.ex.presetName).size());
}

// Shows two ways of treating a bad value. Copies and scale are moved to the nearest limit (1000
// copies become 999, scale 10 becomes 25), while an unknown orientation, quality or colour, and
// scale 0, leave the default in place.
TEST_F(Settings, PublicFieldClamps) {
  struct Case {
    const char* what;
    DWORD field;
    SHORT value;
    // Some getters pack two members into one number. Default colour is colorOutput 1 and
    // colorModeChoice 3, so 1 * 10 + 3 = 13; with colour off both are 0. Scale 0 leaves 100 * 10 +
    // 0 = 1000.
    long (*get)(const VLDEVMODE&);
    long want;
  } cases[] = {
      {"copies 0", DM_COPIES, 0, [](const VLDEVMODE& d) { return long(d.dm.dmCopies); }, 1},
      {"copies 1000", DM_COPIES, 1000, [](const VLDEVMODE& d) { return long(d.dm.dmCopies); }, 999},
      {"copies 5", DM_COPIES, 5, [](const VLDEVMODE& d) { return long(d.dm.dmCopies); }, 5},
      {"orientation 3", DM_ORIENTATION, 3,
       [](const VLDEVMODE& d) { return long(d.dm.dmOrientation); }, 1},
      {"quality 1", DM_PRINTQUALITY, 1,
       [](const VLDEVMODE& d) { return long(d.dm.dmPrintQuality); }, -3},
      {"quality -1", DM_PRINTQUALITY, -1,
       [](const VLDEVMODE& d) { return long(d.dm.dmPrintQuality); }, -1},
      {"scale 0 keeps the scale", DM_SCALE, 0,
       [](const VLDEVMODE& d) { return long(d.dm.dmScale * 10 + d.ex.Expand); }, 1000},
      {"scale 141", DM_SCALE, 141, [](const VLDEVMODE& d) { return long(d.ex.Expand); }, 1},
      {"scale 200", DM_SCALE, 200, [](const VLDEVMODE& d) { return long(d.ex.Expand); }, 6},
      {"scale 10", DM_SCALE, 10, [](const VLDEVMODE& d) { return long(d.dm.dmScale); }, 25},
      {"scale 500", DM_SCALE, 500, [](const VLDEVMODE& d) { return long(d.dm.dmScale); }, 400},
      {"colour off", DM_COLOR, 1,
       [](const VLDEVMODE& d) { return long(d.ex.colorOutput * 10 + d.ex.colorModeChoice); }, 0},
      {"colour 3 ignored", DM_COLOR, 3,
       [](const VLDEVMODE& d) { return long(d.ex.colorOutput * 10 + d.ex.colorModeChoice); }, 13},
  };
  for (const Case& c : cases) {
    VLDEVMODE src = Defaults(kC35);
    // One flag per case, and a fresh record each time, so no case can influence another.
    src.dm.dmFields = c.field;
    // A field not named in this chain ends up at dmColor, so a case for a further field needs its
    // own branch.
    SHORT* slot = c.field == DM_COPIES         ? &src.dm.dmCopies
                  : c.field == DM_ORIENTATION  ? &src.dm.dmOrientation
                  : c.field == DM_PRINTQUALITY ? &src.dm.dmPrintQuality
                  : c.field == DM_SCALE        ? &src.dm.dmScale
                                               : &src.dm.dmColor;
    *slot = c.value;
    EXPECT_EQ(c.want, c.get(Merged(kC35, src))) << c.what;
  }
}

// The merge repairs these two members in the source as well as in the target, and it looks at
// dmDuplex even though dmFields does not ask for it.
TEST_F(Settings, DuplexAndTrueTypeOptionAreNormalisedInTheCallersRecord) {
  VLDEVMODE src = Defaults(kC35);
  src.dm.dmFields = DM_TTOPTION;
  src.dm.dmTTOption = 7;
  src.dm.dmDuplex = 5;
  // Passes the pointer and not the record, because the next two checks read what the merge wrote
  // back.
  VLDEVMODE t = Merged(kC35, &src.dm);
  EXPECT_EQ(2, src.dm.dmTTOption);
  EXPECT_EQ(1, src.dm.dmDuplex);
  EXPECT_EQ(1, t.dm.dmDuplex);
  EXPECT_TRUE(t.dm.dmFields & DM_DUPLEX);

  // No duplex unit on the Color 2200: simplex, and DM_DUPLEX cleared.
  VLDEVMODE c22 = Defaults(kC22);
  c22.dm.dmDuplex = 2;
  c22.dm.dmFields |= DM_DUPLEX;
  // The request is explicit here, flag included, so the result shows the missing unit overruling
  // the caller.
  t = Merged(kC22, &c22.dm);
  EXPECT_EQ(1, t.dm.dmDuplex);
  EXPECT_FALSE(t.dm.dmFields & DM_DUPLEX);

  // A6 cannot be printed on both sides.
  src = Defaults(kC35);
  src.dm.dmFields = DM_PAPERSIZE;
  src.dm.dmPaperSize = 70;
  src.dm.dmDuplex = 2;
  // Merged by value, so src still asks for duplex 2 in the next merge. There A4 keeps it, which
  // shows that the paper caused the 1 and not the missing DM_DUPLEX flag.
  EXPECT_EQ(1, Merged(kC35, src).dm.dmDuplex);
  src.dm.dmPaperSize = 9;
  EXPECT_EQ(2, Merged(kC35, src).dm.dmDuplex);
}

// Sizes are in 0.1 mm. Paper 256 is the custom size; when it is outside the model's limits, the
// whole request falls back to A4. The custom members hold the smaller side as the width: 2000 x
// 1500 stays so in the public part but is kept as 1500 x 2000 in the private one.
TEST_F(Settings, PapersAndCustomSizes) {
  struct Case {
    const char* what;
    const char16_t* model;
    SHORT paper, width, length;
    SHORT wantPaper, wantWidth, wantLength, wantCustomWidth, wantCustomLength;
  } cases[] = {
      {"A3", kC35, 8, 0, 0, 8, 2970, 4200, 2100, 2970},
      {"A3 not listed", kC22, 8, 0, 0, 9, 2100, 2970, 2100, 2970},
      {"unknown below 276", kC35, 100, 0, 0, 9, 2100, 2970, 2100, 2970},
      {"custom inside", kC35, 256, 1000, 1500, 256, 1000, 1500, 1000, 1500},
      {"custom wide", kC35, 256, 2000, 1500, 256, 2000, 1500, 1500, 2000},
      {"custom too narrow", kC35, 256, 500, 1500, 256, 2100, 2970, 2100, 2970},
      {"custom too long", kC22, 256, 1000, 4000, 256, 2100, 2970, 2100, 2970},
      // An unknown user paper: the user copy takes the default paper; the kernel
      // keeps the caller's ID and size, the smaller side as the width.
      {"user paper", kC35, 300, 2500, 1200, K(9, 300), K(2100, 1200), K(2970, 2500), 2100, 2970},
  };
  for (const Case& c : cases) {
    VLDEVMODE src = Defaults(c.model);
    // Paper size is the one flag set; for paper 256 the merge still reads width and length from
    // the record.
    src.dm.dmFields = DM_PAPERSIZE;
    src.dm.dmPaperSize = c.paper;
    src.dm.dmPaperWidth = c.width;
    src.dm.dmPaperLength = c.length;
    VLDEVMODE t = Merged(c.model, src);
    EXPECT_EQ(c.wantPaper, t.dm.dmPaperSize) << c.what;
    EXPECT_EQ(c.wantWidth, t.dm.dmPaperWidth) << c.what;
    EXPECT_EQ(c.wantLength, t.dm.dmPaperLength) << c.what;
    EXPECT_EQ(c.wantCustomWidth, t.ex.customPaperWidth) << c.what;
    EXPECT_EQ(c.wantCustomLength, t.ex.customPaperLength) << c.what;
    // Tests the paper that came out, not the one asked for: a refused custom size must not leave
    // DM_PAPERWIDTH set beside A4.
    EXPECT_EQ(t.dm.dmPaperSize == 256, (t.dm.dmFields & DM_PAPERWIDTH) != 0) << c.what;
  }
}

#ifndef VL_MODEL_KERNEL
// The numbers after the name are width and length in 0.1 mm. Both IDs are listed in PaperEntry,
// and numDefine matches their count.
TEST_F(Settings, UserDefinedPapersInTheInterfaceCopy) {
  Info(kC35);
  WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"276,277,", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"2", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper276", u"Pocket,1100,2200,1,0", u"VARN.ini");
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper277", u"Narrow,500,2200,0,0", u"VARN.ini");
  // Has to follow the writes, which change the profile alone; the merge needs the list rebuilt
  // from it. An ID that is not in the list gets the default paper, as 300 does in the test above.
  BuildUDPInfo(TRUE);
  VLDEVMODE src = Defaults(kC35);
  src.dm.dmFields = DM_PAPERSIZE;
  src.dm.dmPaperSize = 276;
  VLDEVMODE t = Merged(kC35, src);
  EXPECT_EQ(276, t.dm.dmPaperSize);
  EXPECT_EQ(1100, t.dm.dmPaperWidth);
  EXPECT_EQ(2200, t.ex.customPaperLength);
  EXPECT_EQ(1, t.ex.fUserDefPaper);  // an envelope-class user paper counts as 264
  // Outside the model's limits: the default paper.
  src.dm.dmPaperSize = 277;
  // A width of 500 is too narrow for this model, just as it is for a custom paper, so being listed
  // does not spare a user paper the limits.
  t = Merged(kC35, src);
  EXPECT_EQ(9, t.dm.dmPaperSize);
  EXPECT_EQ(0, t.ex.fUserDefPaper);
}
#endif

// Finishing mode 1 is the booklet. Three settings are repaired together: the envelope fit becomes
// the plain fit, the output paper goes from A6 to A4, and source 4 is replaced by tray 1.
TEST_F(Settings, BookletPrintsOnATwoSidedPaper) {
  VLDEVMODE src = Defaults(kC35);
  src.ex.dwFinishingMode = 1;
  src.ex.outputPaperSize = 70;  // A6: not two-sided
  src.ex.fitpage = VLFITPAGE_ENVELOPE;
  src.dm.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE;
  src.dm.dmPaperSize = 70;
  src.dm.dmDefaultSource = 4;
  VLDEVMODE t = Merged(kC35, src);
  EXPECT_EQ(VLFITPAGE_FIT, t.ex.fitpage);
  EXPECT_EQ(9, t.ex.outputPaperSize);
  EXPECT_EQ(1, t.dm.dmDefaultSource);  // no front tray in booklet layout
}

// The source is settled against the paper, the medium against the source, then the bin and the
// marks. Tray 1 cannot feed A6, so manual feed 257 takes over; on A4 tray 1 stays and medium 0x33
// is dropped to 0 instead. The finisher is bit 0 of the options: with 0x9 bin 18 holds on A4.
// Marks are cleared where bin or paper cannot take them, as for the staple on A5, while bin 17
// itself stays.
TEST_F(Settings, SourceMediaBinAndFinishingAgainstTheCapabilities) {
  struct Case {
    const char* what;
    SHORT paper, source;
    WORD media, options;
    SHORT bin;
    DWORD marks;
    SHORT wantSource;
    WORD wantMedia;
    SHORT wantBin;
    DWORD wantMarks;
  } cases[] = {
      {"tray 1 on A4", 9, 1, 0, 0x8, 0, 0, 1, 0, 0, 0},
      {"tray 1 on A6: manual feed", 70, 1, 0, 0x8, 1, 0, 257, 0, 1, 0},
      {"front tray kept", 70, 4, 0, 0x8, 1, 0, 4, 0, 1, 0},
      {"media 3 lacks tray 1", 9, 1, 0x33, 0x8, 0, 0, 1, 0, 0, 0},
      {"media 3 in the front tray", 9, 4, 0x33, 0x8, 0, 0, 4, 0x33, 1, 0},  // and bin 1 only
      {"bin 18 without finisher on A6", 70, 4, 0, 0x8, 18, 0, 4, 0, 1, 0},
      {"bin 18 with finisher on A4", 9, 1, 0, 0x9, 18, 0, 1, 0, 18, 0},
      {"bin 0 with finisher on A6", 70, 4, 0, 0x9, 0, 0, 4, 0, 1, 0},
      {"staple at bin 17 on A4", 9, 1, 0, 0x9, 17, 0x10000, 1, 0, 17, 0x10000},
      {"staple at bin 17 on A5", 11, 1, 0, 0x9, 17, 0x10000, 1, 0, 17, 0},
      {"marks at bin 1", 9, 1, 0, 0x9, 1, 0x10000, 1, 0, 1, 0},
      {"punch at bin 18", 9, 1, 0, 0x9, 18, 0x1, 1, 0, 18, 0x1},
  };
  for (const Case& c : cases) {
    VLDEVMODE src = Defaults(kC35);
    src.dm.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE;
    src.dm.dmPaperSize = c.paper;
    src.dm.dmDefaultSource = c.source;
    // The model's default is two-sided; simplex keeps the duplex rules from affecting source and
    // bin.
    src.dm.dmDuplex = 1;
    src.ex.mediaTypeCode = c.media;
    src.ex.installedOptions = c.options;
    src.ex.OutputBin = c.bin;
    src.ex.finishingMarks = c.marks;
    VLDEVMODE t = Merged(kC35, src);
    EXPECT_EQ(c.wantSource, t.dm.dmDefaultSource) << c.what;
    EXPECT_EQ(c.wantMedia, t.ex.mediaTypeCode) << c.what;
    EXPECT_EQ(c.wantBin, t.ex.OutputBin) << c.what;
    EXPECT_EQ(c.wantMarks, t.ex.finishingMarks) << c.what;
  }
}

// multipage is an index: 1 to 6 stand for 2, 4, 6, 8, 9 and 16 pages, and 9 is out of range and
// gives a single page. The orientation picks the half of the order word, low for portrait and high
// for landscape. For 0x00080001 in landscape the high half is 0x0008, which gives code 6 on the 2
// x 3 grid; the low half is ignored.
TEST_F(Settings, NupGridAndOrderCode) {
  struct Case {
    LONG multipage;
    SHORT orientation;
    DWORD order;
    LONG pages, columns, rows;
    SHORT code;
  } cases[] = {
      {0, 1, 0x00020001, 1, 1, 1, 0},  {1, 1, 0x00000004, 2, 1, 2, 4},
      {1, 1, 0x00000002, 2, 1, 2, 1},  {1, 2, 0x00040004, 2, 1, 2, 1},
      {2, 1, 0x00000002, 4, 2, 2, 3},  {3, 2, 0x00080001, 6, 2, 3, 6},
      {4, 1, 0x00000004, 8, 2, 4, 5},  {5, 1, 0x00000001, 9, 3, 3, 2},
      {6, 2, 0x00020008, 16, 4, 4, 3}, {9, 1, 0x00000004, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    VLDEVMODE src = Defaults(kC35);
    src.ex.multipage = c.multipage;
    src.ex.nupOrder = c.order;
    src.dm.dmFields = DM_ORIENTATION;
    src.dm.dmOrientation = c.orientation;
    VLDEVMODE t = Merged(kC35, src);
    // Two pages give 1 column and 2 rows in either orientation, yet the same order bit 0x0004
    // means code 4 in portrait and 1 in landscape.
    EXPECT_EQ(c.pages, t.ex.nupPages) << c.multipage;
    EXPECT_EQ(c.columns, t.ex.nupColumns) << c.multipage;
    EXPECT_EQ(c.rows, t.ex.nupRows) << c.multipage;
    EXPECT_EQ(c.code, t.ex.nupOrderCode) << c.multipage << " " << c.order;
  }
}

// The key 16 is the telling case: an unchecked shift for portrait would set bit 16, which belongs
// to landscape order 0. With the range kept, both halves stay empty.
TEST_F(Settings, DefaultNupOrderIsOneBitPerOrientation) {
  // UDmultiPort p sets bit p, UDmultiLand l bit 16 + l; a key outside 0..3
  // sets no bit of its half.
  struct Case {
    const char *port, *land;
    DWORD order;
  } cases[] = {
      {"0", "0", 0x00010001},  {"1", "2", 0x00040002},   {"3", "3", 0x00080008},
      {"2", "1", 0x00020004},  {"4", "0", 0x00010000},   {"0", "-1", 0x00000001},
      {"-1", "7", 0x00000000}, {"16", "16", 0x00000000},
  };
  // The text now standing in the file, which Edit needs in order to find it. It starts with the
  // shipped values and must be updated after each pair of edits.
  std::string port = "0", land = "0";
  for (const Case& c : cases) {
    // The line end belongs to the search text, so a value of 1 is not found at the start of 16.
    Edit("VLC35.INI", "UDmultiPort=" + port + "\r\n",
         std::string("UDmultiPort=") + c.port + "\r\n");
    Edit("VLC35.INI", "UDmultiLand=" + land + "\r\n",
         std::string("UDmultiLand=") + c.land + "\r\n");
    port = c.port, land = c.land;
    Reload();
    const VLDEVMODE d = Defaults(kC35);
    EXPECT_EQ(c.order, d.ex.nupOrder) << c.port << " " << c.land;
    // The merge's repair of stray bits leaves a default record as it is.
    EXPECT_EQ(c.order, Merged(kC35, d).ex.nupOrder) << c.port << " " << c.land;
  }
}

// With AP collate on, both members follow the request. With it off, the private flag is kept and
// collation results if either asks for it: request 0 with old 1 gives 1. A request of 2 is not
// taken, so dmCollate stays at the default 1 while the private flag keeps its 0.
TEST_F(Settings, Collate) {
  struct Case {
    bool apCollate;
    SHORT requested, old, want, wantOld;
  } cases[] = {{true, 0, 1, 0, 0},  {true, 1, 0, 1, 1},  {false, 0, 1, 1, 1},
               {false, 0, 0, 0, 0}, {false, 1, 0, 1, 1}, {false, 2, 0, 1, 0}};  // 2: not taken
  for (const Case& c : cases) {
    VLDEVMODE src = Defaults(kC35);
    // The default driver options have this bit set, so the other half of the cases must clear it.
    if (!c.apCollate) src.ex.fDriverOption &= WORD(~VLDRVOPT_APCOLLATE);
    src.ex.fCollate = c.old;
    src.dm.dmFields = DM_COLLATE;
    src.dm.dmCollate = c.requested;
    VLDEVMODE t = Merged(kC35, src);
    EXPECT_EQ(c.want, t.dm.dmCollate) << c.apCollate << c.requested << c.old;
    EXPECT_EQ(c.wantOld, t.ex.fCollate);
  }
}

TEST_F(Settings, KernelCopyOnlyRules) {
  // Automatic colour keeps no brightness or contrast in the kernel's copy.
  VLDEVMODE src = Defaults(kC35);
  src.ex.colorBrightness = 20;
  src.dm.dmFields = 0;
  EXPECT_EQ(K(20, 0), Merged(kC35, src).ex.colorBrightness);

  // 1200 dpi on a sheet longer than the 1200-dpi limit (420 mm) falls back to 600 dpi.
  src = Defaults(kC35);
  src.dm.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
  src.dm.dmPrintQuality = -4;  // 1200 dpi
  src.dm.dmPaperSize = 256;
  src.dm.dmPaperWidth = 2970;
  src.dm.dmPaperLength = 4320;
  // The sheet itself is accepted in both copies, and only the resolution differs. At exactly 4200
  // the limit is not yet exceeded, so the second merge keeps -4.
  VLDEVMODE t = Merged(kC35, src);
  EXPECT_EQ(4320, t.dm.dmPaperLength);
  EXPECT_EQ(K(-4, -3), t.dm.dmPrintQuality);
  src.dm.dmPaperLength = 4200;
  EXPECT_EQ(-4, Merged(kC35, src).dm.dmPrintQuality);
  // Poster of four tiles on A4: twice its length exceeds the limit.
  src = Defaults(kC35);
  src.ex.dwFinishingMode = 2;
  src.ex.Enlarge = 1;
  src.dm.dmFields = DM_PRINTQUALITY;
  src.dm.dmPrintQuality = -4;  // 1200 dpi
  // An A4 sheet is 2970 long, and two of them make 5940, which is over 4200 although the single
  // sheet is well under it.
  EXPECT_EQ(K(-4, -3), Merged(kC35, src).dm.dmPrintQuality);

  // On a model without A3, a paper that may be fitted to another sheet is
  // fitted by the kernel's copy.
  Edit("VLC22.INI", "1=TRAY.12___AM___", "1=TRAY.12___AM__F");
  Reload();
  src = Defaults(kC22);
  src.dm.dmFields = DM_PAPERSIZE;
  src.dm.dmPaperSize = 9;
  EXPECT_EQ(K(0u, VLFITPAGE_FIT), Merged(kC22, src).ex.fitpage);
  src.dm.dmPaperSize = 11;
  EXPECT_EQ(0u, Merged(kC22, src).ex.fitpage);
}

// A record may pass through the merge repeatedly, so one pass has to reach a stable state. The
// edits aim at repairs that depend on each other, where a wrong order would leave work for a
// second pass. The local struct hides the function Edit that other tests call.
TEST_F(Settings, AMergedRecordMergesToItself) {
  struct Edit {
    const char* what;
    void (*apply)(VLDEVMODE&);
  } edits[] = {
      {"defaults", [](VLDEVMODE&) {}},
      {"manual feed",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 70;
         d.dm.dmDefaultSource = 1;
       }},
      {"finisher bins",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 70;
         d.ex.installedOptions = 0x9;
         d.ex.OutputBin = 0;
       }},
      {"finisher bin 17",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 70;
         d.ex.installedOptions = 0x9;
         d.ex.OutputBin = 17;
       }},
      {"custom wide",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 256;
         d.dm.dmPaperWidth = 2500;
         d.dm.dmPaperLength = 1200;
       }},
      {"booklet",
       [](VLDEVMODE& d) {
         d.ex.dwFinishingMode = 1;
         d.dm.dmPaperSize = 70;
         d.ex.outputPaperSize = 70;
       }},
      {"poster at 1200 dpi",
       [](VLDEVMODE& d) {
         d.ex.dwFinishingMode = 2;
         d.ex.Enlarge = 2;
         d.dm.dmPrintQuality = -1;
       }},
      {"n-up",
       [](VLDEVMODE& d) {
         d.ex.multipage = 3;
         d.ex.nupOrder = 0x00080004;
         d.dm.dmOrientation = 2;
       }},
      {"junk",
       [](VLDEVMODE& d) {
         // Overwrites 60 bytes from nupPages on, across several neighbouring members, so many of
         // them are out of range together.
         std::memset(&d.ex.nupPages, 0x7F, 60);
         d.ex.ccmTable1Length = 999;
         d.dm.dmScale = 3;
         d.dm.dmCopies = -3;
       }},
  };
  for (const char16_t* model : {kC35, kC22, kM18}) {
    for (const Edit& e : edits) {
      VLDEVMODE src = Defaults(model);
      e.apply(src);
      VLDEVMODE once = Merged(model, src);
      // The target is built from defaults again, so a value that one pass left unsettled shows up
      // as a difference here.
      VLDEVMODE again = Merged(model, once);
      const BYTE* a = reinterpret_cast<const BYTE*>(&once);
      const BYTE* b = reinterpret_cast<const BYTE*>(&again);
      // Compares raw bytes, so a member that no other test names is covered too. ASSERT stops at
      // the first difference, and its message gives the offset.
      for (size_t i = 0; i < sizeof once; ++i) ASSERT_EQ(a[i], b[i]) << e.what << " byte " << i;
    }
  }
}

// The finisher's limits depend on the options in the record, while the model record is shared by
// its printers. Width 1000 is refused with the finisher, giving A4's 2100, and accepted without
// it.
TEST_F(Settings, FinisherLimitsBelongToTheRecord) {
  PRINFO* info = Info(kC35);
  const WORD shared = info->wFinisherType;
  VLDEVMODE withFinisher = Defaults(kC35);
  withFinisher.ex.installedOptions = 0x9;
  withFinisher.dm.dmFields = DM_PAPERSIZE;
  withFinisher.dm.dmPaperSize = 256;
  withFinisher.dm.dmPaperWidth = 1000;  // under the finisher's 182 mm
  withFinisher.dm.dmPaperLength = 2000;
  EXPECT_EQ(2100, Merged(kC35, withFinisher).dm.dmPaperWidth);
  // The merge must not note the finisher in the shared record, or the next printer would inherit
  // its limits.
  EXPECT_EQ(shared, info->wFinisherType);
  // Another printer of the model, without the finisher, at the same time.
  VLDEVMODE plain = withFinisher;
  plain.ex.installedOptions = 0x8;
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  // Odd threads merge with the finisher and even ones without, 50 times each. If the limits passed
  // through shared state, some merges would see the other kind's.
  for (int k = 0; k < 4; ++k) {
    // k is captured by value, since the loop goes on changing it. The two source records are
    // shared but only read, because Merged copies its argument.
    threads.emplace_back([&, k] {
      for (int i = 0; i < 50; ++i) {
        VLDEVMODE t = Merged(kC35, k % 2 ? withFinisher : plain);
        // The threads count mismatches in an atomic, and the total is judged after the join.
        if (t.dm.dmPaperWidth != (k % 2 ? 2100 : 1000)) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(0, wrong.load());
}

// The result is 1 for portrait tiles and 2 for landscape. For 1 x 2 tiles on A4, portrait gives
// min(100, 200) = 100 and landscape min(141, 141) = 141, so landscape wins. The last two cases
// have sides of 0 or below, for which no scale can be worked out; the answer then agrees with flag
// 0x2.
TEST_F(Settings, PosterDirection) {
  struct Case {
    const char* what;
    DWORD flags;
    SHORT paper, width, length;
    LONG x, y, overlap;
    int want;
  } cases[] = {
      {"fixed portrait", 0x2, 9, 0, 0, 2, 2, 0, 1},
      {"fixed landscape", 0x0, 9, 0, 0, 2, 2, 0, 2},
      // A4 page, 2 x 1 tiles: portrait tiles scale to min(200, 100), landscape to
      // min(286, 70): portrait is larger, so portrait (1).
      {"2 x 1 on A4", 0x1, 9, 0, 0, 2, 1, 0, 1},
      {"1 x 2 on A4", 0x1, 9, 0, 0, 1, 2, 0, 2},
      {"4 x 1 on A4", 0x1, 9, 0, 0, 4, 1, 0, 1},
      {"custom 0 x 0", 0x3, 256, 0, 0, 2, 2, 0, 1},
      {"custom -5 long", 0x1, 256, 1000, -5, 2, 2, 100, 2},
  };
  PRINFO* info = Info(kC35);
  for (const Case& c : cases) {
    VLDEVMODE dm = Defaults(kC35);
    dm.ex.posterFlags = c.flags;
    dm.dm.dmPaperSize = c.paper;
    dm.dm.dmPaperWidth = c.width;
    dm.dm.dmPaperLength = c.length;
    dm.ex.CstmX = c.x;
    dm.ex.CstmY = c.y;
    dm.ex.OverlapWidth = c.overlap;
    // Called directly and not through a merge, so the odd custom sizes arrive without having been
    // replaced by A4.
    EXPECT_EQ(c.want, PosterPaperDirection(&dm, info)) << c.what;
  }
}

// The model decides over the colour keys in its file. Two records in a row must also match byte
// for byte, so building the first may not change what the second is built from.
TEST_F(Settings, MonochromeDefaultsAgreeFromTheFirstRecordOn) {
  // A monochrome model whose file asks for colour.
  Edit("VLM18.INI", "UDcolormode=2", "UDcolormode=0");
  Edit("VLM18.INI", "UDfColor=0", "UDfColor=1");
  Reload();
  VLDEVMODE first = Defaults(kM18);
  VLDEVMODE second = Defaults(kM18);
  EXPECT_EQ(0, first.ex.colorOutput);
  EXPECT_EQ(1, first.dm.dmColor);
  EXPECT_EQ(0, std::memcmp(&first, &second, sizeof first));
}

TEST_F(Settings, MonochromeModelStaysMonochromeWhatTheCallerAsks) {
  // A colour request, in the public field and in a private part copied over
  // whole, must not give a black-only printer four planes.
  VLDEVMODE src = Defaults(kM18);
  // The public request comes first, while the private part still holds the monochrome defaults.
  src.dm.dmFields = DM_COLOR;
  src.dm.dmColor = 2;
  VLDEVMODE t = Merged(kM18, src);
  EXPECT_EQ(0, t.ex.colorOutput);
  EXPECT_EQ(0, t.ex.colorModeChoice);
  EXPECT_EQ(1, t.dm.dmColor);

  // Now both parts ask for colour, as dmColor is still 2 in src: the earlier merge worked on a
  // copy.
  src.ex.colorOutput = 1;
  src.ex.colorModeChoice = 3;
  t = Merged(kM18, src);
  EXPECT_EQ(0, t.ex.colorOutput);
  EXPECT_EQ(1, t.dm.dmColor);

  // A colour model keeps the colour asked for.
  VLDEVMODE c = Defaults(kC35);
  c.dm.dmFields = DM_COLOR;
  c.dm.dmColor = 2;
  EXPECT_EQ(1, Merged(kC35, c).ex.colorOutput);
}

}  // namespace
