// Device options in printer data, the driver upgrade and the print processor.
#include <gtest/gtest.h>

#include "model/printerlookup.h"
#include "platform/files/files.h"
#include "tests/ui/printer_fixture.h"
#include "ui/printer/printerdata.h"
#include "ui/printer/printerevent.h"
#include "ui/printer/printproc.h"

namespace {

using PrinterOptions = PrinterSetUpTest;

// Goes through the driver's event entry point, so callers get its BOOL result and the printer must
// already have been added under this name.
BOOL Initialise(const char16_t* name) {
  return DrvPrinterEvent(const_cast<LPWSTR>(name), PRINTER_EVENT_INITIALIZE, 0, 0);
}

// Everything but these four fields stays zero. The first two are unsigned and the last two signed
// 16-bit values, which matters once they are widened to a DWORD.
VLDEVMODE Options(WORD installed, WORD source, SHORT contents, SHORT warning) {
  VLDEVMODE dm{};
  dm.ex.installedOptions = installed;
  dm.ex.SouceOption = source;
  dm.ex.DocContents = contents;
  dm.ex.EnvWarningDlg = warning;
  return dm;
}

TEST_F(PrinterOptions, DeviceOptionsAreStoredSignExtendedAndReadBackMasked) {
  HANDLE h = AddPrinter(u"P", kC35);
  // Two values have bit 15 set: 0x8001 widens to 0xFFFF8001 and -2 to 0xFFFFFFFE. 0xFF has it
  // clear and stays 0xFF.
  VLDEVMODE dm = Options(0xFF, 0x8001, -2, 1);
  ASSERT_TRUE(SetRegDevOption(h, &dm));
  auto data = Data(h);
  EXPECT_EQ(data[u"DeviceOption"], Dword(0xFF));
  EXPECT_EQ(data[u"SourceOption"], Dword(0xFFFF8001)) << "sign-extended";
  EXPECT_EQ(data[u"EnvDocContents"], Dword(0xFFFFFFFE));
  EXPECT_EQ(data[u"EnvWarningDisplay"], Dword(1));
  // Starts from zeros, so whatever is found afterwards was read from printer data.
  VLDEVMODE back = Options(0, 0, 0, 0);
  GetRegDevOption(h, &back);
  // The store holds the full 0xFF; the mask is applied on reading only, and 0xFF & 0x2B leaves
  // 0x2B.
  EXPECT_EQ(back.ex.installedOptions, 0x2B) << "0xFF AND 0x2B";
  EXPECT_EQ(back.ex.SouceOption, 0x8001);
  EXPECT_EQ(back.ex.DocContents, -2);
  EXPECT_EQ(back.ex.EnvWarningDlg, 1);
}

TEST_F(PrinterOptions, AMissingValueStopsTheReadAndWritesAllFour) {
  HANDLE h = AddPrinter(u"P", kC35);
  // 0x03 lies inside the 0x2B mask, so masking cannot account for any difference seen below.
  VLDEVMODE stored = Options(0x03, 7, 1, 1);
  SetRegDevOption(h, &stored);
  // Removes the second of the four values, so one is read before the gap and two are left behind
  // it.
  ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"SourceOption")), ERROR_SUCCESS);
  // Each field differs from its stored counterpart, which shows for every value whether it came
  // from the store or from the caller.
  VLDEVMODE dm = Options(0x08, 2, 0, 0);
  GetRegDevOption(h, &dm);
  EXPECT_EQ(dm.ex.installedOptions, 0x03) << "taken from printer data";
  EXPECT_EQ(dm.ex.SouceOption, 2) << "kept";
  auto data = Data(h);
  EXPECT_EQ(data[u"DeviceOption"], Dword(0x03));
  EXPECT_EQ(data[u"SourceOption"], Dword(2));
  // The stored 1 was still there, but the read had already stopped, so the caller's 0 was written
  // over it.
  EXPECT_EQ(data[u"EnvDocContents"], Dword(0));
  EXPECT_EQ(data[u"EnvWarningDisplay"], Dword(0));
}

