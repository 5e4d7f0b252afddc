// The sheet exports called as the common property-sheet UI calls them, one
// reason after another in Windows' order, with a recording pfnComPropSheet:
// what each reason answers, what reaches the caller and the printer, and
// the edge cases of the calls without a sheet.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/locale/locale.h"
#include "platform/registry/registry.h"
#include "platform/spool/printerdata.h"
#include "platform/svc/svc.h"
#include "tests/support/wait.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/common/context.h"

namespace {

// What the sheet's driver asked of the common UI.
struct ComCalls {
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<LPARAM> results;
};

LONG_PTR RecordCom(HANDLE hCom, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* calls = static_cast<ComCalls*>(hCom);
  if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
    calls->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    return lParam1;
  }
  if (function == CPSFUNC_SET_RESULT) calls->results.push_back(lParam2);
  return 1;
}

class SheetReasons : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    printer_ = AddModelPrinter(u"C35", kC35);
    doc_ = Export<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
    dev_ = Export<PFN_DrvDevicePropertySheets>("DrvDevicePropertySheets");
    ASSERT_TRUE(doc_ && dev_);
  }
  void TearDown() override {
    for (HPROPSHEETPAGE p : calls_.pages) DestroyPropertySheetPage(p);
    SheetTest::TearDown();
  }
  PROPSHEETUI_INFO Info(LPARAM header) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.Flags = PSUIINFO_UNICODE;
    info.hComPropSheet = &calls_;
    info.pfnComPropSheet = RecordCom;
    info.lParamInit = header;
    return info;
  }
  LONG Reason(PFN_DrvDocumentPropertySheets fn, PROPSHEETUI_INFO* info, WORD reason,
              LPARAM lParam) {
    info->Reason = reason;
    return fn(info, lParam);
  }
  HANDLE printer_ = nullptr;
  PFN_DrvDocumentPropertySheets doc_ = nullptr;
  PFN_DrvDevicePropertySheets dev_ = nullptr;
  ComCalls calls_;
};

// The DLL's own string table, as the DLL loaded by name holds it: the
// texts it reads when it is attached and those of the About box.
TEST_F(SheetReasons, TheDllHoldsItsOwnStringTable) {
  struct Case {
    UINT id;
    std::u16string text;
  } cases[] = {
      {2103, u"UserDefPaper"},
      {2115, u"VYR VELLORA Color"},
      {2100, u"Version 2.10.0 (build 4180)"},
      {300, u"A4"},
      {305, u"Letter"},
      {320, u"User size %d x %d"},
  };
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    SetThreadLocale(lcid);  // English under every locale: the DLL has no other
    for (const Case& k : cases) {
      WCHAR text[128] = {};
      EXPECT_EQ(LoadStringW(dll_, k.id, text, 128), int(k.text.size())) << k.id;
      EXPECT_EQ(std::u16string(text), k.text) << k.id;
    }
  }
  SetThreadLocale(1033);
  WCHAR notice[256] = {};
  EXPECT_GT(LoadStringW(dll_, 2108, notice, 256), 0);
  EXPECT_EQ(LoadStringW(dll_, 2104, notice, 256), 0) << "no text of the string DLL";
}

TEST_F(SheetReasons, DocumentSheetAnswersEachReasonInWindowsOrder) {
  std::vector<BYTE> in = DefaultSettings(u"C35"), out(VL_DM_TOTALSIZE, 0xAB);
  Vl(in)->dm.dmCopies = 3;
  Vl(in)->ex.nupPages = 1;
  DOCUMENTPROPERTYHEADER h{
      sizeof h, 0,       printer_,        const_cast<LPWSTR>(u"C35"),
      Dm(in),   Dm(out), VL_DM_TOTALSIZE, DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT};
  PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&h));
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_INIT, 0), 1);
  EXPECT_EQ(calls_.pages.size(), 3u);  // no web-support keys: three pages
  ASSERT_NE(info.UserData, 0u);
  auto* c = reinterpret_cast<SheetContext*>(info.UserData);
  EXPECT_EQ(c->current, &c->working);
  EXPECT_EQ(c->mayChange, 1u);
  EXPECT_EQ(std::u16string(c->printerName), u"C35");

  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  ASSERT_EQ(
      Reason(doc_, &info, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)),
      1);
  EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(std::u16string(header.pTitle), u"C35");
  EXPECT_EQ(header.IconID, 13u);
  EXPECT_NE(FindResourceW(header.hInst, MAKEINTRESOURCEW(WORD(header.IconID)), RT_GROUP_ICON),
            nullptr)
      << "the icon group is this DLL's own";

  SETRESULT_INFO confirmed{sizeof confirmed, 0, nullptr, CPSUI_OK};
  ASSERT_EQ(
      Reason(doc_, &info, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&confirmed)), 1);
  EXPECT_EQ(info.Result, ULONG_PTR(CPSUI_OK));
  // Confirmed without a change: the caller's settings come back as they went in.
  EXPECT_EQ(Differences(out, in), std::vector<size_t>{});
  EXPECT_EQ(Reason(doc_, &info, 77, 0), -1);
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  EXPECT_EQ(calls_.results, std::vector<LPARAM>{0});  // unchanged
  EXPECT_EQ(info.UserData, 0u);
}

