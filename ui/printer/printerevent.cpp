#include "ui/printer/printerevent.h"

#include <vector>

#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "platform/files/files.h"
#include "platform/res/res.h"
#include "ui/printer/loaderservice.h"
#include "ui/printer/printerdata.h"

namespace {

using RevertFn = HANDLE (*)();
using ImpersonateFn = BOOL (*)(HANDLE);

// The shared printer's loader service, then the printer data.
void setUp(HANDLE printer) {
  if (auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2))) {
    if (vl::ui::WantsLoaderService(*info)) RegisterLoaderService(info);
    MyFreePrinterInfo(info);
  }
  InitPrinterData(printer);
}

}  // namespace

BOOL DrvPrinterEvent(LPWSTR printerName, int driverEvent, DWORD, LONG_PTR) {
  HANDLE printer = nullptr;
  HMODULE spoolss = nullptr;
  ImpersonateFn impersonate = nullptr;
  HANDLE token = nullptr;
  if (driverEvent == PRINTER_EVENT_INITIALIZE) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    OpenPrinterW(printerName, &printer, &defaults);
  } else if (driverEvent == PRINTER_EVENT_CACHE_REFRESH) {
    spoolss = LoadLibraryW(u"spoolss.dll");
    auto revert = spoolss
                      ? reinterpret_cast<RevertFn>(GetProcAddress(spoolss, "RevertToPrinterSelf"))
                      : nullptr;
    impersonate =
        spoolss
            ? reinterpret_cast<ImpersonateFn>(GetProcAddress(spoolss, "ImpersonatePrinterClient"))
            : nullptr;
    if (!revert || !impersonate) {
      if (spoolss) FreeLibrary(spoolss);
      return FALSE;
    }
    token = revert();
    OpenPrinterW(printerName, &printer, nullptr);
  } else {
    return TRUE;
  }
  bool initialised = true;
  if (printer) {
    setUp(printer);
    initialised = vl::ui::PrinterInitialised(printer);
    ClosePrinter(printer);
  }
  if (spoolss) {
    if (token) impersonate(token);
    FreeLibrary(spoolss);
  }
  if (!initialised) SetLastError(ERROR_CANTWRITE);
  return initialised ? TRUE : FALSE;
}

BOOL DrvUpgradePrinter(DWORD level, LPBYTE driverUpgradeInfo) {
  const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1W*>(driverUpgradeInfo);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (level != 1 || !info || !info->pPrinterName ||
      !OpenPrinterW(info->pPrinterName, &printer, &defaults)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FreeModelTable();
  WCHAR cache[VL_CACHEPATH_CHARS] = {};
  if (CommonCacheNameMake(cache)) DeleteFileW(cache);
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed) {
    std::vector<BYTE> buf(needed);
    if (GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) {
      const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
      if (d->pName && ModelCacheNameMake(d->pName, cache)) DeleteFileW(cache);
    }
  }
  InitPrinterData(printer);
  const bool initialised = vl::ui::PrinterInitialised(printer);
  ClosePrinter(printer);
  if (!initialised) SetLastError(ERROR_CANTWRITE);
  return initialised ? TRUE : FALSE;
}

BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO*) {
  return TRUE;
}
