// The overlay definition dialog: every defined overlay, and the name, form
// numbers and pages of the one being edited, added, changed or deleted;
// OK stores the list in the settings INI.
#include <cstring>
#include <string>

#include "platform/user/commctl/listview.h"
#include "platform/user/commctl/notify.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/overlay/overlaydefs.h"
#include "ui/overlay/overlayrows.h"
#include "ui/overlay/pagerange.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"

namespace {

// Bits of OverlayWork::editState; UpdateState derives the enabled state of Modify and Delete from
// them.
constexpr WORD kRowSelected = 0x1, kEdited = 0x2;
constexpr int kMaxForms = 3;
// Pairs of control ID and help topic for WinHelpW, closed by a pair of zeros that must stay last.
constexpr DWORD kHelp[] = {IDC_OVERLAY_DEF_LIST_LABEL,
                           5224,
                           IDC_OVERLAY_DEF_LIST,
                           5224,
                           IDC_OVERLAY_DEF_ADD,
                           5241,
                           IDC_OVERLAY_DEF_DELETE,
                           5243,
                           IDC_OVERLAY_DEF_MODIFY,
                           5242,
                           IDC_OVERLAY_DEF_NAME_LABEL,
                           5244,
                           IDC_OVERLAY_DEF_NAME,
                           5244,
                           IDC_OVERLAY_DEF_FORMS_LABEL,
                           5245,
                           IDC_OVERLAY_DEF_FORMS,
                           5245,
                           IDC_OVERLAY_DEF_CODE_LABEL,
                           5246,
                           IDC_OVERLAY_DEF_CODE,
                           5246,
                           IDC_OVERLAY_DEF_PAGES_LABEL,
                           5247,
                           IDC_OVERLAY_DEF_PAGES,
                           5247,
                           IDC_OVERLAY_DEF_PAGES_EXAMPLE,
                           5247,
                           IDC_HELP,
                           5047,
                           0,
                           0};

// NULL until Init has stored the pointer, so messages that arrive before WM_INITDIALOG find no
// context.
SheetContext* Context(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// A focus of 0 leaves the focus where it is; otherwise it moves to the field to be corrected once
// the message box has closed.
void Warn(HWND dlg, const SheetContext* c, UINT title, UINT text, int focus) {
  MessageBoxW(dlg, LoadLangText(c->strings, text).c_str(), LoadLangText(c->strings, title).c_str(),
              MB_ICONWARNING);
  if (focus) SetFocus(GetDlgItem(dlg, focus));
}

// The page code is the item data of the chosen entry, not its index; with nothing selected (CB_ERR
// is negative) the result is 0.
int SelectedCode(HWND dlg) {
  const LRESULT at = SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_CODE, CB_GETCURSEL, 0, 0);
  return at < 0
             ? 0
             : int(SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_CODE, CB_GETITEMDATA, WPARAM(at), 0));
}

// Finds the entry by its item data; the selection stays unchanged when no entry carries the code.
void SelectCode(HWND dlg, DWORD code) {
  const LRESULT n = SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_CODE, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_CODE, CB_GETITEMDATA, WPARAM(i), 0) ==
        LRESULT(code)) {
      SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_CODE, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
}

// Must follow each change of editState. Modify needs both a selected row and an edit, and OnOk
// reads its enabled state as the sign of edits not yet stored.
void UpdateState(HWND dlg, SheetContext* c) {
  const WORD s = OverlayWorkOf(c)->editState;
  EnableWindow(GetDlgItem(dlg, IDC_OVERLAY_DEF_MODIFY), (s & kRowSelected) && (s & kEdited));
  EnableWindow(GetDlgItem(dlg, IDC_OVERLAY_DEF_DELETE), (s & kRowSelected) != 0);
}

// The record's fields into the controls, without counting as an edit.
void ShowRecord(HWND dlg, SheetContext* c, const OverlayDefinition& d) {
  OverlayWork* w = OverlayWorkOf(c);
  // Setting an edit's text sends EN_CHANGE at once; without this flag OnCommand would mark the
  // record as edited and let the pages text change the page code.
  w->filling = TRUE;
  SetDlgItemTextW(dlg, IDC_OVERLAY_DEF_NAME, d.name);
  SetDlgItemTextW(dlg, IDC_OVERLAY_DEF_FORMS, d.forms);
  SelectCode(dlg, d.pageCode <= VL_OVERLAY_RANGE ? d.pageCode : 0);
  SetDlgItemTextW(dlg, IDC_OVERLAY_DEF_PAGES, d.pages);
  w->filling = FALSE;
}

