// The installed font family a watermark names.
#pragma once

#include "platform/gdi/screen.h"
#include "platform/user/wm/user_types.h"

// The LOGFONTW of the first style that EnumFontFamiliesW reports for face
// on the window's DC (the screen's when window is NULL); false, with *out
// zeroed, when no such family is installed.
bool FindFontFamily(HWND window, const WCHAR* face, LOGFONTW* out);
