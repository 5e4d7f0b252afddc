// On Windows NT 4.0 the device sheet closes before the spooler has taken a
// new share: a thread waits for the printer's change and then registers the
// loader service for a shared printer.
#pragma once

#include "ui/common/context.h"

namespace vl::ui {

// Starts the watch with a copy of the printer name; the context may be freed
// at once.
void StartSharedPrinterWatch(const SheetContext* context);
// Waits for the watches this process started (the DLL is being unloaded).
void JoinSharedPrinterWatches();

}  // namespace vl::ui
