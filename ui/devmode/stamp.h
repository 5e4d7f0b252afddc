// The version stamp of a private DEVMODE: the [VERSION] numbers of the data
// files the record was made from. A record of another size or stamp is stale.
#pragma once

#include "model/devmode.h"

namespace vl::ui {

// dmSize plus dmDriverExtra is this driver's 1720 bytes.
bool HasDriverSize(const DEVMODEW* dm);
// The stamp of the model's current data files (loads the model table).
void CurrentStamp(const WCHAR* model, WORD stamp[4]);
// Whether dm is a record of this driver's size whose stamp equals stamp; the
// stamp is read only from a record that has the size.
bool IsCurrentRecord(const DEVMODEW* dm, const WORD stamp[4]);
// Writes the stamp and clears the two words after it.
void WriteStamp(VLDEVMODE* dm, const WORD stamp[4]);

}  // namespace vl::ui
