// The custom poster dialog (template 800): the tile grid and the tile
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

enum : int {
  kHelp = 50,
  kAutomatic = 811,
  kPortrait = 812,
  kLandscape = 813,
  kColumns = 822,
  kRows = 824,
};

struct ControlString {
  int control;
  UINT string;
};
constexpr ControlString kTexts[] = {
    {810, 4645}, {kAutomatic, 4640}, {kPortrait, 4641}, {kLandscape, 4642}, {821, 4643},
    {823, 4644}, {IDOK, 4632},       {IDCANCEL, 4633},  {kHelp, 4634},
};

SheetContext* ContextOf(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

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

void ShowDirection(HWND dlg, const SheetContext* c) {
  const DWORD flags = c->ex->posterFlags;
  const bool automatic = (flags & VLPOSTER_DIRECTIONAUTO) != 0;
  CheckDlgButton(dlg, kAutomatic, automatic ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dlg, kPortrait, kLandscape,
                   (flags & VLPOSTER_DIRECTIONPORT) ? kPortrait : kLandscape);
  EnableWindow(GetDlgItem(dlg, kPortrait), !automatic);
  EnableWindow(GetDlgItem(dlg, kLandscape), !automatic);
}

void Init(HWND dlg, SheetContext* c) {
  WCHAR text[256] = {};
  if (LoadLangString(c->strings, IDS_CUSTOM_POSTER_CAPTION, text, 256) > 0)
    SetWindowTextW(dlg, text);
  if (c->dialogFont) {
    SendMessageW(dlg, WM_SETFONT, WPARAM(c->dialogFont), FALSE);
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      SendMessageW(w, WM_SETFONT, WPARAM(c->dialogFont), FALSE);
  }
  for (const ControlString& t : kTexts) {
    WCHAR s[256] = {};
    if (GetDlgItem(dlg, t.control) && LoadLangString(c->strings, t.string, s, 256) > 0)
      SetDlgItemTextW(dlg, t.control, s);
  }
  LayoutSaved* saved = LayoutWork(c);
  saved->posterFlags = c->ex->posterFlags;
  saved->cstmX = c->ex->CstmX;
  saved->cstmY = c->ex->CstmY;
  ShowDirection(dlg, c);
  FillCount(dlg, kColumns, c, c->ex->CstmX);
  FillCount(dlg, kRows, c, c->ex->CstmY);
  UpdateLayoutPreview(dlg, c);
}

LONG SelectedCount(HWND dlg, int control, LONG fallback) {
  LRESULT sel = SendDlgItemMessageW(dlg, control, CB_GETCURSEL, 0, 0);
  if (sel < 0) return fallback;
  return LONG(SendDlgItemMessageW(dlg, control, CB_GETITEMDATA, WPARAM(sel), 0)) + 1;
}

BOOL OnCommand(HWND dlg, SheetContext* c, int id, WORD code) {
  VLDEVMODEEX& x = *c->ex;
  switch (id) {
    case IDOK:
      EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL: {
      const LayoutSaved* saved = LayoutWork(c);
      x.posterFlags = saved->posterFlags;
      x.CstmX = saved->cstmX;
      x.CstmY = saved->cstmY;
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    case kHelp:
      if (code == BN_CLICKED) WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, 5340);
      return TRUE;
    case kAutomatic:
    case kPortrait:
    case kLandscape:
      if (code != BN_CLICKED) return FALSE;
      if (id == kAutomatic) {
        const bool on = IsDlgButtonChecked(dlg, kAutomatic) == BST_CHECKED;
        x.posterFlags = on ? (x.posterFlags | VLPOSTER_DIRECTIONAUTO)
                           : (x.posterFlags & ~VLPOSTER_DIRECTIONAUTO);
        EnableWindow(GetDlgItem(dlg, kPortrait), !on);
        EnableWindow(GetDlgItem(dlg, kLandscape), !on);
      } else if (id == kPortrait) {
        x.posterFlags |= VLPOSTER_DIRECTIONPORT;
      } else {
        x.posterFlags &= ~VLPOSTER_DIRECTIONPORT;
      }
      UpdateLayoutPreview(dlg, c);
      return TRUE;
    case kColumns:
    case kRows:
      if (code != CBN_SELCHANGE) return FALSE;
      if (id == kColumns)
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
    SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    Init(dlg, c);
    return TRUE;
  }
  SheetContext* c = ContextOf(dlg);
  if (!c) return FALSE;
  if (message == WM_COMMAND) return OnCommand(dlg, c, LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}
