// Input filters a page calls from WM_COMMAND for its numeric and text edit
// controls with the notification code: each keeps the control's last
// accepted text in the caller's buffer and puts it back, with a beep, when a
// typed character is refused.
#pragma once

#include "platform/user/wm/window.h"

// Text kinds of FilterTextEdit.
inline constexpr int VL_TEXT_PLAIN = 0;
inline constexpr int VL_TEXT_DECIMAL = 1;  // digits with one ',', runs of at most 4 digits
inline constexpr int VL_TEXT_SIGNEDLIST =
    2;  // ','-separated runs of at most 3 digits, no leading '0', one '-'
inline constexpr int VL_TEXT_NOQUOTE = 4;  // no '"'
inline constexpr int VL_TEXT_NOCOMMA = 8;  // no ','

// A number between minimum and maximum (signed allows a leading sign); an
// empty control gets emptyValue when it loses the focus.
void FilterNumberEdit(HWND dialog, WORD notification, int control, int emptyValue, int minimum,
                      int maximum, WCHAR* saved, int savedSize, BOOL isSigned);
// Characters between low and high, at most length of them (exactly length,
// padded with '0', with fixedLength); an empty control gets emptyText when
// it loses the focus.
void FilterTextEdit(HWND dialog, WORD notification, int control, const WCHAR* emptyText, WCHAR low,
                    WCHAR high, int length, BOOL fixedLength, WCHAR* saved, int savedSize,
                    int kind);
