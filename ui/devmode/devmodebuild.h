// The merges that make a sheet's DEVMODE from the model's defaults and the
// stored and the caller's records.
#pragma once

#include "model/devmode.h"

namespace vl::ui {

// The model's defaults for the printer, stamped; false when they cannot be made.
bool BuildDefaults(VLDEVMODE* dm, const WCHAR* printerName, HANDLE printer, const WORD stamp[4]);
// Merges a record of another owner into dm through a copy of its bytes, so
// that the merge's normalisation never writes into the owner's record.
void MergeCopy(VLDEVMODE* dm, const DEVMODEW* source);

}  // namespace vl::ui
