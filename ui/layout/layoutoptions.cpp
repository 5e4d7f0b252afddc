// The layout options dialog (IDD_LAYOUT_OPTIONS): N-up, booklet or poster
// settings of the working DEVMODE, whichever layout the Setup page chose,
// with a live preview. Cancel puts back every field it changed.
#include <algorithm>
#include <cstring>

#include "model/modeltable.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/layout/directqueue.h"
#include "ui/layout/layoutdialog.h"
#include "ui/layout/layoutsaved.h"
#include "ui/layout/lengthtext.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pageutil/layoutfeed.h"
#include "ui/pageutil/numbererror.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace layoutdlg {

namespace {

constexpr UINT kMarginItem = 4302;
constexpr UINT kOverlapItem = 4316;
constexpr int kOrderItemHeight = 24;  // pixels

// The colour chooser's custom colours, kept while the process runs.
COLORREF g_customColours[16] = {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0,
                                0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0,
                                0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};

// One row for each multipage value, in list order: multipage 3 means 6 pages in 2 columns and 3
// rows.
struct NupRow {
  LONG pages, columns, rows;
};
constexpr NupRow kNup[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3},
                           {8, 2, 4}, {9, 3, 3}, {16, 4, 4}};

// Gives the tile count for each Enlarge value; size 3 is the custom poster, which has no fixed
// count and gets -1.
constexpr LONG PosterTiles(LONG enlarge) {
  return enlarge == 1 ? 4 : enlarge == 2 ? 9 : enlarge == 3 ? -1 : 2;
}

struct ControlString {
  int control;
  UINT string;
};
constexpr ControlString kTexts[] = {
    {IDC_LAYOUT_NUP_GROUP, 4610},
    {IDC_LAYOUT_POSTER_GROUP, 4611},
    {IDC_LAYOUT_PAGES_PER_SHEET_LABEL, 4612},
    {IDC_LAYOUT_FRAME_LABEL, 4613},
    {IDC_LAYOUT_ORDER_LABEL, 4614},
    {IDC_LAYOUT_PORTRAIT_LABEL, 4615},
    {IDC_LAYOUT_LANDSCAPE_LABEL, 4616},
    {IDC_LAYOUT_BINDING_LABEL, 4617},
    {IDC_LAYOUT_SIGNATURE_LABEL, 4618},
    {IDC_LAYOUT_FOUR_PER_SHEET, 4619},
    {IDC_LAYOUT_RIGHT_TO_LEFT, 4620},
    {IDC_LAYOUT_BOOKLET_BINDING, 4621},
    {IDC_LAYOUT_BOOKLET_OPTION_1, 4622},
    {IDC_LAYOUT_BOOKLET_OPTION_2, 4623},
    {IDC_LAYOUT_POSTER_SIZE_LABEL, 4624},
    {IDC_LAYOUT_CUSTOM_POSTER, 4625},
    {IDC_LAYOUT_MARKS, 4626},
    {IDC_LAYOUT_MARK_COLOUR, 4627},
    {IDC_LAYOUT_OVERLAP, 4628},
    {IDC_LAYOUT_MARGIN_LABEL, 4629},
    {IDC_LAYOUT_SCALE_MODE, 4630},
    {IDC_LAYOUT_DEFAULTS, 4631},
    {IDOK, 4632},
    {IDCANCEL, 4633},
    {IDC_HELP, 4634},
};

// Null until WM_INITDIALOG has stored the context.
SheetContext* ContextOf(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// The sheet the dialog was opened over (its owner), and the sheet's page
// in front: the page that opened it.
HWND Owner(HWND dlg) {
  return GetWindow(dlg, GW_OWNER);
}

// Returns null without a sheet, so callers test the page alone.
HWND SheetPage(HWND sheet) {
  return sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))
               : nullptr;
}

