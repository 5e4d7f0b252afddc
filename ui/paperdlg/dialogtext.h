// Warnings of the paper and job dialogs, from the string DLL.
#pragma once

#include "platform/user/wm/window.h"

namespace vl::ui {

// A warning box with string id as its text; the caption is string caption,
// or the system's default title for 0.
void WarnBox(HWND owner, HMODULE strings, UINT id, UINT caption = 0);

}  // namespace vl::ui
