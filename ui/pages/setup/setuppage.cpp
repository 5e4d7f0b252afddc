/*
 * Runs the Setup page: its dialog procedure keeps the sheet context in the window, fills the
 * controls from the working DEVMODE and passes commands to OnSetupCommand. Each activation makes a
 * full refresh, which also rebuilds the preset list and tests the chosen preset; refreshes after a
 * command leave that part out. SetupPageRefresh goes from presets through paper, source, media,
 * layout and duplex to the preview, and some steps use what an earlier one built. Controls are
 * locked after the refresh, because the refresh itself enables some of them.
 */
#include "ui/pages/setup/setuppage.h"

#include <vector>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/userpaper.h"
#include "platform/spool/spool.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/paint.h"
#include "ui/common/sheetcontext.h"
#include "ui/controls/bitmap_control.h"
#include "ui/controls/region_selector.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/setup/setupcommands.h"
#include "ui/pages/shared/mediaview.h"
#include "ui/pages/shared/pagenotify.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pageutil/capability.h"
#include "ui/pageutil/layoutfeed.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/pageutil/summary.h"
#include "ui/pageutil/traypicture.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetfile.h"
#include "ui/presets/presetlist.h"
#include "ui/presets/presetpaths.h"
#include "ui/presets/presetsheet.h"

