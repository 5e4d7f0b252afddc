// The region selector: a picture (the printer with its trays) in which
// polygon regions can be clicked or stepped through with the arrow keys;
// the selected region is shaded and the parent hears of each choice through
// WM_COMMAND with the zero-based region index in lParam.
#pragma once

#include "platform/gdi/screen.h"
#include "platform/user/wm/message.h"
#include "ui/common/exports.h"

inline constexpr UINT RSM_SETREGIONS = 0x401;
inline constexpr UINT RSM_SETBITMAP = 0x402;
inline constexpr UINT RSM_SETVALUE = 0x403;
inline constexpr UINT RSM_SETSEL = 0x404;
inline constexpr UINT RSM_SETSTYLE = 0x405;

// Window styles.
inline constexpr DWORD RSS_BACKGROUNDUNDERBITMAP = 0x2;
inline constexpr DWORD RSS_NOFOCUS = 0x10;

VL_PROP_EXPORT LRESULT RgnSelectWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void SelectRgnSelectItem(HWND hwnd, int index);
