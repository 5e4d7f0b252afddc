// The overlay dialog: the defined overlays, the ones chosen for the
// document, the test print and the presets.
#include <cstring>

#include "model/modeltable.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/commctl/notify.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/common/dialogprocs.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/overlay/overlaydefs.h"
#include "ui/overlay/overlayrows.h"
#include "ui/overlay/testprint.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace {

// Pairs of control id and help topic, closed by the 0, 0 pair that tells WinHelpW where the table
// ends. A label shares the topic of its list.
constexpr DWORD kHelp[] = {IDC_OVERLAYS_PRINT,
                           5220,
                           IDC_OVERLAYS_CHOSEN_LABEL,
                           5221,
                           IDC_OVERLAYS_CHOSEN,
                           5221,
                           IDC_OVERLAYS_ADD,
                           5222,
                           IDC_OVERLAYS_REMOVE,
                           5223,
                           IDC_OVERLAYS_DEFINED_LABEL,
                           5224,
                           IDC_OVERLAYS_DEFINED,
                           5224,
                           IDC_OVERLAYS_DEFINE,
                           5248,
                           IDC_OVERLAYS_TEST_PRINT,
                           5226,
                           IDC_DEFAULTS,
                           5027,
                           IDC_HELP,
                           5047,
                           0,
                           0};

