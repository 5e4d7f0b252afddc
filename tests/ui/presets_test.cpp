// Saved settings sets: the list in the settings INI, the set file format,
// capture from a DEVMODE and where the files go.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "tests/model/model_data.h"
#include "ui/presets/presetcapture.h"
#include "ui/presets/presetfile.h"
#include "ui/presets/presetlist.h"
#include "ui/presets/presetpaths.h"

namespace {

// Loads the data of one model and keeps copies of its two records in model_, which the tests use
// as the fallback for loading and as the base for capturing. The tables are freed before and after
// each test so that no test sees what another one loaded.
class PresetTest : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    FreeModelTable();
    FreeUDPInfo();
    GetBinaryFileData(kC35, nullptr);
    UDDETAILTBL* e = GetUDDetailTBL(kC35);
    ASSERT_NE(e, nullptr);
    PRINFO* p = GetPrinterInfo(kC35);
    ASSERT_NE(p, nullptr);
    // Both records are copied by value, so a test may alter model_ without touching the shared
    // tables.
    model_.info = *p;
    model_.ui = e->ui;
    list_ = PresetListFor(kC35);
  }
  void TearDown() override {
    FreeModelTable();
    FreeUDPInfo();
    ModelDataTest::TearDown();
  }
  std::u16string Key(const char16_t* key) {
    WCHAR buf[256] = {0};
    GetPrivateProfileStringW(list_.section.c_str(), key, u"<none>", buf, 256, list_.ini.c_str());
    return buf;
  }
  PresetSlot model_{};
  PresetList list_;
};

TEST_F(PresetTest, SectionOfUserAndModel) {
  EXPECT_EQ(PresetModelBase(kC35), u"VLC35");
  EXPECT_EQ(list_.section, PresetProfileFolder() + u", VLC35, Driver Setting File");
  EXPECT_FALSE(PresetProfileFolder().empty());
  // The user part of the section is a bare folder name, not a path.
  EXPECT_EQ(PresetProfileFolder().find(u'\\'), std::u16string::npos);
}

TEST_F(PresetTest, FirstUseWritesTheFixedEntries) {
  // -1 means the list was never set up, which differs from a list that has been written.
  EXPECT_EQ(ReadPresetCount(list_), -1);
  EXPECT_TRUE(InitPresetList(list_, u"Defaults", u"Current"));
  // A second call reports that nothing was done and keeps the first names, as FILE1 and FILE2
  // show.
  EXPECT_FALSE(InitPresetList(list_, u"x", u"y"));
  EXPECT_EQ(Key(u"FILE1"), u"Defaults");
  EXPECT_EQ(Key(u"FILE2"), u"Current");
  EXPECT_EQ(Key(u"Entry"), u"1,2,");
  EXPECT_EQ(Key(u"numDefine"), u"2");
  EXPECT_EQ(ReadPresetEntries(list_), (std::vector<int>{1, 2}));
}

// A new set takes the lowest number missing from Entry and is appended at its end, so the order in
// Entry is the order of saving, not of numbers. With "1,2,4," the next save gets 3 and the list
// reads "1,2,4,3,".
TEST_F(PresetTest, SaveSaveDeleteReusesTheNumber) {
  InitPresetList(list_, u"Defaults", u"Current");
  EXPECT_EQ(AddPresetEntry(list_, u"A"), 3);
  EXPECT_EQ(Key(u"Entry"), u"1,2,3,");
  EXPECT_EQ(AddPresetEntry(list_, u"B"), 4);
  EXPECT_EQ(Key(u"Entry"), u"1,2,3,4,");
  EXPECT_EQ(Key(u"numDefine"), u"4");
  EXPECT_EQ(RemovePresetEntry(list_, u"A"), 3);
  EXPECT_EQ(Key(u"Entry"), u"1,2,4,");
  EXPECT_EQ(Key(u"numDefine"), u"3");
  EXPECT_EQ(Key(u"FILE3"), u"A");  // kept for the next save
  // FILE3 still holds "A", but a name counts only while its number is listed in Entry.
  EXPECT_FALSE(PresetNameExists(list_, u"A"));
  EXPECT_EQ(AddPresetEntry(list_, u"C"), 3);
  EXPECT_EQ(Key(u"Entry"), u"1,2,4,3,");
  EXPECT_EQ(FindPreset(list_, u"C"), 3);
  EXPECT_EQ(FindPreset(list_, u"B"), 4);
}

