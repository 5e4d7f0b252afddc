// The device options' rules without the page: the tray counts the finisher
// allows, what follows when an option comes or goes, and the installed
// options of the network extension's "Installed" bits, from hand-worked values.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/devmode.h"
#include "model/records.h"
#include "platform/gdi/dib_reader.h"
#include "platform/win/wstr.h"
#include "ui/device/optionfixes.h"
#include "ui/device/optionsfile.h"
#include "ui/device/traycount.h"
#include "ui/websupport/webaddress.h"

namespace {

using namespace vl::ui;

constexpr TrayLimits kFive{1, 5, true};
constexpr WORD kTwoAndFour = 0x0200 | 0x0800;

TEST(TrayCount, TheFinisherStepsToAnAllowedCountInTheDirectionOfTravel) {
  struct Case {
    int n, previous;
    WORD options, finisher;
    int expected;
  } cases[] = {
      {3, 2, VLOPT_FINISHER, kTwoAndFour, 4},  // up
      {3, 4, VLOPT_FINISHER, kTwoAndFour, 2},  // down
      {5, 4, VLOPT_FINISHER, kTwoAndFour, 2},  // up: 5 wraps to 1, then 2
      {1, 5, VLOPT_FINISHER, kTwoAndFour, 2},  // maximum to minimum counts as up
      {5, 1, VLOPT_FINISHER, kTwoAndFour, 4},  // minimum to maximum counts as down
      {3, 2, 0, kTwoAndFour, 3},               // no finisher installed
      {3, 2, VLOPT_FINISHER, 0, 3},            // no counts named: all allowed
      {3, 2, VLOPT_FINISHER, 0x4000, 3},       // only 7 trays allowed: none of 1..5
      {9, 2, 0, 0, 5},                         // outside the row
  };
  for (const Case& c : cases)
    EXPECT_EQ(FixTrayCount(c.n, c.previous, kFive, c.options, c.finisher), c.expected)
        << c.n << " after " << c.previous;
  EXPECT_EQ(StepTrayCount(5, true, kFive), 1);
  EXPECT_EQ(StepTrayCount(1, false, kFive), 5);
  EXPECT_EQ(TrayLimitsFor(0).maximum, 3);
  EXPECT_EQ(TrayLimitsFor(18).maximum, 2);
  EXPECT_FALSE(TrayLimitsFor(16).finisherShown);
  EXPECT_EQ(TrayLimitsFor(53).maximum, 5);
}

TEST(TrayCount, PictureBaseByModelAndPanel) {
  PRINFO info{};
  info.wModelID = 17;
  info.flags = PI_OPERATIONPANEL;
  EXPECT_EQ(PrinterPictureID(info, 4, 0), 404);
  info.flags = 0;
  EXPECT_EQ(PrinterPictureID(info, 1, 0), 411);
  info.wModelID = 53;
  EXPECT_EQ(PrinterPictureID(info, 2, 0), 392);
  info.flags = PI_OPERATIONPANEL;
  EXPECT_EQ(PrinterPictureID(info, 5, 0), 325);
}

struct Settings {
  VLDEVMODE dm{};
  PRINFO info{};
};

Settings Booklet() {
  Settings s;
  s.dm.dm.dmDuplex = 2;
  s.dm.dm.dmFields = DM_DUPLEX;
  s.dm.ex.dwFinishingMode = 1;
  s.dm.ex.wJobType = 2;
  s.dm.ex.OutputBin = 17;
  s.dm.ex.finishingMarks = 0x30;
  s.dm.ex.installedOptions = VLOPT_FINISHER | VLOPT_HDD | VLOPT_DUPLEX;
  s.info.wFinisherType = 0x0F00 | VL_FINISHER_INSTALLED;
  return s;
}

TEST(DependentOptions, RemovingTheDuplexUnitTheDiskAndTheFinisher) {
  Settings s = Booklet();
  const WORD before = s.dm.ex.installedOptions;
  s.dm.ex.installedOptions = 0;
  FixDependentOptions(before, kFive, &s.dm, &s.info);
  EXPECT_EQ(s.dm.dm.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(s.dm.dm.dmFields & DM_DUPLEX, 0u);
  EXPECT_EQ(s.dm.ex.dwFinishingMode, 0u);  // the booklet becomes N-up
  EXPECT_EQ(s.dm.ex.wJobType, 0);
  EXPECT_EQ(s.dm.ex.OutputBin, 1);
  EXPECT_EQ(s.dm.ex.finishingMarks, 0u);
  EXPECT_EQ(s.info.wFinisherType & VL_FINISHER_INSTALLED, 0);
}

TEST(DependentOptions, AddingTheFinisherMovesBinOneAndFixesTheTrayCount) {
  Settings s;
  s.dm.ex.OutputBin = 1;
  s.dm.ex.SouceOption = 0x104;    // five trays and the extra tray
  s.info.wFinisherType = 0x0F00;  // 1-4 trays with the finisher
  s.dm.ex.installedOptions = VLOPT_FINISHER | VLOPT_DUPLEX;
  FixDependentOptions(VLOPT_DUPLEX, kFive, &s.dm, &s.info);
  EXPECT_EQ(s.dm.ex.OutputBin, 17);
  EXPECT_NE(s.info.wFinisherType & VL_FINISHER_INSTALLED, 0);
  EXPECT_EQ(s.dm.ex.SouceOption, 0x100);  // five wraps up to one; the extra tray stays
  EXPECT_NE(s.dm.dm.dmFields & DM_DUPLEX, 0u);
}

TEST(InstalledBits, TheExtensionsMaskBecomesTheInstalledOptions) {
  PRINFO trays{};
  trays.flags = PI_OPTIONTRAY | PI_DUPLEX;
  VLDEVMODE dm{};
  dm.ex.installedOptions = VLOPT_DUPLEX | VLOPT_JOBSPOOL;
  ApplyInstalledOptions(0x17, trays, &dm);
  EXPECT_EQ(dm.ex.SouceOption, 0x103);
  EXPECT_EQ(dm.ex.installedOptions, VLOPT_JOBSPOOL);  // no duplex unit reported
  ApplyInstalledOptions(0xE5, trays, &dm);            // trays 0x1 and 0x4: the run stops at 0x2
  EXPECT_EQ(dm.ex.SouceOption, 0x1);
  EXPECT_EQ(dm.ex.installedOptions, VLOPT_JOBSPOOL | VLOPT_HDD | VLOPT_FINISHER | VLOPT_DUPLEX);
  // Without optional trays the count stays; without a duplex model the unit too.
  PRINFO plain{};
  dm.ex.SouceOption = 2;
  dm.ex.installedOptions = 0;
  ApplyInstalledOptions(0x3F, plain, &dm);
  EXPECT_EQ(dm.ex.SouceOption, 0x102);
  EXPECT_EQ(dm.ex.installedOptions, 0);
}

// A picture of the web-support DLL as its bytes: header, colour table, rows.
std::vector<BYTE> Dib(LONG w, LONG h, WORD bpp, DWORD clrUsed, size_t tableEntries) {
  BITMAPINFOHEADER bh{};
  bh.biSize = sizeof bh;
  bh.biWidth = w;
  bh.biHeight = h;
  bh.biPlanes = 1;
  bh.biBitCount = bpp;
  bh.biClrUsed = clrUsed;
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  std::vector<BYTE> out(sizeof bh + tableEntries * 4 + stride * size_t(h < 0 ? -h : h), 0);
  std::memcpy(out.data(), &bh, sizeof bh);
  return out;
}

TEST(WebSupportPicture, TheColourTableIsReadOnlyForPicturesOfUpToEightBits) {
  gdi::PackedDib v;
  // 8 bits, biClrUsed 0: 256 entries before the rows.
  auto eight = Dib(10, 4, 8, 0, 256);
  ASSERT_TRUE(gdi::ReadPackedDib(eight.data(), eight.size(), &v));
  EXPECT_EQ(v.colourCount, 256u);
  EXPECT_EQ(v.bits, eight.data() + 40 + 1024);
  EXPECT_EQ(v.format.stride, 12);
  // 32 bits: no palette, however biClrUsed reads; 2 to the 32 entries are never asked for.
  auto deep = Dib(10, -4, 32, 0, 0);
  ASSERT_TRUE(gdi::ReadPackedDib(deep.data(), deep.size(), &v));
  EXPECT_EQ(v.colourCount, 0u);
  EXPECT_NE(v.format.palette.iMode, ULONG(PAL_INDEXED));
  EXPECT_EQ(v.bits, deep.data() + 40);
  EXPECT_EQ(v.format.height, 4);
  auto deepTable = Dib(10, 4, 24, 3, 3);
  ASSERT_TRUE(gdi::ReadPackedDib(deepTable.data(), deepTable.size(), &v));
  EXPECT_EQ(v.colourCount, 0u);
  EXPECT_EQ(v.bits, deepTable.data() + 40 + 12);
  // Declared sizes beyond the bytes, or tables larger than the bit count allows.
  auto cut = Dib(10, 4, 8, 0, 256);
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(gdi::ReadPackedDib(cut.data(), cut.size(), &v));
  auto wide = Dib(10, 4, 4, 17, 17);
  EXPECT_FALSE(gdi::ReadPackedDib(wide.data(), wide.size(), &v));
  auto huge = Dib(1, 1, 32, 0, 0);
  reinterpret_cast<BITMAPINFOHEADER*>(huge.data())->biWidth = 0x40000000;
  reinterpret_cast<BITMAPINFOHEADER*>(huge.data())->biHeight = 0x40000;
  EXPECT_FALSE(gdi::ReadPackedDib(huge.data(), huge.size(), &v));
  EXPECT_FALSE(gdi::ReadPackedDib(eight.data(), 39, &v));
}

TEST(WebSupportAddress, OnlyHttpAndHttpsAddressesAreOpened) {
  EXPECT_TRUE(IsWebAddress(u"https://support.vyr.example/vellora"));
  EXPECT_TRUE(IsWebAddress(u"HTTP://support.vyr.example"));
  for (const char16_t* bad :
       {u"", u"https://", u"file:///C:/WINDOWS/system32/cmd.exe", u"C:\\WINDOWS\\notepad.exe",
        u"cmd.exe", u"https:///etc/passwd", u"https://a.example/ \"-x\"",
        u"mailto:help@vyr.example", u"javascript:alert(1)", u"https://a.example/\tx"})
    EXPECT_FALSE(IsWebAddress(bad)) << wstr::ToUtf8(bad);
}

}  // namespace