// Null until Init has stored the pointer. Windows sends a dialog some messages before
// WM_INITDIALOG, so OverlayDlgProc tests the result before using it.
SheetContext* Context(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// The two loaded texts are temporaries that live until the whole call ends, so their pointers stay
// valid while the box is open.
int Message(HWND dlg, const SheetContext* c, UINT text, UINT title, UINT type) {
  return MessageBoxW(dlg, LoadLangText(c->strings, text).c_str(),
                     LoadLangText(c->strings, title).c_str(), type);
}

// A bitmap button draws itself embossed only by its own disabled state, so
// it is told as well as the window manager.
void EnableBitmapButton(HWND button, bool enabled) {
  EnableWindow(button, enabled ? TRUE : FALSE);
  // The message carries the disabled state, so its sense is the reverse of EnableWindow's.
  SendMessageW(button, MBM_SETDISABLED, enabled ? FALSE : TRUE, TRUE);
}

// Remove follows the selection in the chosen list; Add and the test print follow the one in the
// defined list. The test print is enabled for several selected rows too, and TestPrint itself
// insists on exactly one.
void UpdateButtons(HWND dlg) {
  const auto selected = [&](int id) {
    return SendDlgItemMessageW(dlg, id, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
  };
  EnableBitmapButton(GetDlgItem(dlg, IDC_OVERLAYS_REMOVE), selected(IDC_OVERLAYS_CHOSEN));
  EnableBitmapButton(GetDlgItem(dlg, IDC_OVERLAYS_ADD), selected(IDC_OVERLAYS_DEFINED));
  EnableWindow(GetDlgItem(dlg, IDC_OVERLAYS_TEST_PRINT), selected(IDC_OVERLAYS_DEFINED));
}

// Rebuilds the controls from the DEVMODE extension and the definition list. Refilling drops the
// selection, so UpdateButtons has to come last; run earlier, it would leave buttons enabled for
// rows that are gone.
void FillLists(HWND dlg, SheetContext* c) {
  FillChosenOverlayRows(GetDlgItem(dlg, IDC_OVERLAYS_CHOSEN), c->overlays, c->ex->overlayBits,
                        c->strings);
  FillOverlayRows(GetDlgItem(dlg, IDC_OVERLAYS_DEFINED), c->overlays, c->strings);
  SendDlgItemMessageW(dlg, IDC_OVERLAYS_PRINT, BM_SETCHECK,
                      c->ex->overlayMode ? BST_CHECKED : BST_UNCHECKED, 0);
  UpdateButtons(dlg);
}

// Pass false for presets when the combo itself caused the refresh, so that it is not refilled
// while it reports a selection.
void Refresh(HWND dlg, SheetContext* c, bool presets) {
  if (presets) FillPresetCombo(dlg, PresetContextOf(c));
  FillLists(dlg, c);
}

// A change: the lists again, and the sheet hears of it through the page.
void Changed(HWND dlg, SheetContext* c) {
  FillLists(dlg, c);
  if (HWND page = GetParent(dlg)) MarkPageChanged(page);
}

// Chosen slots that name no definition (deleted meanwhile) are dropped.
void DropMissingChoices(SheetContext* c) {
  // Runs from the last slot down because RemoveChosenOverlay moves later slots forward. With A, X,
  // B, 0 and X missing, B is tested at slot 2 before the removal moves it to slot 1; an upward
  // loop would go on to slot 2 and never test B.
  DWORD* slots = c->ex->overlayBits;
  for (int i = VL_OVERLAY_SLOTS - 1; i >= 0; --i)
    if (slots[i] && !FindOverlay(c->overlays, slots[i], nullptr))
      RemoveChosenOverlay(slots, slots[i]);
}

// Appends the selected definitions to the chosen slots, all or none: the room is checked before a
// slot is written. With four slots, three used and two rows selected, the sum is 5 and the warning
// appears instead.
void AddChosen(HWND dlg, SheetContext* c) {
  DWORD* slots = c->ex->overlayBits;
  const std::vector<DWORD> keys = SelectedOverlayKeys(GetDlgItem(dlg, IDC_OVERLAYS_DEFINED));
  if (ChosenOverlayCount(slots) + int(keys.size()) > VL_OVERLAY_SLOTS) {
    Message(dlg, c, IDS_OVERLAY_CHOSEN_FULL, IDS_WARNING_CAPTION, MB_ICONWARNING);
    return;
  }
  for (DWORD key : keys) {
    // The slots have no gaps, so the count of used ones is also the index of the first free one.
    // It is taken anew for each key, as the previous pass may have filled a slot.
    if (!IsOverlayChosen(slots, key)) slots[ChosenOverlayCount(slots)] = key;
    SelectOverlayRow(GetDlgItem(dlg, IDC_OVERLAYS_DEFINED), key, false);
  }
  Changed(dlg, c);
}

// The keys are collected before the first removal and the list is refilled only afterwards, so row
// numbers do not shift while they are being read.
void RemoveChosen(HWND dlg, SheetContext* c) {
  for (DWORD key : SelectedOverlayKeys(GetDlgItem(dlg, IDC_OVERLAYS_CHOSEN)))
    RemoveChosenOverlay(c->ex->overlayBits, key);
  Changed(dlg, c);
}

// Opens the definitions dialog on the record that EditNew or EditRow has prepared. Its result is
// not looked at; the lists are rebuilt and the page is marked whatever it returns.
void OpenDefinitions(HWND dlg, SheetContext* c) {
  LangDialogBox(c->instance, c->dialogs, IDD_OVERLAY_DEFINITIONS, dlg, OverlayDefinitionDlgProc,
                LPARAM(c));
  Changed(dlg, c);
}

// Clears the shared record first, so the definitions dialog does not start with the values of an
// overlay edited earlier.
void EditNew(HWND dlg, SheetContext* c) {
  if (OverlayDefinition* r = LockOverlayRecord(c)) {
    std::memset(r, 0, sizeof *r);
    UnlockOverlayRecord(c);
  }
  OpenDefinitions(dlg, c);
}

// Goes from row to key to definition, and copies the definition into the shared record for the
// dialog to edit. A row without a key, or a key that is no longer defined, opens nothing.
void EditRow(HWND dlg, SheetContext* c, int row) {
  const DWORD key = OverlayRowKey(GetDlgItem(dlg, IDC_OVERLAYS_DEFINED), row);
  OverlayDefinition d{};
  if (!key || !FindOverlay(c->overlays, key, &d)) return;
  if (OverlayDefinition* r = LockOverlayRecord(c)) {
    // The assignment replaces the whole structure, links included. The record's own links are set
    // aside and put back, so it does not take over those of the listed definition.
    const HandleListLinks links = r->links;
    *r = d;
    r->links = links;
    UnlockOverlayRecord(c);
  }
  OpenDefinitions(dlg, c);
}

// Needs exactly one selected definition; none and several get the same warning. The confirmation
// appears only when OverlayTestPrint reports a printed page.
void TestPrint(HWND dlg, SheetContext* c) {
  const std::vector<DWORD> keys = SelectedOverlayKeys(GetDlgItem(dlg, IDC_OVERLAYS_DEFINED));
  if (keys.size() != 1) {
    Message(dlg, c, IDS_OVERLAY_TEST_NONE, IDS_WARNING_CAPTION, MB_ICONWARNING);
    return;
  }
  if (OverlayTestPrint(c, keys[0]))
    Message(dlg, c, IDS_OVERLAY_TEST_SENT, IDS_OVERLAY_TEST_CAPTION, MB_ICONINFORMATION);
}

// With all set, every model default is restored; otherwise only the overlay group is taken from
// the model's table. A model without a table entry keeps its overlay values.
void Defaults(HWND dlg, SheetContext* c, bool all) {
  if (all) {
    RestoreModelDefaults(c->printerInfo, &c->working, c);
  } else if (const UIDEFAULT* ui = GetUIDefauleTBL(c->ex->modelName)) {
    ApplyOverlayGroup(PresetSource{&c->printerInfo, ui, false}, &c->working);
  }
  Changed(dlg, c);
}

// Stores the context first, because filling the lists sends notifications back to OverlayDlgProc,
// which ignores them while the pointer is null.
void Init(HWND dlg, SheetContext* c) {
  SetWindowLongPtrW(dlg, DWLP_USER, LONG_PTR(c));
  if (HWND owner = GetParent(dlg))
    if (HFONT f = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0))) {
      c->dialogFont = f;
      SetDialogFont(dlg, f);
    }
  SetWindowTextW(dlg, LoadLangText(c->strings, IDS_OVERLAYS_CAPTION).c_str());
  // What Cancel puts back.
  OverlayWork* w = OverlayWorkOf(c);
  // Frees a copy still held from an earlier opening, which the next line would otherwise leak.
  if (w->saved) GlobalFree(w->saved);
  // The handlers write straight into the live DEVMODE, so Cancel needs this copy of its state at
  // opening. If the allocation fails, the handle is null and End skips the restore.
  w->saved = GlobalAlloc(GMEM_MOVEABLE, sizeof(VLDEVMODE));
  if (void* p = w->saved ? GlobalLock(w->saved) : nullptr) {
    std::memcpy(p, c->current, sizeof(VLDEVMODE));
    GlobalUnlock(w->saved);
  }
  // The columns come before Refresh, because each row puts its page text in the second one.
  AddOverlayColumns(GetDlgItem(dlg, IDC_OVERLAYS_CHOSEN), c->strings);
  AddOverlayColumns(GetDlgItem(dlg, IDC_OVERLAYS_DEFINED), c->strings);
  SetMemBmpImage(GetDlgItem(dlg, IDC_OVERLAYS_ADD), c->dialogs, 290);
  SetMemBmpImage(GetDlgItem(dlg, IDC_OVERLAYS_REMOVE), c->dialogs, 291);
  Refresh(dlg, c, true);
}

