// Initialising the common controls.
#include "platform/user/commctl/commctl.h"

extern "C" {

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  return icc && icc->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

void InitCommonControls() {}

}  // extern "C"