TEST_F(PrinterOptions, UpgradeRebuildsTheCachesAndKeepsTheDeviceOptions) {
  HANDLE h = AddPrinter(u"P", kC22);
  ASSERT_TRUE(Initialise(u"P"));
  VLDEVMODE dm = Options(0x21, 3, 1, 0);
  SetRegDevOption(h, &dm);
  WCHAR common[VL_CACHEPATH_CHARS], model[VL_CACHEPATH_CHARS];
  ASSERT_TRUE(CommonCacheNameMake(common));
  ASSERT_TRUE(ModelCacheNameMake(kC22, model));
  // A recognisable text in place of the cache tells a rebuilt file from one merely left alone.
  Spit(files::HostPath(model), "stale");
  // With the value gone, finding it again proves that the upgrade wrote it and not the earlier
  // initialisation.
  DeletePrinterDataW(h, const_cast<LPWSTR>(u"PrinterData"));

  DRIVER_UPGRADE_INFO_1W up{const_cast<LPWSTR>(u"P"), nullptr};
  ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&up)));
  EXPECT_NE(Slurp(files::HostPath(model)), "stale") << "rebuilt";
  EXPECT_TRUE(std::filesystem::exists(files::HostPath(common)));
  auto data = Data(h);
  EXPECT_EQ(data[u"PrinterData"], Dword(1));
  EXPECT_EQ(data[u"FreeMem"], Dword(11408));
  EXPECT_EQ(data[u"DeviceOption"], Dword(0x21));
  EXPECT_EQ(data[u"SourceOption"], Dword(3));

  // Deleted again so that the count of 0 below shows the failed upgrade left no mark of a finished
  // set-up.
  DeletePrinterDataW(h, const_cast<LPWSTR>(u"PrinterData"));
  spool::FailPrinterDataWriteAfter(1);
  EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&up))) << "a failed write is reported";
  // Zero lifts the injected failure, and the same upgrade must then succeed on the printer the
  // failed one left.
  spool::FailPrinterDataWriteAfter(0);
  EXPECT_EQ(Data(h).count(u"PrinterData"), 0u);
  ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&up)));

  for (DWORD level : {0u, 2u}) {
    // Cleared on each round so the error code must come from this call. The structure itself is
    // valid, leaving the level as the only reason to refuse.
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(level, reinterpret_cast<LPBYTE>(&up)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(DrvUpgradePrinter(1, nullptr));
  DRIVER_UPGRADE_INFO_1W nobody{const_cast<LPWSTR>(u"Nobody"), nullptr};
  EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&nobody)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The name is copied before the info block is freed, because the pointer belongs to that block. A
// failed query or a missing name gives an empty string.
std::u16string Processor(HANDLE h) {
  auto* pi = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(h, 2));
  std::u16string p = pi && pi->pPrintProcessor ? pi->pPrintProcessor : u"";
  MyFreePrinterInfo(pi);
  return p;
}

// The first call has no buffer and only learns the size; the second fills it. The names point into
// that buffer, so they are copied out before it goes, in enumeration order, which callers compare.
std::vector<std::u16string> Installed() {
  DWORD need = 0, n = 0;
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &need, &n);
  std::vector<BYTE> buf(need);
  EnumPrintProcessorsW(nullptr, nullptr, 1, buf.data(), need, &need, &n);
  std::vector<std::u16string> out;
  for (DWORD i = 0; i < n; ++i)
    out.push_back(reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(buf.data())[i].pName);
  return out;
}

// On NT 4.0 the first initialisation installs the processor the .DAT names
// (PrintProcessor_V2=VARNPP40.DLL) from the driver directory and selects it.
TEST_F(PrinterOptions, FirstInitialisationOnNt4InstallsAndSelectsThePrintProcessor) {
  SetDatItem("PrintProcessor_V2=VARNPP40.DLL");
  Spit(DriverFile("VARNPP40.DLL"), "processor v1");
  HANDLE h = AddPrinter(u"P", kC35);
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Installed(), (std::vector<std::u16string>{u"WinPrint", u"VARNPP40"}));
  EXPECT_EQ(Slurp(ProcessorDir() + "/VARNPP40.DLL"), "processor v1");
  EXPECT_EQ(Processor(h), u"VARNPP40");

  // A newer file in the driver directory replaces the installed one at the
  // next restart, through a temporary copy inside the processor directory.
  Spit(DriverFile("VARNPP40.DLL"), "processor v2");
  // Dates the installed copy a minute before the driver's file, so the age comparison does not
  // depend on how quickly the two writes followed each other.
  std::filesystem::last_write_time(
      ProcessorDir() + "/VARNPP40.DLL",
      std::filesystem::last_write_time(DriverFile("VARNPP40.DLL")) - std::chrono::seconds(60));
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_TRUE(files::PendingMoves().empty()) << "an initialised printer installs nothing again";
  // Called directly, since the event no longer reaches the installation once the printer is
  // initialised.
  InstallPrintProcessor(h);
  const auto moves = files::PendingMoves();
  ASSERT_EQ(moves.size(), 1u);
  const std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86\\";
  EXPECT_TRUE(wstr::EqualI(moves[0].first, dir + u"VARNPP40.tmp")) << wstr::ToUtf8(moves[0].first);
  EXPECT_TRUE(wstr::EqualI(moves[0].second, dir + u"VARNPP40.DLL"));
  EXPECT_EQ(Slurp(ProcessorDir() + "/VARNPP40.DLL"), "processor v1") << "until the restart";
  // Plays the part of the restart: the queued move from the .tmp to the .DLL happens here.
  files::RunPendingMoves();
  EXPECT_EQ(Slurp(ProcessorDir() + "/VARNPP40.DLL"), "processor v2");
  // Replacing the file adds no second registration: WinPrint and VARNPP40 remain.
  EXPECT_EQ(Installed().size(), 2u);
}

