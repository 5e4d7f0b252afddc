// The printer-level exports: the spooler's printer events, the driver
// upgrade and the print query.
#pragma once

#include "platform/spool/spool.h"
#include "ui/common/exports.h"
#include "ui/printer/loaderservice.h"

inline constexpr int PRINTER_EVENT_ADD_CONNECTION = 1;
inline constexpr int PRINTER_EVENT_DELETE_CONNECTION = 2;
inline constexpr int PRINTER_EVENT_INITIALIZE = 3;
inline constexpr int PRINTER_EVENT_DELETE = 4;
inline constexpr int PRINTER_EVENT_CACHE_REFRESH = 5;

struct DRIVER_UPGRADE_INFO_1W {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};

struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};

// Initialise and cache refresh set the printer up; other events do nothing.
// FALSE when a cache refresh cannot drop the client's identity, or when the
// printer is still not initialised afterwards (a printer-data write failed).
VL_PROP_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, int driverEvent, DWORD flags,
                                    LONG_PTR lParam);
// Level 1 only. Drops the model table and its caches and sets the printer
// up again; FALSE, as for the event, when a printer-data write failed.
VL_PROP_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE driverUpgradeInfo);
// Every job is printable; the record is not written.
VL_PROP_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* info);