// Two sheets that both found a name free save a set under it: it is listed
// once, the later save taking the same number (and set file).
TEST_F(PresetTest, ANameSavedByTwoSheetsIsListedOnce) {
  InitPresetList(list_, u"Defaults", u"Current");
  EXPECT_EQ(AddPresetEntry(list_, u"Mine"), 3);
  // The same name gives the same number again, and neither Entry nor numDefine grows.
  EXPECT_EQ(AddPresetEntry(list_, u"Mine"), 3);
  EXPECT_EQ(Key(u"Entry"), u"1,2,3,");
  EXPECT_EQ(Key(u"numDefine"), u"3");
  EXPECT_EQ(AddPresetEntry(list_, u"mine"), 4);  // names are case sensitive
  EXPECT_EQ(Key(u"numDefine"), u"4");
}

TEST_F(PresetTest, RemovalMatchesWholeTokensAndCountsOnlyRemovals) {
  // Set 3's stale name is not listed; set 13 carries the name asked for.
  WritePrivateProfileStringW(list_.section.c_str(), u"Entry", u"1,2,13,", list_.ini.c_str());
  WritePrivateProfileStringW(list_.section.c_str(), u"numDefine", u"3", list_.ini.c_str());
  WritePrivateProfileStringW(list_.section.c_str(), u"FILE3", u"Old", list_.ini.c_str());
  WritePrivateProfileStringW(list_.section.c_str(), u"FILE13", u"Report", list_.ini.c_str());
  // "13," ends in "3,", so a plain text search for set 3 would cut into set 13. Since 3 is not a
  // token of its own, nothing is removed, 0 is returned and the count stays at 3.
  EXPECT_EQ(RemovePresetEntry(list_, u"Old"), 0);
  EXPECT_EQ(Key(u"Entry"), u"1,2,13,");
  EXPECT_EQ(Key(u"numDefine"), u"3");
  EXPECT_EQ(RemovePresetEntry(list_, u"report"), 0);  // names are case sensitive
  EXPECT_EQ(RemovePresetEntry(list_, u"Report"), 13);
  EXPECT_EQ(Key(u"Entry"), u"1,2,");
  EXPECT_EQ(Key(u"numDefine"), u"2");
  // The fixed entries are never removed.
  WritePrivateProfileStringW(list_.section.c_str(), u"FILE2", u"Current", list_.ini.c_str());
  // The name is listed under number 2, yet the removal returns 0 and the entry stays.
  EXPECT_EQ(RemovePresetEntry(list_, u"Current"), 0);
  EXPECT_TRUE(PresetNameExists(list_, u"Current"));
}