TEST_F(SheetReasons, AFreedContextIsNotTouchedByTheFirstPagesLateRelease) {
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  DOCUMENTPROPERTYHEADER h{sizeof h, 0,       printer_,        const_cast<LPWSTR>(u"C35"),
                           nullptr,  Dm(out), VL_DM_TOTALSIZE, DM_OUT_BUFFER | DM_IN_PROMPT};
  PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&h));
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_INIT, 0), 1);
  ASSERT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_DESTROY, 0), 1);
  // The pages outlive the context here; releasing the first one commits nothing.
  std::fill(out.begin(), out.end(), BYTE(0x5A));
  for (HPROPSHEETPAGE p : calls_.pages) DestroyPropertySheetPage(p);
  calls_.pages.clear();
  EXPECT_EQ(out, std::vector<BYTE>(VL_DM_TOTALSIZE, 0x5A));
}

TEST_F(SheetReasons, CallsWithoutHeaderPrinterOrKnownReasonFail) {
  PROPSHEETUI_INFO info = Info(0);
  EXPECT_EQ(Reason(doc_, &info, PROPSHEETUI_REASON_INIT, 0), -1);
  EXPECT_EQ(doc_(nullptr, 0), -1);
  EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_INIT, 0), -1);
  EXPECT_EQ(dev_(nullptr, 0), -1);
  DEVICEPROPERTYHEADER bad{sizeof bad, 0, reinterpret_cast<HANDLE>(0x77), const_cast<LPWSTR>(u"x")};
  info = Info(reinterpret_cast<LPARAM>(&bad));
  EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_INIT, 0), 0) << "no printer information";
  DOCUMENTPROPERTYHEADER badDoc{sizeof badDoc,
                                0,
                                reinterpret_cast<HANDLE>(0x77),
                                const_cast<LPWSTR>(u"x"),
                                nullptr,
                                nullptr,
                                0,
                                0};
  EXPECT_EQ(doc_(nullptr, reinterpret_cast<LPARAM>(&badDoc)), -1);
}

TEST_F(SheetReasons, TheSizeQueryWritesNothing) {
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0x33);
  const auto data = Data(printer_);
  DOCUMENTPROPERTYHEADER h{sizeof h, 0,       printer_, const_cast<LPWSTR>(u"C35"),
                           nullptr,  Dm(out), 0,        0};
  EXPECT_EQ(doc_(nullptr, reinterpret_cast<LPARAM>(&h)), LONG(VL_DM_TOTALSIZE));
  EXPECT_EQ(h.cbOut, VL_DM_TOTALSIZE);
  EXPECT_EQ(out, std::vector<BYTE>(VL_DM_TOTALSIZE, 0x33));
  EXPECT_EQ(Data(printer_), data);
}

