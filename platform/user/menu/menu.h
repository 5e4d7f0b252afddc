// Pop-up menus: menus built item by item, shown at a point and tracked
// with the mouse and the keyboard until the user chooses an item or
// cancels. Items are text items and separators; menus in menus (MF_POPUP)
// and menu bars are not offered.
//
// While TrackPopupMenu runs, its menu window (class "#32768") holds the
// mouse capture and takes every mouse and keyboard message of the thread:
// moving over an item highlights it; releasing the button over an enabled
// item chooses it; pressing it outside the menu cancels (the press goes no
// further). Up and Down move the highlight (past separators, round at the
// ends), Home and End go to the first and last item, Enter chooses the
// highlighted item, Escape and Alt cancel, and a letter chooses the item
// whose mnemonic ("&x") it is, or, when several share it, highlights the
// next of them. Grayed or disabled items can be highlighted, not chosen.
// The choice reaches the owner window as WM_COMMAND (menu ID in the low
// word of wParam, 0 in the high word, lParam 0), posted once the call has
// returned; with TPM_RETURNCMD it is the result instead.
#pragma once

#include "platform/user/wm/user_types.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// Sent to a menu window: its menu.
inline constexpr UINT MN_GETHMENU = 0x01E1;

inline const LPCWSTR MENU_WINDOW_CLASS = u"#32768";

inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;

extern "C" {

HMENU CreatePopupMenu();
// Handles are never reused: a destroyed menu's handle finds nothing.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// flags: MF_STRING (text, "&x" marking the mnemonic) or MF_SEPARATOR, with
// MF_GRAYED, MF_DISABLED, MF_CHECKED. FALSE with ERROR_INVALID_PARAMETER
// for MF_POPUP, MF_BITMAP, MF_OWNERDRAW and the breaks, which are not
// offered, and for a text item without its text.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// -1 for a handle that is no menu.
int GetMenuItemCount(HMENU menu);
// The item's ID at a position; -1 for a separator or a position outside the menu.
UINT GetMenuItemID(HMENU menu, int position);
// The item's text with its "&" marks, as given (cut to cchMax - 1); the
// length. text NULL asks only for the length.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int cchMax, UINT flags);
// The item's MF_* state flags (MF_SEPARATOR, MF_GRAYED, MF_DISABLED,
// MF_CHECKED, MF_HILITE while highlighted); -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The item's rectangle in screen coordinates while its menu is shown
// (hwnd may be NULL for a pop-up menu); FALSE otherwise.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);
// Shows the menu at (x, y) in screen coordinates, aligned by the TPM_
// flags and kept on the screen, and tracks it (see above). owner must be a
// window. Without TPM_RETURNCMD: TRUE, FALSE on failure; with it: the
// chosen ID, 0 when nothing was chosen or on failure. One menu is tracked
// at a time (ERROR_POPUP_ALREADY_ACTIVE).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* reservedRect);

}  // extern "C"
