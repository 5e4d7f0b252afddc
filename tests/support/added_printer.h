// A driver and a printer added to the stand-in spooler by hand, without the
// printer set-up (installed_printer.h): no file is copied and no printer
// event is sent, so a test's machine root keeps the driver files it made.
#pragma once

#include <gtest/gtest.h>

#include "platform/spool/spool.h"

// What the driver and the printer are added with; a NULL name stays unset.
struct AddedPrinter {
  const char16_t* driver = u"VYR VELLORA Color 3500";
  DWORD version = 2;
  const char16_t* dataFile = u"VARN.DAT";
  const char16_t* helpFile = nullptr;
  const char16_t* dependentFiles = nullptr;  // NUL-separated, double-NUL terminated
  const char16_t* printer = u"Vellora";
  const char16_t* shareName = nullptr;
  const char16_t* port = u"LPT1:";
  const char16_t* printProcessor = u"WinPrint";
  DWORD attributes = 0;
};

// Adds the driver (level 3, the rendering driver VARNREND.DLL and the
// interface DLL VARNPROP.DLL) and then the printer; the printer's open
// handle, or NULL with a failure recorded for the call that failed.
inline HANDLE AddPrinterByHand(const AddedPrinter& a) {
  auto text = [](const char16_t* s) { return const_cast<LPWSTR>(s); };
  DRIVER_INFO_3W d{};
  d.cVersion = a.version;
  d.pName = text(a.driver);
  d.pDriverPath = text(u"VARNREND.DLL");
  d.pDataFile = text(a.dataFile);
  d.pConfigFile = text(u"VARNPROP.DLL");
  d.pHelpFile = text(a.helpFile);
  d.pDependentFiles = text(a.dependentFiles);
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) {
    ADD_FAILURE() << "AddPrinterDriverW failed, error " << GetLastError();
    return nullptr;
  }
  PRINTER_INFO_2W p{};
  p.pPrinterName = text(a.printer);
  p.pShareName = text(a.shareName);
  p.pDriverName = d.pName;
  p.pPortName = text(a.port);
  p.pPrintProcessor = text(a.printProcessor);
  p.Attributes = a.attributes;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (h == nullptr) ADD_FAILURE() << "AddPrinterW failed, error " << GetLastError();
  return h;
}
