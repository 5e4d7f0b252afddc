#include <cstdlib>
#include <cstring>

#include "model/devmode_convert.h"
#include "model/devmode_defaults.h"
#include "model/printerinfo.h"
#include "model/printerlookup.h"
#include "platform/spool/spool.h"
#include "ui/caps/devcaps.h"
#include "ui/devmode/stamp.h"

namespace {

// The driver's defaults for the printer into a complete record, stamped with
// the current data-file versions; false when the printer or its driver
// information cannot be had.
bool PrinterDefaults(const WCHAR* printerName, VLDEVMODE* dm) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) return false;
  bool ok = false;
  if (auto* driver = static_cast<DRIVER_INFO_2W*>(MyGetPrinterDriver(printer, 2))) {
    WORD stamp[4] = {};
    vl::ui::CurrentStamp(driver->pName, stamp);
    if (SetDefaultVLDEVMODE(dm, printerName, printer)) {
      vl::ui::WriteStamp(dm, stamp);
      ok = true;
    }
    std::free(driver);
  }
  ClosePrinter(printer);
  return ok;
}

}  // namespace

BOOL DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut, LONG* pcbNeeded,
                       DWORD fMode) {
  if (fMode == CDM_CONVERT && pdmIn && pdmOut && vl::ui::HasDriverSize(pdmIn) &&
      vl::ui::HasDriverSize(pdmOut)) {
    const auto* in = reinterpret_cast<const VLDEVMODE*>(pdmIn);
    if (!vl::ui::IsCurrentRecord(pdmOut, in->ex.versionStamp)) {
      // The private part of another data-file version is not carried over:
      // pdmOut gets the printer's defaults with the caller's public fields.
      if (!pcbNeeded || *pcbNeeded < LONG(VL_DM_TOTALSIZE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      VLDEVMODE result{};
      if (!PrinterDefaults(pPrinterName, &result)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      DEVMODEW publicPart;
      std::memcpy(&publicPart, pdmIn, sizeof publicPart);
      publicPart.dmDriverExtra = 0;
      MergeEnvironment(&result, &publicPart);
      std::memcpy(pdmOut, &result, VL_DM_TOTALSIZE);
      *pcbNeeded = LONG(VL_DM_TOTALSIZE);
      return TRUE;
    }
  }
  LONG result =
      ConvertDevModeProc(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode, &VL_DEVMODE_VERSIONS);
  if (result == 2 && fMode == CDM_DRIVER_DEFAULT) {
    VLDEVMODE defaults{};
    if (!PrinterDefaults(pPrinterName, &defaults)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::memcpy(pdmOut, &defaults, VL_DM_TOTALSIZE);
    result = 1;
  }
  return result == 1;
}
