// The trackbar class "msctls_trackbar32": a thumb on a channel between a
// minimum and a maximum, moved by mouse and keys, reporting to its parent
// through WM_HSCROLL (WM_VSCROLL for TBS_VERT) with lParam the trackbar.
#pragma once

#include "platform/user/wm/user_types.h"

inline const LPCWSTR TRACKBAR_CLASSW = u"msctls_trackbar32";

inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;

inline constexpr UINT TBM_GETPOS = 0x0400;
inline constexpr UINT TBM_GETRANGEMIN = 0x0401;
inline constexpr UINT TBM_GETRANGEMAX = 0x0402;
inline constexpr UINT TBM_SETPOS = 0x0405;    // wParam redraw, lParam position
inline constexpr UINT TBM_SETRANGE = 0x0406;  // wParam redraw, lParam MAKELONG(min, max)
inline constexpr UINT TBM_SETRANGEMIN = 0x0407;
inline constexpr UINT TBM_SETRANGEMAX = 0x0408;
inline constexpr UINT TBM_SETTICFREQ = 0x0414;
inline constexpr UINT TBM_SETPAGESIZE = 0x0415;  // returns the previous size
inline constexpr UINT TBM_GETPAGESIZE = 0x0416;
inline constexpr UINT TBM_SETLINESIZE = 0x0417;
inline constexpr UINT TBM_GETLINESIZE = 0x0418;
inline constexpr UINT TBM_GETTHUMBRECT = 0x0419;    // lParam RECT*
inline constexpr UINT TBM_GETCHANNELRECT = 0x041A;  // lParam RECT*

// Notification codes, in the low word of WM_HSCROLL / WM_VSCROLL's wParam;
// the high word holds the position for TB_THUMBPOSITION and TB_THUMBTRACK.
inline constexpr WORD TB_LINEUP = 0;
inline constexpr WORD TB_LINEDOWN = 1;
inline constexpr WORD TB_PAGEUP = 2;
inline constexpr WORD TB_PAGEDOWN = 3;
inline constexpr WORD TB_THUMBPOSITION = 4;
inline constexpr WORD TB_THUMBTRACK = 5;
inline constexpr WORD TB_TOP = 6;
inline constexpr WORD TB_BOTTOM = 7;
inline constexpr WORD TB_ENDTRACK = 8;
