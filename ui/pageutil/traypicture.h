// The Setup page's printer picture: the bitmap of the model's picture family
// and the clickable tray regions of the region-select control 150.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/sheet/context.h"

inline constexpr UINT RSM_SETREGIONS = 0x401;  // wParam count, lParam the region handles
inline constexpr UINT RSM_SETBITMAP = 0x402;   // wParam the module, lParam the bitmap ID
inline constexpr int VL_TRAY_CONTROL = 150;

// type: the page's tray configuration (0, 1, 8, 9; others as 0).
void SetTrayPicture(HWND dialog, int type, const SheetContext* context);
