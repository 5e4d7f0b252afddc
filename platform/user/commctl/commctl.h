// Initialising the common controls: their classes register themselves, so
// there is nothing to do; the calls are kept for callers.
#pragma once

#include "platform/user/wm/user_types.h"

extern "C" {

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
// TRUE for a record of the right size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);
void InitCommonControls();

}  // extern "C"
