// Pictures from resource modules: bitmaps as GDI bitmaps; cursors and icons
// as handles only (nothing here draws a cursor or an icon).
#pragma once

#include "platform/res/res.h"
#include "platform/user/wm/user_types.h"

inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDC_WAIT = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(32649);
inline const LPCWSTR IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDI_HAND = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDI_QUESTION = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDI_EXCLAMATION = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDI_ASTERISK = MAKEINTRESOURCEW(32516);

extern "C" {

// An RT_BITMAP resource (a DIB without its file header) as a bitmap of its
// own depth; NULL with ERROR_INVALID_DATA when its header, colours or bits
// do not fit the resource.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// instance NULL gives the system's cursors and icons (IDC_*, IDI_*); others
// must exist as RT_GROUP_CURSOR / RT_GROUP_ICON resources.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

}  // extern "C"
