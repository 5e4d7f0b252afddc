// The spooler's settings calls reaching the test interface DLL: the
// document call without a sheet in each mode, bad arguments refused before
// the driver sees them, the device sheet, capabilities and conversion.
#include <cstring>

#include "sheet_fixture.h"

namespace {

using sheettest::DevModeBuffer;
using sheettest::SheetTest;
using Log = std::vector<std::string>;

// Checks what the spooler passes to the driver's settings exports and what it refuses by itself.
// Calls without a sheet leave their mode in documentModes, while sheets, capabilities and
// conversions write to the log, so an absent entry proves that the driver was not called. Where a
// sheet is to be used, the user's steps are queued before the call that opens it. Several tests
// make a run of calls on one DLL state, so the order of their calls and log clears matters.
TEST_F(SheetTest, DocumentPropertiesWithoutASheetInEachMode) {
  // fMode 0 asks the size only, whatever buffers are given.
  DevModeBuffer out, untouched;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, 0), testui::kDevModeSize);
  EXPECT_EQ(std::memcmp(out.bytes(), untouched.bytes(), size_t(testui::kDevModeSize)), 0);
  EXPECT_EQ(openDocumentSheet(nullptr, nullptr, 0), testui::kDevModeSize);

  // DM_OUT_BUFFER writes the driver's DEVMODE; DM_IN_BUFFER carries the caller's fields.
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(out.dm()->dmCopies, 1);
  EXPECT_EQ(out.dm()->dmDriverExtra, 16);
  // Filled with zeros, so the fields not set below hold zero rather than the pattern; dmSize must
  // be set before the record is passed as input.
  DevModeBuffer in(0);
  in.dm()->dmSize = sizeof(DEVMODEW);
  in.dm()->dmCopies = 7;
  EXPECT_EQ(openDocumentSheet(out.dm(), in.dm(), DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(out.dm()->dmCopies, 7);
  // Without DM_IN_BUFFER the input is not taken.
  EXPECT_EQ(openDocumentSheet(out.dm(), in.dm(), DM_OUT_BUFFER), IDOK);
  // The count is back at the driver's default of 1, although the input still says 7.
  EXPECT_EQ(out.dm()->dmCopies, 1);
  // DM_NOPERMISSION reaches the driver as it was given.
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_OUT_BUFFER | DM_NOPERMISSION), IDOK);
  EXPECT_EQ(ui_->documentModes.back(), DM_OUT_BUFFER | DM_NOPERMISSION);
  // No sheet was shown for any of them.
  EXPECT_TRUE(log().empty());
}

TEST_F(SheetTest, DocumentPropertiesByNameWithoutAHandle) {
  DevModeBuffer out;
  // The name is given in lower case and still finds the printer. The result carries the registered
  // spelling, so the driver was handed that and not the caller's text.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"sheet test"), out.dm(),
                                nullptr, DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(std::u16string(out.dm()->dmDeviceName), sheettest::kPrinter);
}

