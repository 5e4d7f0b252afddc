// The custom poster dialog (IDD_CUSTOM_POSTER): the tile grid and the tile
// direction of a custom poster, with its own preview. Cancel puts back the
// grid and direction it started with.
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/layout/layoutsaved.h"
#include "ui/pageutil/layoutfeed.h"
#include "ui/pageutil/sheetresources.h"

namespace {

// Ties a control to the string resource for its text; Init walks the table once when the dialog
// opens.
struct ControlString {
  int control;
  UINT string;
};
constexpr ControlString kTexts[] = {
    {IDC_POSTER_DIRECTION_GROUP, 4645},
    {IDC_POSTER_AUTOMATIC, 4640},
    {IDC_POSTER_PORTRAIT, 4641},
    {IDC_POSTER_LANDSCAPE, 4642},
    {IDC_POSTER_COLUMNS_LABEL, 4643},
    {IDC_POSTER_ROWS_LABEL, 4644},
    {IDOK, 4632},
    {IDCANCEL, 4633},
    {IDC_HELP, 4634},
};

// Null until WM_INITDIALOG has stored the context, so for messages that arrive earlier, such as
// WM_SETFONT, the dialog procedure returns FALSE.
SheetContext* ContextOf(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// Adds four sizes whose item data 0 to 3 stands for the counts 1 to 4, which SelectedCount turns
// back. A value of 3 selects index 2; 0 gives index -1 and 5 gives index 4, past the end, and both
// leave the combo without a selection.
void FillCount(HWND dlg, int control, const SheetContext* c, LONG value) {
  HWND combo = GetDlgItem(dlg, control);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < 4; ++i) {
    WCHAR text[32] = {};
    LoadLangString(c->strings, UINT(IDS_POSTER_SIZE_FIRST + i), text, 32);
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), i);
  }
  SendMessageW(combo, CB_SETCURSEL, WPARAM(value - 1), 0);
}

// The automatic and portrait bits are independent: under automatic the two radio buttons are
// disabled but still show the stored direction, ready for when automatic is cleared. A clear
// portrait bit counts as landscape.
void ShowDirection(HWND dlg, const SheetContext* c) {
  const DWORD flags = c->ex->posterFlags;
  const bool automatic = (flags & VLPOSTER_DIRECTIONAUTO) != 0;
  CheckDlgButton(dlg, IDC_POSTER_AUTOMATIC, automatic ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dlg, IDC_POSTER_PORTRAIT, IDC_POSTER_LANDSCAPE,
                   (flags & VLPOSTER_DIRECTIONPORT) ? IDC_POSTER_PORTRAIT : IDC_POSTER_LANDSCAPE);
  EnableWindow(GetDlgItem(dlg, IDC_POSTER_PORTRAIT), !automatic);
  EnableWindow(GetDlgItem(dlg, IDC_POSTER_LANDSCAPE), !automatic);
}

void Init(HWND dlg, SheetContext* c) {
  WCHAR text[256] = {};
  if (LoadLangString(c->strings, IDS_CUSTOM_POSTER_CAPTION, text, 256) > 0)
    SetWindowTextW(dlg, text);
  if (c->dialogFont) {
    SendMessageW(dlg, WM_SETFONT, WPARAM(c->dialogFont), FALSE);
    // A dialog does not pass WM_SETFONT on to its children, so each one is sent the font itself.
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      SendMessageW(w, WM_SETFONT, WPARAM(c->dialogFont), FALSE);
  }
  for (const ControlString& t : kTexts) {
    WCHAR s[256] = {};
    // A control the template lacks is skipped, and a string that does not load leaves the
    // template's own text in place.
    if (GetDlgItem(dlg, t.control) && LoadLangString(c->strings, t.string, s, 256) > 0)
      SetDlgItemTextW(dlg, t.control, s);
  }
  // Cancel restores from this copy, so it has to be taken before the user can change anything:
  // OnCommand writes each change straight into c->ex.
  LayoutSaved* saved = LayoutWork(c);
  saved->posterFlags = c->ex->posterFlags;
  saved->cstmX = c->ex->CstmX;
  saved->cstmY = c->ex->CstmY;
  ShowDirection(dlg, c);
  FillCount(dlg, IDC_POSTER_COLUMNS, c, c->ex->CstmX);
  FillCount(dlg, IDC_POSTER_ROWS, c, c->ex->CstmY);
  UpdateLayoutPreview(dlg, c);
}

