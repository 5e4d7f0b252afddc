#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/registry/registry.h"
#include "platform/res/res.h"
#include "platform/security/security.h"
#include "platform/win/wstr.h"
#include "tests/ui/printer_fixture.h"
#include "ui/printer/printerdata.h"
#include "ui/printer/printerevent.h"

namespace {

using PrinterEvent = PrinterSetUpTest;

BOOL Initialise(const char16_t* name) {
  return DrvPrinterEvent(const_cast<LPWSTR>(name), PRINTER_EVENT_INITIALIZE, 0, 0);
}

// The values a fresh printer of each shipped model carries, as the model
// files and the configuration file give them: memory from the model's
// dwDefAvlMemory, 2 for DirectRaster=Yes, the strings without terminator.
TEST_F(PrinterEvent, FreshPrinterOfEachModelCarriesItsValues) {
  struct Case {
    const char16_t* model;
    DWORD freeMem, directRaster;
  };
  for (const Case& c : {Case{kC35, 19600, 2}, Case{kC22, 11408, 2}, Case{kM18, 3696, 0}}) {
    SCOPED_TRACE(wstr::ToUtf8(c.model));
    const std::u16string name = std::u16string(c.model) + u" on FILE";
    HANDLE h = AddPrinter(name.c_str(), c.model);
    ASSERT_TRUE(Initialise(name.c_str()));
    const std::map<std::u16string, Value> want = {
        {u"PrinterData", Dword(1)},
        {u"FreeMem", Dword(c.freeMem)},
        {u"DirectRaster", Dword(c.directRaster)},
        {u"DefaultFont", Sz("Arial")},
        {u"ColorModule2", Sz("VARNCOLK.DLL")},
        {u"ColorModule3", Sz("VARNCOLU.DLL")},
        {u"CompressModule2", Sz("VARNJBGK.DLL")},
        {u"CompressModule3", Sz("VARNJBGK.DLL")},
    };
    EXPECT_EQ(Data(h), want);
    EXPECT_EQ(Data(h)[u"ColorModule2"].bytes.size(), 24u) << "twice the characters, no NUL";
    // The table caches, rebuilt from the data files.
    WCHAR cache[VL_CACHEPATH_CHARS];
    ASSERT_TRUE(CommonCacheNameMake(cache));
    EXPECT_TRUE(std::filesystem::exists(files::HostPath(cache)));
    ASSERT_TRUE(ModelCacheNameMake(c.model, cache));
    EXPECT_TRUE(std::filesystem::exists(files::HostPath(cache)));
    EXPECT_FALSE(svc::Find(u"VarnSens")) << "not shared";
  }
}

// Module names in the configuration file that lead out of the driver's
// folder are never taken: the printer data name the driver's own modules,
// the language strings come from the driver's string DLL, and a library
// planted where the names lead is never loaded (its constructor would leave
// a mark). Names that stay in the folder are taken as they stand.
TEST_F(PrinterEvent, ModuleNamesThatLeaveTheDriversFolderAreNotTaken) {
  const std::string planted = files::HostPath(files::SystemDirectory()) + "/Temp";
  std::filesystem::create_directories(planted);
  std::filesystem::copy_file(std::filesystem::path(std::getenv("VL_BUILD_BIN")) / "VLPLANT.DLL",
                             planted + "/EVILLOC.DLL");
  const std::string mark = root_ + "/mark";
  ::setenv("VL_PLANTED_MARK", mark.c_str(), 1);
  struct Case {
    const char* item;       // the configuration file's line
    const char16_t* value;  // the printer-data value it feeds
    const char* want;
  };
  int n = 0;
  for (const Case& c : {
           Case{"StringResDLL=..\\..\\..\\Temp\\EVIL%s.DLL", u"DefaultFont", "Arial"},
           Case{"StringResDLL=/tmp/EVIL%s.DLL", u"DefaultFont", "Arial"},
           Case{"StringResDLL=C:EVIL%s.DLL", u"DefaultFont", "Arial"},
           Case{"ColorModuleKernelModeFile=..\\..\\..\\Temp\\EVILLOC.DLL", u"ColorModule2",
                "VARNCOLK.DLL"},
           Case{"ColorModuleKernelModeFile=C:\\WINDOWS\\system32\\Temp\\EVILLOC.DLL",
                u"ColorModule2", "VARNCOLK.DLL"},
           Case{"ColorModuleKernelModeFile=OWNCOLK.DLL", u"ColorModule2", "OWNCOLK.DLL"},
           Case{"JBIG_NT4=..\\EVILLOC.DLL", u"CompressModule2", "VARNJBGK.DLL"},
           Case{"JBIG_W2k=sub/EVILLOC.DLL", u"CompressModule3", "VARNJBGU.DLL"},
       }) {
    SCOPED_TRACE(c.item);
    const std::string dat = Slurp(DriverFile("VARN.DAT"));
    SetDatItem(c.item);
    const std::u16string name = u"P" + wstr::FromUtf8(std::to_string(++n));
    HANDLE h = AddPrinter(name.c_str(), kC35);
    ASSERT_TRUE(Initialise(name.c_str()));
    EXPECT_EQ(Data(h)[c.value], Sz(c.want));
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the planted library ran";
    Spit(DriverFile("VARN.DAT"), dat);
  }
  ::unsetenv("VL_PLANTED_MARK");
}

TEST_F(PrinterEvent, SecondInitialisationChangesNothing) {
  HANDLE h = AddPrinter(u"P", kC35);
  ASSERT_TRUE(Initialise(u"P"));
  const auto before = Data(h);
  const std::string record = Slurp(root_ + "/spooler/printers/" + "50.rec");
  ASSERT_FALSE(record.empty());
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Data(h), before);
  EXPECT_EQ(Slurp(root_ + "/spooler/printers/50.rec"), record);
}