// Overwrites the work record, a copy kept apart from the list elements. Its own links are kept
// when a definition is copied in; NULL clears everything, and the resulting key of 0 means that no
// definition is being edited.
void SetRecord(SheetContext* c, const OverlayDefinition* d) {
  if (OverlayDefinition* r = LockOverlayRecord(c)) {
    if (d) {
      const HandleListLinks links = r->links;
      *r = *d;
      r->links = links;
    } else {
      std::memset(r, 0, sizeof *r);
    }
    UnlockOverlayRecord(c);
  }
}

// 0 when there is no record or it has been cleared; real keys are single bits and so never 0.
DWORD RecordKey(SheetContext* c) {
  DWORD key = 0;
  if (OverlayDefinition* r = LockOverlayRecord(c)) {
    key = r->key;
    UnlockOverlayRecord(c);
  }
  return key;
}

// Rebuilds all rows and selects the one with the given key, or none for 0. The flag keeps the
// list's change notifications from reaching OnRowChosen, so callers set editState themselves. It
// is cleared at the end, so a caller that still needs it must set it again.
void FillList(HWND dlg, SheetContext* c, DWORD select) {
  HWND list = GetDlgItem(dlg, IDC_OVERLAY_DEF_LIST);
  OverlayWork* w = OverlayWorkOf(c);
  w->filling = TRUE;
  FillOverlayRows(list, c->overlays, c->strings);
  if (select) SelectOverlayRow(list, select, true);
  w->filling = FALSE;
}

// The fields checked and put in canonical form; false after a warning.
bool Validate(HWND dlg, SheetContext* c, OverlayDefinition* out) {
  *out = OverlayDefinition{};
  WCHAR name[128] = {};
  GetDlgItemTextW(dlg, IDC_OVERLAY_DEF_NAME, name, 128);
  if (!name[0])
    return Warn(dlg, c, IDS_OVERLAY_NAME, IDS_OVERLAY_NAME_EMPTY, IDC_OVERLAY_DEF_NAME), false;
  // The settings INI stores a definition as "name!forms!code!pages", so a "!" in the name would
  // shift the fields behind it when it is read back.
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'!')
      return Warn(dlg, c, IDS_OVERLAY_NAME, IDS_OVERLAY_NAME_BANG, IDC_OVERLAY_DEF_NAME), false;
  if (std::char_traits<char16_t>::length(name) >= size_t(VL_OVERLAY_NAME))
    return Warn(dlg, c, IDS_OVERLAY_NAME, IDS_OVERLAY_NAME_EMPTY, IDC_OVERLAY_DEF_NAME), false;

  WCHAR forms[128] = {};
  GetDlgItemTextW(dlg, IDC_OVERLAY_DEF_FORMS, forms, 128);
  if (!forms[0])
    return Warn(dlg, c, IDS_OVERLAY_FORMS, IDS_OVERLAY_FORMS_EMPTY, IDC_OVERLAY_DEF_FORMS), false;
  int numbers[kMaxForms] = {};
  int count = 0;
  for (const WCHAR* cursor = forms;;) {
    // Each call moves the cursor past one number. -1 ends the list, -2 and -3 are errors with
    // their own messages, and a fourth number is refused before it could be written past the
    // array.
    const int n = ParseFormNumber(&cursor);
    if (n == -1) break;
    if (n == -2)
      return Warn(dlg, c, IDS_OVERLAY_FORMS, IDS_OVERLAY_FORMS_CHARACTERS, IDC_OVERLAY_DEF_FORMS),
             false;
    if (n == -3)
      return Warn(dlg, c, IDS_OVERLAY_FORMS, IDS_OVERLAY_FORM_TOO_HIGH, IDC_OVERLAY_DEF_FORMS),
             false;
    if (count == kMaxForms)
      return Warn(dlg, c, IDS_OVERLAY_FORMS, IDS_OVERLAY_FORMS_TOO_MANY, IDC_OVERLAY_DEF_FORMS),
             false;
    numbers[count++] = n;
  }
  // Reached with text that is not empty but holds no number.
  if (count == 0)
    return Warn(dlg, c, IDS_OVERLAY_FORMS, IDS_OVERLAY_FORMS_NONE, IDC_OVERLAY_DEF_FORMS), false;
  FormatFormNumbers(out->forms, VL_OVERLAY_FORMS, numbers, count);
  SetDlgItemTextW(dlg, IDC_OVERLAY_DEF_FORMS, out->forms);

  WCHAR pages[VL_OVERLAY_PAGES] = {};
  GetDlgItemTextW(dlg, IDC_OVERLAY_DEF_PAGES, pages, VL_OVERLAY_PAGES);
  if (pages[0]) {
    // Rewrites the buffer in place; -2 has its own message and any other nonzero result is
    // reported as wrong characters.
    const int r = NormalizePageRange(pages, VL_OVERLAY_PAGES);
    if (r == -2)
      return Warn(dlg, c, IDS_OVERLAY_PAGES, IDS_OVERLAY_PAGE_TOO_HIGH, IDC_OVERLAY_DEF_PAGES),
             false;
    if (r != 0)
      return Warn(dlg, c, IDS_OVERLAY_PAGES, IDS_OVERLAY_PAGES_CHARACTERS, IDC_OVERLAY_DEF_PAGES),
             false;
    // Without the flag, writing the normalized text back would run the EN_CHANGE branch, which
    // selects the page range code again.
    OverlayWorkOf(c)->filling = TRUE;
    SetDlgItemTextW(dlg, IDC_OVERLAY_DEF_PAGES, pages);
    OverlayWorkOf(c)->filling = FALSE;
  }
  out->pageCode = DWORD(SelectedCode(dlg));
  // Code 4 takes its pages from the text, so an empty field is refused here; the other codes do
  // without it.
  if (out->pageCode == VL_OVERLAY_RANGE && !pages[0])
    return Warn(dlg, c, IDS_OVERLAY_PAGES, IDS_OVERLAY_PAGES_EMPTY, IDC_OVERLAY_DEF_PAGES), false;
  // Copies all 64 characters of the field; the length check above ensures that the terminator is
  // among them.
  std::copy_n(name, VL_OVERLAY_NAME, out->name);
  // For the other codes the pages stay empty, as set when the output was cleared at the start.
  if (out->pageCode == VL_OVERLAY_RANGE) std::copy_n(pages, VL_OVERLAY_PAGES, out->pages);
  return true;
}