// A control keeps the text of the dialog template when its string does not load.
void SetTexts(HWND dlg, const SheetContext* c) {
  for (const ControlString& t : kTexts) {
    WCHAR text[256] = {};
    if (GetDlgItem(dlg, t.control) && LoadLangString(c->strings, t.string, text, 256) > 0)
      SetDlgItemTextW(dlg, t.control, text);
  }
}

// Without a font the dialog keeps its own. The font goes to the dialog and its direct children.
void SetFont(HWND dlg, HFONT font) {
  if (!font) return;
  SendMessageW(dlg, WM_SETFONT, WPARAM(font), FALSE);
  for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    SendMessageW(w, WM_SETFONT, WPARAM(font), FALSE);
}

// Setting a check this way sends no BN_CLICKED, so filling the dialog does not run OnClick.
void Check(HWND dlg, int id, bool on) {
  CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND dlg, int id) {
  return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

// Whether the binding is on: the binding list's selection when it has one,
// else the margin bit of the active binding.
bool BindingOn(HWND dlg, const SheetContext* c) {
  return SelectedData(dlg, IDC_LAYOUT_BINDING, (c->ex->bindingEdge & 0x10) ? 1 : 0) != 0;
}

// Fills every control from the DEVMODE, when the dialog opens and again after the defaults are
// restored. It also brings bindingEdge and bindingMargin into line with the layout in use, so the
// caller must have saved the fields for Cancel before the first call.
void InitLayoutOptions(HWND dlg, SheetContext* c) {
  VLDEVMODEEX& x = *c->ex;
  LayoutSaved* s = LayoutWork(c);
  // Keeps OnLengthEdit from storing the texts set below; cleared once both edits and their
  // remembered texts agree.
  s->filling = 1;
  if (GetDlgItem(dlg, VL_PRESET_COMBO)) FillPresetCombo(dlg, PresetContextOf(c));
  // A booklet becomes N-up here when CheckDirectQueue reports true; this comes first because the
  // caption, groups and margins below all depend on the mode.
  if (x.dwFinishingMode == 1 && CheckDirectQueue(dlg, c, 0)) x.dwFinishingMode = 0;
  const DWORD mode = x.dwFinishingMode <= 2 ? x.dwFinishingMode : 0;
  WCHAR caption[128] = {};
  // The three captions have consecutive IDs in the order of the modes.
  if (LoadLangString(c->strings, IDS_LAYOUT_FIRST + mode, caption, 128) > 0)
    SetWindowTextW(dlg, caption);
  ShowLayoutGroups(dlg, c);

  const bool booklet = IsBooklet(c);
  // N-up and booklet each keep their own binding; the active copy has to be chosen before
  // BindingOn falls back on it.
  x.bindingEdge = booklet ? x.BandArea_BookLet : x.BandArea_Nup;
  FillBindingCombo(dlg, c);
  // Read after the binding list is filled, because the list's selection takes precedence over the
  // margin bit.
  const bool binding = BindingOn(dlg, c);
  Check(dlg, IDC_LAYOUT_BOOKLET_BINDING, binding);
  // The stored margin is taken over as it is; only the text shown is limited. OnOk then stores the
  // shown value.
  x.bindingMargin = booklet ? x.BandWidth_BookLet : x.BandWidth_Nup;
  // A stored value beyond the range is shown at its limit, so that an edit
  // the layout hides can never hold the dialog's OK back.
  ShowLength(dlg, IDC_LAYOUT_MARGIN, IDC_LAYOUT_MARGIN_UNIT,
             std::clamp<int>(x.bindingMargin, 0, kMarginMax), c);
  EnableMargin(dlg, binding);
  // Lengths are typed as digits: no input method on the two edits.
  for (int id : {IDC_LAYOUT_MARGIN, IDC_LAYOUT_OVERLAP_WIDTH})
    if (HWND edit = GetDlgItem(dlg, id)) ImmAssociateContext(edit, nullptr);
  SetUpSpin(dlg, IDC_LAYOUT_MARGIN_SPIN);
  SetUpSpin(dlg, IDC_LAYOUT_OVERLAP_SPIN);

  // The order arrows need more height than a line of text.
  for (int id : {IDC_LAYOUT_PORTRAIT_ORDER, IDC_LAYOUT_LANDSCAPE_ORDER})
    SendDlgItemMessageW(dlg, id, CB_SETITEMHEIGHT, 0, kOrderItemHeight);
  FillPagesPerSheet(dlg, c);
  FillFrameStyles(dlg, c);
  FillPageOrders(dlg, c);
  // The page count and order lists are filled by now, and the groups are set again from the same
  // DEVMODE.
  ShowLayoutGroups(dlg, c);

  FillSignatures(dlg, c);
  Check(dlg, IDC_LAYOUT_RIGHT_TO_LEFT, x.bookletFlags & VLBOOKLET_RIGHTTOLEFT);
  Check(dlg, IDC_LAYOUT_BOOKLET_OPTION_1, x.bookletFlags & 0x1);
  Check(dlg, IDC_LAYOUT_BOOKLET_OPTION_2, x.bookletFlags & 0x10);
  Check(dlg, IDC_LAYOUT_FOUR_PER_SHEET, x.bookletFlags & VLBOOKLET_2UP);

  FillPosterSizes(dlg, c);
  Check(dlg, IDC_LAYOUT_MARKS, x.posterFlags & VLPOSTER_REGISTMARKS);
  Check(dlg, IDC_LAYOUT_OVERLAP, x.posterFlags & VLPOSTER_OVERLAP);
  ShowLength(dlg, IDC_LAYOUT_OVERLAP_WIDTH, IDC_LAYOUT_OVERLAP_UNIT,
             std::clamp<int>(x.OverlapWidth, 0, kOverlapMax), c);
  ShowLayoutGroups(dlg, c);
  Check(dlg, IDC_LAYOUT_SCALE_MODE, x.drawScaleMode != 0);
  // The edits' texts as shown are what later typing is compared with.
  GetDlgItemTextW(dlg, IDC_LAYOUT_MARGIN, s->marginText, VL_LAYOUT_EDIT_CHARS + 1);
  GetDlgItemTextW(dlg, IDC_LAYOUT_OVERLAP_WIDTH, s->overlapText, VL_LAYOUT_EDIT_CHARS + 1);
  s->filling = 0;
  UpdateLayoutPreview(dlg, c);
}

// Button 21: the model's defaults for what this dialog shows; the rest of
// the settings stay, so that Cancel can still put back everything.
void RestoreLayoutDefaults(SheetContext* c) {
  VLDEVMODE defaults = *c->current;
  if (!RestoreModelDefaults(c->printerInfo, &defaults)) return;
  LayoutSaved fromDefaults{};
  SaveLayoutFields(defaults.ex, &fromDefaults);
  // The preset index and name are carried over from the working settings, so the defaults do not
  // replace the preset selection.
  fromDefaults.presetIndex = c->ex->presetIndex;
  std::memcpy(fromDefaults.presetName, c->ex->presetName, sizeof fromDefaults.presetName);
  RestoreLayoutFields(fromDefaults, c->ex);
}

// The chooser opens on the present colour, and cancelling it leaves the DEVMODE and the preset
// alone. The preview is not refreshed for a new colour.
void ChooseMarkColour(HWND dlg, SheetContext* c) {
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = dlg;
  cc.rgbResult = c->ex->dwRegistColor;
  cc.lpCustColors = g_customColours;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&cc)) return;
  c->ex->dwRegistColor = cc.rgbResult;
  MarkChanged(dlg, c, false);
}