// Without a selection the caller's current count comes back, so the setting stays as it was.
LONG SelectedCount(HWND dlg, int control, LONG fallback) {
  LRESULT sel = SendDlgItemMessageW(dlg, control, CB_GETCURSEL, 0, 0);
  if (sel < 0) return fallback;
  return LONG(SendDlgItemMessageW(dlg, control, CB_GETITEMDATA, WPARAM(sel), 0)) + 1;
}

// Each change goes into the DEVMODE extension first and the preview is updated after it. OK
// therefore has nothing left to store and just closes the dialog.
BOOL OnCommand(HWND dlg, SheetContext* c, int id, WORD code) {
  VLDEVMODEEX& x = *c->ex;
  switch (id) {
    case IDOK:
      EndDialog(dlg, IDOK);
      return TRUE;
    // Escape and the close box also arrive as IDCANCEL, so they undo the changes too.
    case IDCANCEL: {
      const LayoutSaved* saved = LayoutWork(c);
      x.posterFlags = saved->posterFlags;
      x.CstmX = saved->cstmX;
      x.CstmY = saved->cstmY;
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    case IDC_HELP:
      if (code == BN_CLICKED) WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, 5340);
      return TRUE;
    case IDC_POSTER_AUTOMATIC:
    case IDC_POSTER_PORTRAIT:
    case IDC_POSTER_LANDSCAPE:
      if (code != BN_CLICKED) return FALSE;
      if (id == IDC_POSTER_AUTOMATIC) {
        const bool on = IsDlgButtonChecked(dlg, IDC_POSTER_AUTOMATIC) == BST_CHECKED;
        x.posterFlags = on ? (x.posterFlags | VLPOSTER_DIRECTIONAUTO)
                           : (x.posterFlags & ~VLPOSTER_DIRECTIONAUTO);
        EnableWindow(GetDlgItem(dlg, IDC_POSTER_PORTRAIT), !on);
        EnableWindow(GetDlgItem(dlg, IDC_POSTER_LANDSCAPE), !on);
      } else if (id == IDC_POSTER_PORTRAIT) {
        x.posterFlags |= VLPOSTER_DIRECTIONPORT;
      } else {
        x.posterFlags &= ~VLPOSTER_DIRECTIONPORT;
      }
      UpdateLayoutPreview(dlg, c);
      return TRUE;
    case IDC_POSTER_COLUMNS:
    case IDC_POSTER_ROWS:
      // CBN_SELCHANGE comes after the combo has moved its selection, so SelectedCount already
      // reads the new one. Selecting by message in FillCount does not send it, so filling the
      // lists changes no setting.
      if (code != CBN_SELCHANGE) return FALSE;
      if (id == IDC_POSTER_COLUMNS)
        x.CstmX = SelectedCount(dlg, id, x.CstmX);
      else
        x.CstmY = SelectedCount(dlg, id, x.CstmY);
      UpdateLayoutPreview(dlg, c);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CustomPosterDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    if (!c || !c->ex) {
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    // Stored only once the context and its ex are known to be present, so OnCommand can use c->ex
    // without checking it again.
    SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    Init(dlg, c);
    return TRUE;
  }
  SheetContext* c = ContextOf(dlg);
  if (!c) return FALSE;
  if (message == WM_COMMAND) return OnCommand(dlg, c, LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}
