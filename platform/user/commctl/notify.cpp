// WM_NOTIFY to a control's parent.
#include "platform/user/commctl/notify.h"

#include "platform/user/wm/window.h"

namespace user {

// SendMessageW returns only after the parent has answered, so hdr may live on the caller's stack.
LRESULT NotifyParentNm(HWND control, UINT code, NMHDR* hdr) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  hdr->hwndFrom = control;
  hdr->idFrom = UINT_PTR(GetDlgCtrlID(control));
  hdr->code = code;
  return SendMessageW(parent, WM_NOTIFY, WPARAM(hdr->idFrom), reinterpret_cast<LPARAM>(hdr));
}

}  // namespace user