void Help(HWND dlg, const SheetContext* c) {
  static constexpr ULONG_PTR kTopics[] = {5080, 5100, 5120};
  // Limits the index to the three topics; unknown modes get the N-up topic.
  const DWORD mode = c->ex->dwFinishingMode <= 2 ? c->ex->dwFinishingMode : 0;
  WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, kTopics[mode]);
}

// What's-this help on a control: the topic of the layout shown.
void ContextHelp(HWND dlg, const SheetContext* c) {
  static constexpr int kControls[] = {
      IDC_LAYOUT_PAGES_PER_SHEET, IDC_LAYOUT_FRAME_STYLE,   IDC_LAYOUT_PORTRAIT_ORDER,
      IDC_LAYOUT_LANDSCAPE_ORDER, IDC_LAYOUT_BINDING,       IDC_LAYOUT_SIGNATURE,
      IDC_LAYOUT_FOUR_PER_SHEET,  IDC_LAYOUT_RIGHT_TO_LEFT, IDC_LAYOUT_BOOKLET_BINDING,
      IDC_LAYOUT_POSTER_SIZE,     IDC_LAYOUT_CUSTOM_POSTER, IDC_LAYOUT_MARKS,
      IDC_LAYOUT_MARK_COLOUR,     IDC_LAYOUT_OVERLAP,       IDC_LAYOUT_OVERLAP_WIDTH,
      IDC_LAYOUT_MARGIN,          IDC_LAYOUT_PREVIEW};
  static constexpr DWORD kTopics[] = {5080, 5100, 5120};
  const DWORD topic = kTopics[c->ex->dwFinishingMode <= 2 ? c->ex->dwFinishingMode : 0];
  // WinHelp expects pairs of control ID and topic, ended by a zero pair. The 17 controls need 2 *
  // 17 + 2 = 36 entries, the last two of which stay zero.
  DWORD table[2 * (sizeof kControls / sizeof kControls[0]) + 2] = {};
  size_t n = 0;
  for (int id : kControls) {
    table[n++] = DWORD(id);
    table[n++] = topic;
  }
  WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU,
           reinterpret_cast<ULONG_PTR>(table));
}

