// Printer-data enumeration, level 7, print processors, the spooler's own
// library and file times.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/files/file_times.h"
#include "platform/res/res.h"
#include "platform/spool/printerdata.h"
#include "platform/spool/publish.h"
#include "platform/spool/spool.h"
#include "tests/support/added_printer.h"
#include "tests/support/machine_root.h"

namespace {

// The fixture adds printer "P" on driver "Drv" for each test and keeps its handle in printer_.
// Tests that delete the printer do so through a second handle, so the one closed in TearDown is
// closed once.
class SpoolExtras : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    printer_ = AddPrinterByHand({.driver = u"Drv",
                                 .version = 3,
                                 .printer = u"P",
                                 .port = u"FILE:",
                                 .printProcessor = nullptr});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // The failure count is set by a free function and not held in the fixture, so it goes back to
    // 0 here; otherwise a count left by one test could reach the next one in the same process.
    spool::FailPrinterDataWriteAfter(0);
    ClosePrinter(printer_);
    MachineRootTest::TearDown();
  }
  // Returns the call's own status, not GetLastError. The size is 4 because a REG_DWORD value is
  // four bytes, and v is this call's own copy, so its address holds until the call returns.
  DWORD setDword(const char16_t* name, DWORD v) {
    return SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_DWORD,
                           reinterpret_cast<LPBYTE>(&v), 4);
  }
  HANDLE printer_ = nullptr;
};

TEST_F(SpoolExtras, EnumerationWalksTheValuesInTheOrderSet) {
  ASSERT_EQ(setDword(u"PrinterData", 1), ERROR_SUCCESS);
  // The 24 bytes are the twelve characters of the text at two bytes each, without a terminator,
  // which is why 24 and not 26 comes back as the data size below.
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"ColorModule2"), REG_SZ,
                            (LPBYTE)u"VARNCOLK.DLL", 24),
            ERROR_SUCCESS);
  DWORD nameBytes = 0, dataBytes = 0, type = 0;
  // With both buffers null the call succeeds and gives the largest sizes over all values, not
  // those of index 0. Names need (11+1)*2 = 24 and (12+1)*2 = 26 bytes, data 4 and 24, so the
  // answers are 26 and 24.
  ASSERT_EQ(EnumPrinterDataW(printer_, 0, nullptr, 0, &nameBytes, &type, nullptr, 0, &dataBytes),
            ERROR_SUCCESS);
  EXPECT_EQ(nameBytes, 26u) << "\"ColorModule2\" and its terminator";
  EXPECT_EQ(dataBytes, 24u);
  WCHAR name[32];
  BYTE data[32];
  // Buffer sizes are in bytes, so name counts as 64. The array starts out unset, so building a
  // string from it below depends on the call writing the terminator.
  ASSERT_EQ(EnumPrinterDataW(printer_, 1, name, sizeof name, &nameBytes, &type, data, sizeof data,
                             &dataBytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"ColorModule2");
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_EQ(dataBytes, 24u);
  // Four bytes hold two characters, too few for "PrinterData". The size then reported is what this
  // one name needs, (11+1)*2 = 24, not the 26 of the longest name.
  EXPECT_EQ(
      EnumPrinterDataW(printer_, 0, name, 4, &nameBytes, &type, data, sizeof data, &dataBytes),
      ERROR_MORE_DATA);
  EXPECT_EQ(nameBytes, 24u);
  // Two values use the indexes 0 and 1, so 2 is the first past the end, which is how a caller's
  // loop knows to stop.
  EXPECT_EQ(EnumPrinterDataW(printer_, 2, name, sizeof name, &nameBytes, &type, data, sizeof data,
                             &dataBytes),
            ERROR_NO_MORE_ITEMS);
}

TEST_F(SpoolExtras, AFailedWriteChangesNothing) {
  // The count starts at this call and fails one write only: A is the first and passes, B is the
  // second and fails, C is the third and passes again.
  spool::FailPrinterDataWriteAfter(2);
  EXPECT_EQ(setDword(u"A", 1), ERROR_SUCCESS);
  EXPECT_EQ(setDword(u"B", 1), ERROR_CANTWRITE);
  EXPECT_EQ(setDword(u"C", 1), ERROR_SUCCESS);
  DWORD type, v, need;
  // B never existed before, so a failed write must leave it missing, not empty or half written.
  EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"B"), &type, (LPBYTE)&v, 4, &need),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(SpoolExtras, LevelSevenKeepsTheActionAsked) {
  PRINTER_INFO_7W i{nullptr, DSPRINT_UPDATE};
  ASSERT_TRUE(SetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&i), 0));
  // The action is looked up by the printer's name, and "p" finds "P" because case does not count.
  EXPECT_EQ(spool::LastPublishAction(u"p"), DSPRINT_UPDATE);
  // 0x40 is none of the DSPRINT_ actions, so the call has to refuse it and not store it.
  i.dwAction = 0x40;
  EXPECT_FALSE(SetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&i), 0));
  PRINTER_INFO_7W got{};
  DWORD need = 0;
  // The bare structure is room enough here, since the GUID comes back null and no string has to
  // follow it.
  ASSERT_TRUE(GetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&got), sizeof got, &need));
  EXPECT_EQ(got.dwAction, DSPRINT_UNPUBLISH) << "no directory service";
  EXPECT_EQ(got.pszObjectGUID, nullptr);
}