TEST_F(PrinterEvent, DeletingTheMarkerWritesEveryValueAgain) {
  HANDLE h = AddPrinter(u"P", kC35);
  ASSERT_TRUE(Initialise(u"P"));
  const auto before = Data(h);
  ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"FreeMem")), ERROR_SUCCESS);
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Data(h).count(u"FreeMem"), 0u) << "marked initialised: nothing is written";
  ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"PrinterData")), ERROR_SUCCESS);
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Data(h), before);
}

// A write that fails at any value leaves the printer without its marker,
// reports the failure, and the next initialisation completes it.
TEST_F(PrinterEvent, AFailedWriteAtEachValueLeavesThePrinterUninitialised) {
  HANDLE h = AddPrinter(u"P", kC22);
  const size_t values = 8;  // the seven values and the marker
  for (int k = 1; k <= int(values); ++k) {
    SCOPED_TRACE(k);
    DeletePrinterDataW(h, const_cast<LPWSTR>(u"PrinterData"));
    spool::FailPrinterDataWriteAfter(k);
    EXPECT_FALSE(Initialise(u"P"));
    EXPECT_EQ(GetLastError(), ERROR_CANTWRITE);
    spool::FailPrinterDataWriteAfter(0);
    EXPECT_EQ(Data(h).count(u"PrinterData"), 0u);
  }
  ASSERT_TRUE(Initialise(u"P"));
  EXPECT_EQ(Data(h).size(), values);
  EXPECT_EQ(Data(h)[u"PrinterData"], Dword(1));
}

