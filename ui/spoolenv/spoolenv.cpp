// The spool-environment dialog: the kind of document contents the
// spool-environment check uses, whether it warns at print time, and the
// free spool disk space and memory of this machine against the model's
// thresholds for that kind.
#include <string>

#include "model/modeltable.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"
#include "ui/spoolenv/spoolspace.h"

namespace {

constexpr DWORD kHelpTopic = 5309;

// The values as they were when the dialog opened, for Cancel.
struct SpoolEnvSaved {
  SHORT docContents;
  SHORT envWarning;
};

const ControlText kTexts[] = {{IDC_SPOOL_CONTENTS_GROUP, 10210},
                              {IDC_SPOOL_DISK_FREE_LABEL, 10214},
                              {IDC_SPOOL_DISK_FREE_UNIT, 10217},
                              {IDC_SPOOL_PHYSICAL_FREE_LABEL, 10215},
                              {IDC_SPOOL_PHYSICAL_FREE_UNIT, 10217},
                              {IDC_SPOOL_PAGE_FILE_FREE_LABEL, 10216},
                              {IDC_SPOOL_PAGE_FILE_FREE_UNIT, 10217},
                              {IDC_SPOOL_COMPUTER_GROUP, 10218},
                              {IDC_SPOOL_GENERAL, 10211},
                              {IDC_SPOOL_DTP, 10212},
                              {IDC_SPOOL_WARN, 10213},
                              {IDC_PRESET_LABEL, 10220},
                              {IDC_DEFAULTS, 10221},
                              {IDC_RESTORE_ALL, 10222},
                              {IDOK, 10307},
                              {IDCANCEL, 10308},
                              {IDC_HELP, 10219},
                              {-1, 0}};

// Gives null until WM_INITDIALOG has stored the pointer, since a dialog receives some messages
// before that one.
SheetContext* Context(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// A value that could not be measured leaves the field empty, so it cannot be taken for 0 MB. FALSE
// makes the number unsigned: 0xFFFFFFFF shows as 4294967295 and not as -1.
void ShowNumber(HWND dlg, int id, bool measured, DWORD value) {
  if (measured)
    SetDlgItemInt(dlg, id, UINT(value), FALSE);
  else
    SetDlgItemTextW(dlg, id, u"");
}

// The free space and memory into their fields, and into 1731 what is
// short for the contents of the radio button radioId, or that all is well.
void ShowSpoolEnvironment(HWND dlg, SheetContext* c, int radioId) {
  const SpoolMeasure m = MeasureSpoolEnvironment();
  ShowNumber(dlg, IDC_SPOOL_DISK_FREE, m.diskMeasured, m.diskMB);
  ShowNumber(dlg, IDC_SPOOL_PHYSICAL_FREE, m.memoryMeasured, m.physicalMB);
  ShowNumber(dlg, IDC_SPOOL_PAGE_FILE_FREE, m.memoryMeasured, m.pageFileMB);
  // The kind comes from the radio button and not from DocContents, so the verdict matches what the
  // dialog shows.
  const SpoolShortage s = FindSpoolShortage(m, c->working.ex, radioId == IDC_SPOOL_DTP ? 1 : 0);
  const std::u16string text =
      s.any() ? ShortageText(c->strings, s) + LoadLangText(c->strings, IDS_SPOOL_ADVICE)
              : LoadLangText(c->strings, IDS_SPOOL_ALL_WELL);
  SetDlgItemTextW(dlg, IDC_SPOOL_STATE, text.c_str());
}

// Brings the controls into line with c->working; it changes none of the settings itself.
// withPresets is false after a preset command, so that the combo is not refilled while the user
// works with it.
void Refresh(HWND dlg, SheetContext* c, bool withPresets) {
  if (withPresets) FillPresetCombo(dlg, PresetContextOf(c));
  const VLDEVMODEEX& ex = c->working.ex;
  // Any value other than 1 shows as General. A DocContents of 2 selects that button and is judged
  // by the general thresholds here, but the stored 2 stays until a radio button is clicked.
  const int radio = ex.DocContents == 1 ? IDC_SPOOL_DTP : IDC_SPOOL_GENERAL;
  CheckRadioButton(dlg, IDC_SPOOL_GENERAL, IDC_SPOOL_DTP, radio);
  // Only bit 0 is the check box: 3 shows as checked and 2 as unchecked.
  CheckDlgButton(dlg, IDC_SPOOL_WARN, (ex.EnvWarningDlg & 1) ? BST_CHECKED : BST_UNCHECKED);
  ShowSpoolEnvironment(dlg, c, radio);
}

void Changed(HWND dlg) {
  // The change is reported for the window that owns this dialog, because the settings belong to
  // that page's sheet.
  if (HWND page = GetParent(dlg)) MarkPageChanged(page);
}

void RestoreGroup(SheetContext* c) {
  if (const UIDEFAULT* ui = GetUIDefauleTBL(c->printerInfo.modelName)) {
    // ApplySpoolGroup gets a copy, so the model table's entry stays as it is. A model without an
    // entry leaves the settings alone.
    const UIDEFAULT copy = *ui;
    ApplySpoolGroup({&c->printerInfo, &copy, false}, &c->working);
  }
}

// A sheet the caller may not change shows the settings without letting them change.
void DisableWhenLocked(HWND dlg, const SheetContext* c) {
  // OK, Cancel and Help are not in the list, so a locked dialog can still be read and closed.
  if (c->mayChange) return;
  for (int id : {IDC_SPOOL_GENERAL, IDC_SPOOL_DTP, IDC_SPOOL_WARN, VL_PRESET_COMBO, VL_PRESET_SAVE,
                 VL_PRESET_DELETE, IDC_RESTORE_ALL, IDC_DEFAULTS})
    if (HWND w = GetDlgItem(dlg, id)) EnableWindow(w, FALSE);
}

// Handles the dialog's controls. Each change goes straight into c->working, then the display is
// updated and the owner page is marked as changed. That is why OK only has to close the dialog,
// while Cancel has to write the saved values back.
INT_PTR OnCommand(HWND dlg, SheetContext* c, WORD id, WORD code) {
  VLDEVMODEEX& ex = c->working.ex;
  SpoolEnvSaved* saved = WorkAreaAs<SpoolEnvSaved>(c->work.spoolEnv);
  switch (id) {
    case IDC_SPOOL_GENERAL:
    case IDC_SPOOL_DTP:
      if (code != BN_CLICKED) return FALSE;
      ex.DocContents = id == IDC_SPOOL_DTP ? 1 : 0;
      // The two kinds have their own thresholds, so the same free space can be enough for one and
      // short for the other. The machine is measured again as well.
      ShowSpoolEnvironment(dlg, c, id);
      Changed(dlg);
      return TRUE;
    case IDC_SPOOL_WARN:
      if (code != BN_CLICKED) return FALSE;
      // The exclusive or flips bit 0 and keeps the others: 2 becomes 3, and a second click makes
      // it 2 again.
      ex.EnvWarningDlg = SHORT(ex.EnvWarningDlg ^ 1);
      Changed(dlg);
      return TRUE;
    case IDC_DEFAULTS:
    case IDC_RESTORE_ALL:
      if (code != BN_CLICKED) return FALSE;
      if (id == IDC_DEFAULTS)
        RestoreGroup(c);
      else
        RestoreModelDefaults(c->printerInfo, &c->working, c);
      // Both restore commands can change the radio button, the check box and the preset list, so
      // everything is shown again.
      Refresh(dlg, c, true);
      Changed(dlg);
      return TRUE;
    case VL_PRESET_COMBO:
    case VL_PRESET_SAVE:
    case VL_PRESET_DELETE:
      // A false result means that nothing was applied, so the page is not marked as changed.
      if (PresetControlCommand(dlg, PresetContextOf(c), id, code)) {
        Refresh(dlg, c, false);
        Changed(dlg);
      }
      return TRUE;
    case IDC_HELP:
      if (code == BN_CLICKED)
        WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, kHelpTopic);
      return TRUE;
    case IDOK:
      EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL:
      ex.DocContents = saved->docContents;
      ex.EnvWarningDlg = saved->envWarning;
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR SpoolEnvDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    if (!c) return TRUE;
    // The owner's font is used so that both windows look alike. WM_GETFONT gives 0 for a window in
    // the system font, and then the font already in the context is kept.
    if (HWND owner = GetParent(dlg))
      if (auto font = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0)))
        c->dialogFont = font;
    if (c->dialogFont) SetDialogFont(dlg, c->dialogFont);
    SetControlTexts(dlg, kTexts, c->strings);
    WCHAR caption[128] = {};
    if (LoadLangString(c->strings, IDS_SPOOL_CAPTION, caption, 128)) SetWindowTextW(dlg, caption);
    SpoolEnvSaved* saved = WorkAreaAs<SpoolEnvSaved>(c->work.spoolEnv);
    // The values must be saved before the user can reach a control, because the controls write to
    // working at once.
    saved->docContents = c->working.ex.DocContents;
    saved->envWarning = c->working.ex.EnvWarningDlg;
    Refresh(dlg, c, true);
    DisableWhenLocked(dlg, c);
    return TRUE;
  }
  SheetContext* c = Context(dlg);
  // With no context, either because WM_INITDIALOG has not come yet or because it brought a null
  // lParam, only OK and Cancel work, so the dialog can still be closed.
  if (!c) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    }
    return FALSE;
  }
  switch (message) {
    case WM_COMMAND:
      return OnCommand(dlg, c, LOWORD(wParam), HIWORD(wParam));
    case WM_CHILDACTIVATE:
      // The controls are disabled again on activation. FALSE leaves the message to its default
      // handling.
      DisableWhenLocked(dlg, c);
      return FALSE;
    default:
      return FALSE;
  }
}
