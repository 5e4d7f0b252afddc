// The Device options page: which options the printer has installed (trays
// and their count, the extra tray, duplex unit, hard disk and job spooling,
// finisher), the printer picture of that configuration, the installed
// options read from a network printer through the network extension, and
// the buttons to the spool-environment, font and About dialogs.
#include <algorithm>
#include <string>

#include "model/devmode_defaults.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/paint.h"
#include "platform/win/wstr.h"
#include "ui/common/dialogprocs.h"
#include "ui/common/sheetcontext.h"
#include "ui/controls/bitmap_control.h"
#include "ui/device/netext.h"
#include "ui/device/optionfixes.h"
#include "ui/device/optionsfile.h"
#include "ui/device/traycount.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/shared/pagenotify.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pageutil/capability.h"
#include "ui/pageutil/editfilter.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"
#include "ui/printer/printername.h"

namespace {

using namespace vl::ui;

constexpr DWORD kHelpTopic = 5312;
constexpr UINT kColumnOption = 10004;
constexpr UINT kColumnValue = 10005;
constexpr UINT kJobTypeNames = 10006;  // normal, proof, secure
// Bounds both the combo rows and the accepted job types; the names use string ids 10006 to 10008.
constexpr int kJobTypes = 3;

// What the page keeps between messages, in its own work area.
struct DevicePageState {
  // Set by InitPage from the model id before any control is filled, because the tray edit's
  // handler reads them.
  TrayLimits limits;
  HMODULE extension;  // the network extension, when one serves this printer
  // Refresh runs many times in the life of a page, and without this flag each run would insert the
  // two columns again.
  BOOL columnsMade;
  BOOL inTrayRule;      // the tray rule is writing the edit itself
  WCHAR savedTrays[8];  // the input filter's last accepted text
};

// Null before WM_INITDIALOG, and also when the page was created without a context.
SheetContext* Context(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

DevicePageState* State(SheetContext* c) {
  return WorkAreaAs<DevicePageState>(c->work.device);
}

VLDEVMODE& Working(SheetContext* c) {
  return c->working;
}

// The low four bits hold the count less one, so 0x102 means three trays; the higher bits hold
// other options.
int TrayCount(SheetContext* c) {
  return (Working(c).ex.SouceOption & 0x0F) + 1;
}

void Enable(HWND page, int id, bool on) {
  if (HWND w = GetDlgItem(page, id)) EnableWindow(w, on ? TRUE : FALSE);
}

// A hidden control is disabled as well, since its access key could otherwise still reach it.
void Show(HWND page, int id, bool on) {
  if (HWND w = GetDlgItem(page, id)) {
    ShowWindow(w, on ? SW_SHOW : SW_HIDE);
    EnableWindow(w, on ? TRUE : FALSE);
  }
}

void Check(HWND page, int id, bool on) {
  CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The picture is chosen from the tray count and installed options in the working DEVMODE, so call
// this after those are written.
void ShowPicture(HWND page, SheetContext* c) {
  HWND picture = GetDlgItem(page, IDC_DEVICE_PICTURE);
  if (!picture) return;
  SetMemBmpCheck(picture, TRUE, FALSE);
  SetMemBmpImage(
      picture, c->dialogs,
      UINT(PrinterPictureID(c->printerInfo, TrayCount(c), Working(c).ex.installedOptions)));
}

void ShowLogo(HWND page, SheetContext* c) {
  HWND logo = GetDlgItem(page, IDC_LOGO);
  if (!logo) return;
  SetMemBmpCheck(logo, TRUE, FALSE);
  SetMemBmpImage(logo, c->dialogs,
                 GetCapabilityNewLogo(c->printer, Working(c).ex.modelName) == 1 ? 331 : 330);
}

void MakeColumns(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  HWND list = GetDlgItem(page, IDC_DEVICE_NET_LIST);
  if (!list || s->columnsMade) return;
  RECT r{};
  GetClientRect(list, &r);
  // Leaves room for a vertical scroll bar, so that its appearance does not force a horizontal one.
  // A client width of 321 with a 17 pixel bar gives 300, split into 120 and 180; a very narrow
  // list gives 0 instead of a negative width.
  const int room = std::max<int>(0, (r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL) - 4);
  const int first = room * 40 / 100;
  WCHAR title[2][128] = {};
  LoadLangString(c->strings, kColumnOption, title[0], 128);
  LoadLangString(c->strings, kColumnValue, title[1], 128);
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.cx = i == 0 ? first : room - first;
    col.pszText = title[i];
    col.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&col));
  }
  s->columnsMade = TRUE;
}

