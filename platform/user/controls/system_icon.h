// The system's icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK,
// IDI_APPLICATION), drawn as simple pictures: message boxes and icon statics
// show them.
#pragma once

#include "platform/user/wm/user_types.h"

namespace user {

// The IDI_ number of a handle from LoadIconW(NULL, IDI_...), or 0.
WORD SystemIconId(HICON icon);
void DrawSystemIcon(HDC dc, const RECT& r, WORD idi);

}  // namespace user
