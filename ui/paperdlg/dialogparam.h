// The parameter a paper dialog is opened with (the sheet context, or the
// custom-size request that holds it), kept in DWLP_USER from WM_INITDIALOG on.
#pragma once

#include "platform/user/dialog/dialog.h"

namespace vl::ui {

// WM_INITDIALOG: keeps param when usable is true; otherwise ends the dialog
// with IDCANCEL and returns false, and the procedure returns TRUE.
template <class T>
bool KeepDialogParam(HWND dlg, T* param, bool usable) {
  if (!usable) {
    EndDialog(dlg, IDCANCEL);
    return false;
  }
  SetWindowLongPtrW(dlg, DWLP_USER, LONG_PTR(param));
  return true;
}

// The parameter kept at WM_INITDIALOG; null before it.
template <class T>
T* DialogParam(HWND dlg) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

}  // namespace vl::ui