// Stores the checked fields as the selected definition or as a new one.
bool Store(HWND dlg, SheetContext* c, bool modify) {
  // Changes only the list in memory; the INI is written when OK is pressed. Nothing is touched
  // before Validate has accepted every field.
  OverlayDefinition d{};
  if (!Validate(dlg, c, &d)) return false;
  if (modify) {
    // The key comes from the work record, so the definition keeps its identity and documents that
    // name it see the new fields. UpdateOverlay fails if the list no longer holds that key.
    d.key = RecordKey(c);
    if (!d.key || !UpdateOverlay(c->overlays, d)) return false;
  } else {
    // AddOverlay refuses a full list as well, but only with 0; testing here lets the user see why
    // nothing was added.
    if (c->overlays->count >= DWORD(VL_OVERLAY_MAX)) {
      Warn(dlg, c, IDS_WARNING_CAPTION, IDS_OVERLAY_LIST_FULL, 0);
      return false;
    }
    d.key = AddOverlay(c, d);
    if (!d.key) return false;
  }
  // The record takes the new key before the rows are rebuilt, so that a following Modify or Delete
  // acts on the definition just stored.
  SetRecord(c, &d);
  FillList(dlg, c, d.key);
  // Drops the edited bit as well: the fields now match the list, and Modify becomes disabled.
  OverlayWorkOf(c)->editState = kRowSelected;
  UpdateState(dlg, c);
  return true;
}