void FillJobTypes(HWND page, SheetContext* c) {
  HWND combo = GetDlgItem(page, IDC_DEVICE_JOB_TYPE);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // The row index is used directly as the job type when reading and selecting, so the names have
  // to stay in the order of the values.
  for (int i = 0; i < kJobTypes; ++i) {
    WCHAR name[128] = {};
    LoadLangString(c->strings, kJobTypeNames + UINT(i), name, 128);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

// The job-type controls follow the hard disk: a job can be kept in the
// printer only when it has one.
void ShowJobType(HWND page, SheetContext* c) {
  VLDEVMODEEX& ex = Working(c).ex;
  const bool disk = (ex.installedOptions & VLOPT_HDD) != 0;
  // Without a disk, or with a stored type out of range, the first type is shown. Only the display
  // falls back; the stored value is not changed here.
  const int type = disk && ex.wJobType >= 0 && ex.wJobType < kJobTypes ? ex.wJobType : 0;
  SendDlgItemMessageW(page, IDC_DEVICE_JOB_TYPE, CB_SETCURSEL, WPARAM(type), 0);
  Enable(page, IDC_DEVICE_JOB_SPOOL, disk);
  Enable(page, IDC_DEVICE_JOB_TYPE, disk);
  Enable(page, IDC_DEVICE_JOB_TYPE_LABEL, disk);
  Enable(page, IDC_JOB_TYPE_DETAILS, disk && type != 0);
}

// Setting the text sends EN_CHANGE before the call returns. The flag is up for just that time, so
// OnCommand does not take the page's own write for a user entry and mark the page as changed.
void WriteTrayCount(HWND page, SheetContext* c, int count) {
  DevicePageState* s = State(c);
  s->inTrayRule = TRUE;
  SetDlgItemInt(page, IDC_DEVICE_TRAYS, UINT(count), FALSE);
  s->inTrayRule = FALSE;
}

// Brings the controls in line with the working DEVMODE. Pass withPresets as false when the preset
// combo is already right and should not be refilled.
void Refresh(HWND page, SheetContext* c, bool withPresets) {
  if (withPresets) FillPresetCombo(page, PresetContextOf(c));
  MakeColumns(page, c);
  const VLDEVMODEEX& ex = Working(c).ex;
  const DWORD flags = c->printerInfo.flags;
  // One digit is enough for the edit.
  SendDlgItemMessageW(page, IDC_DEVICE_TRAYS, EM_LIMITTEXT, 1, 0);
  WriteTrayCount(page, c, TrayCount(c));
  SendDlgItemMessageW(page, IDC_DEVICE_TRAYS_SPIN, UDM_SETRANGE, 0, MAKELONG(0, -1));
  Check(page, IDC_DEVICE_LOWER_TRAY, ex.SouceOption & 0x1);
  Check(page, IDC_DEVICE_EXTRA_TRAY, ex.SouceOption & 0x100);
  const bool trays = (flags & PI_OPTIONTRAY) != 0;
  for (int id :
       {IDC_DEVICE_TRAYS_LABEL, IDC_DEVICE_TRAYS, IDC_DEVICE_TRAYS_SPIN, IDC_DEVICE_LOWER_TRAY})
    Enable(page, id, trays);
  Check(page, IDC_DEVICE_DUPLEX, ex.installedOptions & VLOPT_DUPLEX);
  // Two sources meet here: the DEVMODE says what is installed and sets the check, while the
  // printer's flags say what the model can take and enable the box.
  Enable(page, IDC_DEVICE_DUPLEX, (flags & PI_DUPLEX) != 0);
  Check(page, IDC_DEVICE_HARD_DISK, ex.installedOptions & VLOPT_HDD);
  Check(page, IDC_DEVICE_JOB_SPOOL, ex.installedOptions & VLOPT_JOBSPOOL);
  Check(page, IDC_DEVICE_FINISHER, ex.installedOptions & VLOPT_FINISHER);
  ShowJobType(page, c);
  Show(page, IDC_DEVICE_SPOOL_ENV, Working(c).ex.EnableEnv != 0);
  ShowPicture(page, c);
  ShowLogo(page, c);
}

// After the installed options changed: the settings that depend on them,
// the Setup page's paper lists, the picture.
void OptionsChanged(HWND page, SheetContext* c, WORD before) {
  FixDependentOptions(before, State(c)->limits, &c->working, &c->printerInfo);
  // The exclusive or leaves the bits that differ, so the paper lists are refilled only when the
  // finisher was added or removed. The test follows FixDependentOptions and so sees the settled
  // options.
  if ((before ^ Working(c).ex.installedOptions) & VLOPT_FINISHER) {
    FillPaperCombo(page, c);
    FillOutputSizeCombo(page, c);
    ShowLongEdgeFeed(page, c);
  }
  MarkPageChanged(page);
}

// Flips one option and settles what depends on it, then redraws the tray count, job type and
// picture from the result. Drawn earlier, they could show values that FixDependentOptions goes on
// to change.
void ToggleOption(HWND page, SheetContext* c, WORD bit) {
  VLDEVMODEEX& ex = Working(c).ex;
  const WORD before = ex.installedOptions;
  ex.installedOptions ^= bit;
  OptionsChanged(page, c, before);
  WriteTrayCount(page, c, TrayCount(c));
  ShowJobType(page, c);
  ShowPicture(page, c);
}

// A count entered in the edit (typed, stepped or set by the page).
void TrayCountEntered(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  // An emptied field is being retyped; the filter gives it the minimum
  // when the user leaves it.
  if (GetWindowTextLengthW(GetDlgItem(page, IDC_DEVICE_TRAYS)) == 0) return;
  BOOL ok = FALSE;
  int n = int(GetDlgItemInt(page, IDC_DEVICE_TRAYS, &ok, FALSE));
  // A zero or an unreadable number is taken as the minimum of the model.
  if (!ok || n == 0) n = s->limits.minimum;
  const int previous = TrayCount(c);
  // The rule gets the previous count as well as the new one, so the stored count must not be
  // overwritten before this call.
  const int fixed = FixTrayCount(n, previous, s->limits, Working(c).ex.installedOptions,
                                 c->printerInfo.wFinisherType);
  // The edit is rewritten only when the rule changed the number, because setting the text also
  // moves the caret of someone typing.
  if (fixed != n) WriteTrayCount(page, c, fixed);
  VLDEVMODEEX& ex = Working(c).ex;
  // Replaces just the count bits: 0x102 with four trays becomes 0x103, and the extra tray's 0x100
  // survives.
  ex.SouceOption = WORD((ex.SouceOption & ~0x0F) | ((fixed - 1) & 0x0F));
  ShowPicture(page, c);
  // Typing the count that is already set does not mark the page as changed.
  if (fixed != previous) MarkPageChanged(page);
}

// Defaults (20): the trays and installed options as the model ships them,
// with what depends on them; Restore all (21): every setting of the sheet
// back to the model's defaults with them, the spool environment too.
void RestoreDefaults(HWND page, SheetContext* c, bool all) {
  VLDEVMODE defaults{};
  // The defaults are built in a scratch DEVMODE, so a failure leaves the user's settings as they
  // were.
  if (!SetDefaultVLDEVMODE(&defaults, c->printerName, c->printer)) return;
  VLDEVMODE& dm = Working(c);
  const WORD before = dm.ex.installedOptions;
  dm.ex.SouceOption = defaults.ex.SouceOption;
  dm.ex.installedOptions = defaults.ex.installedOptions;
  if (all) {
    // Runs after the default options are in place, so it works on that configuration. The two
    // fields below are written after it, so their values are the ones that stay.
    RestoreModelDefaults(c->printerInfo, &dm, c);
    dm.ex.DocContents = defaults.ex.DocContents;
    dm.ex.EnvWarningDlg = defaults.ex.EnvWarningDlg;
  }
  OptionsChanged(page, c, before);
  // A selected preset no longer matches the restored values, so the combo moves to the current
  // settings. This precedes Refresh, which is told to leave the presets alone.
  if (dm.ex.presetIndex != 0) SelectCurrentSettingsPreset(page, PresetContextOf(c));
  Refresh(page, c, false);
}

// Computes the next count and leaves the rest to the edit's change handler, which checks, stores
// and draws it. For that reason it does not use WriteTrayCount, whose flag would suppress the
// handler.
void StepTrays(HWND page, SheetContext* c, bool up) {
  BOOL ok = FALSE;
  int n = int(GetDlgItemInt(page, IDC_DEVICE_TRAYS, &ok, FALSE));
  if (!ok) n = TrayCount(c);
  const TrayLimits& limits = State(c)->limits;
  // The edit may hold a digit outside the limits. With limits 1 to 4, a typed 9 is first brought
  // to 4 and then stepped.
  n = std::clamp(n, limits.minimum, limits.maximum);
  // Written as the user would type it, so the tray rule runs on it.
  SetDlgItemInt(page, IDC_DEVICE_TRAYS, UINT(StepTrayCount(n, up, limits)), FALSE);
}

void ClearList(HWND page) {
  SendDlgItemMessageW(page, IDC_DEVICE_NET_LIST, LVM_DELETEALLITEMS, 0, 0);
}

void FillList(HWND page, const OptionsFile& file) {
  HWND list = GetDlgItem(page, IDC_DEVICE_NET_LIST);
  ClearList(page);
  int row = 0;
  for (const OptionRow& r : file.rows) {
    // The list view item takes writable text, so each pair is copied out of the const rows.
    std::u16string option = r.option, value = r.value;
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = option.data();
    const int at = int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A row that could not be inserted is skipped without advancing the index, so the next option
    // takes its place.
    if (at < 0) continue;
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = value.data();
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(at), reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
}

// The extension delivers the printer's options as a file, which is parsed, listed and then applied
// to the working DEVMODE. An empty file name ends the action with the list and settings unchanged.
void ReadFromPrinter(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  if (!s->extension) return;
  const std::string ansi = wstr::ToAnsi(c->name260);
  const std::u16string file = ReadNetworkOptions(s->extension, ansi.c_str(), page);
  if (file.empty()) return;
  const OptionsFile options = ReadOptionsFile(file.c_str(), c->name260);
  FillList(page, options);
  // Taken before the reported options are applied, since OptionsChanged needs the state to compare
  // with.
  const WORD before = Working(c).ex.installedOptions;
  ApplyInstalledOptions(options.installed, c->printerInfo, &c->working);
  // The options the printer reports get the same consequences as ticking them.
  OptionsChanged(page, c, before);
  Refresh(page, c, false);
}

// Runs on each activation, not just once: the other pages share the working DEVMODE, so the
// controls and presets are read from it again.
void Activate(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  Refresh(page, c, true);
  s->extension = LoadNetworkExtension(Working(c).ex.modelName);
  char ansi[VL_PRINTERNAME_ANSI] = {};
  GetPrinterNameAnsi(c->printer, c->name260, ansi);
  const bool shown = s->extension != nullptr;
  // Two separate conditions: a loaded extension makes the network controls visible, and they are
  // enabled only if it also serves this printer. The first test keeps a null module from being
  // passed on.
  const bool serves = shown && NetworkExtensionServes(s->extension, ansi);
  for (int id : {IDC_DEVICE_NET_READ, IDC_DEVICE_NET_LABEL, IDC_DEVICE_NET_LIST}) {
    if (HWND w = GetDlgItem(page, id)) {
      ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
      EnableWindow(w, serves ? TRUE : FALSE);
    }
  }
  // Comes last because Refresh and the loop above enable some of these controls; placed earlier,
  // it would be undone.
  if (!c->mayChange) {
    for (int id :
         {IDC_DEVICE_TRAYS_LABEL, IDC_DEVICE_TRAYS, IDC_DEVICE_TRAYS_SPIN, IDC_DEVICE_DUPLEX,
          IDC_DEVICE_HARD_DISK, IDC_DEVICE_JOB_SPOOL, IDC_DEVICE_FINISHER, IDC_DEVICE_PICTURE,
          IDC_DEVICE_NET_LABEL, IDC_DEVICE_NET_LIST, IDC_DEVICE_NET_READ, IDC_DEVICE_SPOOL_ENV,
          IDC_JOB_FONTS, IDC_LOGO, IDC_DEFAULTS, IDC_RESTORE_ALL, IDC_DEVICE_LOWER_TRAY,
          IDC_DEVICE_EXTRA_TRAY})
      Enable(page, id, false);
  }
}

// Clears the state first, because the work area belongs to the context while each new page window
// has a list without columns. Limits and job types come before Refresh, whose writes reach the
// edit's handler and select a row in the job combo.
void InitPage(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  *s = DevicePageState{};
  s->limits = TrayLimitsFor(c->printerInfo.wModelID);
  c->dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
  if (c->dialogFont) SetDialogFont(page, c->dialogFont);
  // Refresh sets only the check mark of this box and does not show it, so it stays hidden.
  if (!s->limits.finisherShown) Show(page, IDC_DEVICE_FINISHER, false);
  FillJobTypes(page, c);
  Refresh(page, c, true);
}

// True only for OK, which callers use to decide whether the page has changed.
bool OpenDialog(HWND page, SheetContext* c, WORD id, DLGPROC proc) {
  return LangDialogBox(c->instance, c->dialogs, id, page, proc, reinterpret_cast<LPARAM>(c)) ==
         IDOK;
}

void OnCommand(HWND page, SheetContext* c, WORD id, WORD code) {
  VLDEVMODEEX& ex = Working(c).ex;
  switch (id) {
    case IDC_DEVICE_TRAYS: {
      DevicePageState* s = State(c);
      // The filter sees every notification of the edit, because besides limiting what is typed it
      // fills in the minimum when the user leaves an empty field.
      FilterNumberEdit(page, code, IDC_DEVICE_TRAYS, s->limits.minimum, s->limits.minimum,
                       s->limits.maximum, s->savedTrays, int(std::size(s->savedTrays)), FALSE);
      if (code == EN_CHANGE && !s->inTrayRule) TrayCountEntered(page, c);
      return;
    }
    case IDC_DEVICE_LOWER_TRAY:
    case IDC_DEVICE_EXTRA_TRAY:
      if (code != BN_CLICKED) return;
      // 0x1 lies inside the bits that TrayCount reads, so ticking the lower tray on a value of 0
      // takes the count from 1 to 2; 0x100 lies above them.
      ex.SouceOption ^= id == IDC_DEVICE_LOWER_TRAY ? 0x1 : 0x100;
      ShowPicture(page, c);
      MarkPageChanged(page);
      return;
    case IDC_DEVICE_DUPLEX:
      if (code == BN_CLICKED) ToggleOption(page, c, VLOPT_DUPLEX);
      return;
    case IDC_DEVICE_HARD_DISK:
      if (code == BN_CLICKED) ToggleOption(page, c, VLOPT_HDD);
      return;
    case IDC_DEVICE_JOB_SPOOL:
      if (code != BN_CLICKED) return;
      // Job spooling is flipped directly, without the pass through FixDependentOptions that the
      // other installed options get.
      ex.installedOptions ^= VLOPT_JOBSPOOL;
      MarkPageChanged(page);
      return;
    case IDC_DEVICE_FINISHER:
      if (code == BN_CLICKED) ToggleOption(page, c, VLOPT_FINISHER);
      return;
    case IDC_DEVICE_JOB_TYPE:
      if (code != CBN_SELCHANGE) return;
      // With no row selected the combo answers -1, which the range test keeps out of the DEVMODE.
      if (const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVICE_JOB_TYPE, CB_GETCURSEL, 0, 0);
          sel >= 0 && sel < kJobTypes) {
        ex.wJobType = SHORT(sel);
        ShowJobType(page, c);
        MarkPageChanged(page);
      }
      return;
    case IDC_DEVICE_NET_READ:
      if (code == BN_CLICKED) ReadFromPrinter(page, c);
      return;
    case IDC_DEVICE_SPOOL_ENV:
      if (code == BN_CLICKED && OpenDialog(page, c, IDD_SPOOL_ENVIRONMENT, SpoolEnvDlgProc))
        MarkPageChanged(page);
      return;
    case IDC_JOB_FONTS:
      if (code == BN_CLICKED && OpenDialog(page, c, IDD_FONTS, FontDlgProc)) MarkPageChanged(page);
      return;
    case IDC_ABOUT:
      if (code == BN_CLICKED) OpenDialog(page, c, IDD_ABOUT, AboutDlgProc);
      return;
    case IDC_DEFAULTS:
    case IDC_RESTORE_ALL:
      if (code == BN_CLICKED) RestoreDefaults(page, c, id == IDC_RESTORE_ALL);
      return;
    case VL_PRESET_COMBO:
    case VL_PRESET_SAVE:
    case VL_PRESET_DELETE:
      // Presets may replace settings shown on this page, so a true result redraws the controls,
      // leaving out the combo that was just handled.
      if (PresetControlCommand(page, PresetContextOf(c), id, code)) {
        Refresh(page, c, false);
        MarkPageChanged(page);
      }
      return;
    default:
      return;
  }
}

INT_PTR OnNotify(HWND page, SheetContext* c, const NMHDR* nm) {
  if (nm->idFrom == UINT_PTR(IDC_DEVICE_TRAYS_SPIN) && nm->code == UDN_DELTAPOS) {
    // The page steps the count itself, wrapping at the row's limits; the
    // control's own position is never moved.
    const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
    StepTrays(page, c, ud->iDelta > 0);
    // A dialog procedure's return value only says that the message was handled. The refusal to
    // move the spin control has to go through DWLP_MSGRESULT.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return OnPageNotify(page, c, nm->code, kHelpTopic);
}

}  // namespace

INT_PTR DeviceOptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    auto* c = psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
    // Stored before InitPage, whose control writes send commands back to this procedure.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    if (c) InitPage(page, c);
    return TRUE;
  }
  SheetContext* c = Context(page);
  if (!c) return FALSE;
  switch (message) {
    case WM_CHILDACTIVATE:
      Activate(page, c);
      // FALSE leaves the default handling of the activation in place.
      return FALSE;
    case WM_COMMAND:
      OnCommand(page, c, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      return lParam ? OnNotify(page, c, reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
    case WM_HELP:
      WinHelpW(page, HelpFilePath().c_str(), HELP_CONTEXT, kHelpTopic);
      return TRUE;
    case WM_CONTEXTMENU:
      // A right click on the logo opens no help.
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(page, IDC_LOGO)) return FALSE;
      WinHelpW(page, HelpFilePath().c_str(), HELP_CONTEXT, kHelpTopic);
      return TRUE;
    case WM_NCPAINT:
      // Pending painting is finished before the picture's colour adjustment is set; FALSE then
      // lets Windows draw the frame.
      UpdateWindow(page);
      SetMemBmpColorAdjust(GetDlgItem(page, IDC_DEVICE_PICTURE), nullptr);
      return FALSE;
    case WM_QUERYNEWPALETTE:
      SetMemBmpColorAdjust(GetDlgItem(page, IDC_DEVICE_PICTURE), nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}
