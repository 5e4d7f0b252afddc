// What every page and dialog does with its controls' texts and font, and
// how it tells the sheet that it changed something.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"

// One {control ID, string ID} pair of a page's text table; the table ends
// with control ID -1.
struct ControlText {
  int control;
  UINT string;
};

// PSM_CHANGED with the page to the sheet, which enables Apply.
void MarkPageChanged(HWND page);
// Each existing control's text from the string module (at most 511
// characters); a control whose string the module lacks keeps the
// template's text.
void SetControlTexts(HWND dialog, const ControlText* table, HMODULE strings);
// WM_SETFONT to the dialog and every child window.
void SetDialogFont(HWND dialog, HFONT font);
// Resets the list (list box or combo box), adds strings first..last (80
// characters each) with item data from data (when given) and selects the
// item whose data is value, or, without data or match, position value.
void FillListFromStrings(HWND dialog, int control, BOOL isListBox, UINT first, UINT last,
                         const LPARAM* data, LPARAM value, HMODULE strings);
// Resets the combo, adds count strings from first (128 characters) with item
// data 0, 1, 2 ...; returns the index of the entry added for position (-1
// when position is not among them).
int FillComboFromStrings(HWND dialog, const SheetContext* context, int control, int count,
                         UINT first, int position);