TEST_F(SheetTest, DocumentPropertiesRefusesBadArgumentsBeforeTheDriverSeesThem) {
  DevModeBuffer out, short_(0), long_(0);
  // The device name alone takes 64 bytes, so this size ends inside it.
  short_.dm()->dmSize = 40;  // ends before dmFields
  // The buffer has at least 16 bytes beyond the public record, so these 2 extra bytes exist in
  // memory; it is the stated size that is refused.
  long_.dm()->dmSize = sizeof(DEVMODEW) + 2;
  struct Case {
    const char* name;
    HANDLE printer;
    const char16_t* device;
    DEVMODEW* out;
    DEVMODEW* in;
    DWORD mode;
    DWORD error;
  };
  const Case cases[] = {
      {"output asked without a buffer", printer_, nullptr, nullptr, nullptr, DM_OUT_BUFFER,
       ERROR_INVALID_PARAMETER},
      {"input shorter than its header", printer_, nullptr, out.dm(), short_.dm(),
       DM_IN_BUFFER | DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
      {"input longer than the record", printer_, nullptr, out.dm(), long_.dm(),
       DM_IN_BUFFER | DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
      {"no printer and no name", nullptr, nullptr, out.dm(), nullptr, DM_OUT_BUFFER,
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that an error left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(
        DocumentPropertiesW(nullptr, c.printer, const_cast<LPWSTR>(c.device), c.out, c.in, c.mode),
        -1);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"No Such Printer"), out.dm(),
                                nullptr, DM_OUT_BUFFER),
            -1);
  // The mode asks for a sheet, so the owner matters here, and this value is not a window.
  EXPECT_EQ(DocumentPropertiesW(reinterpret_cast<HWND>(0x1234), printer_, nullptr, out.dm(),
                                nullptr, DM_OUT_BUFFER | DM_IN_PROMPT),
            -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // The document export notes the mode on a call without a sheet and at INIT, so an empty list
  // shows that none of these calls got that far.
  EXPECT_TRUE(ui_->documentModes.empty());
}

// A failed INIT has allocated nothing and gets no DESTROY. An INIT that succeeds but adds no page
// has its context to free, so DESTROY must still follow. The caller gets -1 both times.
TEST_F(SheetTest, ASheetThatFailsOrAddsNoPageIsNotShown) {
  DevModeBuffer out;
  ui_->failInit = true;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
  EXPECT_EQ(log(), Log{"document INIT"});
  ui_->failInit = false;
  ui_->addNoPages = true;
  ui_->log.clear();
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
  EXPECT_EQ(log(), (Log{"document INIT", "document DESTROY 0"}));
}

TEST_F(SheetTest, PrinterPropertiesShowsTheDeviceSheetWithTheCallersPermission) {
  user_->WhenIdle([&](user::ScriptedUser& u) {
    EXPECT_EQ(button(ID_APPLY_NOW), nullptr);  // the sheet asked for no Apply button
    // Page 3 reports no change to the sheet, so this click only has to reach the control; OK works
    // either way.
    u.Click(u.Find(testui::kTrayBox, currentPage()));
    u.Click(button(IDOK));
  });
  EXPECT_TRUE(PrinterPropertiesW(nullptr, printer_));
  EXPECT_EQ(log(), (Log{"device INIT", "device GET_INFO_HEADER", "page3 WM_INITDIALOG",
                        "page3 PSN_SETACTIVE", "page3 WM_CHILDACTIVATE", "page3 PSN_KILLACTIVE",
                        "page3 PSN_APPLY 1", "device SET_RESULT 1", "device DESTROY 1"}));
  user_->WhenIdle([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
  // The variant with flags returns the sheet's result instead of a BOOL, so a cancel can be told
  // from a failure.
  EXPECT_EQ(PrinterPropertiesFlagsW(nullptr, printer_, DPS_NOPERMISSION), CPSUI_CANCEL);
  // The plain call passes 0 and the second passes its flag through unchanged.
  EXPECT_EQ(ui_->deviceFlags, (std::vector<WORD>{0, DPS_NOPERMISSION}));
  EXPECT_FALSE(PrinterPropertiesW(nullptr, nullptr));
}

TEST_F(SheetTest, DeviceCapabilitiesAndConversionReachTheDriversExports) {
  std::vector<WORD> papers(4, 0);
  // Without an output buffer the call gives the number of entries, which lets a caller size the
  // array for the next call.
  EXPECT_EQ(DeviceCapabilitiesW(u"Sheet Test", nullptr, DC_PAPERS, nullptr, nullptr), 2);
  EXPECT_EQ(DeviceCapabilitiesW(u"Sheet Test", nullptr, DC_PAPERS,
                                reinterpret_cast<LPWSTR>(papers.data()), nullptr),
            2);
  // The array has room for four entries; the last two stay zero because the driver writes two.
  EXPECT_EQ(papers, (std::vector<WORD>{DMPAPER_A4, DMPAPER_LETTER, 0, 0}));
  DevModeBuffer dm(0);
  dm.dm()->dmSize = sizeof(DEVMODEW);
  EXPECT_EQ(DeviceCapabilitiesW(u"Sheet Test", nullptr, DC_COPIES, nullptr, dm.dm()), 999);
  EXPECT_EQ(DeviceCapabilitiesW(u"Sheet Test", nullptr, DC_ENUMRESOLUTIONS, nullptr, nullptr), -1);
  EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_COPIES, nullptr, nullptr), -1);
  // Too short to be a DEVMODE, so the call fails before the driver is reached.
  dm.dm()->dmSize = 3;
  EXPECT_EQ(DeviceCapabilitiesW(u"Sheet Test", nullptr, DC_COPIES, nullptr, dm.dm()), -1);
  // Six calls were made and four are logged: the unknown printer and the short record never
  // reached the driver. The numbers are the capability indexes, DC_PAPERS 2, DC_COPIES 18 and
  // DC_ENUMRESOLUTIONS 13.
  EXPECT_EQ(log(), (Log{"caps 2 Sheet Test", "caps 2 Sheet Test", "caps 18 Sheet Test devmode",
                        "caps 13 Sheet Test"}));

  ui_->log.clear();
  DevModeBuffer in(0), out(0);
  in.dm()->dmSize = sizeof(DEVMODEW);
  in.dm()->dmCopies = 4;
  // Too small on purpose. The failed call replaces it with the size needed, and the same variable
  // then makes the second call succeed.
  LONG size = 10;
  EXPECT_FALSE(
      ConvertDevMode(const_cast<LPWSTR>(u"Sheet Test"), in.dm(), out.dm(), &size, CDM_CONVERT));
  EXPECT_EQ(size, testui::kDevModeSize);
  EXPECT_TRUE(
      ConvertDevMode(const_cast<LPWSTR>(u"Sheet Test"), in.dm(), out.dm(), &size, CDM_CONVERT));
  EXPECT_EQ(out.dm()->dmCopies, 4);
  // The driver's export reads the size through this pointer without a test, so the null has to be
  // stopped before it; the log below confirms that only two calls arrived.
  EXPECT_FALSE(
      ConvertDevMode(const_cast<LPWSTR>(u"Sheet Test"), in.dm(), out.dm(), nullptr, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(log(), (Log{"convert 1 Sheet Test", "convert 1 Sheet Test"}));
}

}  // namespace
