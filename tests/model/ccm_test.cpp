/*
 * Checks how the two colour matching tables get into the device mode, from the check byte up to
 * the complete load. One source is a binary file of fixed-size records, whose numbers come from
 * keywords in the model's INI files. The other is hex strings in an INI file that the capability
 * file names for the model. The fixture tests first write or edit these data files, then call the
 * loaders on the shared dm_ and inspect its tables and lengths. Several tests load repeatedly into
 * the same dm_, so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/ccmtables.h"
#include "model_data.h"
#include "platform/spool/spool.h"
#include "tests/support/added_printer.h"

namespace {

// The check byte goes right after the data, so the buffer needs one byte more than the length
// passed. It is 0x55 minus the sum, modulo 256: 1 + 2 + 3 = 6 gives 0x4F, and 0x55 - 0xFF wraps to
// 0x56.
TEST(CcmCheckByte, DataAndCheckByteSumTo0x55) {
  BYTE t[4] = {1, 2, 3, 0};
  AddCCMCheckSum(t, 3);
  EXPECT_EQ(0x4F, t[3]);
  BYTE empty[1] = {0};
  AddCCMCheckSum(empty, 0);
  EXPECT_EQ(0x55, empty[0]);
  BYTE wrap[2] = {0xFF, 0};
  AddCCMCheckSum(wrap, 1);
  EXPECT_EQ(0x56, wrap[1]);
}

class Ccm : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    std::memset(&dm_, 0, sizeof dm_);
    // The + 1 takes in the terminating zero, and * 2 turns UTF-16 units into bytes.
    std::memcpy(dm_.ex.modelName, kC35, (std::char_traits<char16_t>::length(kC35) + 1) * 2);
    dm_.ex.colorOutput = 1;
  }
  void TearDown() override {
    // Only tests that called InstallPrinter hold a handle here.
    if (printer_) ClosePrinter(printer_);
    ModelDataTest::TearDown();
  }
  // A CCM file whose record k holds k + 1 data bytes k, k + 1, ...
  void WriteCcmFile(int records) {
    // Each record takes 256 bytes, a length byte and room for 255 data bytes, so record k starts
    // at k * 256 whatever its length.
    std::string bytes(size_t(records) * 256, '\0');
    for (int k = 0; k < records; ++k) {
      bytes[size_t(k) * 256] = char(k + 1);
      for (int i = 0; i <= k; ++i) bytes[size_t(k) * 256 + 1 + i] = char(k + i);
    }
    Spit(DriverFile("VYCCM031.BIN"), bytes);
  }
  void InstallPrinter() {
    // The lookup takes two steps: [Capability] maps the model name to a section, and that section
    // names the INI file. In the INI file the name and table keys end in the setting's ID, not its
    // position. The three-digit CCMNV5 and the empty CCMNT7 serve the failure cases.
    Spit(DriverFile("VARN.CAP"),
         "[Capability]\nVYR VELLORA Color 3500=C35\n[C35]\nCCMInfoFile=VLC35CCM.INI\n");
    Spit(DriverFile("VLC35CCM.INI"),
         "[Color]\nSettingNum=2\nSettingID0=5\nSettingName5=Warm\nCCMNT5=0A0b\nCCMNV5=0A0\n"
         "SettingID1=7\nSettingName7=Cool\nCCMNT7=\n"
         "[Gamma]\nSettingNum=1\nSettingID0=2\nSettingName2=Soft\nCCMNT2=ff\nCCMNV2=0102\n"
         "[Config]\nUpdate=1\n");
    printer_ = AddPrinterByHand(
        {.driver = u"VYR VELLORA Color", .dependentFiles = u"VARNJBGK.DLL\0varn.cap\0"});
    ASSERT_NE(printer_, nullptr);
  }
  VLDEVMODE dm_;
  HANDLE printer_ = nullptr;
};

TEST_F(Ccm, KeywordsChooseRecordsThatTheModelFilesCanRenumber) {
  Edit("VLC35.INI", "[DITHER]",
       "[COLORMATCHING]\nVivid_NT=Vivid\nVivid_NV= ; sRGB\nStdMonitor_NT=xx LIGHT\n"
       "StdMonitor_NV=Vivacious\n[COLORMATCHING_FILE]\nVivid=9\n[DITHER]");
  Edit("VLC35C.INI", "[COLORMODECOLOR]", "[COLORMATCHING_FILE]\nVivid=7\n[COLORMODECOLOR]");
  // -5 marks an output as untouched, since none of the files gives that number.
  int nt = -5, nv = -5;
  EXPECT_EQ(-4, GetColorMatchingInfo(kC35, 1, &nt, &nv));
  EXPECT_EQ(7, nt);
  EXPECT_EQ(-5, nv);  // stopped at ';' without storing
  GetColorMatchingInfo(kC35, 0, &nt, &nv);
  EXPECT_EQ(2, nt);   // "Light" in any case, after other characters
  EXPECT_EQ(-5, nv);  // "Vivacious" is no keyword
  Edit("VLC35C.INI", "Vivid=7", "Vivid=-1");
  GetColorMatchingInfo(kC35, 1, &nt, &nv);
  EXPECT_EQ(9, nt);  // -1 in CustomFile: DefaultFile's number
  nt = -5;
  // Setting 6 stores nothing, so nt keeps its marker.
  EXPECT_EQ(1, GetColorMatchingInfo(kC35, 6, &nt, &nv));
  EXPECT_EQ(-5, nt);
}

TEST_F(Ccm, BinaryFileRecordsBecomeTablesWithTheirCheckByte) {
  Edit("VLC35.INI", "[DITHER]",
       "[COLORMATCHING]\nsRGB_NT=DigitalCamera\nsRGB_NV=natural\n[DITHER]");
  WriteCcmFile(5);
  // These two values select the binary file and the sRGB keys; no printer handle is needed on this
  // path.
  dm_.ex.coloradjust = 1;
  dm_.ex.coloradjustOpt = 4;
  ASSERT_TRUE(LoadCCMTable(nullptr, &dm_));
  ASSERT_EQ(4, dm_.ex.ccmTable1Length);  // record 3 at offset 768
  const BYTE want1[5] = {3, 4, 5, 6, 0x55 - 18};
  EXPECT_EQ(0, std::memcmp(want1, dm_.ex.ccmTable1, 5));
  ASSERT_EQ(1, dm_.ex.ccmTable2Length);
  EXPECT_EQ(0, dm_.ex.ccmTable2[0]);
  EXPECT_EQ(0x55, dm_.ex.ccmTable2[1]);

  // A record past the end of the file is a short read: no tables.
  Edit("VLC35.INI", "sRGB_NV=natural", "sRGB_NV=Light");
  // Two records make 512 bytes, so both record 3 (offset 768) and record 2 (offset 512) lie past
  // the end. The lengths left by the successful load must drop to 0.
  WriteCcmFile(2);
  EXPECT_FALSE(LoadCCMTableFile(&dm_));
  EXPECT_EQ(0, dm_.ex.ccmTable1Length);
  EXPECT_EQ(0, dm_.ex.ccmTable2Length);
  std::filesystem::remove(DriverFile("VYCCM031.BIN"));
  EXPECT_FALSE(LoadCCMTableFile(&dm_));
}

TEST_F(Ccm, OtherSettingsEmptyTheTables) {
  struct Case {
    SHORT colorOutput, colorModeChoice, coloradjust;
  } cases[] = {{1, 0, 2}, {1, 0, 0}, {0, 0, 1}, {1, 3, 1}};
  // Each case differs in one field from the combination 1, 0, 1 that loads tables in the test
  // above. The stale length 9 shows that the call really clears them, and having no table still
  // counts as success.
  for (auto c : cases) {
    dm_.ex.ccmTable1Length = dm_.ex.ccmTable2Length = 9;
    dm_.ex.colorOutput = c.colorOutput;
    dm_.ex.colorModeChoice = c.colorModeChoice;
    dm_.ex.coloradjust = c.coloradjust;
    EXPECT_TRUE(LoadCCMTable(nullptr, &dm_));
    EXPECT_EQ(0, dm_.ex.ccmTable1Length);
    EXPECT_EQ(0, dm_.ex.ccmTable2Length);
  }
}

TEST_F(Ccm, UserSettingsOfTheCcmInfoFile) {
  InstallPrinter();
  WCHAR name[MAX_PATH];
  ASSERT_TRUE(GetCapFileName(printer_, name, MAX_PATH, FALSE));
  // The name comes back as spelled in the printer's dependent files, not as the file was written.
  EXPECT_EQ(std::u16string(u"varn.cap"), name);
  ASSERT_TRUE(GetCCMInfoFileName(printer_, kC35, name, MAX_PATH, FALSE));
  EXPECT_EQ(std::u16string(u"VLC35CCM.INI"), name);
  EXPECT_FALSE(GetCCMInfoFileName(printer_, kM18, name, MAX_PATH, FALSE));

  EXPECT_EQ(2, GetColorSettingNum(printer_, kC35));
  EXPECT_EQ(1, GetGammaSettingNum(printer_, kC35));
  EXPECT_EQ(0, GetColorSettingNum(printer_, kM18));
  SHORT ids[4] = {};
  // The index 1 is a position in the list and also picks the element of ids that receives the ID.
  ASSERT_TRUE(GetColorSettingInfo(printer_, kC35, 1, name, MAX_PATH, ids));
  EXPECT_EQ(7, ids[1]);
  EXPECT_EQ(std::u16string(u"Cool"), name);
  EXPECT_FALSE(GetColorSettingInfo(printer_, kC35, 2, name, MAX_PATH, ids));
  ASSERT_TRUE(GetGammaSettingInfo(printer_, kC35, 0, name, MAX_PATH, ids));
  EXPECT_EQ(2, ids[0]);

  dm_.ex.coloradjust = 3;
  dm_.ex.ccmSettingId = 5;
  // The first table stays loaded although the call fails on the second: 0A0b gives two bytes with
  // sum 0x15.
  EXPECT_FALSE(LoadCCMTable(printer_, &dm_));  // CCMNV5 has an odd digit
  ASSERT_EQ(2, dm_.ex.ccmTable1Length);
  const BYTE want[3] = {0x0A, 0x0B, 0x55 - 0x15};
  EXPECT_EQ(0, std::memcmp(want, dm_.ex.ccmTable1, 3));
  EXPECT_EQ(0, dm_.ex.ccmTable2Length);

  dm_.ex.ccmSettingId = 7;
  EXPECT_FALSE(LoadCCMTable(printer_, &dm_));  // empty CCMNT7
  EXPECT_EQ(0, dm_.ex.ccmTable1Length);

  // Group 1 reads [Gamma] where the zeroed group read [Color]; ff is one byte, with check byte
  // 0x56.
  dm_.ex.ccmSettingGroup = 1;
  dm_.ex.ccmSettingId = 2;
  EXPECT_TRUE(LoadCCMTable(printer_, &dm_));
  EXPECT_EQ(1, dm_.ex.ccmTable1Length);
  EXPECT_EQ(0x56, dm_.ex.ccmTable1[1]);
  EXPECT_EQ(2, dm_.ex.ccmTable2Length);

  ResetCCMInfoUpdate(printer_, kC35);
  EXPECT_NE(std::string::npos, Slurp(DriverFile("VLC35CCM.INI")).find("Update=0"));
}

// Every key of the model's capability section is found through the same
// section name, read into 512 characters: a name of 511 characters is
// found, a longer one is cut and names no section.
TEST_F(Ccm, CapabilityKeysShareOneSectionNameOfUpTo511Characters) {
  InstallPrinter();
  struct Case {
    size_t length;
    bool found;
  };
  for (const Case& c : {Case{3, true}, Case{511, true}, Case{512, false}, Case{519, false}}) {
    SCOPED_TRACE(c.length);
    const std::string section(c.length, 'S');
    Spit(DriverFile("VARN.CAP"), "[Capability]\nVYR VELLORA Color 3500=" + section + "\n[" +
                                     section +
                                     "]\nCCMInfoFile=VLC35CCM.INI\nSuperColor=1\n"
                                     "AskVyrRES=VARNWEB.DLL\n");
    WCHAR name[MAX_PATH] = {};
    EXPECT_EQ(GetCCMInfoFileName(printer_, kC35, name, MAX_PATH, FALSE), c.found ? TRUE : FALSE);
    EXPECT_EQ(GetCapabilityInt(printer_, kC35, u"SuperColor"), c.found ? 1 : 0);
    EXPECT_EQ(GetCapabilityString(printer_, kC35, u"AskVyrRES", 520),
              c.found ? u"VARNWEB.DLL" : u"");
  }
  EXPECT_EQ(GetCapabilityInt(printer_, nullptr, u"SuperColor"), 0);
  WCHAR name[MAX_PATH] = {};
  EXPECT_FALSE(GetCCMInfoFileName(printer_, nullptr, name, MAX_PATH, FALSE));
}

TEST_F(Ccm, LongValuesAreCutTo255DataBytes) {
  InstallPrinter();
  std::string hex;
  for (int i = 0; i < 300; ++i) hex += "01";
  // This replaces the whole file and lists no settings, so the load finds its keys from the ID
  // alone.
  Spit(DriverFile("VLC35CCM.INI"), "[Color]\nCCMNT4=" + hex + "\nCCMNV4=" + hex + "\n");
  dm_.ex.coloradjust = 3;
  dm_.ex.ccmSettingId = 4;
  EXPECT_TRUE(LoadCCMTable(printer_, &dm_));
  EXPECT_EQ(255, dm_.ex.ccmTable1Length);
  // 255 bytes of 1 sum to 255, so the check byte wraps to 0x56 and takes index 255, after the last
  // data byte kept.
  EXPECT_EQ(BYTE(0x55 - 255), dm_.ex.ccmTable1[255]);
  EXPECT_EQ(255, dm_.ex.ccmTable2Length);
}

}  // namespace
