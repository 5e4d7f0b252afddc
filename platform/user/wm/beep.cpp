// MessageBeep through its hook.
#include "platform/user/wm/beep.h"

namespace user {

std::function<void(UINT type)>& BeepHook() {
  static std::function<void(UINT type)> hook;
  return hook;
}

}  // namespace user

extern "C" {

BOOL MessageBeep(UINT type) {
  if (user::BeepHook()) user::BeepHook()(type);
  return TRUE;
}

}  // extern "C"
