// The spooler calls a printer DC makes, bound as a table the way the
// graphics front end binds the spooler at run time: open the printer, read
// its driver and settings, start, end and abort jobs.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace gdi {

// What a DC needs to know of a printer.
struct PrinterSetup {
  std::u16string driverName;  // the model name the driver looks its data up by
  std::u16string driverFile;  // the rendering driver's Windows path
  std::u16string configFile;  // the interface DLL's Windows path, or empty
  std::u16string port;
  std::u16string printProcessor;  // the printer's print processor, or empty
  std::u16string datatype;        // the printer's default datatype, or empty
  std::vector<BYTE> devmode;      // the printer's stored settings, or empty
};

struct SpoolerCalls {
  BOOL (*openPrinter)(LPCWSTR name, HANDLE* phPrinter) = nullptr;
  BOOL (*closePrinter)(HANDLE hPrinter) = nullptr;
  BOOL (*getSetup)(HANDLE hPrinter, PrinterSetup* setup) = nullptr;
  // The job ID, or 0.
  DWORD (*startDoc)(HANDLE hPrinter, LPCWSTR docName, LPCWSTR datatype) = nullptr;
  BOOL (*endDoc)(HANDLE hPrinter) = nullptr;
  BOOL (*abortDoc)(HANDLE hPrinter) = nullptr;
};

// The stand-in spooler's calls; the table in use starts as these.
SpoolerCalls DefaultSpooler();
// The calls in use; every entry may be NULL (no spooler: DCs then have no
// printer handle and jobs get no ID from it).
const SpoolerCalls& Spooler();
// Replaces the table (tests, or a host that brings its own spooler).
void SetSpooler(const SpoolerCalls& calls);

}  // namespace gdi