void Delete(HWND dlg, SheetContext* c) {
  const DWORD key = RecordKey(c);
  // Both tests are needed: when the selection goes away OnRowChosen clears only the bit, and the
  // record still holds the last key.
  if (!key || !(OverlayWorkOf(c)->editState & kRowSelected)) return;
  DWORD* slots = c->ex->overlayBits;
  // The document being edited may have this overlay among its chosen ones. Its slot is emptied
  // before the definition goes, so that it does not name a missing key; any answer but Yes leaves
  // everything as it was.
  if (IsOverlayChosen(slots, key)) {
    if (MessageBoxW(dlg, LoadLangText(c->strings, IDS_OVERLAY_IN_USE).c_str(),
                    LoadLangText(c->strings, IDS_WARNING_CAPTION).c_str(),
                    MB_ICONWARNING | MB_YESNO) != IDYES)
      return;
    RemoveChosenOverlay(slots, key);
  }
  RemoveOverlay(c, key);
  // Clears the key too, so Init will not try to select the deleted definition when the dialog is
  // opened again.
  SetRecord(c, nullptr);
  FillList(dlg, c, 0);
  ShowRecord(dlg, c, OverlayDefinition{});
  OverlayWorkOf(c)->editState = 0;
  UpdateState(dlg, c);
}

void OnRowChosen(HWND dlg, SheetContext* c) {
  HWND list = GetDlgItem(dlg, IDC_OVERLAY_DEF_LIST);
  // Searching from -1 starts before the first row; the result is negative when no row is selected.
  const int row = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  OverlayDefinition d{};
  OverlayWork* w = OverlayWorkOf(c);
  if (row < 0 || !FindOverlay(c->overlays, OverlayRowKey(list, row), &d)) {
    // Only the row bit goes: the fields and the edited bit stay, so the typed text can still be
    // added as a new definition.
    w->editState &= WORD(~kRowSelected);
  } else {
    SetRecord(c, &d);
    ShowRecord(dlg, c, d);
    // Plain assignment, not |=: the fields have just been loaded from the list, so earlier edits
    // no longer count.
    w->editState = kRowSelected;
  }
  UpdateState(dlg, c);
}

void OnOk(HWND dlg, SheetContext* c) {
  // An enabled Modify button means a selected row with edits not yet stored. Yes stores them, and
  // a failed check keeps the dialog open; No drops them, but the list with its earlier additions,
  // changes and deletions is still saved.
  if (IsWindowEnabled(GetDlgItem(dlg, IDC_OVERLAY_DEF_MODIFY))) {
    const int answer = MessageBoxW(dlg, LoadLangText(c->strings, IDS_OVERLAY_CHANGED).c_str(),
                                   LoadLangText(c->strings, IDS_WARNING_CAPTION).c_str(),
                                   MB_ICONWARNING | MB_YESNO);
    if (answer == IDYES && !Store(dlg, c, true)) return;
  }
  SaveOverlayDefinitions(c);
  EndDialog(dlg, IDOK);
}

void Init(HWND dlg, SheetContext* c) {
  // Has to come before anything that sends WM_COMMAND or WM_NOTIFY to the dialog, since the
  // handlers get the context from here.
  SetWindowLongPtrW(dlg, DWLP_USER, LONG_PTR(c));
  SetWindowTextW(dlg, LoadLangText(c->strings, IDS_OVERLAY_DEFINITIONS_CAPTION).c_str());
  if (c->dialogFont) SetDialogFont(dlg, c->dialogFont);
  OverlayWork* w = OverlayWorkOf(c);
  w->editState = 0;
  AddOverlayColumns(GetDlgItem(dlg, IDC_OVERLAY_DEF_LIST), c->strings);
  // One less than each array leaves room for the terminator: 63, 31 and 255 characters.
  SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_NAME, EM_LIMITTEXT, VL_OVERLAY_NAME - 1, 0);
  SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_FORMS, EM_LIMITTEXT, VL_OVERLAY_FORMS - 1, 0);
  SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_PAGES, EM_LIMITTEXT, VL_OVERLAY_PAGES - 1, 0);
  OverlayDefinition d{};
  // The record outlives the dialog, so it may still hold the definition edited last time. That one
  // is selected again if the list still has it; otherwise the record is cleared.
  const DWORD key = RecordKey(c);
  const bool known = key && FindOverlay(c->overlays, key, &d);
  if (!known) SetRecord(c, nullptr);
  // Covers the filling of the combo box; FillList and ShowRecord below set and clear the flag on
  // their own.
  w->filling = TRUE;
  const int code = FillComboFromStrings(dlg, c, IDC_OVERLAY_DEF_CODE, 5, IDS_OVERLAY_PAGES_FIRST,
                                        known ? int(d.pageCode) : 0);
  SendDlgItemMessageW(dlg, IDC_OVERLAY_DEF_CODE, CB_SETCURSEL, WPARAM(code), 0);
  w->filling = FALSE;
  FillList(dlg, c, known ? key : 0);
  if (known) {
    ShowRecord(dlg, c, d);
    w->editState = kRowSelected;
  }
  UpdateState(dlg, c);
}