// Reads and checks both lengths before storing either, so a refused value leaves the dialog open
// and the settings as they were. The edits are read even when their layout is hidden, which is why
// InitLayoutOptions shows them within range.
void OnOk(HWND dlg, SheetContext* c) {
  VLDEVMODEEX& x = *c->ex;
  const DWORD unit = c->measurement;
  WCHAR text[VL_LAYOUT_EDIT_CHARS + 1] = {};
  int margin = 0, overlap = 0;
  GetDlgItemTextW(dlg, IDC_LAYOUT_MARGIN, text, VL_LAYOUT_EDIT_CHARS + 1);
  const bool marginRead = ReadConfirmedLength(text, unit, &margin);
  // Cleared so that nothing of the margin's text is left if the second read brings none.
  std::memset(text, 0, sizeof text);
  GetDlgItemTextW(dlg, IDC_LAYOUT_OVERLAP_WIDTH, text, VL_LAYOUT_EDIT_CHARS + 1);
  const bool overlapRead = ReadConfirmedLength(text, unit, &overlap);
  // Each edit is refused with its own message, so the user is sent to the
  // field that holds the bad value.
  if (!marginRead || margin > kMarginMax) {
    ShowNumberError(c, dlg, kMarginItem, 0, kMarginMax, unit == 1 ? 1 : 0, LengthDigits(unit));
    SetFocus(GetDlgItem(dlg, IDC_LAYOUT_MARGIN));
    return;
  }
  if (!overlapRead || overlap > kOverlapMax) {
    ShowNumberError(c, dlg, kOverlapItem, 0, kOverlapMax, unit == 1 ? 1 : 0, LengthDigits(unit));
    SetFocus(GetDlgItem(dlg, IDC_LAYOUT_OVERLAP_WIDTH));
    return;
  }
  if (IsBooklet(c))
    x.BandWidth_BookLet = SHORT(margin);
  else
    x.BandWidth_Nup = SHORT(margin);
  // The active copy is stored along with the layout's own field, as in StoreField.
  x.bindingMargin = SHORT(margin);
  x.OverlapWidth = overlap;
  EndDialog(dlg, IDOK);
}

