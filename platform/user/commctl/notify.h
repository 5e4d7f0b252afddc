// WM_NOTIFY from the common controls (trackbar, up-down, list view, tab) to
// their parent, and the notification codes they share.
#pragma once

#include "platform/user/wm/message.h"

inline constexpr UINT NM_CLICK = UINT(-2);
inline constexpr UINT NM_DBLCLK = UINT(-3);
inline constexpr UINT NM_SETFOCUS = UINT(-7);
inline constexpr UINT NM_KILLFOCUS = UINT(-8);

namespace user {

// Fills hdr's sender fields and sends WM_NOTIFY with code to the parent;
// the parent's answer, or 0 without a parent.
LRESULT NotifyParentNm(HWND control, UINT code, NMHDR* hdr);

}  // namespace user
