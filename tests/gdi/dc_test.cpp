/*
 * Drives the printing calls of a device context and checks what reaches the driver and the
 * spooler. A fake driver writes a line for each call it gets, and the tests compare that log, so
 * the order of calls is checked as well as the results. The path followed is create, start
 * document, start page, end page, end document, delete, with resets, aborts and calls at the wrong
 * moment mixed in. Later tests put a recording spooler behind the same calls, or install a hook
 * that runs at the first page.
 */
#include "platform/gdi/dc.h"

#include <string>

#include "tests/gdi/gdi_fixture.h"

namespace {

// Output file and data type are left null; the spooler test below shows that such a document is
// started as RAW. The name is kept as a pointer, so it must outlive the record.
DOCINFOW Doc(LPCWSTR name) {
  return DOCINFOW{sizeof(DOCINFOW), name, nullptr, nullptr, 0};
}

// The number after each entry is the PDEV it went to. The surface is enabled before StartDoc and
// disabled before its PDEV, and the job number the driver sees is the one StartDocW returned.
TEST_F(GdiTest, TwoPageDocumentDrivesTheDriverInTheEnginesOrder) {
  hdc = Create();
  ASSERT_NE(hdc, nullptr);
  DOCINFOW di = Doc(u"Report");
  int job = StartDocW(hdc, &di);
  ASSERT_GT(job, 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
  }
  ASSERT_GT(EndDoc(hdc), 0);
  ASSERT_TRUE(DeleteDC(hdc));
  hdc = nullptr;
  EXPECT_EQ(Log(),
            "EnablePDEV 1 Test Printer printer=0 copies=0\n"
            "CompletePDEV 1\n"
            "EnableSurface 1\n"
            "StartDoc 1 Report " +
                std::to_string(job) +
                "\n"
                "StartPage 1\nSendPage 1\n"
                "StartPage 1\nSendPage 1\n"
                "EndDoc 1 0\n"
                "DisableSurface 1\n"
                "DisablePDEV 1\n");
}

// The document carries on under the same job number on PDEV 2. The new PDEV is enabled and takes
// over through ResetPDEV before the old one is torn down, and the old one gets no EndDoc, since
// the job has only moved.
TEST_F(GdiTest, ResetBetweenPagesHandsTheJobToANewPdev) {
  hdc = Create();
  DOCINFOW di = Doc(u"Doc");
  int job = StartDocW(hdc, &di);
  ASSERT_GT(StartPage(hdc), 0);
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmCopies = 3;
  // Not while a page is open.
  EXPECT_EQ(ResetDCW(hdc, &dm), nullptr);
  // An open page blocks the reset; the same call with the same settings succeeds once the page has
  // ended.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_GT(EndPage(hdc), 0);
  // Clears the log, so the comparison below starts with what the reset itself causes.
  fake.reset(0, 1);
  // The caller keeps its handle, although the PDEV behind it is replaced.
  ASSERT_EQ(ResetDCW(hdc, &dm), hdc);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  EXPECT_EQ(Log(),
            "EnablePDEV 2 Test Printer printer=0 copies=3\n"
            "CompletePDEV 2\n"
            "ResetPDEV 1 2\n"
            "EnableSurface 2\n"
            "DisableSurface 1\n"
            "DisablePDEV 1\n"
            "StartDoc 2 Doc " +
                std::to_string(job) +
                "\n"
                "StartPage 2\nSendPage 2\n"
                "EndDoc 2 0\n");
}

TEST_F(GdiTest, AbortEndsTheDocumentAsAborted) {
  OpenPage();
  ASSERT_GT(AbortDoc(hdc), 0);
  // The last figure is 1 for an aborted document and 0 for one that ended normally. The open page
  // is dropped without a SendPage.
  EXPECT_EQ(Log(), "EndDoc 1 1\n");
  // The document is gone: no more pages, no drawing, no second end.
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  EXPECT_FALSE(PatBlt(hdc, 0, 0, 5, 5, PATCOPY));
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  // DeleteDC in the middle of a document aborts it too.
  DOCINFOW di = Doc(u"Again");
  // Aborting ends the document but not the DC, which can start another one.
  ASSERT_GT(StartDocW(hdc, &di), 0);
  fake.reset(0, 1);
  ASSERT_TRUE(DeleteDC(hdc));
  hdc = nullptr;
  // The driver must be told of the abort while its surface and PDEV still exist, so EndDoc comes
  // first.
  EXPECT_EQ(Log(), "EndDoc 1 1\nDisableSurface 1\nDisablePDEV 1\n");
}

TEST_F(GdiTest, EndDocFinishesAnOpenPage) {
  OpenPage();
  ASSERT_GT(EndDoc(hdc), 0);
  // The open page is sent before the document ends; compare the abort above, where it is dropped.
  EXPECT_EQ(Log(), "SendPage 1\nEndDoc 1 0\n");
}

// Walks through the states in which a call is not allowed: no handle, no document, a second
// document, no page, and a deleted DC. The failure value differs by call: SP_ERROR, FALSE, null,
// or -1 for ExtEscape.
TEST_F(GdiTest, CallsOutOfOrderAndBadHandlesFailCleanly) {
  EXPECT_EQ(StartDocW(nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(DeleteDC(nullptr));
  EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(ExtEscape(nullptr, QUERYESCSUPPORT, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(CreateDCW(u"GDIFAKE.DLL", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCW(u"NOSUCH.DLL", u"P", nullptr, nullptr), nullptr);

  hdc = Create();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);  // no document
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  EXPECT_EQ(AbortDoc(hdc), SP_ERROR);
  DOCINFOW di = Doc(u"D");
  ASSERT_GT(StartDocW(hdc, &di), 0);
  EXPECT_EQ(StartDocW(hdc, &di), SP_ERROR);  // one document at a time
  EXPECT_EQ(EndPage(hdc), SP_ERROR);         // no page
  // An open document is not enough for drawing; a page must be open as well.
  EXPECT_FALSE(Rectangle(hdc, 0, 0, 10, 10));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // A deleted DC's handle is dead.
  HDC old = hdc;
  ASSERT_TRUE(DeleteDC(hdc));
  hdc = nullptr;
  // The old value is kept in a copy to show that it is looked up and refused as a handle, not as a
  // call out of order.
  EXPECT_EQ(StartPage(old), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(GdiTest, MalformedSettingsAreRefused) {
  DEVMODEW dm{};
  dm.dmSize = 500;  // larger than the public record
  EXPECT_EQ(Create(&dm), nullptr);
  // Too small to hold the fixed part of the record, the opposite error to the 500 above.
  dm.dmSize = 10;
  EXPECT_EQ(Create(&dm), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The sizes are checked before the driver is called, so not even EnablePDEV appears.
  EXPECT_EQ(Log(), "");
}

TEST_F(GdiTest, EscapesReachTheDriverWithTheirSizesChecked) {
  hdc = Create();
  WORD code = 11023;
  EXPECT_EQ(
      ExtEscape(hdc, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 1);
  // Escape number 8 with 2 bytes of input. 11023 is 0x2B0F, so its bytes in memory are 0F 2B.
  EXPECT_EQ(Lines("Escape"), "Escape 8 2 0F2B\n");
  // A negative size, or a size above zero with a null buffer, returns -1. The log check at the end
  // is unchanged, which shows that these four calls stop before the driver.
  EXPECT_EQ(ExtEscape(hdc, 19, -1, "x", 0, nullptr), -1);
  EXPECT_EQ(ExtEscape(hdc, 19, 4, nullptr, 0, nullptr), -1);
  char out[4];
  EXPECT_EQ(ExtEscape(hdc, 19, 0, nullptr, 4, nullptr), -1);
  EXPECT_EQ(ExtEscape(hdc, 19, 0, nullptr, -4, out), -1);
  EXPECT_EQ(Lines("Escape"), "Escape 8 2 0F2B\n");
}

TEST_F(GdiTest, DeviceCapsComeFromTheDriversGdiInfo) {
  hdc = Create();
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 200);
  EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 100);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 600);
  // The physical width is the whole sheet, and so is larger than the 200 printable pixels of
  // HORZRES.
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALWIDTH), 220);
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETY), 10);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), int(DT_RASPRINTER));
}

