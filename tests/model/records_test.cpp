// The shipped models' records, read at their byte offsets in the model entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/modeltable.h"
#include "model/userpaper.h"
#include "model_table_fixture.h"

namespace {

class Records : public ModelTableTest {
 protected:
  // The entry's bytes after loading the model.
  const BYTE* Load(const char16_t* model) {
    GetBinaryFileData(model, nullptr);
    const UDDETAILTBL* e = GetUDDetailTBL(model);
    EXPECT_NE(e, nullptr);
    return reinterpret_cast<const BYTE*>(e);
  }
  template <typename T>
  static T At(const BYTE* entry, size_t offset) {
    T v;
    std::memcpy(&v, entry + offset, sizeof v);
    return v;
  }
  static std::u16string Text(const BYTE* entry, size_t offset) {
    std::u16string s;
    for (WCHAR c; (c = At<WCHAR>(entry, offset)) != 0; offset += 2) s += c;
    return s;
  }
  static constexpr size_t kInfo = 16, kUi = 1728;
};

TEST_F(Records, ColourA3Model) {
  const BYTE* e = Load(kC35);
  EXPECT_EQ(1u, At<DWORD>(e, 0));
  EXPECT_EQ(u"VYR VELLORA Color 3500", Text(e, kInfo + 2));
  EXPECT_EQ(0x4C221C6Bu, At<DWORD>(e, kInfo + 132));  // the flag keys; Japan and HeiseFont clear
  // The mm list is active in a millimetre country: 17 papers, A4 first.
  EXPECT_EQ(17, At<WORD>(e, kInfo + 396));
  EXPECT_EQ(0, At<LONG>(e, kInfo + 140));
  EXPECT_EQ(11, At<LONG>(e, kInfo + 140 + 4 * 4));
  EXPECT_EQ(0, At<LONG>(e, kInfo + 400));
  EXPECT_EQ(6, At<WORD>(e, kInfo + 1076));  // sources
  EXPECT_EQ(7, At<LONG>(e, kInfo + 948 + 5 * 4));
  EXPECT_EQ(12, At<WORD>(e, kInfo + 1356));  // media
  EXPECT_EQ(19600u, At<DWORD>(e, kInfo + 1624));
  EXPECT_EQ(35, At<WORD>(e, kInfo + 1628));
  EXPECT_EQ(53, At<WORD>(e, kInfo + 1630));
  EXPECT_EQ(0xF03, At<WORD>(e, kInfo + 1632));   // PUNCH.23_ + TRAY.1234_
  EXPECT_EQ(5, At<SHORT>(e, kInfo + 1698));      // QualityType: 1200 dpi for fine
  EXPECT_EQ(0, At<SHORT>(e, kInfo + 1698 + 6));  // 300 dpi for draft
  EXPECT_EQ(9, e[kInfo + 1634 + 8]);
  EXPECT_EQ(18, e[kInfo + 1666 + 8]);

  // Defaults record: CustomFile values win over DefaultFile ones.
  EXPECT_EQ(u"VYR VELLORA Color 3500", Text(e, kUi));
  EXPECT_EQ(1, At<SHORT>(e, kUi + 406));    // UDhalftone 1 in CustomFile, 0 in DefaultFile
  EXPECT_EQ(1, At<SHORT>(e, kUi + 394));    // UDOutputBin
  EXPECT_EQ(1, At<SHORT>(e, kUi + 410));    // UDcoloradjustOpt from DefaultFile only
  EXPECT_EQ(100, At<SHORT>(e, kUi + 390));  // UDBandWidth_Nup "0x64"
  EXPECT_EQ(9, At<LONG>(e, kUi + 260));     // default paper A4 ...
  EXPECT_EQ(2100, At<SHORT>(e, kUi + 264));
  EXPECT_EQ(2970, At<SHORT>(e, kUi + 266));  // ... 3507 dots, one longer, in 0.1 mm
  EXPECT_EQ(7, At<SHORT>(e, kUi + 270));     // cover source index 0: automatic, ID 7
  EXPECT_EQ(2, At<SHORT>(e, kUi + 402));
  EXPECT_EQ(-3, At<SHORT>(e, kUi + 418));
  EXPECT_EQ(0xC0C0C0, At<LONG>(e, kUi + 356));
  EXPECT_EQ(u"Arial", Text(e, kUi + 484));
  EXPECT_EQ(1, At<SHORT>(e, kUi + 428));  // UDSpoolEMF of DefaultFile, kept by the second pass

  // Per-paper capabilities: A4 everything but tray 5 and the P source; A6 front tray, face up.
  EXPECT_EQ(0x5F0F01B7u, At<DWORD>(e, 12472));
  EXPECT_EQ(0x00010004u, At<DWORD>(e, 12472 + 2 * 4));
  EXPECT_EQ(12, At<WORD>(e, 13368));
  EXPECT_EQ(1314, At<WORD>(e, 12728 + 2));            // media 0 with its string ID
  EXPECT_EQ(4320, At<SHORT>(e, 12374 + 2 * 16 + 2));  // free-size portrait, maximum length
  EXPECT_EQ(1820, At<SHORT>(e, 12374 + 4 * 16 + 8));  // finisher portrait, minimum width
  EXPECT_EQ(u"Arial", Text(e, 4116));
  EXPECT_EQ(u"Helvetica", Text(e, 4116 + 128));
  EXPECT_EQ(32, At<WORD>(e, 12372));
}

TEST_F(Records, ColourA4AndMonochromeModels) {
  const BYTE* c22 = Load(kC22);
  EXPECT_EQ(0x4000C42u, At<DWORD>(c22, kInfo + 132));
  EXPECT_EQ(13, At<WORD>(c22, kInfo + 396));
  EXPECT_EQ(-1, At<SHORT>(c22, kInfo + 1698 + 6));  // no 1200 dpi
  EXPECT_EQ(1, At<SHORT>(c22, kUi + 604));          // UDTonerSave from CustomFile

  const BYTE* m18 = Load(kM18);
  EXPECT_EQ(0x14009C22u, At<DWORD>(m18, kInfo + 132));
  EXPECT_EQ(2, At<SHORT>(m18, kUi + 404));  // UDcolormode: monochrome
  // Five mesh and five line tables chosen.
  EXPECT_EQ((std::vector<DWORD>{1, 3, 4, 6, 9, 0}),
            (std::vector<DWORD>{At<DWORD>(m18, kInfo + 1368), At<DWORD>(m18, kInfo + 1372),
                                At<DWORD>(m18, kInfo + 1376), At<DWORD>(m18, kInfo + 1380),
                                At<DWORD>(m18, kInfo + 1384), At<DWORD>(m18, kInfo + 1388)}));
  EXPECT_EQ(15u, At<DWORD>(m18, kInfo + 1496 + 3 * 4));
}

TEST_F(Records, InchCountryTakesTheInchList) {
  locale::SetUserDefault(1033);
  const BYTE* e = Load(kC35);
  EXPECT_EQ(4, At<LONG>(e, kInfo + 140));  // Letter first
  EXPECT_EQ(2159, At<SHORT>(e, kUi + 264));
}

TEST_F(Records, SecondPassReadsEveryKeyAlike) {
  Edit("VLC35.INI", "UDSource_Cover=0", "UDSource_Cover=2");
  Edit("VLC35C.INI", "[DETAILSETTING]", "[DETAILSETTING]\r\nUDSpoolEMF=0");
  const BYTE* e = Load(kC35);
  EXPECT_EQ(259, At<SHORT>(e, kUi + 270));  // index 2 (tray 2) taken once
  EXPECT_EQ(0, At<SHORT>(e, kUi + 428));
}

TEST_F(Records, SparseFilesGetTheBuiltInRecords) {
  Spit(DriverFile("VARN.DAT"),
       Slurp(DriverFile("VARN.DAT")) + "\r\n[Bare]\r\nDefaultFile=BARE.INI\r\n");
  Spit(DriverFile("BARE.INI"), "[VERSION]\r\nVer=1\r\n");
  const BYTE* e = Load(u"Bare");
  EXPECT_EQ(0x806u, At<DWORD>(e, kInfo + 132));
  // The built-in mask names a Japan model: the built-in PaperSize list stays active.
  EXPECT_EQ(10, At<WORD>(e, kInfo + 396));
  EXPECT_EQ(1, At<WORD>(e, kInfo + 932));   // the empty mm list has one entry 0
  EXPECT_EQ(8, At<WORD>(e, kInfo + 1216));  // built-in paper types
  EXPECT_EQ(100, At<SHORT>(e, kUi + 384));
  EXPECT_EQ(1, At<SHORT>(e, kUi + 276));
  EXPECT_EQ(1, At<SHORT>(e, kUi + 284));
  EXPECT_EQ(-1, At<LONG>(e, kUi + 336));
  EXPECT_EQ(0xC0C0C0, At<LONG>(e, kUi + 356));
  EXPECT_EQ(u"Arial", Text(e, kUi + 484));
  EXPECT_EQ(72, At<SHORT>(e, kUi + 480));
  EXPECT_EQ(45, At<SHORT>(e, kUi + 482));
  EXPECT_EQ(1, At<SHORT>(e, kUi + 418));
  EXPECT_EQ(2550, At<SHORT>(e, 12374 + 2 * 16 + 4));  // built-in free-size portrait
  EXPECT_EQ(0x5F0F01FFu, At<DWORD>(e, 12472));        // built-in capability: everything
}

}  // namespace
