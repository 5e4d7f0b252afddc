/*
 * Fills dialogs from the string module: control texts from a table, list entries from runs of
 * consecutive string IDs. It also passes fonts on and reports changes to the property sheet.
 * Controls are addressed by ID through dialog messages, and no state is kept between calls.
 */
#include "ui/pageutil/pagetext.h"

#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "ui/lang/lang.h"

void MarkPageChanged(HWND page) {
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

void SetControlTexts(HWND dialog, const ControlText* table, HMODULE strings) {
  for (const ControlText* t = table; t && t->control != -1; ++t) {
    // A table may name controls that this dialog's template does not have; they are skipped.
    if (!GetDlgItem(dialog, t->control)) continue;
    WCHAR text[512] = {};
    if (LoadLangString(strings, t->string, text, 512) > 0)
      SetDlgItemTextW(dialog, t->control, text);
  }
}

namespace {
BOOL SetFontOf(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, WPARAM(font), FALSE);
  // EnumChildWindows stops at the first FALSE, so TRUE is needed to reach the remaining children.
  return TRUE;
}
}  // namespace

void SetDialogFont(HWND dialog, HFONT font) {
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EnumChildWindows(dialog, SetFontOf, reinterpret_cast<LPARAM>(font));
}

void FillListFromStrings(HWND dialog, int control, BOOL isListBox, UINT first, UINT last,
                         const LPARAM* data, LPARAM value, HMODULE strings) {
  const UINT reset = isListBox ? LB_RESETCONTENT : CB_RESETCONTENT;
  const UINT add = isListBox ? LB_ADDSTRING : CB_ADDSTRING;
  const UINT setData = isListBox ? LB_SETITEMDATA : CB_SETITEMDATA;
  const UINT select = isListBox ? LB_SETCURSEL : CB_SETCURSEL;
  SendDlgItemMessageW(dialog, control, reset, 0, 0);
  LRESULT chosen = -1;
  for (UINT id = first; id <= last; ++id) {
    WCHAR text[80] = {};
    // A string that fails to load is still added, as an empty entry.
    LoadLangString(strings, id, text, 80);
    const LRESULT at = SendDlgItemMessageW(dialog, control, add, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    if (data) {
      // The data goes to the index the control returned, because a sorted list may insert the
      // string elsewhere. The data array needs last - first + 1 values.
      SendDlgItemMessageW(dialog, control, setData, WPARAM(at), data[id - first]);
      // The first match wins if a value occurs twice.
      if (chosen < 0 && data[id - first] == value) chosen = at;
    }
  }
  SendDlgItemMessageW(dialog, control, select, WPARAM(chosen >= 0 ? chosen : value), 0);
}

int FillComboFromStrings(HWND dialog, const SheetContext* context, int control, int count,
                         UINT first, int position) {
  SendDlgItemMessageW(dialog, control, CB_RESETCONTENT, 0, 0);
  int result = -1;
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    LoadLangString(context ? context->strings : nullptr, first + UINT(i), text, 128);
    const LRESULT at =
        SendDlgItemMessageW(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    // The item data keeps the string's number even where a sorted combo gives it another index.
    // Selecting the returned entry is left to the caller.
    SendDlgItemMessageW(dialog, control, CB_SETITEMDATA, WPARAM(at), i);
    if (i == position) result = int(at);
  }
  return result;
}