TEST_F(PresetTest, DamagedEntryList) {
  WritePrivateProfileStringW(list_.section.c_str(), u"Entry", u"1,2,x,,99999,5,3",
                             list_.ini.c_str());
  // "x", the empty token and 99999 are skipped, and the final 3 counts although no comma follows
  // it. The order of the rest is kept.
  EXPECT_EQ(ReadPresetEntries(list_), (std::vector<int>{1, 2, 5, 3}));
  WritePrivateProfileStringW(list_.section.c_str(), u"Entry",
                             u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,", list_.ini.c_str());
  // Seventeen numbers are listed, but reading stops at sixteen.
  EXPECT_EQ(ReadPresetEntries(list_).size(), 16u);
  // Every number taken: the last one is overwritten.
  EXPECT_EQ(AddPresetEntry(list_, u"Full"), 16);
}

// The image is a record count followed by two records, each with a type word, a size word and its
// data. The first record's data starts at 6 and is 1712 bytes long, so the second begins at 1718;
// its data starts at 1722 and ends at 1722 + 2388 = 4110.
TEST_F(PresetTest, FileImageLayout) {
  BYTE image[VL_PRESET_FILE_SIZE];
  EncodePresetFile(model_, image);
  // Words are stored with the low byte first, whatever the machine's own byte order.
  auto word = [&](size_t at) { return image[at] | image[at + 1] << 8; };
  EXPECT_EQ(word(0), 2);
  EXPECT_EQ(word(2), 1);
  EXPECT_EQ(word(4), 1712);
  EXPECT_EQ(word(1718), 2);
  EXPECT_EQ(word(1720), 2388);
  // The model names at record offsets 2 and 0.
  EXPECT_EQ(std::memcmp(image + 6 + 2, u"VYR", 6), 0);
  EXPECT_EQ(std::memcmp(image + 1722, u"VYR", 6), 0);
  EXPECT_EQ(std::memcmp(image + 6, &model_.info, sizeof(PRINFO)), 0);
  EXPECT_EQ(std::memcmp(image + 1722, &model_.ui, sizeof(UIDEFAULT)), 0);
}

// Each case damages a fresh copy of one valid image. The result only says whether the file was
// long enough: a record that is refused still gives TRUE, and the slot then keeps the values it
// had before.
TEST_F(PresetTest, DecodingDamagedImages) {
  PresetSlot saved = model_;
  saved.ui.UDCopies = 7;
  saved.info.media.defaultIndex = model_.info.media.count > 1 ? 1 : 0;
  // Ten bytes more than a set file, for the case of a file that is too long.
  BYTE image[VL_PRESET_FILE_SIZE + 10];
  EncodePresetFile(saved, image);

  struct Case {
    const char* name;
    void (*damage)(BYTE*);
    size_t size;
    BOOL result;
    SHORT copies;  // what the slot then holds
  };
  // The copies are in the second record, so finding this value after damage to the first one shows
  // that a bad first record also keeps the second from being taken.
  const SHORT own = model_.ui.UDCopies;
  const Case cases[] = {
      {"whole", [](BYTE*) {}, VL_PRESET_FILE_SIZE, TRUE, 7},
      {"longer than a set file", [](BYTE*) {}, VL_PRESET_FILE_SIZE + 10, TRUE, 7},
      {"one byte short", [](BYTE*) {}, VL_PRESET_FILE_SIZE - 1, FALSE, own},
      {"huge record count",
       [](BYTE* p) {
         // A count of 65535 must not lead the reader past the end of the image; the two real
         // records are still taken.
         p[0] = 0xFF;
         p[1] = 0xFF;
       },
       VL_PRESET_FILE_SIZE, TRUE, 7},
      {"no records", [](BYTE* p) { p[0] = 0; }, VL_PRESET_FILE_SIZE, TRUE, own},
      {"first record of an unknown type", [](BYTE* p) { p[2] = 9; }, VL_PRESET_FILE_SIZE, TRUE,
       own},
      {"first record's size beyond the file",
       [](BYTE* p) {
         // A size of 65535 reaches beyond the file, so the place of the next record can't be
         // trusted either.
         p[4] = 0xFF;
         p[5] = 0xFF;
       },
       VL_PRESET_FILE_SIZE, TRUE, own},
      {"second record of a wrong size", [](BYTE* p) { p[1720] = 0; }, VL_PRESET_FILE_SIZE, TRUE,
       own},
      {"another model",
       [](BYTE* p) {
         // Offset 8 is the name in the first record (6 + 2) and 1722 the name in the second. The
         // last case changes "Y" to "y" at 1722 + 2 and is still accepted, so names are compared
         // without regard to case.
         p[8] = 'X';
         p[1722] = 'X';
       },
       VL_PRESET_FILE_SIZE, TRUE, own},
      {"model name in other case", [](BYTE* p) { p[1722 + 2] = 'y'; }, VL_PRESET_FILE_SIZE, TRUE,
       7},
  };
  for (const Case& c : cases) {
    BYTE copy[sizeof image];
    std::memcpy(copy, image, sizeof image);
    c.damage(copy);
    // The slot starts with the model's records, so whatever decoding leaves alone reads as the
    // model's own value.
    PresetSlot slot = model_;
    EXPECT_EQ(DecodePresetFile(copy, c.size, kC35, &slot), c.result) << c.name;
    EXPECT_EQ(slot.ui.UDCopies, c.copies) << c.name;
  }
}

// A set file is outside data, so decoding takes over choices such as default indexes where they
// are valid, while list counts, references and paths stay those of the model.
TEST_F(PresetTest, ASavedRecordOnlyCarriesItsChoices) {
  PresetSlot saved = model_;
  saved.info.paper.count = 500;         // a list count beyond the record
  saved.info.paper.defaultIndex = 100;  // neither an index nor a user paper ID
  saved.info.source.defaultIndex = 3;
  saved.info.meshRef[0] = 0xDEADBEEF;
  std::memcpy(saved.ui.shimukePath, u"C:\\evil\\x.ini", 28);
  // Fills the field to its last byte without a terminator; decoding must end the string itself,
  // which the check of element 19 below confirms.
  std::memset(saved.ui.watermarkId, 'A', sizeof saved.ui.watermarkId);
  BYTE image[VL_PRESET_FILE_SIZE];
  EncodePresetFile(saved, image);
  PresetSlot slot = model_;
  ASSERT_TRUE(DecodePresetFile(image, sizeof image, kC35, &slot));
  EXPECT_EQ(slot.info.paper.count, model_.info.paper.count);
  EXPECT_EQ(slot.info.paper.defaultIndex, model_.info.paper.defaultIndex);
  EXPECT_EQ(slot.info.meshRef[0], model_.info.meshRef[0]);
  // Index 3 is valid only when the model has at least four sources, so the check depends on the
  // model's data.
  if (model_.info.source.count > 3) {
    EXPECT_EQ(slot.info.source.defaultIndex, 3);
  }
  EXPECT_EQ(std::memcmp(slot.ui.shimukePath, model_.ui.shimukePath, sizeof slot.ui.shimukePath), 0);
  EXPECT_EQ(slot.ui.watermarkId[19], 0);
}

TEST_F(PresetTest, FilesSavedAndLoaded) {
  std::u16string path = PresetFilePath(kC35, 3);
  // The set number ends the file name, so set 3 of this model is VLC35.B3. That is nine characters
  // with the backslash.
  EXPECT_EQ(path.substr(path.size() - 9), u"\\VLC35.B3");
  EXPECT_NE(path.find(files::UserProfileDirectory()), std::u16string::npos);
  PresetSlot saved = model_;
  saved.ui.UDCopies = 12;
  ASSERT_TRUE(SavePresetFile(path.c_str(), saved));
  EXPECT_EQ(std::filesystem::file_size(files::HostPath(path)), VL_PRESET_FILE_SIZE);

  PresetSlot slot{};
  EXPECT_TRUE(LoadPresetFile(path.c_str(), kC35, model_, &slot));
  EXPECT_EQ(slot.ui.UDCopies, 12);
  // No path: the slot stays.
  EXPECT_TRUE(LoadPresetFile(u"", kC35, model_, &slot));
  EXPECT_EQ(slot.ui.UDCopies, 12);
  // Missing and short files give the model's records.
  EXPECT_FALSE(LoadPresetFile((path + u"x").c_str(), kC35, model_, &slot));
  EXPECT_EQ(slot.ui.UDCopies, model_.ui.UDCopies);
  std::filesystem::resize_file(files::HostPath(path), VL_PRESET_FILE_SIZE - 1);
  // 99 is neither saved nor a leftover from the load before, so its disappearance shows that the
  // failed load really wrote the slot.
  slot.ui.UDCopies = 99;
  EXPECT_FALSE(LoadPresetFile(path.c_str(), kC35, model_, &slot));
  EXPECT_EQ(slot.ui.UDCopies, model_.ui.UDCopies);
  // A set of another model leaves the model's records.
  PresetSlot other = saved;
  std::memcpy(other.info.modelName, u"VYR VELLORA Mono 1800", 44);
  std::memcpy(other.ui.modelName, u"VYR VELLORA Mono 1800", 44);
  ASSERT_TRUE(SavePresetFile(path.c_str(), other));
  // The result is TRUE because the file itself was read; that its records were refused shows only
  // in the slot.
  EXPECT_TRUE(LoadPresetFile(path.c_str(), kC35, model_, &slot));
  EXPECT_EQ(slot.ui.UDCopies, model_.ui.UDCopies);
}

// The folder from the configuration file is joined to the user's profile, so it must be a plain
// relative path. A climb with "..", a drive letter and an empty component each make the code fall
// back to the TolVane folder.
TEST_F(PresetTest, DataFolderStaysInTheProfile) {
  std::u16string profile = files::UserProfileDirectory();
  EXPECT_EQ(PresetFolder(kC35), profile + u"\\VYR\\Vellora");
  std::string dat = DriverFile("VARN.DAT");
  std::string text = Slurp(dat);
  size_t at = text.find("DataFolder=VYR\\Vellora");
  ASSERT_NE(at, std::string::npos);
  for (const char* bad :
       {"DataFolder=..\\..\\WINDOWS", "DataFolder=C:\\Temp", "DataFolder=a\\\\b"}) {
    std::string changed = text;
    // Each round starts from the untouched text, so the position at stays valid for every
    // replacement.
    changed.replace(at, std::strlen("DataFolder=VYR\\Vellora"), bad);
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before PresetFolder reads it.
    std::ofstream(dat, std::ios::binary) << changed;
    EXPECT_EQ(PresetFolder(kC35), profile + u"\\TolVane") << bad;
  }
}

// Captures one DEVMODE with many fields set and checks how each is recoded: the page order 0x40004
// becomes 2 for both orientations, a LandDirect of 0 becomes 1, and flag bits become separate 0 or
// 1 fields. Flags that are not set, such as the size check, must come out as 0.
TEST_F(PresetTest, CaptureConversions) {
  VLDEVMODE d{};
  d.ex.nupOrder = 0x40004;
  d.ex.LandDirect = 0;
  d.ex.paperFeedFlags = VLFEED_LONGEDGE | VLFEED_INTRAYSIZE;
  d.ex.bookletFlags = VLBOOKLET_2UP;
  d.ex.posterFlags = VLPOSTER_OVERLAP | VLPOSTER_DIRECTIONAUTO;
  d.ex.colorOutput = 0;
  d.ex.blackFinishMode = 0;
  d.ex.blackFinishLevel = 3;
  d.ex.fDriverOption = VLDRVOPT_SPOOLEMF | VLDRVOPT_MAINTENANCECYCLE;
  d.ex.fDriverOption2 = VLDRVOPT2_ALMATTE;
  d.dm.dmTTOption = 2;
  // 0x10 is DM_SCALE, and UDScaleField below records that it was set.
  d.dm.dmFields = 0x10;
  d.dm.dmPaperSize = 9;
  d.dm.dmDefaultSource = 7;
  d.dm.dmCopies = 3;
  PresetSlot slot{};
  CapturePreset(model_, d, &slot);
  const UIDEFAULT& u = slot.ui;
  EXPECT_EQ(u.UDmultiPort, 2);
  EXPECT_EQ(u.UDmultiLand, 2);
  EXPECT_EQ(u.UDLandDirect, 1);
  EXPECT_EQ(u.UDLongEdge, 1);
  EXPECT_EQ(u.UDsizechk, 0);
  EXPECT_EQ(u.UDIntraySize, 1);
  EXPECT_EQ(u.UD2UP, 1);
  EXPECT_EQ(u.UDRightToLeft, 0);
  EXPECT_EQ(u.UDOverlap, 1);
  EXPECT_EQ(u.UDDirectionAuto, 1);
  EXPECT_EQ(u.UDRegistMarks, 0);
  EXPECT_EQ(u.UDcolormode, 2);
  EXPECT_EQ(u.UDBlackFinish, 2);
  EXPECT_EQ(u.UDSpoolEMF, 1);
  EXPECT_EQ(u.UDMaintenanceCycle, 1);
  EXPECT_EQ(u.UDTIFF, 0);
  EXPECT_EQ(u.UDAlMatte, 1);
  EXPECT_EQ(u.UDOUTorBIT, 1);
  EXPECT_EQ(u.UDScaleField, 1);
  EXPECT_EQ(u.UDCopies, 3);
  // The set stores the paper as an index into the model's list, so the index is turned back into a
  // paper ID before comparing.
  EXPECT_EQ(GetInternlPaperID(&slot.info, slot.info.paper.defaultIndex), 9);
  EXPECT_EQ(std::memcmp(u.modelName, model_.ui.modelName, sizeof u.modelName), 0);

  // Values without a mapping leave the model's.
  d.ex.nupOrder = 0x30003;
  d.ex.colorModeChoice = 0;
  d.ex.colorOutput = 5;
  d.ex.blackFinishMode = 2;
  // The slot still holds the first capture. Each capture starts again from the model's records, so
  // fields without a mapping return to the model's values and do not keep the earlier ones.
  CapturePreset(model_, d, &slot);
  EXPECT_EQ(slot.ui.UDmultiPort, model_.ui.UDmultiPort);
  EXPECT_EQ(slot.ui.UDmultiLand, model_.ui.UDmultiLand);
  EXPECT_EQ(slot.ui.UDcolormode, model_.ui.UDcolormode);
  EXPECT_EQ(slot.ui.UDBlackFinish, model_.ui.UDBlackFinish);
  d.ex.colorModeChoice = 3;
  CapturePreset(model_, d, &slot);
  // colorOutput is still the unmapped 5, so the 0 comes from colorModeChoice, which takes
  // precedence once it is 3.
  EXPECT_EQ(slot.ui.UDcolormode, 0);
}

}  // namespace

