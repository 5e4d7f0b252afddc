// The spooler's non-interactive questions: the device capabilities of the
// printer's model and installed options, and DEVMODE version conversion.
#pragma once

#include "model/devmode.h"
#include "ui/common/exports.h"

// A count, a value, or -1 for an index that is not answered; 0 when the
// printer's information cannot be read or its defaults cannot be built.
VL_PROP_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap,
                                           void* pvOutput, DEVMODEW* pDevMode);
// Converts between the DEVMODE versions or makes the driver's defaults; the
// last error carries the reason of a FALSE.
VL_PROP_EXPORT BOOL DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut,
                                      LONG* pcbNeeded, DWORD fMode);