// A stored record of an older data-file version is replaced by the defaults
// when the caller asks for a record, and an input equal to it is dropped;
// a size query leaves it stored as it was.
TEST_F(SheetReasons, AStaleStoredRecordIsReplacedOnlyWhenARecordIsAskedFor) {
  std::vector<BYTE> stale = DefaultSettings(u"C35");
  Vl(stale)->ex.versionStamp[1] ^= 0x21;
  Dm(stale)->dmCopies = 9;
  auto store = [&](DEVMODEW* dm) {
    DWORD need = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), need, &need));
    reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode = dm;
    ASSERT_TRUE(SetPrinterW(printer_, 2, buf.data(), 0));
  };
  auto stored = [&] {
    DWORD need = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    EXPECT_TRUE(GetPrinterW(printer_, 2, buf.data(), need, &need));
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
    return dm ? std::vector<BYTE>(
                    reinterpret_cast<const BYTE*>(dm),
                    reinterpret_cast<const BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra)
              : std::vector<BYTE>{};
  };
  store(Dm(stale));
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  DOCUMENTPROPERTYHEADER query{sizeof query, 0,       printer_, const_cast<LPWSTR>(u"C35"),
                               nullptr,      nullptr, 0,        DM_OUT_BUFFER};
  EXPECT_EQ(doc_(nullptr, reinterpret_cast<LPARAM>(&query)), LONG(VL_DM_TOTALSIZE));
  EXPECT_EQ(stored(), stale) << "a query replaces nothing";

  std::vector<BYTE> in = stale;
  DOCUMENTPROPERTYHEADER h{sizeof h, 0,       printer_,        const_cast<LPWSTR>(u"C35"),
                           Dm(in),   Dm(out), VL_DM_TOTALSIZE, DM_IN_BUFFER | DM_OUT_BUFFER};
  EXPECT_EQ(doc_(nullptr, reinterpret_cast<LPARAM>(&h)), 1);
  std::vector<BYTE> now = stored();
  ASSERT_EQ(now.size(), size_t(VL_DM_TOTALSIZE));
  EXPECT_NE(Vl(now)->ex.versionStamp[1], Vl(stale)->ex.versionStamp[1]);
  EXPECT_EQ(Dm(now)->dmCopies, 1);
  EXPECT_EQ(Dm(out)->dmCopies, 1) << "the input equal to the stale record was dropped";
}

TEST_F(SheetReasons, DeviceSheetReportsWhatItWroteAndAFailedWrite) {
  DEVICEPROPERTYHEADER h{sizeof h, 0, printer_, const_cast<LPWSTR>(u"C35")};
  auto open = [&](WORD flags) {
    h.Flags = flags;
    PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&h));
    const size_t pages = calls_.pages.size();
    EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_INIT, 0), 1);
    EXPECT_EQ(calls_.pages.size(), pages + 1);
    PROPSHEETUI_INFO_HEADER header{};
    EXPECT_EQ(
        Reason(dev_, &info, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)),
        1);
    EXPECT_EQ(header.IconID, 64082u);
    EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    return info;
  };
  // Closed unchanged: result 0, nothing written.
  PROPSHEETUI_INFO info = open(0);
  auto* c = reinterpret_cast<SheetContext*>(info.UserData);
  EXPECT_EQ(c->flags & SHEET_DEVICE, SHEET_DEVICE);
  EXPECT_EQ(c->current, &c->initial);
  SETRESULT_INFO sr{sizeof sr, 0, nullptr, CPSUI_OK};
  EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr)), 1);
  EXPECT_EQ(info.Result, ULONG_PTR(CPSUI_OK));
  const auto data = Data(printer_);
  EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  EXPECT_EQ(calls_.results, std::vector<LPARAM>{0});
  EXPECT_EQ(Data(printer_), data);

  // Changed: the options are written and the result is 1.
  calls_.results.clear();
  info = open(DPS_NOPERMISSION);
  c = reinterpret_cast<SheetContext*>(info.UserData);
  EXPECT_EQ(c->mayChange, 0u);
  c->flags |= SHEET_CHANGED;
  c->initial.ex.SouceOption = 0x102;
  EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  EXPECT_EQ(calls_.results, std::vector<LPARAM>{CPSUI_OK});
  EXPECT_EQ(Data(printer_)[u"SourceOption"], Dword(0x102));

  // A write the printer data refuses is reported as a failure.
  calls_.results.clear();
  info = open(0);
  reinterpret_cast<SheetContext*>(info.UserData)->flags |= SHEET_CHANGED;
  spool::FailPrinterDataWriteAfter(1);
  EXPECT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  spool::FailPrinterDataWriteAfter(0);
  EXPECT_EQ(calls_.results, std::vector<LPARAM>{ERR_CPSUI_GETLASTERROR});
}

// Closing the device sheet of a shared printer registers the loader service;
// on NT 4.0 a watch thread does it after the printer's change.
class SharedDeviceSheet : public SheetReasons, public ::testing::WithParamInterface<DWORD> {
 protected:
  // A watch thread keeps a handle on its printer until it has done its work;
  // the machine root goes only after the last one is closed.
  void TearDown() override {
    for (const char16_t* name : {u"Shared", u"Remote"})
      testsupport::WaitUntil([&] { return spool::OpenHandlesOn(name) <= 1; },
                             std::chrono::seconds(5));
    SheetReasons::TearDown();
  }
};