TEST_F(SpoolExtras, APrintProcessorNeedsItsFileInTheDirectory) {
  // The directory does not hold the file yet, so the add fails before any processor is registered.
  EXPECT_FALSE(AddPrintProcessorW(nullptr, nullptr, const_cast<LPWSTR>(u"PP.dll"),
                                  const_cast<LPWSTR>(u"PP")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  BYTE dir[520];
  DWORD need = 0;
  ASSERT_TRUE(GetPrintProcessorDirectoryW(nullptr, nullptr, 1, dir, sizeof dir, &need));
  EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(dir)),
            u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86");
  // The file is stored as pp.DLL and asked for as PP.dll below, so the search in the directory
  // must ignore case.
  put("C/WINDOWS/system32/spool/prtprocs/w32x86/pp.DLL", "x");
  EXPECT_FALSE(AddPrintProcessorW(nullptr, nullptr, const_cast<LPWSTR>(u"..\\pp.dll"),
                                  const_cast<LPWSTR>(u"PP")));
  // A job loads the processor as <name>.dll from the directory: a name
  // that holds a folder would load another file.
  for (const char16_t* name : {u"..\\pp", u"x\\..\\..\\pp", u"C:pp"}) {
    // PP.dll is in place by now, so the error can only come from the name. "C:pp" has no backslash
    // and is refused for its drive part alone.
    EXPECT_FALSE(AddPrintProcessorW(nullptr, nullptr, const_cast<LPWSTR>(u"PP.dll"),
                                    const_cast<LPWSTR>(name)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  ASSERT_TRUE(AddPrintProcessorW(nullptr, nullptr, const_cast<LPWSTR>(u"PP.dll"),
                                 const_cast<LPWSTR>(u"PP")));
  DWORD n = 0;
  std::vector<BYTE> buf(1024);
  ASSERT_TRUE(EnumPrintProcessorsW(nullptr, nullptr, 1, buf.data(), 1024, &need, &n));
  // One processor is listed before the added one, and the refused adds left no entries, so the
  // count is 2 and PP sits at index 1.
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(buf.data())[1].pName), u"PP");
}

TEST_F(SpoolExtras, TheSpoolersLibraryLoadsByBareName) {
  HMODULE m = LoadLibraryW(u"spoolss.dll");
  ASSERT_NE(m, nullptr);
  // GetProcAddress gives an untyped function pointer, so these casts are the only statement of the
  // signatures and must match what the library exports.
  auto revert = reinterpret_cast<HANDLE (*)()>(GetProcAddress(m, "RevertToPrinterSelf"));
  auto back = reinterpret_cast<BOOL (*)(HANDLE)>(GetProcAddress(m, "ImpersonatePrinterClient"));
  ASSERT_TRUE(revert && back);
  HANDLE token = revert();
  EXPECT_NE(token, nullptr);
  EXPECT_TRUE(back(token));
  // The first call used the token up, so giving it back again must fail.
  EXPECT_FALSE(back(token)) << "taken back once";
  FreeLibrary(m);
}

TEST_F(SpoolExtras, FileTimesCompareByLastWrite) {
  put("C/a.txt", "a");
  put("C/b.txt", "b");
  // Files written one after the other can carry nearly equal times. Setting a.txt ten seconds
  // before b.txt makes the order certain without reading the clock.
  std::filesystem::last_write_time(
      root_ + "/C/a.txt",
      std::filesystem::last_write_time(root_ + "/C/b.txt") - std::chrono::seconds(10));
  WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\A.TXT", GetFileExInfoStandard, &a));
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\b.txt", GetFileExInfoStandard, &b));
  // The result is 1 when the first time is later, -1 when it is earlier and 0 when both are equal.
  EXPECT_EQ(CompareFileTime(&b.ftLastWriteTime, &a.ftLastWriteTime), 1);
  EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), -1);
  EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &a.ftLastWriteTime), 0);
  EXPECT_EQ(a.nFileSizeLow, 1u);
  EXPECT_FALSE(GetFileAttributesExW(u"C:\\none.txt", GetFileExInfoStandard, &a));
}

}  // namespace

#include "platform/spool/notify.h"