TEST_F(PrinterEvent, CapabilitySuperColorAddsTheEnhancementModules) {
  Spit(DriverFile("VARN.CAP"), "[Capability]\nVYR VELLORA Color 3500=C35\n[C35]\nSuperColor=1\n");
  AddDriver(kC35, std::u16string(u"VARNJBGK.DLL\0VARN.CAP", 21));
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"P");
  p.pDriverName = const_cast<LPWSTR>(kC35);
  p.pPortName = const_cast<LPWSTR>(u"FILE:");
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  ASSERT_NE(h, nullptr);
  open_.push_back(h);
  ASSERT_TRUE(Initialise(u"P"));
  auto data = Data(h);
  EXPECT_EQ(data[u"SuperColor2"], Sz("VARNENHK.DLL"));
  EXPECT_EQ(data[u"SuperColor3"], Sz("VARNENHU.DLL"));
  EXPECT_EQ(data.size(), 10u);
}

// The model's section name is read into 512 characters, as the sheet's
// pages read it: a name of 511 characters is found, a longer one is cut and
// names no section, so the enhancement modules are not installed for a
// model whose Job options page does not offer enhancement.
TEST_F(PrinterEvent, CapabilitySectionNamesOfUpTo511CharactersAreFound) {
  struct Case {
    size_t length;
    bool found;
  };
  AddDriver(kC35, std::u16string(u"VARNJBGK.DLL\0VARN.CAP", 21));
  int n = 0;
  for (const Case& c : {Case{1, true}, Case{511, true}, Case{512, false}, Case{519, false}}) {
    SCOPED_TRACE(c.length);
    const std::string section(c.length, 'S');
    Spit(DriverFile("VARN.CAP"),
         "[Capability]\nVYR VELLORA Color 3500=" + section + "\n[" + section + "]\nSuperColor=1\n");
    const std::u16string name = u"P" + wstr::FromUtf8(std::to_string(++n));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name.c_str());
    p.pDriverName = const_cast<LPWSTR>(kC35);
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr);
    open_.push_back(h);
    ASSERT_TRUE(Initialise(name.c_str()));
    EXPECT_EQ(Data(h).count(u"SuperColor2"), c.found ? 1u : 0u);
  }
}

TEST_F(PrinterEvent, OtherEventsDoNothingAndUnknownPrintersFailNothing) {
  HANDLE h = AddPrinter(u"P", kC35);
  for (int e :
       {PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE_CONNECTION, PRINTER_EVENT_DELETE, 42})
    EXPECT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(u"P"), e, 0, 0));
  EXPECT_TRUE(Data(h).empty());
  EXPECT_TRUE(Initialise(u"Nobody")) << "a printer that does not open is left alone";
  EXPECT_TRUE(DevQueryPrintEx(nullptr));
}

TEST_F(PrinterEvent, CacheRefreshSetsThePrinterUpAsTheSpooler) {
  HANDLE h = AddPrinter(u"P", kM18);
  ASSERT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(u"P"), PRINTER_EVENT_CACHE_REFRESH, 0, 0));
  EXPECT_EQ(Data(h)[u"FreeMem"], Dword(3696));
  HMODULE spoolss = LoadLibraryW(u"spoolss.dll");
  auto depth = reinterpret_cast<int (*)()>(GetProcAddress(spoolss, "VLSpoolssRevertDepth"));
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth(), 0) << "the client's identity is taken back";
  FreeLibrary(spoolss);
}

