// What the dialog manager keeps per dialog, behind the dialog's extra bytes.
#pragma once

#include "platform/user/dialog/dialog.h"

namespace user {

struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  SIZE base{0, 0};  // dialog base units of the font
  WORD defId = 0;
  bool ended = false;
  INT_PTR result = 0;
  HWND owner = nullptr;
  bool ownerDisabled = false;
  HWND lastFocus = nullptr;
};

// NULL when hwnd is no dialog of ours.
DialogState* DialogOf(HWND hwnd);
// At the dialog window's WM_NCCREATE: takes the dialog procedure and state
// of the creation under way; false when no dialog is being created.
bool AdoptPendingDialog(HWND hwnd);
// At WM_NCDESTROY: frees the state and the dialog's own font.
void ReleaseDialog(HWND hwnd);
// Moves the focus to a control the way the dialog manager does: an edit
// field gets its text selected, the default push button follows the focus.
void SetDialogFocus(HWND dialog, HWND control);

}  // namespace user