namespace {

TEST_F(SpoolExtras, ChangeNotificationsSignalSettingsDataAndDeletion) {
  // The notification is opened before any change, and it counts only what happens from here on.
  // The handle itself can be waited on.
  HANDLE n = FindFirstPrinterChangeNotification(printer_, PRINTER_CHANGE_PRINTER, 0, nullptr);
  ASSERT_NE(n, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(n, 0), WAIT_TIMEOUT) << "nothing changed yet";
  ASSERT_EQ(setDword(u"DeviceOption", 3), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(n, 1000), WAIT_OBJECT_0);
  DWORD changes = 0;
  // The fetch returns the changes gathered so far and clears the signal. Setting printer data
  // counts as a change of the printer's settings.
  ASSERT_TRUE(FindNextPrinterChangeNotification(n, &changes, nullptr, nullptr));
  EXPECT_EQ(changes, PRINTER_CHANGE_SET_PRINTER);
  EXPECT_EQ(WaitForSingleObject(n, 0), WAIT_TIMEOUT) << "reset by the fetch";

  // A change from another process is seen the same way.
  if (fork() == 0) {
    DWORD v = 1;
    // The child uses the handle it inherited. It leaves by _exit so that it runs neither the rest
    // of the test nor the fixture's teardown on the shared root.
    SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Other"), REG_DWORD, (LPBYTE)&v, 4);
    _exit(0);
  }
  wait(nullptr);
  EXPECT_EQ(WaitForSingleObject(n, 1000), WAIT_OBJECT_0);
  // The child's change has to be fetched here, or its flag would still be pending when the
  // deletion is checked for exactly one flag.
  FindNextPrinterChangeNotification(n, &changes, nullptr, nullptr);

  HANDLE del = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &del, nullptr));
  ASSERT_TRUE(DeletePrinter(del));
  ClosePrinter(del);
  EXPECT_EQ(WaitForSingleObject(n, 1000), WAIT_OBJECT_0);
  FindNextPrinterChangeNotification(n, &changes, nullptr, nullptr);
  EXPECT_EQ(changes, PRINTER_CHANGE_DELETE_PRINTER);
  EXPECT_TRUE(FindClosePrinterChangeNotification(n));
  // A closed notification is no longer known, so a second close fails.
  EXPECT_FALSE(FindClosePrinterChangeNotification(n));
  EXPECT_EQ(FindFirstPrinterChangeNotification(nullptr, PRINTER_CHANGE_PRINTER, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

// The print server's notification sees printers and drivers come, change and
// go, also when another process adds them; level 2 enumerations there show
// the new printer with its share name.
TEST_F(SpoolExtras, TheServersNotificationFollowsPrintersAndDriversOfAnyProcess) {
  HANDLE server = nullptr;
  ASSERT_TRUE(OpenPrinterA(nullptr, &server, nullptr));
  // The handle was opened with a null name and so stands for the server, which is what allows
  // driver changes to be asked for as well.
  HANDLE n = FindFirstPrinterChangeNotification(
      server, PRINTER_CHANGE_PRINTER | PRINTER_CHANGE_PRINTER_DRIVER, 0, nullptr);
  ASSERT_NE(n, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(n, 0), WAIT_TIMEOUT);
  if (fork() == 0) {
    const bool ok = AddPrinterByHand({.driver = u"Other driver",
                                      .version = 3,
                                      .printer = u"Shared one",
                                      .shareName = u"share1",
                                      .port = u"FILE:",
                                      .printProcessor = nullptr,
                                      .attributes = PRINTER_ATTRIBUTE_SHARED}) != nullptr;
    // A failed expectation in the child would not reach the parent's test result, so the exit code
    // carries it.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  wait(&status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(WaitForSingleObject(n, 1000), WAIT_OBJECT_0);
  DWORD changes = 0;
  ASSERT_TRUE(FindNextPrinterChangeNotification(n, &changes, nullptr, nullptr));
  // The child added a driver and a printer; both flags are gathered and come out of one fetch.
  EXPECT_EQ(changes, PRINTER_CHANGE_ADD_PRINTER | PRINTER_CHANGE_ADD_PRINTER_DRIVER);
  EXPECT_EQ(WaitForSingleObject(n, 0), WAIT_TIMEOUT) << "reset by the fetch";

  for (bool wide : {false, true}) {
    DWORD need = 0, count = 0;
    std::vector<BYTE> buf(8192);
    const BOOL ok = wide ? EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(),
                                         DWORD(buf.size()), &need, &count)
                         : EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(),
                                         DWORD(buf.size()), &need, &count);
    ASSERT_TRUE(ok);
    ASSERT_EQ(count, 2u);
    if (wide) {
      // The fixture's printer is entry 0 and the child's is entry 1, so the new printer comes
      // last.
      auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
      EXPECT_EQ(std::u16string(p[1].pShareName), u"share1");
    } else {
      auto* p = reinterpret_cast<PRINTER_INFO_2A*>(buf.data());
      EXPECT_STREQ(p[1].pShareName, "share1");
      // A printer without a share name gives a null pointer, not an empty string.
      EXPECT_EQ(p[0].pShareName, nullptr);
    }
  }

  HANDLE other = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Shared one"), &other, nullptr));
  // The structure is all null and zero, yet the call succeeds and the printer stays: the same
  // handle deletes it afterwards.
  PRINTER_INFO_2W unshared{};
  ASSERT_TRUE(SetPrinterW(other, 2, reinterpret_cast<LPBYTE>(&unshared), 0));
  EXPECT_EQ(WaitForSingleObject(n, 1000), WAIT_OBJECT_0);
  FindNextPrinterChangeNotification(n, &changes, nullptr, nullptr);
  EXPECT_EQ(changes, PRINTER_CHANGE_SET_PRINTER);
  ASSERT_TRUE(DeletePrinter(other));
  ClosePrinter(other);
  EXPECT_EQ(WaitForSingleObject(n, 1000), WAIT_OBJECT_0);
  FindNextPrinterChangeNotification(n, &changes, nullptr, nullptr);
  // Only the printer's flag is set: deleting the printer reports no change to its driver.
  EXPECT_EQ(changes, PRINTER_CHANGE_DELETE_PRINTER);
  // This flag is also part of PRINTER_CHANGE_PRINTER, which is accepted above, so it is refused
  // only when nothing else is asked for with it.
  EXPECT_EQ(FindFirstPrinterChangeNotification(server, PRINTER_CHANGE_FAILED_CONNECTION_PRINTER, 0,
                                               nullptr),
            INVALID_HANDLE_VALUE)
      << "nothing this spooler reports";
  EXPECT_TRUE(FindClosePrinterChangeNotification(n));
  ClosePrinter(server);
}

}  // namespace

