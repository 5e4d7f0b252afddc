/*
 * Runs the modal dialog that asks for a settings name and stores it in the DEVMODE. WM_INITDIALOG
 * puts the lParam block into DWLP_USER, and the later commands work on it from there. Each change
 * of the edit copies its contents into the block's text, so OK judges that copy and does not read
 * the control again. The DEVMODE is written only once the name has passed every check; a failed
 * check shows a warning and leaves the dialog open.
 */
#include "ui/presets/presetnamedialog.h"

#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

void Warn(HWND dlg, const PresetNameParams& p, UINT id) {
  MessageBoxW(dlg, LoadLangText(p.strings, id).c_str(), nullptr, MB_ICONWARNING);
}

void Init(HWND dlg, PresetNameParams* p) {
  // Until this pointer is stored the dialog procedure ignores WM_COMMAND, so it comes before any
  // control is touched.
  SetWindowLongPtrW(dlg, DWLP_USER, LONG_PTR(p));
  if (p->font) {
    SendMessageW(dlg, WM_SETFONT, WPARAM(p->font), 0);
    for (int id : {IDC_SAVE_SETTINGS_LABEL, IDC_SAVE_SETTINGS_NAME, IDC_SAVE_SETTINGS_WITH_PAPER,
                   IDOK, IDCANCEL})
      if (HWND c = GetDlgItem(dlg, id)) SendMessageW(c, WM_SETFONT, WPARAM(p->font), 0);
  }
  SetWindowTextW(dlg, LoadLangText(p->strings, IDS_SAVE_SETTINGS_CAPTION).c_str());
  const struct {
    int control;
    UINT string;
  } texts[] = {{IDC_SAVE_SETTINGS_LABEL, 10305},
               {IDC_SAVE_SETTINGS_WITH_PAPER, 10306},
               {IDOK, 10307},
               {IDCANCEL, 10308}};
  for (const auto& t : texts) {
    std::u16string s = LoadLangText(p->strings, t.string);
    // An empty text means the string could not be had; the control then keeps the wording of the
    // dialog template.
    if (!s.empty()) SetDlgItemTextW(dlg, t.control, s.c_str());
  }
  SendDlgItemMessageW(dlg, IDC_SAVE_SETTINGS_WITH_PAPER, BM_SETCHECK,
                      p->dm->ex.DriverSetting_Pinfof ? BST_CHECKED : BST_UNCHECKED, 0);
  // This limit holds for what the user types, not for text set by a program, so Accept still tests
  // the length itself.
  SendDlgItemMessageW(dlg, IDC_SAVE_SETTINGS_NAME, EM_LIMITTEXT, VL_PRESET_NAME_CHARS, 0);
  // The edit sends no EN_CHANGE until its text changes, so the copy has to start out empty for an
  // immediate OK to be judged as an empty name.
  p->text[0] = 0;
}

void Accept(HWND dlg, PresetNameParams* p) {
  const std::u16string name = p->text;
  if (p->list && PresetNameExists(*p->list, name)) return Warn(dlg, *p, IDS_PRESET_NAME_EXISTS);
  if (name.size() > size_t(VL_PRESET_NAME_CHARS)) return Warn(dlg, *p, IDS_PRESET_NAME_LONG);
  if (name.empty()) return Warn(dlg, *p, IDS_PRESET_NAME_EMPTY);
  // The checks above leave 1 to 31 characters, so the terminator lands at index 31 at the latest.
  WCHAR* out = p->dm->ex.presetName;
  size_t i = 0;
  for (; i < name.size(); ++i) out[i] = name[i];
  out[i] = 0;
  p->dm->ex.DriverSetting_Pinfof =
      SendDlgItemMessageW(dlg, IDC_SAVE_SETTINGS_WITH_PAPER, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1
                                                                                               : 0;
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR PresetNameDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<PresetNameParams*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      // Accept writes through dm without testing it, so a block that lacks it ends the dialog
      // before anything is stored.
      if (!lParam || !reinterpret_cast<PresetNameParams*>(lParam)->dm) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      Init(dlg, reinterpret_cast<PresetNameParams*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!p) break;
      if (LOWORD(wParam) == IDC_SAVE_SETTINGS_NAME && HIWORD(wParam) == EN_CHANGE) {
        // The count is the full size of text and includes the terminator, so at most 96 characters
        // are taken over.
        GetDlgItemTextW(dlg, IDC_SAVE_SETTINGS_NAME, p->text, 97);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        Accept(dlg, p);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}
