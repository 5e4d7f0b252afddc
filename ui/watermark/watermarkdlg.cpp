// The Watermark dialog (IDD_WATERMARKS): the user's watermark list with the
// none entry first, a preview of the chosen one, and New, Edit and Delete.
// The chosen entry goes into the DEVMODE; OK writes the list to the
// settings INI, Cancel reads it back and puts the opening choice back.
#include "model/kmstring.h"
#include "model/modeltable.h"
#include "model/printerinfo.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/win/wstr.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"
#include "ui/watermark/watermarklist.h"
#include "ui/watermark/watermarkui.h"

namespace {

// Runs the dialog around a list box whose rows match the elements of the sheet's watermark list
// one for one, so a row number also serves as an element index and every insertion or removal has
// to be made in both. Row 0 is the none entry, which can be neither edited nor deleted. The record
// being shown or edited is the shared working watermark: the editor changes it, and New and Edit
// store it only after OK. Messages are offered to OnWatermarkControls first, and what it leaves is
// handled in WatermarkDlg.
constexpr ControlText kTexts[] = {{IDC_WM_NEW, 10430},
                                  {IDC_WM_DELETE, 10431},
                                  {IDC_WM_EDIT, 10432},
                                  {IDC_WM_PRINTFLAG, 10433},
                                  {IDC_WM_UNSAVED, 10434},
                                  {IDC_DEFAULTS, 10435},
                                  {IDC_RESTORE_ALL, 10436},
                                  {IDC_WM_LIST_LABEL, 10437},
                                  {VL_PRESET_SAVE, 10438},
                                  {VL_PRESET_DELETE, 10439},
                                  {IDOK, 10425},
                                  {IDCANCEL, 10426},
                                  {IDC_HELP, 10427},
                                  {-1, 0}};

// Controls a sheet without permission to change shows disabled.
constexpr int kLocked[] = {
    IDC_WM_LIST,        IDC_WM_DELETE,   IDC_WM_PRINTFLAG, IDC_WM_CENTRED,     IDC_WM_SIZE,
    IDC_WM_ANGLE,       IDC_WM_COLOR,    IDC_WM_X,         IDC_WM_Y,           IDC_WM_TEXT,
    IDC_WM_FONT,        IDC_WM_NEW,      IDC_WM_UNSAVED,   IDC_WM_SIZE_SLIDER, IDC_WM_ANGLE_SLIDER,
    IDC_WM_X_SLIDER,    IDC_WM_Y_SLIDER, IDC_DEFAULTS,     IDC_RESTORE_ALL,    IDC_WM_SIZE_LABEL,
    IDC_WM_ANGLE_LABEL, IDC_WM_X_LABEL,  IDC_WM_Y_LABEL,   IDC_WM_EDIT,        VL_PRESET_COMBO,
    VL_PRESET_SAVE,     VL_PRESET_DELETE};

// The buffer starts zeroed, so it reads as empty if nothing is loaded into it; onInit and onDelete
// test for that.
std::u16string langString(const SheetContext* c, UINT id) {
  WCHAR text[512] = {};
  LoadLangString(c->strings, id, text, 512);
  return text;
}

HWND list(HWND dialog) {
  return GetDlgItem(dialog, IDC_WM_LIST);
}

// One line per element; the DEVMODE's chosen watermark, when it is in the
// list, becomes the selection, else the none entry.
void fillList(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  // The model's default stands in the working record unless a chosen entry is found below and
  // copied over it.
  DefaultWatermark(dialog, c, &w->working);
  SendMessageW(list(dialog), LB_RESETCONTENT, 0, 0);
  const std::u16string none = langString(c, IDS_WM_NONE);
  const VLDEVMODEEX& x = c->working.ex;
  int chosen = 0, i = 0;
  for (HGLOBAL e = c->watermarkList.first; e; ++i) {
    auto* r = static_cast<WATERMARKINFO*>(GlobalLock(e));
    // An element that cannot be locked ends the walk, leaving the rows added so far.
    if (!r) break;
    SendMessageW(list(dialog), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(r->szKey[0] ? r->szText : none.c_str()));
    // Row 0 is the none entry, so 0 can mean "not found yet" and the first match wins.
    if (chosen == 0 && (x.watermarkFlags & VLWM_CHOSEN) && r->szKey[0] &&
        wstr::EqualI(wstr::View(r->szKey), wstr::View(x.watermarkId)))
      chosen = i;
    // Read before the unlock, after which the pointer must not be used.
    HGLOBAL next = r->links.next;
    GlobalUnlock(e);
    e = next;
  }
  if (chosen) CopyWatermarkFrom(WatermarkElementAt(&c->watermarkList, chosen), &w->working);
  SendMessageW(list(dialog), LB_SETCURSEL, WPARAM(chosen), 0);
  // Nothing can be deleted on the none entry. The test of mayChange keeps this from enabling a
  // button that onInit has locked.
  if (c->mayChange) EnableWindow(GetDlgItem(dialog, IDC_WM_DELETE), chosen != 0);
}

// Selecting refills the controls; under the flag their change messages are not taken as edits and
// do not mark the watermark unsaved.
void selectQuietly(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  w->refilling = TRUE;
  SelectWatermark(dialog, FALSE);
  w->refilling = FALSE;
}

// After a preset command presetCombo is false, so the combo box the command came from is not
// filled again.
void refresh(HWND dialog, SheetContext* c, bool presetCombo) {
  if (presetCombo && GetDlgItem(dialog, VL_PRESET_COMBO))
    FillPresetCombo(dialog, PresetContextOf(c));
  fillList(dialog, c);
  selectQuietly(dialog, c);
  CheckDlgButton(dialog, IDC_WM_PRINTFLAG,
                 (c->working.ex.watermarkFlags & VLWM_OPTION) ? BST_CHECKED : BST_UNCHECKED);
}

void changed(HWND dialog, SheetContext* c) {
  MarkPageChanged(dialog);
  if (GetDlgItem(dialog, VL_PRESET_COMBO)) SelectCurrentSettingsPreset(dialog, PresetContextOf(c));
}

// The editor is modal and gets the same context, which is why its callers find the result in the
// working record.
int runEditor(HWND dialog, SheetContext* c) {
  return int(LangDialogBox(c->instance, c->dialogs, IDD_WATERMARK_EDIT, dialog,
                           WatermarkEditDlgProc, reinterpret_cast<LPARAM>(c)));
}

void onNew(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  // The list's count includes the none entry, hence the 1 on top of the stored maximum.
  if (c->watermarkList.count >= WM_STORED_MAX + 1) {
    MessageBoxW(dialog, langString(c, IDS_WM_LIST_FULL).c_str(),
                langString(c, IDS_WARNING_CAPTION).c_str(), MB_ICONWARNING);
    return;
  }
  SelectWatermark(dialog, TRUE);
  if (runEditor(dialog, c) == IDOK) {
    // With its key emptied the record no longer names an existing entry; onEdit, by contrast,
    // stores only a record that has a key.
    w->working.szKey[0] = 0;
    if (StoreWatermark(dialog, c, &w->working)) {
      EnableWindow(GetDlgItem(dialog, IDC_WM_DELETE), TRUE);
      // The row is added only after the store has succeeded, so list box and list stay the same
      // length.
      LRESULT at =
          SendMessageW(list(dialog), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w->working.szText));
      SendMessageW(list(dialog), LB_SETCURSEL, WPARAM(at), 0);
    }
    SelectWatermark(dialog, FALSE);
    changed(dialog, c);
    w->unsaved = TRUE;
    ShowUnsaved(dialog, c);
  } else {
    // Selecting again replaces what the cancelled editor left in the working record.
    SelectWatermark(dialog, FALSE);
  }
  SetFocus(list(dialog));
}