void OnCommand(HWND dlg, SheetContext* c, WORD id, WORD code) {
  OverlayWork* w = OverlayWorkOf(c);
  switch (id) {
    case IDC_OVERLAY_DEF_NAME:
    case IDC_OVERLAY_DEF_FORMS:
      if (code == EN_CHANGE && !w->filling) {
        w->editState |= kEdited;
        UpdateState(dlg, c);
      }
      return;
    case IDC_OVERLAY_DEF_PAGES:
      if (code == EN_CHANGE && !w->filling) {
        // Four characters are enough, as only empty or not empty matters here.
        WCHAR pages[4] = {};
        GetDlgItemTextW(dlg, IDC_OVERLAY_DEF_PAGES, pages, 4);
        w->filling = TRUE;
        // Keeps code and text in step: any text selects the page range, and emptying the field
        // goes back to code 0, but only if the page range was selected.
        if (pages[0])
          SelectCode(dlg, VL_OVERLAY_RANGE);
        else if (SelectedCode(dlg) == int(VL_OVERLAY_RANGE))
          SelectCode(dlg, 0);
        w->filling = FALSE;
        w->editState |= kEdited;
        UpdateState(dlg, c);
      }
      return;
    case IDC_OVERLAY_DEF_CODE:
      if (code == CBN_SELCHANGE && !w->filling) {
        // The reverse direction: any other code has no use for a page text. The flag keeps the
        // EN_CHANGE this causes from being handled as typing.
        if (SelectedCode(dlg) != int(VL_OVERLAY_RANGE)) {
          w->filling = TRUE;
          SetDlgItemTextW(dlg, IDC_OVERLAY_DEF_PAGES, u"");
          w->filling = FALSE;
        }
        w->editState |= kEdited;
        UpdateState(dlg, c);
      }
      return;
    case IDC_OVERLAY_DEF_ADD:
      // A refused Store has left the dialog as it is, so its result is not needed here.
      if (code == BN_CLICKED) Store(dlg, c, false);
      return;
    case IDC_OVERLAY_DEF_MODIFY:
      if (code == BN_CLICKED) Store(dlg, c, true);
      return;
    case IDC_OVERLAY_DEF_DELETE:
      if (code == BN_CLICKED) Delete(dlg, c);
      return;
    case IDC_HELP:
      WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, 5225);
      return;
    case IDOK:
      OnOk(dlg, c);
      return;
    default:
      return;  // IDCANCEL (Escape) does nothing: OK is the way out
  }
}

}  // namespace

INT_PTR OverlayDefinitionDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    // The dialog needs the loaded list and the work record; without them it closes as cancelled,
    // before a context is stored.
    if (!c || !c->current || !c->overlays || !OverlayWorkOf(c)->record) {
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    }
    Init(hDlg, c);
    return TRUE;
  }
  SheetContext* c = Context(hDlg);
  if (!c) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(hDlg, c, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      // Clicks and item changes both lead to OnRowChosen, which may therefore run more than once
      // for one selection; it reads the state afresh each time. Changes caused by FillList are
      // left out through the flag.
      if (n->idFrom == UINT_PTR(IDC_OVERLAY_DEF_LIST) &&
          (n->code == NM_CLICK || n->code == LVN_ITEMCHANGED) && !OverlayWorkOf(c)->filling) {
        OnRowChosen(hDlg, c);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP: {
      const auto* h = reinterpret_cast<const HELPINFO*>(lParam);
      // Only help for a window has a control handle in hItemHandle; for a menu it would be a menu
      // handle.
      if (h && h->iContextType == HELPINFO_WINDOW)
        WinHelpW(reinterpret_cast<HWND>(h->hItemHandle), vl::ui::HelpFilePath().c_str(),
                 HELP_WM_HELP, ULONG_PTR(kHelp));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      WinHelpW(reinterpret_cast<HWND>(wParam), vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU,
               ULONG_PTR(kHelp));
      return TRUE;
    default:
      return FALSE;
  }
}