#include "model/devmode_defaults.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetdiffers.h"

namespace {

// Adds a DEVMODE filled with the model's defaults, from which the tests copy both the settings to
// save and the target to apply them to.
class PresetApplyTest : public PresetTest {
 protected:
  void SetUp() override {
    PresetTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AllDefaultVLDEVMODE(&defaults_, &model_.info, u"Printer", kC35));
    defaults_.ex.installedOptions |= VLOPT_DUPLEX;
  }
  // Points into model_, so it is valid as long as the fixture. The last member is false for the
  // model's own records; the tests pass true for captured sets.
  PresetSource ModelSource() { return {&model_.info, &model_.ui, false}; }
  VLDEVMODE defaults_{};
};

TEST_F(PresetApplyTest, ModelDefaultsRoundTrip) {
  VLDEVMODE d = defaults_;
  ASSERT_TRUE(RestoreModelDefaults(model_.info, &d));
  EXPECT_FALSE(PresetDiffers(ModelSource(), d));
  // One changed field has to be noticed, otherwise the check above would also pass for a
  // comparison that finds nothing.
  d.dm.dmCopies = 5;
  EXPECT_TRUE(PresetDiffers(ModelSource(), d));
}

TEST_F(PresetApplyTest, SavedSetAppliedToAnotherDevmode) {
  VLDEVMODE d = defaults_;
  RestoreModelDefaults(model_.info, &d);
  d.dm.dmCopies = 4;
  d.dm.dmDuplex = 2;
  d.ex.multipage = 2;  // 4 pages on a sheet
  d.ex.nupOrder = 0x40004;
  d.ex.OutputBin = 0;
  d.ex.colorBrightness = 40;
  d.ex.DriverSetting_Pinfof = 1;
  // A negative result means the model lacks this paper, and then it could not be captured as an
  // index.
  const int a4 = SearchPaper(&model_.info, 9);
  ASSERT_GE(a4, 0);
  d.dm.dmPaperSize = 9;
  PresetSlot slot{};
  CapturePreset(model_, d, &slot);
  EXPECT_FALSE(PresetDiffers({&slot.info, &slot.ui, true}, d));

  VLDEVMODE e = defaults_;
  // Starting from another paper makes sure the 9 checked below was brought by the set.
  e.dm.dmPaperSize = 1;
  ApplyPreset(slot, &e);
  EXPECT_EQ(e.dm.dmCopies, 4);
  EXPECT_EQ(e.dm.dmDuplex, 2);
  EXPECT_EQ(e.ex.nupPages, 4);
  // The columns and rows are not set in d: they follow from multipage 2, which gives 4 pages as 2
  // by 2.
  EXPECT_EQ(e.ex.nupColumns, 2);
  EXPECT_EQ(e.ex.nupRows, 2);
  EXPECT_EQ(e.ex.nupOrder, 0x40004u);
  EXPECT_EQ(e.ex.colorBrightness, 40);
  EXPECT_EQ(e.ex.OutputBin, 0);
  EXPECT_EQ(e.dm.dmPaperSize, 9);
  EXPECT_FALSE(PresetDiffers({&slot.info, &slot.ui, true}, e));
  e.ex.colorBrightness = 41;
  EXPECT_TRUE(PresetDiffers({&slot.info, &slot.ui, true}, e));
}