void onEdit(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  const int at = int(SendMessageW(list(dialog), LB_GETCURSEL, 0, 0));
  // Covers the none entry at 0 as well as LB_ERR, which is -1, when no row is selected.
  if (at <= 0) return;
  if (runEditor(dialog, c) == IDOK) {
    if (w->working.szKey[0] && StoreWatermark(dialog, c, &w->working)) {
      // A list box cannot change the text of a row, so the row is removed and inserted at the same
      // place; the selection is lost on the way and set again.
      SendMessageW(list(dialog), LB_DELETESTRING, WPARAM(at), 0);
      SendMessageW(list(dialog), LB_INSERTSTRING, WPARAM(at),
                   reinterpret_cast<LPARAM>(w->working.szText));
      SendMessageW(list(dialog), LB_SETCURSEL, WPARAM(at), 0);
    }
    SelectWatermark(dialog, FALSE);
    changed(dialog, c);
    w->unsaved = TRUE;
    ShowUnsaved(dialog, c);
  } else {
    SelectWatermark(dialog, FALSE);
  }
}

void onDelete(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  const int at = int(SendMessageW(list(dialog), LB_GETCURSEL, 0, 0));
  if (at <= 0 || !w->working.szKey[0]) return;
  const std::u16string ask = langString(c, IDS_WM_CONFIRM_DELETE);
  if (!ask.empty() && MessageBoxW(dialog, ask.c_str(), langString(c, IDS_WARNING_CAPTION).c_str(),
                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The element is found by its key and the row by its number; both have to go, or later rows
  // would point to the wrong elements.
  if (HGLOBAL e = FindWatermark(&c->watermarkList, w->working.szKey, false, nullptr))
    HandleListRemove(&c->watermarkList, e);
  SendMessageW(list(dialog), LB_DELETESTRING, WPARAM(at), 0);
  // Selecting row 0 fails only when no row is left; the controls then show the model's default.
  if (SendMessageW(list(dialog), LB_SETCURSEL, 0, 0) == LB_ERR) {
    DefaultWatermark(dialog, c, &w->working);
    FillWatermarkControls(dialog, c);
  } else {
    SelectWatermark(dialog, FALSE);
  }
  changed(dialog, c);
  SetFocus(list(dialog));
  w->unsaved = FALSE;
  ShowUnsaved(dialog, c);
}

void onRestore(HWND dialog, SheetContext* c, bool all) {
  const UIDEFAULT* ui = GetUIDefauleTBL(c->working.ex.modelName);
  // Restore All resets the whole settings, Defaults the watermark group alone, and that only if
  // the model has a table entry. The list is reloaded in each case.
  if (all)
    RestoreModelDefaults(c->printerInfo, &c->working, c);
  else if (ui)
    ApplyWatermarkGroup({&c->printerInfo, ui, false}, &c->working);
  FreeWatermarkList(c);
  LoadWatermarkList(c);
  fillList(dialog, c);
  // fillList may have selected the entry named in the settings; the selection is moved to the none
  // entry before SelectWatermark acts on it.
  SendMessageW(list(dialog), LB_SETCURSEL, 0, 0);
  CheckDlgButton(dialog, IDC_WM_PRINTFLAG,
                 (c->working.ex.watermarkFlags & VLWM_OPTION) ? BST_CHECKED : BST_UNCHECKED);
  SelectWatermark(dialog, FALSE);
  changed(dialog, c);
}

// Cancel: the list as stored, and the choice the dialog opened with.
void onCancel(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  FreeWatermarkList(c);
  LoadWatermarkList(c);
  VLDEVMODEEX& x = c->working.ex;
  // Only the option bit is taken from the opening flags; the other bits keep their present values
  // here.
  x.watermarkFlags = WORD((x.watermarkFlags & ~VLWM_OPTION) | (w->openedFlags & VLWM_OPTION));
  fillList(dialog, c);
  int at = 0;
  // The search also gives the element's position, which is its row. A key that is empty or no
  // longer in the list leads to the none entry.
  if (w->openedKey[0] && FindWatermark(&c->watermarkList, w->openedKey, false, &at))
    SendMessageW(list(dialog), LB_SETCURSEL, WPARAM(at), 0);
  else
    SendMessageW(list(dialog), LB_SETCURSEL, 0, 0);
  selectQuietly(dialog, c);
}

void onInit(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(dialog), WM_GETFONT, 0, 0));
  if (font) c->dialogFont = font;
  if (c->dialogFont) SetDialogFont(dialog, c->dialogFont);
  SetControlTexts(dialog, kTexts, c->strings);
  const std::u16string caption = langString(c, IDS_WM_CAPTION);
  if (!caption.empty()) SetWindowTextW(dialog, caption.c_str());
  w->unsaved = FALSE;
  // Must come before the opening state is noted, since it loads the chosen entry whose key is
  // copied into openedKey.
  refresh(dialog, c, true);
  EnableWindow(GetDlgItem(dialog, IDC_WM_UNSAVED), FALSE);
  w->openedFlags = WORD(c->working.ex.watermarkFlags & VLWM_OPTION);
  CopyStringW(w->openedKey, w->working.szKey, WM_KEY_CHARS);
  // Done last, so that the filling above cannot leave one of these controls enabled.
  if (!c->mayChange)
    for (int id : kLocked) EnableWindow(GetDlgItem(dialog, id), FALSE);
}

}  // namespace

