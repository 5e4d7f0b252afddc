// Feeds the layout preview (dialog item 30 of a page or dialog) from the
// sheet's working DEVMODE.
#pragma once

#include "platform/user/wm/window.h"

struct SheetContext;

void UpdateLayoutPreview(HWND page, SheetContext* context);