// Shared printers get the loader service: created quoted, auto start,
// LocalSystem, after the spooler; the driver registered; started.
TEST_F(PrinterEvent, ASharedPrinterRegistersTheLoaderService) {
  AddPrinter(u"Shared", kC35, PRINTER_ATTRIBUTE_SHARED, u"vellora");
  ASSERT_TRUE(Initialise(u"Shared"));
  auto s = svc::Find(u"VarnSens");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->displayName, u"VYR VELLORA Sensor Density Loader");
  EXPECT_EQ(s->binaryPath, u"\"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\VARNSENS.EXE\"");
  EXPECT_EQ(s->startType, DWORD(SERVICE_AUTO_START));
  EXPECT_EQ(s->account, u"LocalSystem");
  EXPECT_EQ(s->dependencies, std::vector<std::u16string>{u"SPOOLER"});
  EXPECT_EQ(s->state, DWORD(SERVICE_RUNNING));
  EXPECT_EQ(s->starts, 1u);
  HKEY k = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\VarnSens\\Printers",
                    0, KEY_READ, &k),
      ERROR_SUCCESS);
  DWORD type = 0, v = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(k, kC35, nullptr, &type, reinterpret_cast<LPBYTE>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(v, 1u);
  RegCloseKey(k);

  // Stopped and set to manual start meanwhile: the next event starts it again.
  svc::SetState(u"VarnSens", SERVICE_STOPPED);
  svc::SetStartType(u"VarnSens", SERVICE_DEMAND_START);
  ASSERT_TRUE(Initialise(u"Shared"));
  s = svc::Find(u"VarnSens");
  EXPECT_EQ(s->state, DWORD(SERVICE_RUNNING));
  EXPECT_EQ(s->startType, DWORD(SERVICE_AUTO_START));
  EXPECT_EQ(s->starts, 2u);
}

TEST(LoaderServiceChoice, OnlySharedPrintersOfThisMachine) {
  PRINTER_INFO_2W info{};
  EXPECT_FALSE(vl::ui::WantsLoaderService(info)) << "not shared";
  info.Attributes = PRINTER_ATTRIBUTE_SHARED;
  EXPECT_TRUE(vl::ui::WantsLoaderService(info));
  info.pServerName = const_cast<LPWSTR>(u"");
  EXPECT_TRUE(vl::ui::WantsLoaderService(info));
  info.pServerName = const_cast<LPWSTR>(u"\\\\other");
  EXPECT_FALSE(vl::ui::WantsLoaderService(info)) << "a connection to another machine's printer";
}

TEST_F(PrinterEvent, WithoutTheServiceManagerThePrinterIsStillInitialised) {
  HANDLE h = AddPrinter(u"Shared", kC35, PRINTER_ATTRIBUTE_SHARED, u"vellora");
  svc::DenyManager(true);
  ASSERT_TRUE(Initialise(u"Shared"));
  svc::DenyManager(false);
  EXPECT_FALSE(svc::Find(u"VarnSens"));
  EXPECT_EQ(Data(h)[u"PrinterData"], Dword(1));
}