// A spooler that records its calls.
std::string gSpool;
// The job number that the recording spooler hands out for every document.
DWORD gJob = 42;
// Builds a spooler whose functions append a line to gSpool and report success. The exception is
// opening a printer whose name does not begin with T, which fails and gives out no handle.
gdi::SpoolerCalls recordingSpooler() {
  gdi::SpoolerCalls s;
  s.openPrinter = [](LPCWSTR name, HANDLE* ph) -> BOOL {
    gSpool += "open " + std::string(name[0] == u'T' ? "Test Printer" : "other") + "\n";
    if (name[0] != u'T') return FALSE;
    *ph = reinterpret_cast<HANDLE>(0x1234);
    return TRUE;
  };
  s.closePrinter = [](HANDLE) -> BOOL {
    gSpool += "close\n";
    return TRUE;
  };
  s.getSetup = [](HANDLE, gdi::PrinterSetup* setup) -> BOOL {
    gSpool += "setup\n";
    // Differs from the printer's own name, so the driver log shows which of the two it was enabled
    // with.
    setup->driverName = u"VYR MODEL";
    setup->driverFile = u"/nonexistent/GDIFAKE.DLL";
    setup->port = u"FILE:";
    return TRUE;
  };
  s.startDoc = [](HANDLE, LPCWSTR, LPCWSTR type) -> DWORD {
    gSpool += std::string("start ") + (type && type[0] == u'R' ? "RAW" : "?") + "\n";
    return gJob;
  };
  s.endDoc = [](HANDLE) -> BOOL {
    gSpool += "end\n";
    return TRUE;
  };
  s.abortDoc = [](HANDLE) -> BOOL {
    gSpool += "abort\n";
    return TRUE;
  };
  return s;
}

