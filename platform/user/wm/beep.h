// MessageBeep, the system's sounds. There is no speaker here: a beep is
// heard only by the beep hook, which a test sets to count them. The
// controls and the dialog manager beep at refused input, so this sits with
// the window manager below them.
#pragma once

#include <functional>

#include "platform/user/wm/user_types.h"

extern "C" {

BOOL MessageBeep(UINT type);

}  // extern "C"

namespace user {

// When set, hears every MessageBeep with its type; user::ResetShellHooks
// clears it with the shell's hooks.
std::function<void(UINT type)>& BeepHook();

}  // namespace user