TEST_F(PrinterOptions, WithoutItsFileTheProcessorIsNeitherInstalledNorSelected) {
  SetDatItem("PrintProcessor_V2=VARNPP40.DLL");
  HANDLE h = AddPrinter(u"P", kC35);
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Installed(), std::vector<std::u16string>{u"WinPrint"});
  EXPECT_EQ(Processor(h), u"WinPrint");
  EXPECT_EQ(Data(h)[u"PrinterData"], Dword(1)) << "the set-up itself succeeds";
}

TEST_F(PrinterOptions, LaterSystemsSwitchToAnInstalledProcessorOnly) {
  SetDatItem("PrintProcessor_V3=VARNPP50.DLL");
  win::SetSystemVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT);
  HANDLE h = AddPrinter(u"P", kC35);
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Processor(h), u"WinPrint") << "nothing installed at initialisation";
  // One snapshot serves both switches. Its processor name still holds for the second, because the
  // first changes nothing.
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(h, 2));
  SwitchPrintProcessor(info);
  EXPECT_EQ(Processor(h), u"WinPrint") << "not installed: no switch";
  // The file alone is not an installed processor; the registration that follows makes it one.
  Spit(ProcessorDir() + "/VARNPP50.DLL", "x");
  ASSERT_TRUE(AddPrintProcessorW(nullptr, nullptr, const_cast<LPWSTR>(u"VARNPP50.DLL"),
                                 const_cast<LPWSTR>(u"VARNPP50")));
  SwitchPrintProcessor(info);
  EXPECT_EQ(Processor(h), u"VARNPP50");
  MyFreePrinterInfo(info);

  win::SetSystemVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
  // Claims WinPrint while the printer really uses VARNPP50, and names a real printer and driver,
  // so the system version is what holds the switch back.
  PRINTER_INFO_2W stale{};
  stale.pPrinterName = const_cast<LPWSTR>(u"P");
  stale.pDriverName = const_cast<LPWSTR>(kC35);
  stale.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  SwitchPrintProcessor(&stale);  // NT 4.0: nothing
  EXPECT_EQ(Processor(h), u"VARNPP50");
}

// The flag picks the key: V2 for NT 4.0, V3 otherwise. A file name loses its extension to give the
// processor name and keeps its own spelling as the file; a bare name gains ".dll". A value with a
// path or an empty one falls back to VARNPP3 or VARNPP2, by system.
TEST_F(PrinterOptions, ProcessorNamesFollowTheConfigurationFile) {
  struct Case {
    const char* item;
    bool nt4;
    const char16_t* name;
    const char16_t* file;
  };
  for (const Case& c : {Case{"PrintProcessor_V2=VARNPP40.DLL", true, u"VARNPP40", u"VARNPP40.DLL"},
                        Case{"PrintProcessor_V3=VARNPP3", false, u"VARNPP3", u"VARNPP3.dll"},
                        Case{"PrintProcessor_V3=..\\..\\x.dll", false, u"VARNPP3", u"VARNPP3.dll"},
                        Case{"PrintProcessor_V2=", true, u"VARNPP2", u"VARNPP2.dll"}}) {
    // Rewrites the key's line before each lookup, so a case sees its own value and not the one an
    // earlier case left.
    SetDatItem(c.item);
    const auto pp = vl::ui::PrintProcessorFor(kC35, c.nt4);
    EXPECT_EQ(pp.name, c.name) << c.item;
    EXPECT_EQ(pp.file, c.file) << c.item;
  }
}

}  // namespace