#include "platform/registry/registry.h"
#include "platform/spool/store.h"

namespace {

// Reads through the registry calls and not the printer calls, to show where the data is kept. It
// returns 0 when the key cannot be opened, so a caller must look at the status to tell that from a
// stored 0.
DWORD RegDword(const char16_t* printer, const char16_t* value, LSTATUS* status) {
  HKEY k = nullptr;
  const std::u16string key =
      std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + printer +
      u"\\PrinterDriverData";
  DWORD v = 0, size = 4, type = 0;
  *status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k);
  if (*status != ERROR_SUCCESS) return 0;
  *status = RegQueryValueExW(k, value, nullptr, &type, reinterpret_cast<LPBYTE>(&v), &size);
  RegCloseKey(k);
  return v;
}

TEST_F(SpoolExtras, PrinterDataLivesOnThePrintersRegistryKey) {
  ASSERT_EQ(setDword(u"FreeMem", 19600), ERROR_SUCCESS);
  LSTATUS st;
  EXPECT_EQ(RegDword(u"P", u"FreeMem", &st), 19600u);
  EXPECT_EQ(st, ERROR_SUCCESS);

  // A record of an older store with its values inside moves them to the key.
  auto rec = spool::LoadPrinter(u"P");
  ASSERT_TRUE(rec);
  // The four bytes are a little-endian DWORD, so {7, 0, 0, 0} reads as 7.
  rec->data.push_back({u"Legacy", REG_DWORD, {7, 0, 0, 0}});
  rec->data.push_back({u"FreeMem", REG_DWORD, {1, 0, 0, 0}});  // the key's value wins
  {
    // The lock covers the save alone and is released at the closing brace, before the printer
    // calls below use the store.
    spool::StoreLock lock;
    ASSERT_TRUE(spool::SavePrinter(*rec));
  }
  DWORD type = 0, v = 0, need = 0;
  // Once this read is done, Legacy is on the key, FreeMem there is still 19600 and not the
  // record's 1, and the record's own list is empty.
  ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Legacy"), &type, (LPBYTE)&v, 4, &need),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(RegDword(u"P", u"Legacy", &st), 7u);
  EXPECT_EQ(RegDword(u"P", u"FreeMem", &st), 19600u);
  EXPECT_TRUE(spool::LoadPrinter(u"P")->data.empty()) << "moved out of the record";

  HANDLE del = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &del, nullptr));
  ASSERT_TRUE(DeletePrinter(del));
  ClosePrinter(del);
  // Only the status matters here: with the key gone, the open fails and the returned 0 says
  // nothing.
  RegDword(u"P", u"FreeMem", &st);
  EXPECT_EQ(st, ERROR_FILE_NOT_FOUND) << "a deleted printer's key goes with it";
}

}  // namespace