// Changes go straight into the working DEVMODE, so Cancel has to copy the saved fields back. The
// Esc key and the close box come here too, as IDCANCEL.
void OnCancel(HWND dlg, SheetContext* c) {
  RestoreLayoutFields(*LayoutWork(c), c->ex);
  // MarkChanged may have moved the selection in the page's preset combo; it is set back from the
  // index just restored, so this must follow the restore.
  if (HWND page = SheetPage(Owner(dlg)))
    if (GetDlgItem(page, VL_PRESET_COMBO))
      SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_SETCURSEL, WPARAM(c->ex->presetIndex), 0);
  EndDialog(dlg, IDCANCEL);
}

// Stores a new list choice, together with the fields derived from it, and then updates the
// controls that depend on it.
void OnSelection(HWND dlg, SheetContext* c, int id) {
  VLDEVMODEEX& x = *c->ex;
  switch (id) {
    case IDC_LAYOUT_PAGES_PER_SHEET: {
      const LPARAM v = SelectedData(dlg, id, x.multipage);
      // The value indexes kNup, so anything outside 0 to 6 must stop here.
      if (v < 0 || v > 6) return;
      x.multipage = LONG(v);
      // The page, column and row counts follow from multipage and must change with it.
      // FillPageOrders and ShowLayoutGroups read nupPages, so they come afterwards.
      x.nupPages = kNup[v].pages;
      x.nupColumns = kNup[v].columns;
      x.nupRows = kNup[v].rows;
      FillPageOrders(dlg, c);
      ShowLayoutGroups(dlg, c);
      FillBindingCombo(dlg, c);
      MarkChanged(dlg, c, true);
      return;
    }
    case IDC_LAYOUT_FRAME_STYLE: {
      // Takes the list position, which equals the item data as long as FillFrameStyles adds its
      // items in order from 0.
      const LRESULT sel = SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0);
      if (sel < 0) return;
      x.dwPageBorder = LONG(sel);
      MarkChanged(dlg, c, false);
      return;
    }
    case IDC_LAYOUT_PORTRAIT_ORDER:
      // Replaces the portrait bits only: choosing 4 turns 0x20001 into 0x20004.
      x.nupOrder = (x.nupOrder & ~DWORD(0xF)) | (DWORD(SelectedData(dlg, id, 0)) & 0xF);
      MarkChanged(dlg, c, true);
      return;
    case IDC_LAYOUT_LANDSCAPE_ORDER:
      // Replaces the landscape bits only: choosing 8 turns 0x20001 into 0x80001.
      x.nupOrder = (x.nupOrder & ~DWORD(0xF0000)) | ((DWORD(SelectedData(dlg, id, 0)) & 0xF) << 16);
      MarkChanged(dlg, c, true);
      return;
    case IDC_LAYOUT_BINDING: {
      const LPARAM v = SelectedData(dlg, id, -1);
      if (v < 0 || v > 5) return;
      // Bit 0x10 means the binding is on, and the low bits hold the edge. From 0x12, choice 0
      // gives 0x02, which keeps the edge; choice 5 turns that back into 0x12; choice 3 gives 0x13.
      if (v == 0)
        x.BandArea_Nup &= ~WORD(0x10);
      else if (v == 5)
        x.BandArea_Nup |= 0x10;
      else
        x.BandArea_Nup = WORD(v | 0x10);
      x.bindingEdge = x.BandArea_Nup;
      EnableMargin(dlg, v != 0);
      MarkChanged(dlg, c, true);
      return;
    }
    case IDC_LAYOUT_SIGNATURE: {
      // The lists hold 0 to 4, so the negative fallback marks an empty selection.
      const LPARAM v = SelectedData(dlg, id, -2);
      if (v < 0) return;
      // Item 0 is stored as -1, the reverse of the mapping in FillSignatures.
      x.dwSignature = v == 0 ? -1 : LONG(v);
      MarkChanged(dlg, c, true);
      return;
    }
    case IDC_LAYOUT_POSTER_SIZE: {
      const LPARAM v = SelectedData(dlg, id, -1);
      if (v < 0 || v > 3) return;
      x.Enlarge = LONG(v);
      // The tile count is derived from the size and must change with it.
      x.posterTiles = PosterTiles(x.Enlarge);
      EnableWindow(GetDlgItem(dlg, IDC_LAYOUT_CUSTOM_POSTER), v == 3);
      MarkChanged(dlg, c, true);
      return;
    }
    default:
      return;
  }
}