INT_PTR WatermarkDlg(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // Stored before anything else, as later messages bring no context of their own.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    if (c) onInit(dialog, c);
    return TRUE;
  }
  SheetContext* c = DialogContext(dialog);
  WatermarkWork* w = WatermarkWorkOf(c);
  if (!w) return FALSE;
  if (OnWatermarkControls(dialog, c, msg, wParam, lParam)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDC_WM_LIST:
      // The list box sends this only for the user's own selection, not for LB_SETCURSEL, so code
      // that moves the selection calls SelectWatermark itself.
      if (code == LBN_SELCHANGE) {
        SelectWatermark(dialog, FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_WM_UNSAVED), FALSE);
        w->unsaved = FALSE;
        changed(dialog, c);
      } else if (code == LBN_DBLCLK && c->mayChange &&
                 SendMessageW(list(dialog), LB_GETCURSEL, 0, 0) > 0) {
        onEdit(dialog, c);
      }
      return TRUE;
    case IDC_WM_NEW:
      if (code == BN_CLICKED) onNew(dialog, c);
      return TRUE;
    case IDC_WM_EDIT:
      if (code == BN_CLICKED) onEdit(dialog, c);
      return TRUE;
    case IDC_WM_DELETE:
      if (code == BN_CLICKED) onDelete(dialog, c);
      return TRUE;
    case IDC_WM_PRINTFLAG:
      if (code == BN_CLICKED) {
        // The bit is flipped without reading the check box; the two agree because refresh and
        // onRestore set the box from this bit.
        c->working.ex.watermarkFlags ^= VLWM_OPTION;
        changed(dialog, c);
      }
      return TRUE;
    case IDC_DEFAULTS:
    case IDC_RESTORE_ALL:
      if (code == BN_CLICKED) onRestore(dialog, c, id == IDC_RESTORE_ALL);
      return TRUE;
    case IDC_HELP:
      WinHelpW(dialog, GetHelpFileName(c->printer), HELP_CONTEXT, 5170);
      return TRUE;
    case VL_PRESET_COMBO:
    case VL_PRESET_SAVE:
    case VL_PRESET_DELETE:
      if (PresetControlCommand(dialog, PresetContextOf(c), id, code)) {
        refresh(dialog, c, false);
        MarkPageChanged(dialog);
      }
      return TRUE;
    case IDOK:
      SaveWatermarkList(c);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      // Runs while the dialog still exists, as it puts back the choice by way of the list box.
      onCancel(dialog, c);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
