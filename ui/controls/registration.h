// The window classes of the custom controls: the bitmap control, the region
// selector, the watermark preview and the layout preview, registered on the
// interface DLL's instance under names from the string DLL.
#pragma once

#include "platform/res/res.h"
#include "platform/user/wm/window.h"

// The IDs of the class names in the string DLL.
inline constexpr UINT IDS_WATERMARK_CLASS = 2;
inline constexpr UINT IDS_REGION_CLASS = 3;
inline constexpr UINT IDS_LAYOUT_CLASS = 4;
inline constexpr UINT IDS_BITMAP_CLASS = 5;

// Registers the four classes (a class already registered is kept); when one
// fails, those this call registered are unregistered again, last first, and
// the result is FALSE. strings may be NULL: the built-in names are used.
BOOL RegisterControlClasses(HINSTANCE instance, HMODULE strings);
// Unregisters the classes registered through RegisterControlClasses (the DLL
// is being unloaded).
void UnregisterControlClasses(HINSTANCE instance);

// The name a class was registered under (IDS_*_CLASS), or its built-in name.
LPCWSTR ControlClassName(UINT stringId);