void SetFlag(DWORD* flags, DWORD bit, bool on) {
  *flags = on ? (*flags | bit) : (*flags & ~bit);
}

void OnClick(HWND dlg, SheetContext* c, int id) {
  VLDEVMODEEX& x = *c->ex;
  switch (id) {
    case IDC_LAYOUT_FOUR_PER_SHEET:
      // The flag is set first because FillSignatures chooses its strings by it.
      SetFlag(&x.bookletFlags, VLBOOKLET_2UP, Checked(dlg, id));
      FillSignatures(dlg, c);
      MarkChanged(dlg, c, true);
      return;
    case IDC_LAYOUT_RIGHT_TO_LEFT:
      SetFlag(&x.bookletFlags, VLBOOKLET_RIGHTTOLEFT, Checked(dlg, id));
      MarkChanged(dlg, c, true);
      return;
    case IDC_LAYOUT_BOOKLET_BINDING:
      // The booklet binding is only on or off, so the margin bit is stored without an edge number.
      x.BandArea_BookLet = Checked(dlg, id) ? 0x10 : 0;
      x.bindingEdge = x.BandArea_BookLet;
      EnableMargin(dlg, Checked(dlg, id));
      MarkChanged(dlg, c, true);
      return;
    case IDC_LAYOUT_BOOKLET_OPTION_1:
    case IDC_LAYOUT_BOOKLET_OPTION_2:
      SetFlag(&x.bookletFlags, id == IDC_LAYOUT_BOOKLET_OPTION_1 ? 0x1 : 0x10, Checked(dlg, id));
      MarkChanged(dlg, c, false);
      return;
    case IDC_LAYOUT_CUSTOM_POSTER:
      // The custom poster dialog works on the same context. Only OK counts as a change to the
      // settings; otherwise just the preview is refreshed.
      if (LangDialogBox(c->instance, c->dialogs, IDD_CUSTOM_POSTER, dlg, CustomPosterDlgProc,
                        LPARAM(c)) == IDOK)
        MarkChanged(dlg, c, true);
      else
        UpdateLayoutPreview(dlg, c);  // the restored grid
      return;
    case IDC_LAYOUT_MARKS:
      SetFlag(&x.posterFlags, VLPOSTER_REGISTMARKS, Checked(dlg, id));
      EnableWindow(GetDlgItem(dlg, IDC_LAYOUT_MARK_COLOUR), Checked(dlg, id));
      MarkChanged(dlg, c, true);
      return;
    case IDC_LAYOUT_MARK_COLOUR:
      ChooseMarkColour(dlg, c);
      return;
    case IDC_LAYOUT_OVERLAP: {
      const bool on = Checked(dlg, id);
      SetFlag(&x.posterFlags, VLPOSTER_OVERLAP, on);
      // The same three controls that ShowLayoutGroups enables by this flag.
      for (int w : {IDC_LAYOUT_OVERLAP_WIDTH, IDC_LAYOUT_OVERLAP_SPIN, IDC_LAYOUT_OVERLAP_UNIT})
        EnableWindow(GetDlgItem(dlg, w), on);
      MarkChanged(dlg, c, true);
      return;
    }
    case IDC_LAYOUT_SCALE_MODE:
      // Toggles the stored value instead of reading the check box; the two agree because
      // InitLayoutOptions sets the box from this field. SendChanged is called alone, so neither
      // the preset nor the preview is touched.
      x.drawScaleMode = x.drawScaleMode ? 0 : 1;
      SendChanged(dlg);
      return;
    case IDC_LAYOUT_DEFAULTS:
      // The controls are filled again from the restored fields. The saved fields are not taken
      // anew, so Cancel still goes back to the state at opening.
      RestoreLayoutDefaults(c);
      InitLayoutOptions(dlg, c);
      SendChanged(dlg);
      return;
    case IDC_HELP:
      Help(dlg, c);
      return;
    default:
      return;
  }
}

}  // namespace

