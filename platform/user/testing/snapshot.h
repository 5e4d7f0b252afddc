// Pictures of windows: a window with its children painted afresh and
// written to a PNG file, so a dialog or page can be looked at; popups its
// top-level window owns (a dropped combo box list) show where they cover it.
#pragma once

#include <string>

#include "platform/user/wm/user_types.h"

namespace user {

// false with the reason in *error when the window is no window, is hidden,
// or the file cannot be written.
bool SnapshotWindow(HWND hwnd, const std::string& pngPath, std::string* error = nullptr);

}  // namespace user
