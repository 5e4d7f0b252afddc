// The bitmap control: a picture from a bitmap resource (with its own,
// optionally colour-adjusted palette), optionally with a caption, a 3D
// button face, a frame and a focus rectangle; it can act as a push or check
// button that reports clicks to its parent with WM_COMMAND (lParam 2).
#pragma once

#include "platform/user/wm/message.h"
#include "ui/common/exports.h"
#include "ui/controls/color_adjust.h"

inline constexpr UINT MBM_SETBITMAP = 0x401;
inline constexpr UINT MBM_GETBITMAP = 0x402;
inline constexpr UINT MBM_SETCHECK = 0x403;
inline constexpr UINT MBM_GETCHECK = 0x404;
inline constexpr UINT MBM_QUERYCTL = 0x405;
inline constexpr UINT MBM_SETDISABLED = 0x407;
inline constexpr UINT MBM_SETCOLORADJUST = 0x408;

// Window styles.
inline constexpr DWORD MBS_VSTRETCH = 0x0;
inline constexpr DWORD MBS_TOP = 0x1;
inline constexpr DWORD MBS_VCENTER = 0x2;
inline constexpr DWORD MBS_BOTTOM = 0x3;
inline constexpr DWORD MBS_HSTRETCH = 0x0;
inline constexpr DWORD MBS_LEFT = 0x4;
inline constexpr DWORD MBS_HCENTER = 0x8;
inline constexpr DWORD MBS_RIGHT = 0xC;
inline constexpr DWORD MBS_CAPTIONTOP = 0x10;
inline constexpr DWORD MBS_CAPTIONVCENTER = 0x20;
inline constexpr DWORD MBS_CAPTIONBOTTOM = 0x30;
inline constexpr DWORD MBS_CAPTIONLEFT = 0x40;
inline constexpr DWORD MBS_CAPTIONHCENTER = 0x80;
inline constexpr DWORD MBS_CAPTIONRIGHT = 0xC0;
inline constexpr DWORD MBS_BUTTON = 0x100;
inline constexpr DWORD MBS_FACE = 0x200;
inline constexpr DWORD MBS_FRAME = 0x400;
inline constexpr DWORD MBS_FOCUSRECT = 0x800;
inline constexpr DWORD MBS_INVERTCHECKED = 0x2000;
inline constexpr DWORD MBS_COLORADJUST = 0x4000;
inline constexpr DWORD MBS_OPAQUE = 0x8000;

// The notification code of a click in WM_COMMAND's lParam.
inline constexpr LPARAM MBN_CLICKED = 2;

VL_PROP_EXPORT LRESULT MemBmpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void SetMemBmpImage(HWND hwnd, HMODULE module, UINT bitmapId);
void SetMemBmpCheck(HWND hwnd, BOOL state, BOOL repaint);
// NULL asks the control to realise its palette again (WM_QUERYNEWPALETTE).
void SetMemBmpColorAdjust(HWND hwnd, const MemBmpColorAdjust* adjust);