// Tells the property sheet that its front page has changes, which enables Apply. Without an owner
// or a page nothing is sent.
void SendChanged(HWND dlg) {
  HWND sheet = Owner(dlg);
  if (HWND page = SheetPage(sheet)) SendMessageW(sheet, PSM_CHANGED, WPARAM(page), 0);
}

// The common end of most edits: leaves the chosen preset, refreshes the preview if asked, and
// reports the change to the sheet. The preset goes first, so the preview and the sheet see the
// final settings.
void MarkChanged(HWND dlg, SheetContext* c, bool preview) {
  HWND page = SheetPage(Owner(dlg));
  // A page with a preset combo has its selection changed through SelectCurrentSettingsPreset;
  // without one only the index is set.
  if (page && GetDlgItem(page, VL_PRESET_COMBO))
    SelectCurrentSettingsPreset(page, PresetContextOf(c));
  else
    c->ex->presetIndex = 1;
  if (preview) UpdateLayoutPreview(dlg, c);
  SendChanged(dlg);
}

}  // namespace layoutdlg

INT_PTR LayoutOptionsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace layoutdlg;
  if (message == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    // Without a context there is nothing to edit, so the dialog closes at once as cancelled.
    if (!c || !c->ex) {
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    // The fields for Cancel are saved before InitLayoutOptions, which already writes to the
    // DEVMODE.
    LayoutSaved* s = LayoutWork(c);
    *s = LayoutSaved{};
    SaveLayoutFields(*c->ex, s);
    SetFont(dlg, c->dialogFont);
    SetTexts(dlg, c);
    InitLayoutOptions(dlg, c);
    return TRUE;
  }
  SheetContext* c = ContextOf(dlg);
  // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no context and get the
  // default handling.
  if (!c) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (id == IDOK) {
        OnOk(dlg, c);
      } else if (id == IDCANCEL) {
        OnCancel(dlg, c);
      } else if (id == IDC_LAYOUT_MARGIN || id == IDC_LAYOUT_OVERLAP_WIDTH) {
        OnLengthEdit(dlg, c, id, code);
      } else if (code == CBN_SELCHANGE) {
        OnSelection(dlg, c, id);
      } else if (code == BN_CLICKED) {
        OnClick(dlg, c, id);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr || hdr->code != UDN_DELTAPOS ||
          (int(hdr->idFrom) != IDC_LAYOUT_MARGIN_SPIN &&
           int(hdr->idFrom) != IDC_LAYOUT_OVERLAP_SPIN))
        return FALSE;
      const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
      // Only the sign of the delta counts, so an accelerated spin still moves one step at a time.
      // The non-zero result set below makes the control refuse its own position change.
      OnLengthSpin(dlg, c, int(hdr->idFrom), nm->iDelta > 0 ? 1 : -1);
      // The spin keeps its own position; the edit holds the value.
      SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_VSCROLL: {
      // A scroll bar in place of an up-down control steps the same way.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      const WORD code = LOWORD(wParam);
      // Other scroll codes, such as SB_ENDSCROLL when the button is released, must not step the
      // value a second time.
      if ((id != IDC_LAYOUT_MARGIN_SPIN && id != IDC_LAYOUT_OVERLAP_SPIN) ||
          (code != SB_LINEUP && code != SB_LINEDOWN))
        return FALSE;
      OnLengthSpin(dlg, c, id, code == SB_LINEUP ? 1 : -1);
      return TRUE;
    }
    case WM_DRAWITEM:
      return DrawLayoutItem(c, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_CONTEXTMENU:
      ContextHelp(dlg, c);
      return TRUE;
    default:
      return FALSE;
  }
}