namespace {

// Tested along with the direct attribute: either bit makes WarnDirectPrinting warn.
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY_FLAG = 0x1000;

// Control id and string id; the entry with -1 ends the list.
const ControlText kTexts[] = {{IDC_SETUP_PAPER_GROUP, 2300},
                              {IDC_SETUP_PAPER_SIZE_LABEL, 2319},
                              {IDC_SETUP_SOURCE_LABEL, 2317},
                              {IDC_SETUP_MEDIA_LABEL, 2306},
                              {IDC_SETUP_FEED, 9700},
                              {IDC_SETUP_LAYOUT_LABEL, 5300},
                              {IDC_SETUP_LAYOUT_OPTIONS, 5315},
                              {IDC_SETUP_DUPLEX_LABEL, 4222},
                              {IDC_PRESET_LABEL, 9601},
                              {VL_PRESET_SAVE, 9602},
                              {VL_PRESET_DELETE, 9603},
                              {IDC_ABOUT, 7700},
                              {IDC_DEFAULTS, 2207},
                              {-1, 0}};

// WinHelp takes this as a flat array of control id and help topic in turn, ended by two zeros. A
// single missing number would shift each pair after it.
const DWORD kHelp[] = {IDC_SETUP_PAPER_GROUP,
                       5020,
                       IDC_SETUP_PAPER_SIZE_LABEL,
                       5020,
                       IDC_SETUP_PAPER_SIZE,
                       5020,
                       IDC_SETUP_SOURCE_LABEL,
                       5021,
                       IDC_SETUP_SOURCE,
                       5021,
                       IDC_SETUP_MEDIA_LABEL,
                       5022,
                       IDC_SETUP_MEDIA,
                       5022,
                       IDC_SETUP_FEED,
                       5030,
                       IDC_SETUP_LAYOUT_LABEL,
                       5032,
                       IDC_SETUP_LAYOUT,
                       5032,
                       IDC_SETUP_LAYOUT_OPTIONS,
                       5031,
                       IDC_SETUP_DUPLEX_LABEL,
                       5025,
                       IDC_SETUP_DUPLEX,
                       5025,
                       IDC_SETUP_DUPLEX_PICTURE,
                       5025,
                       IDC_PRESET_LABEL,
                       5026,
                       VL_PRESET_COMBO,
                       5026,
                       VL_PRESET_SAVE,
                       5026,
                       VL_PRESET_DELETE,
                       5026,
                       IDC_SETUP_TRAY_PICTURE,
                       5021,
                       IDC_LAYOUT_PREVIEW,
                       5028,
                       IDC_PAPER_SUMMARY,
                       5028,
                       IDC_COVER_SUMMARY,
                       5028,
                       IDC_LOGO,
                       5010,
                       IDC_ABOUT,
                       5311,
                       IDC_DEFAULTS,
                       5027,
                       0,
                       0};

// Controls a sheet without the right to change settings disables.
const int kLocked[] = {IDC_SETUP_PAPER_SIZE_LABEL,
                       IDC_SETUP_PAPER_SIZE,
                       IDC_SETUP_SOURCE_LABEL,
                       IDC_SETUP_SOURCE,
                       IDC_SETUP_MEDIA_LABEL,
                       IDC_SETUP_MEDIA,
                       IDC_SETUP_FEED,
                       IDC_SETUP_LAYOUT,
                       IDC_SETUP_LAYOUT_OPTIONS,
                       IDC_SETUP_DUPLEX,
                       IDC_SETUP_DUPLEX_PICTURE,
                       VL_PRESET_COMBO,
                       VL_PRESET_SAVE,
                       VL_PRESET_DELETE,
                       IDC_SETUP_TRAY_PICTURE,
                       IDC_LAYOUT_PREVIEW,
                       IDC_PAPER_SUMMARY,
                       IDC_LOGO,
                       IDC_DEFAULTS,
                       IDC_RESTORE_ALL};

// Null until WM_INITDIALOG has stored the pointer. Messages do arrive before that, so the dialog
// procedure tests it before use.
SheetContext* ContextOf(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

// Re-reads the selected saved set, so that the preset test compares with it.
void ReloadPresetSlot(SheetContext* c) {
  VLDEVMODEEX& x = c->current->ex;
  const UIDEFAULT* ui = GetUIDefauleTBL(x.modelName);
  // Without the model's table there is nothing to build a set from, and the slot keeps what it
  // held.
  if (!ui) return;
  // The model's defaults serve as the base handed to the loader, and as the whole slot when the
  // set is not found or its file cannot be read.
  PresetSlot model{};
  model.info = c->printerInfo;
  model.ui = *ui;
  const int n = FindPreset(PresetListFor(x.modelName), x.presetName);
  if (!n ||
      !LoadPresetFile(PresetFilePath(x.modelName, n).c_str(), x.modelName, model, &c->presetSlot))
    c->presetSlot = model;
}

void RefreshPresets(HWND page, SheetContext* c, int mode) {
  VLDEVMODEEX& x = c->current->ex;
  HWND combo = GetDlgItem(page, VL_PRESET_COMBO);
  if (!combo) return;
  // Only a full refresh fills the list and runs the preset test. Command handlers pass the other
  // mode and call the test themselves, after the DEVMODE has its new values.
  if (mode == VL_REFRESH_FULL) {
    FillPresetCombo(page, PresetContextOf(c));
    // The slot must be loaded before the test, which compares sets above 1 with it; a stale slot
    // would give a wrong answer.
    if (x.presetIndex > 1) ReloadPresetSlot(c);
    MarkPresetChanged(page, c);
    // The test may just have moved the sheet to the current settings, so the index is selected,
    // and its name read, only now.
    SendMessageW(combo, CB_SETCURSEL, WPARAM(x.presetIndex), 0);
    WCHAR name[64] = {};
    // The length excludes the terminator, so 63 characters are the longest name that fits. A
    // longer one is not fetched, and the stored name becomes empty.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(x.presetIndex), 0) < 64)
      SendMessageW(combo, CB_GETLBTEXT, WPARAM(x.presetIndex), LPARAM(name));
    int i = 0;
    // A longer name is cut at VL_PRESET_NAME_CHARS, and the terminator may land at that index, so
    // presetName needs one place more.
    for (; i < VL_PRESET_NAME_CHARS && name[i]; ++i) x.presetName[i] = name[i];
    x.presetName[i] = 0;
  }
  SendMessageW(combo, CB_SETCURSEL, WPARAM(x.presetIndex), 0);
  // The first two entries, 0 and 1, are not saved sets and cannot be deleted.
  EnableWindow(GetDlgItem(page, VL_PRESET_DELETE), x.presetIndex >= 2 && c->mayChange);
}

}  // namespace

void ShowDuplexControls(HWND page, SheetContext* c) {
  const VLDEVMODEEX& x = c->current->ex;
  // Layout and model decide whether the controls are visible; the installed option and the right
  // to change settings decide whether they work. A model with duplex but without the option
  // installed shows them greyed.
  const bool shown =
      x.dwFinishingMode != 1 && x.dwFinishingMode != 2 && (c->printerInfo.flags & PI_DUPLEX) != 0;
  const bool enabled = (x.installedOptions & VLOPT_DUPLEX) != 0 && c->mayChange;
  // The loop counts through the ids, so those from the label to the picture must stay consecutive
  // and belong to duplex alone.
  for (int id = IDC_SETUP_DUPLEX_LABEL; id <= IDC_SETUP_DUPLEX_PICTURE; ++id) {
    HWND w = GetDlgItem(page, id);
    if (!w) continue;
    ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
    EnableWindow(w, enabled);
  }
}

void SetTrayPicture(HWND page, SheetContext* c) {
  const VLDEVMODE* dm = c->current;
  const WORD option = dm->ex.SouceOption;
  // The type is built from bits: 1 for a nonzero low byte of the option word, 8 for source 4 or
  // 257 while bit 0x100 is clear. Option 0x001 with source 4 gives 9; option 0x101 gives 1.
  int type = (option & 0xFF) ? 1 : 0;
  const SHORT source = dm->dm.dmDefaultSource;
  if ((source == 4 || source == 257) && !(option & 0x100)) type |= 8;
  SetTrayPicture(page, type, c);
}

// Returns 1 after warning the user, which makes OnLayout go back to the old layout. A printer
// whose data cannot be read counts as not direct.
int WarnDirectPrinting(HWND page, SheetContext* c) {
  DWORD need = 0;
  // The first call has no buffer and is expected to fail; it only reports the size the second one
  // needs.
  GetPrinterW(c->printer, 2, nullptr, 0, &need);
  if (need == 0) return 0;
  std::vector<BYTE> buf(need);
  if (!GetPrinterW(c->printer, 2, buf.data(), need, &need)) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  if (!(info->Attributes & (PRINTER_ATTRIBUTE_DIRECT | PRINTER_ATTRIBUTE_RAW_ONLY_FLAG))) return 0;
  WCHAR text[512] = {}, caption[128] = {};
  LoadLangString(c->strings, IDS_DIRECT_NO_LAYOUT, text, 512);
  LoadLangString(c->strings, IDS_WARNING_CAPTION, caption, 128);
  MessageBoxW(page, text, caption, MB_ICONWARNING);
  return 1;
}

// The unit of a user-defined paper's size beside the paper list; empty for
// the model's papers.
void ShowPaperUnit(HWND page, SheetContext* c) {
  // A template without the unit field is allowed for.
  HWND unit = GetDlgItem(page, IDC_SETUP_PAPER_UNIT);
  if (!unit) return;
  const SHORT paper = c->current->dm.dmPaperSize;
  UDPINFO r{};
  // Starts empty and is written to the control in either case, so a unit left from a user-defined
  // paper disappears when a model paper follows.
  WCHAR text[64] = {};
  if (SearchPaper(&c->printerInfo, paper) == -2 &&
      GetUDPInfo(&c->printerInfo, 7 | VL_UDP_NOFILTER, &r, sizeof r, WORD(paper)) != VL_UDP_NONE)
    LoadLangString(c->strings, r.inch == 1 ? IDS_UNIT_INCH_SIZE : IDS_UNIT_MM_SIZE, text, 64);
  SetWindowTextW(unit, text);
}

void UpdateSetupPreview(HWND page, SheetContext* c) {
  UpdateLayoutPreview(page, c);
  ShowPaperUnit(page, c);
  // The two summaries are optional in the template and are written only where their control
  // exists.
  if (GetDlgItem(page, IDC_PAPER_SUMMARY)) ShowPaperSummary(page, c, IDC_PAPER_SUMMARY);
  if (GetDlgItem(page, IDC_COVER_SUMMARY)) ShowCoverSourceSummary(page, c, IDC_COVER_SUMMARY);
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
}

void SetupPageRefresh(HWND page, SheetContext* c, int mode) {
  if (!c || !c->current) return;
  // Comes first, since it may change the preset index and name that the later steps find in the
  // DEVMODE.
  RefreshPresets(page, c, mode);
  FillPaperCombo(page, c);
  // The position selected in the source list is also the region to mark in the tray picture.
  const int source = FillSourceCombo(page, c, IDC_SETUP_SOURCE);
  SetTrayPicture(page, c);
  if (HWND tray = GetDlgItem(page, IDC_SETUP_TRAY_PICTURE))
    SendMessageW(tray, RSM_SETSEL, WPARAM(source), 0);
  // The media list's item data are positions in this view, so the view has to be rebuilt before
  // the list is filled.
  BuildMediaView(c);
  FillMediaCombo(page, c, IDC_SETUP_MEDIA);
  FillLayoutCombo(page, c);
  ShowDuplexControls(page, c);
  FillDuplexCombo(page, c);
  const SHORT duplex = c->current->dm.dmDuplex;
  // A duplex value of 0 shows the same picture as 1, number 120; 2 and 3 give 121 and 122.
  if (HWND picture = GetDlgItem(page, IDC_SETUP_DUPLEX_PICTURE))
    SetMemBmpImage(picture, c->dialogs, UINT(duplex == 0 ? 120 : 119 + duplex));
  if (HWND logo = GetDlgItem(page, IDC_LOGO)) {
    SetMemBmpCheck(logo, TRUE, FALSE);
    const bool newLogo = GetCapabilityNewLogo(c->printer, c->printerInfo.modelName) == 1;
    SetMemBmpImage(logo, c->dialogs, newLogo ? 331 : 330);
  }
  UpdateSetupPreview(page, c);
}

INT_PTR SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  SheetContext* c = ContextOf(page);
  switch (message) {
    case WM_INITDIALOG: {
      const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      c = psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
      // The sheet context comes in through the page's lParam and is stored even when null, which
      // later messages then test for.
      SetWindowLongPtrW(page, DWLP_USER, LONG_PTR(c));
      if (!c) return FALSE;
      c->dialogFont = HFONT(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
      SetDialogFont(page, c->dialogFont);
      SetControlTexts(page, kTexts, c->strings);
      // FALSE keeps the dialog manager from setting the focus itself.
      return FALSE;
    }
    case WM_CHILDACTIVATE:
      if (!c) return FALSE;
      // The DEVMODE belongs to the whole sheet and may have changed while another page was in
      // front, so everything is read again.
      SetupPageRefresh(page, c, VL_REFRESH_FULL);
      // Must follow the refresh. It turns controls off and never on, and a refresh run afterwards
      // could enable some again.
      if (!c->mayChange)
        for (int id : kLocked)
          if (HWND w = GetDlgItem(page, id)) EnableWindow(w, FALSE);
      return TRUE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!c || !hdr) return FALSE;
      return OnPageNotify(page, c, hdr->code, 5029);
    }
    case WM_HELP: {
      // Only help asked for a window is shown; the message counts as handled either way.
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      if (help && help->iContextType == HELPINFO_WINDOW)
        WinHelpW(HWND(help->hItemHandle), vl::ui::HelpFilePath().c_str(), HELP_WM_HELP,
                 ULONG_PTR(kHelp));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // The logo gets no context-menu help, though F1 help still has an entry for it.
      if (HWND(wParam) != GetDlgItem(page, IDC_LOGO))
        WinHelpW(HWND(wParam), vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU, ULONG_PTR(kHelp));
      return TRUE;
    case WM_NCPAINT:
      // Pending painting is finished first, then the tray picture realises its palette.
      UpdateWindow(page);
      SendDlgItemMessageW(page, IDC_SETUP_TRAY_PICTURE, WM_QUERYNEWPALETTE, 0, 0);
      return FALSE;
    case WM_QUERYNEWPALETTE: {
      const LRESULT r = SendDlgItemMessageW(page, IDC_SETUP_TRAY_PICTURE, WM_QUERYNEWPALETTE, 0, 0);
      // A dialog procedure's return value only says that the message was handled; the picture's
      // answer has to travel through DWLP_MSGRESULT.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, r);
      return TRUE;
    }
    case WM_COMMAND:
      if (!c) return FALSE;
      return OnSetupCommand(page, c, LOWORD(wParam), HIWORD(wParam), lParam) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}