// OK has nothing to store, since the changes are already in the DEVMODE. Cancel copies the saved
// state back over them.
void End(HWND dlg, SheetContext* c, int result) {
  OverlayWork* w = OverlayWorkOf(c);
  if (result == IDCANCEL && w->saved) {
    if (void* p = GlobalLock(w->saved)) {
      std::memcpy(c->current, p, sizeof(VLDEVMODE));
      GlobalUnlock(w->saved);
    }
    // Cancel does not bring back definitions deleted while the dialog was open, so the restored
    // slots may name keys that no longer exist.
    DropMissingChoices(c);
  }
  if (w->saved) GlobalFree(w->saved);
  // The handle outlives the dialog in the work area; cleared, it is not freed a second time by the
  // next Init.
  w->saved = nullptr;
  EndDialog(dlg, result);
}

BOOL OnNotify(HWND dlg, SheetContext* c, const NMHDR* n) {
  if (n->idFrom == UINT_PTR(IDC_OVERLAYS_DEFINED) && n->code == NM_DBLCLK) {
    const auto* a = reinterpret_cast<const NMITEMACTIVATE*>(n);
    // A double click below the last row arrives with item -1 and opens nothing.
    if (a->iItem >= 0) EditRow(dlg, c, a->iItem);
    return TRUE;
  }
  // LVN_ITEMCHANGED also catches selection by keyboard, which sends no NM_CLICK.
  if ((n->idFrom == UINT_PTR(IDC_OVERLAYS_DEFINED) || n->idFrom == UINT_PTR(IDC_OVERLAYS_CHOSEN)) &&
      (n->code == NM_CLICK || n->code == LVN_ITEMCHANGED)) {
    UpdateButtons(dlg);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR OverlayDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    // Init copies the current DEVMODE and the edit functions fill the record, so the dialog ends
    // at once as cancelled when either is absent. The context is tested first because the later
    // tests read through it.
    if (!c || !c->current || !OverlayWorkOf(c)->record) {
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    }
    Init(hDlg, c);
    return TRUE;
  }
  SheetContext* c = Context(hDlg);
  if (!c) return FALSE;
  switch (message) {
    case WM_NOTIFY:
      return OnNotify(hDlg, c, reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP: {
      const auto* h = reinterpret_cast<const HELPINFO*>(lParam);
      // Help on a menu item carries no window handle, so only window help is passed on.
      if (h && h->iContextType == HELPINFO_WINDOW)
        WinHelpW(reinterpret_cast<HWND>(h->hItemHandle), vl::ui::HelpFilePath().c_str(),
                 HELP_WM_HELP, ULONG_PTR(kHelp));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      WinHelpW(reinterpret_cast<HWND>(wParam), vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU,
               ULONG_PTR(kHelp));
      return TRUE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_OVERLAYS_ADD:
      AddChosen(hDlg, c);
      break;
    case IDC_OVERLAYS_REMOVE:
      RemoveChosen(hDlg, c);
      break;
    case IDC_OVERLAYS_DEFINE:
      if (code == BN_CLICKED) EditNew(hDlg, c);
      break;
    case IDC_OVERLAYS_TEST_PRINT:
      if (code == BN_CLICKED) TestPrint(hDlg, c);
      break;
    case IDC_OVERLAYS_PRINT:
      if (code == BN_CLICKED) {
        // Any nonzero mode counts as on: 2 becomes 0, and 0 becomes 1.
        c->ex->overlayMode = c->ex->overlayMode ? 0 : 1;
        Changed(hDlg, c);
      }
      break;
    case IDC_DEFAULTS:
    case IDC_RESTORE_ALL:
      if (code == BN_CLICKED) Defaults(hDlg, c, id == IDC_RESTORE_ALL);
      break;
    case VL_PRESET_COMBO:
      if (code == CBN_SELCHANGE) {
        OnPresetSelected(hDlg, PresetContextOf(c));
        // The combo already shows the new choice, so only the lists and the check box are renewed.
        Refresh(hDlg, c, false);
      }
      break;
    case VL_PRESET_SAVE:
      if (code == BN_CLICKED) SavePresetAs(hDlg, PresetContextOf(c));
      break;
    case VL_PRESET_DELETE:
      if (code == BN_CLICKED) DeletePreset(hDlg, PresetContextOf(c));
      break;
    case IDC_HELP:
      WinHelpW(hDlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, 5171);
      break;
    case IDOK:
      End(hDlg, c, IDOK);
      break;
    // Esc and the close box also arrive as this command, so they restore the saved state too.
    case IDCANCEL:
      End(hDlg, c, IDCANCEL);
      break;
    default:
      return FALSE;
  }
  return TRUE;
}
