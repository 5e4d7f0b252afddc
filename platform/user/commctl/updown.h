// The up-down class "msctls_updown32": two arrow buttons that step a
// position between two bounds, optionally shown in a buddy window's text;
// it asks its parent first (UDN_DELTAPOS) and reports the new position
// through WM_VSCROLL (WM_HSCROLL for UDS_HORZ) with SB_THUMBPOSITION, and
// SB_ENDSCROLL when the button is released.
#pragma once

#include "platform/user/wm/message.h"

inline const LPCWSTR UPDOWN_CLASSW = u"msctls_updown32";

inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

inline constexpr UINT UDM_SETRANGE = 0x0465;  // lParam MAKELONG(upper, lower), 16-bit signed
inline constexpr UINT UDM_GETRANGE = 0x0466;  // MAKELONG(upper, lower)
inline constexpr UINT UDM_SETPOS = 0x0467;    // lParam position; returns the previous one
inline constexpr UINT UDM_GETPOS = 0x0468;  // position in the low word, high word non-zero on error
inline constexpr UINT UDM_SETBUDDY = 0x0469;  // wParam the buddy; returns the previous one
inline constexpr UINT UDM_GETBUDDY = 0x046A;
inline constexpr UINT UDM_SETRANGE32 = 0x046F;  // wParam lower, lParam upper
inline constexpr UINT UDM_GETRANGE32 = 0x0470;  // wParam int* lower, lParam int* upper
inline constexpr UINT UDM_SETPOS32 = 0x0471;
inline constexpr UINT UDM_GETPOS32 = 0x0472;  // lParam BOOL* error, may be NULL

inline constexpr UINT UDN_DELTAPOS = UINT(-722);

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