TEST_F(PresetApplyTest, SetWithoutPaperKeepsPaperOrientationAndTrays) {
  VLDEVMODE d = defaults_;
  RestoreModelDefaults(model_.info, &d);
  d.dm.dmPaperSize = 9;
  d.dm.dmOrientation = 2;
  d.dm.dmCopies = 6;
  // With 0 here the set is saved without its paper. The paper, orientation and source are still
  // present in d, so only this flag can keep them out of e.
  d.ex.DriverSetting_Pinfof = 0;
  PresetSlot slot{};
  CapturePreset(model_, d, &slot);

  VLDEVMODE e = defaults_;
  e.dm.dmPaperSize = 1;
  e.dm.dmOrientation = 1;
  e.dm.dmDefaultSource = 259;
  e.ex.OutputBin = 17;
  ApplyPreset(slot, &e);
  EXPECT_EQ(e.dm.dmCopies, 6);
  EXPECT_EQ(e.dm.dmPaperSize, 1);
  EXPECT_EQ(e.dm.dmOrientation, 1);
  EXPECT_EQ(e.dm.dmDefaultSource, 259);
  EXPECT_EQ(e.ex.OutputBin, 17);
  // Not compared either: only the copies tell the two apart.
  EXPECT_FALSE(PresetDiffers({&slot.info, &slot.ui, true}, e));
}

