// The printer-data values an installed printer carries for the rendering
// driver, written once per printer, and the device options kept beside them.
#pragma once

#include "model/devmode.h"
#include "platform/win/types.h"
#include "ui/common/exports.h"

// 1 when the values were written; 0 when the printer was initialised before
// or a step failed (then "PrinterData" is not there, and the next
// initialisation starts again); -1 when the font set-up's context could not
// be had. "PrinterData" goes last, after every other value was written.
int InitPrinterData(HANDLE printer);

// The four device-option values from the DEVMODE, each 16-bit field sign-extended.
BOOL SetRegDevOption(HANDLE printer, const VLDEVMODE* dm);
// The four values into the DEVMODE (installedOptions keeps the low byte
// AND 0x2B, the others the low 16 bits); at the first value that cannot be
// read it stops and writes all four from the DEVMODE.
void GetRegDevOption(HANDLE printer, VLDEVMODE* dm);

namespace vl::ui {
// Whether the printer carries the initialised marker.
bool PrinterInitialised(HANDLE printer);
}  // namespace vl::ui

// The four device-option values into the DEVMODE as GetRegDevOption reads
// them, writing nothing: false, dm untouched from the first value missing on.
bool ReadRegDevOption(HANDLE printer, VLDEVMODE* dm);
