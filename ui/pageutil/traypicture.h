// The Setup page's printer picture: the bitmap of the model's picture family
// and the clickable tray regions of the region-select control.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/controls/region_selector.h"
#include "ui/lang/resource_ids.h"

// type: the page's tray configuration (0, 1, 8, 9; others as 0).
void SetTrayPicture(HWND dialog, int type, const SheetContext* context);