TEST_F(GdiTest, JobsRunThroughTheSpooler) {
  // The recording is global and outlives a test, so it is emptied before use.
  gSpool.clear();
  gdi::SetSpooler(recordingSpooler());
  EXPECT_EQ(CreateDCW(u"GDIFAKE.DLL", u"Unknown", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // The printer's own driver file must load; this one does not exist.
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Test Printer", nullptr, nullptr), nullptr);
  // A printer that did not open is not closed. One that opened is closed again when its driver
  // file fails to load.
  EXPECT_EQ(gSpool, "open other\nopen Test Printer\nsetup\nclose\n");

  gSpool.clear();
  fake.reset(0, 1);
  // Naming the fake driver's module directly gets past the missing driver file that stopped
  // WINSPOOL above.
  hdc = CreateDCW(u"GDIFAKE.DLL", u"Test Printer", nullptr, nullptr);
  ASSERT_NE(hdc, nullptr);
  DOCINFOW di = Doc(u"Spooled");
  EXPECT_EQ(StartDocW(hdc, &di), 42);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  ASSERT_GT(StartDocW(hdc, &di), 0);
  ASSERT_GT(AbortDoc(hdc), 0);
  ASSERT_TRUE(DeleteDC(hdc));
  hdc = nullptr;
  // One printer handle serves both documents and is closed by DeleteDC, not at the end of a
  // document. The aborted job reaches the spooler as abort in place of end.
  EXPECT_EQ(gSpool, "open Test Printer\nsetup\nstart RAW\nend\nstart RAW\nabort\nclose\n");
  // The driver was enabled for the printer's model, with its handle.
  EXPECT_EQ(Lines("EnablePDEV"), "EnablePDEV 1 VYR MODEL printer=1 copies=0\n");
  // The driver gets the spooler's job number; it is 42 twice because gJob does not change.
  EXPECT_EQ(Lines("StartDoc"), "StartDoc 1 Spooled 42\nStartDoc 1 Spooled 42\n");
}

}  // namespace

namespace {

// An application's first-page hook: once per document, at the first
// StartPage before the driver's page, and only while a document is open.
TEST_F(GdiTest, FirstPageHookRunsOnceBeforeTheDriversFirstPage) {
  hdc = Create();
  ASSERT_NE(hdc, nullptr);
  int runs = 0;
  auto hook = [&](HDC dc) {
    ++runs;
    EXPECT_EQ(dc, hdc);
    // Leaves a mark in the driver's log, so that the hook's place relative to StartPage can be
    // checked.
    ExtEscape(dc, 11034, 0, nullptr, 0, nullptr);
  };
  // Clears the error first, so the code checked below must come from the refused call.
  SetLastError(0);
  EXPECT_FALSE(gdi::SetFirstPageHook(hdc, hook));  // no document yet
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(gdi::SetFirstPageHook(nullptr, hook));
  DOCINFOW di = Doc(u"Doc");
  ASSERT_GT(StartDocW(hdc, &di), 0);
  ASSERT_TRUE(gdi::SetFirstPageHook(hdc, hook));
  fake.reset(0, 1);
  ASSERT_GT(StartPage(hdc), 0);
  // The escape comes before StartPage, so the hook can still send the driver something ahead of
  // the page.
  EXPECT_EQ(Log(), "Escape 11034 0\nStartPage 1\n");
  SetLastError(0);
  EXPECT_FALSE(gdi::SetFirstPageHook(hdc, hook));  // not inside a page
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  ASSERT_GT(EndPage(hdc), 0);
  fake.reset(0, 1);
  ASSERT_GT(StartPage(hdc), 0);
  // No second escape: the hook was used up by the first page, though the document is still open.
  EXPECT_EQ(Log(), "StartPage 1\n");
  EXPECT_EQ(runs, 1);
}

// A hook that has not run goes with its document; an empty one removes it.
TEST_F(GdiTest, FirstPageHookGoesWithItsDocument) {
  hdc = Create();
  ASSERT_NE(hdc, nullptr);
  int runs = 0;
  auto hook = [&](HDC) { ++runs; };
  DOCINFOW di = Doc(u"Doc");
  // Three ways to lose a hook before it runs: 0 aborts the document, 1 ends it without a page, 2
  // replaces the hook with an empty one.
  for (int end = 0; end < 3; ++end) {
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_TRUE(gdi::SetFirstPageHook(hdc, hook));
    bool ended = false;
    if (end == 0) ended = AbortDoc(hdc) > 0;
    if (end == 1) ended = EndDoc(hdc) > 0;
    if (end == 2) {
      ASSERT_TRUE(gdi::SetFirstPageHook(hdc, nullptr));
    } else {
      ASSERT_TRUE(ended);
      // The first two ways closed the document, so a new one is started to show that the old hook
      // does not carry over. In the third the same document goes on.
      ASSERT_GT(StartDocW(hdc, &di), 0);
    }
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
  }
  EXPECT_EQ(runs, 0);
}

// A hook that ends the document fails the page it ran for, and the driver
// starts no page.
TEST_F(GdiTest, FirstPageHookThatEndsTheDocumentFailsThePage) {
  hdc = Create();
  ASSERT_NE(hdc, nullptr);
  DOCINFOW di = Doc(u"Doc");
  ASSERT_GT(StartDocW(hdc, &di), 0);
  // The hook runs inside StartPage, so StartPage has to look again at whether the document is
  // still open once the hook returns.
  ASSERT_TRUE(gdi::SetFirstPageHook(hdc, [](HDC dc) { AbortDoc(dc); }));
  fake.reset(0, 1);
  SetLastError(0);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  // Tells a page cancelled from within its hook apart from a StartPage without a document or with
  // a bad handle.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));
  EXPECT_EQ(Lines("StartPage"), "");
}

}  // namespace