// Runs the whole path from capture through the file to applying. The 9 copies saved and the 2 in e
// must both give way to the model's number, since loading replaces the foreign records with the
// model's.
TEST_F(PresetApplyTest, SetOfAnotherModelGivesTheModelDefaults) {
  VLDEVMODE d = defaults_;
  RestoreModelDefaults(model_.info, &d);
  d.dm.dmCopies = 9;
  PresetSlot saved{};
  CapturePreset(model_, d, &saved);
  std::memcpy(saved.info.modelName, u"VYR VELLORA Mono 1800", 44);
  std::memcpy(saved.ui.modelName, u"VYR VELLORA Mono 1800", 44);
  std::u16string path = PresetFilePath(kC35, 5);
  ASSERT_TRUE(SavePresetFile(path.c_str(), saved));
  PresetSlot slot{};
  EXPECT_TRUE(LoadPresetFile(path.c_str(), kC35, model_, &slot));
  VLDEVMODE e = defaults_;
  e.dm.dmCopies = 2;
  ApplyPreset(slot, &e);
  EXPECT_EQ(e.dm.dmCopies, model_.ui.UDCopies);
}

TEST_F(PresetApplyTest, ApplyingLeavesTheSharedModelTable) {
  const UDDETAILTBL* entry = GetUDDetailTBL(kC35);
  ASSERT_NE(entry, nullptr);
  // A byte copy of the whole table entry taken before the work, so a write to any of its fields
  // shows up in the comparison at the end.
  std::vector<BYTE> before(reinterpret_cast<const BYTE*>(entry),
                           reinterpret_cast<const BYTE*>(entry) + sizeof *entry);
  VLDEVMODE d = defaults_;
  d.dm.dmCopies = 3;
  PresetSlot slot{};
  CapturePreset(model_, d, &slot);
  std::u16string path = PresetFilePath(kC35, 3);
  SavePresetFile(path.c_str(), slot);
  LoadPresetFile(path.c_str(), kC35, model_, &slot);
  ApplyPreset(slot, &d);
  RestoreModelDefaults(model_.info, &d);
  EXPECT_EQ(std::memcmp(before.data(), entry, sizeof *entry), 0);
}

}  // namespace

namespace {

TEST_F(PresetTest, EveryModelsDefaultsMatchThemselves) {
  for (const char16_t* model : {kC35, kC22, kM18}) {
    GetBinaryFileData(model, nullptr);
    PRINFO* p = GetPrinterInfo(model);
    UIDEFAULT* ui = GetUIDefauleTBL(model);
    ASSERT_TRUE(p && ui);
    // Local copies keep the calls below from working on the shared tables.
    PRINFO info = *p;
    UIDEFAULT defaults = *ui;
    VLDEVMODE d{};
    ASSERT_TRUE(AllDefaultVLDEVMODE(&d, &info, u"Printer", model));
    ASSERT_TRUE(RestoreModelDefaults(info, &d));
    // Defaults put into a DEVMODE must read back as unchanged for each of the three models, or a
    // page would show a fresh printer as altered.
    EXPECT_FALSE(PresetDiffers({&info, &defaults, false}, d)) << "model defaults";
    // A shift by one differs from the default whatever that is; the sum is an int, hence the cast
    // back to SHORT.
    d.ex.colorContrast = SHORT(d.ex.colorContrast + 1);
    EXPECT_TRUE(PresetDiffers({&info, &defaults, false}, d));
  }
}

}  // namespace
