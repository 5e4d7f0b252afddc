// Values of the model's section in the driver's capability file, and the
// check a page runs when the monochrome setting changes.
#pragma once

#include "model/ccmtables.h"
#include "platform/user/wm/window.h"
#include "ui/common/context.h"

// The integer "NewLogo" of the model's capability section; 0 when absent.
int GetCapabilityNewLogo(HANDLE printer, const WCHAR* model);
// Accepts the change: clears the context's conflict mask; returns 1.
int CheckMonochromeChange(HWND page, SheetContext* context, int dpi, int resolutionOption, int);