TEST_P(SharedDeviceSheet, RegistersTheLoaderServiceOnClosing) {
  win::SetSystemVersion(GetParam(), 0, 1381, VER_PLATFORM_WIN32_NT);
  HANDLE shared = AddPrinter(u"Shared", kC35, PRINTER_ATTRIBUTE_SHARED, u"share");
  ASSERT_FALSE(svc::Find(u"VarnSens"));
  DEVICEPROPERTYHEADER h{sizeof h, 0, shared, const_cast<LPWSTR>(u"Shared")};
  PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&h));
  ASSERT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_INIT, 0), 1);
  ASSERT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  EXPECT_TRUE(testsupport::WaitUntil([] { return bool(svc::Find(u"VarnSens")); },
                                     std::chrono::seconds(30)));
}

// A shared connection to another machine's printer gets no service here, as
// the printer event gives it none. On NT 4.0 a local shared printer closed
// after it shows that the watches have run: the remote printer's change
// comes first, the local one's watch waits its whole second.
TEST_P(SharedDeviceSheet, AConnectionToAnotherMachinesPrinterGetsNoService) {
  win::SetSystemVersion(GetParam(), 0, 1381, VER_PLATFORM_WIN32_NT);
  HANDLE remote = AddPrinter(u"Remote", kC35, PRINTER_ATTRIBUTE_SHARED, u"remote");
  spool::ServeFromOtherMachine(u"Remote", u"\\\\other");
  struct Local {
    ~Local() { spool::ServeFromOtherMachine(u"Remote", u""); }
  } local;
  auto closeSheet = [&](HANDLE printer, const char16_t* name) {
    DEVICEPROPERTYHEADER h{sizeof h, 0, printer, const_cast<LPWSTR>(name)};
    PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&h));
    ASSERT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_INIT, 0), 1);
    ASSERT_EQ(Reason(dev_, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
  };
  closeSheet(remote, u"Remote");
  PRINTER_INFO_2W change{};
  change.pShareName = const_cast<LPWSTR>(u"remote");
  change.pComment = const_cast<LPWSTR>(u"changed");
  change.Attributes = PRINTER_ATTRIBUTE_SHARED;
  ASSERT_TRUE(SetPrinterW(remote, 2, reinterpret_cast<LPBYTE>(&change), 0));
  HANDLE shared = AddPrinter(u"Shared", kC22, PRINTER_ATTRIBUTE_SHARED, u"share");
  closeSheet(shared, u"Shared");
  auto registered = [](const char16_t* driver) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      u"SYSTEM\\CurrentControlSet\\Services\\VarnSens\\Printers", 0, KEY_READ,
                      &k) != ERROR_SUCCESS)
      return false;
    DWORD type = 0, v = 0, size = sizeof v;
    const bool found = RegQueryValueExW(k, driver, nullptr, &type, reinterpret_cast<LPBYTE>(&v),
                                        &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    return found;
  };
  ASSERT_TRUE(testsupport::WaitUntil([&] { return registered(kC22); }, std::chrono::seconds(30)))
      << "the local printer's driver";
  EXPECT_FALSE(registered(kC35)) << "the remote printer's driver";
}
INSTANTIATE_TEST_SUITE_P(Versions, SharedDeviceSheet, ::testing::Values(DWORD(5), DWORD(4)));

// Through the spooler and the sheet window, as a person uses it.
TEST_F(SheetReasons, OkWithoutAChangeGivesBackTheCallersSettingsAndCancelChangesNothing) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  Dm(in)->dmCopies = 4;
  Vl(in)->ex.nupPages = 1;
  // What the Setup page shows of these settings in its preset list: the
  // current settings (they are not the model defaults) of the user's two entries.
  Vl(in)->ex.presetIndex = 1;
  Vl(in)->ex.presetCount = 2;
  std::memcpy(Vl(in)->ex.presetName, u"Current settings", sizeof u"Current settings");
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  step([&](user::ScriptedUser& u) { clickTab(u, 1); });
  step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(in),
                                DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
            IDOK);
  EXPECT_EQ(Differences(out, in), std::vector<size_t>{});

  const auto data = Data(printer_);
  std::vector<BYTE> cancelled(VL_DM_TOTALSIZE, 0);
  step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(cancelled),
                                Dm(in), DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
            IDCANCEL);
  EXPECT_EQ(Differences(cancelled, in), std::vector<size_t>{})
      << "the caller's settings as they were";
  EXPECT_EQ(Data(printer_), data);

  // The device sheet confirmed without a change writes no printer data.
  step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
  EXPECT_TRUE(PrinterPropertiesW(nullptr, printer_));
  EXPECT_EQ(Data(printer_), data);
  EXPECT_EQ(user_->PendingSteps(), 0u);
}

}  // namespace