TEST_F(PrinterEvent, TheSettingsIniIsOpenedToEveryUser) {
  std::filesystem::create_directories(root_ + "/C/WINDOWS");
  Spit(root_ + "/C/WINDOWS/VARN.ini", "[UserDefPaper]\n");
  ::chmod((root_ + "/C/WINDOWS/VARN.ini").c_str(), 0600);
  AddPrinter(u"P", kC35);
  ASSERT_TRUE(Initialise(u"P"));
  struct stat st;
  ASSERT_EQ(::stat((root_ + "/C/WINDOWS/VARN.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, mode_t(0664));
  auto rec = security::RecordedFileSecurity(u"C:\\WINDOWS\\Varn.ini");
  ASSERT_EQ(rec.dacl.size(), 3u);
  EXPECT_EQ(rec.dacl[0].sid, "S-1-5-32-544");
  EXPECT_EQ(rec.dacl[0].mask, FILE_ALL_ACCESS);
  EXPECT_EQ(rec.dacl[1].sid, "S-1-5-18");
  EXPECT_EQ(rec.dacl[2].sid, "S-1-5-32-545");
  EXPECT_EQ(rec.dacl[2].mask & (WRITE_DAC | WRITE_OWNER), 0u) << "no change of rights or owner";
  EXPECT_EQ(rec.dacl[2].mask & (FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE),
            FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE);
}

}  // namespace

namespace {

// The same event through the built DLL, loaded from the driver directory.
TEST_F(PrinterEvent, TheDllExportsTheEventsByName) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  std::filesystem::copy_file(std::filesystem::path(bin) / "VARNPROP.DLL",
                             std::filesystem::path(driverDir_) / "VARNPROP.DLL");
  HANDLE h = AddPrinter(u"P", kC35);
  HMODULE prop = LoadLibraryW((files::DriverDirectory() + u"\\VARNPROP.DLL").c_str());
  ASSERT_NE(prop, nullptr);
  for (const char* name :
       {"VL_DllInitialize", "DrvPrinterEvent", "DrvUpgradePrinter", "DevQueryPrintEx"})
    EXPECT_NE(GetProcAddress(prop, name), nullptr) << name;
  EXPECT_EQ(GetProcAddress(prop, "InitPrinterData"), nullptr) << "not an export";
  auto event = reinterpret_cast<BOOL (*)(LPWSTR, int, DWORD, LONG_PTR)>(
      GetProcAddress(prop, "DrvPrinterEvent"));
  ASSERT_TRUE(event(const_cast<LPWSTR>(u"P"), PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_EQ(Data(h)[u"FreeMem"], Dword(19600));
  EXPECT_EQ(Data(h)[u"DefaultFont"], Sz("Arial"));
  FreeLibrary(prop);
}

// The names of the settings files, their sections and keys are texts of the
// DLL's own string table, not of the language files.
TEST_F(PrinterEvent, TheDllsOwnTableNamesTheSettingsFilesAndKeys) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  std::filesystem::copy_file(std::filesystem::path(bin) / "VARNPROP.DLL",
                             std::filesystem::path(driverDir_) / "VARNPROP.DLL");
  HMODULE prop = LoadLibraryW((files::DriverDirectory() + u"\\VARNPROP.DLL").c_str());
  ASSERT_NE(prop, nullptr);
  const std::pair<UINT, const char16_t*> texts[] = {
      {2038, u"Watermark"},
      {2041, u"TrueType Substitutions"},
      {2042, u"TrueType Substitutions Heisei"},
      {2043, u"TrueType Substitutions VP"},
      {2044, u"Defined Overlay"},
      {2102, u"VARN.INI"},
      {2103, u"UserDefPaper"},
      {2105, u"numDefine"},
      {2106, u"PaperEntry"},
      {2107, u"Paper%d"},
      {2115, u"VYR VELLORA Color"},
  };
  for (const auto& [id, text] : texts) {
    WCHAR got[64] = {};
    EXPECT_GT(LoadStringW(prop, id, got, 64), 0) << id;
    EXPECT_EQ(std::u16string(got), text) << id;
  }
  FreeLibrary(prop);
}

}  // namespace

#include "ui/printer/settingsini.h"

namespace {

// A settings INI another user owns refuses the new DACL: Administrators
// take it over with the privilege, which is put back, and the DACL is set.
TEST_F(PrinterEvent, AForeignSettingsIniIsTakenOverThenOpened) {
  std::filesystem::create_directories(root_ + "/C/WINDOWS");
  Spit(root_ + "/C/WINDOWS/VARN.ini", "");
  ::chmod((root_ + "/C/WINDOWS/VARN.ini").c_str(), 0600);
  security::TreatAsForeignFile(u"C:\\WINDOWS\\VARN.ini");
  EXPECT_EQ(SecureSettingsIni(u"C:\\WINDOWS\\VARN.ini"), 1);
  security::TreatAsForeignFile(u"");
  auto rec = security::RecordedFileSecurity(u"C:\\WINDOWS\\VARN.ini");
  EXPECT_EQ(rec.owner, "S-1-5-32-544");
  EXPECT_EQ(rec.dacl.size(), 3u);
  EXPECT_FALSE(security::PrivilegeEnabled(u"SeTakeOwnershipPrivilege")) << "put back";
  struct stat st;
  ASSERT_EQ(::stat((root_ + "/C/WINDOWS/VARN.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, mode_t(0664));
  EXPECT_EQ(SecureSettingsIni(u"C:\\WINDOWS\\missing.ini"), 0);
}

}  // namespace
