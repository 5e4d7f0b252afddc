// The overlay dialog's test print: one page of the printer with one overlay.
#pragma once

#include "platform/win/types.h"

struct SheetContext;

// 1 when the page was printed: the working DEVMODE, with the overlay as the
// only one chosen, test-print mode and no watermark, goes to the printer
// named in full; the DEVMODE's fields are put back. 0 when the DC or the
// document cannot be started.
int OverlayTestPrint(SheetContext* context, DWORD key);
