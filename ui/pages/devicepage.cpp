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
#include "ui/pages/pagenotify.h"
#include "ui/pages/pageprocs.h"
#include "ui/pages/setupcombos.h"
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

// Activate repeats the ids 411 to 441 as plain numbers in its list of controls to disable, so
// renumbering one here means changing it there as well.
constexpr int kTrayLabel = 411;
constexpr int kTrayEdit = 412;
constexpr int kTraySpin = 413;
constexpr int kDuplex = 414;
constexpr int kHardDisk = 415;
constexpr int kJobSpool = 416;
constexpr int kFinisher = 417;
constexpr int kPicture = 420;
constexpr int kNetLabel = 430;
constexpr int kNetList = 431;
constexpr int kNetRead = 432;
constexpr int kSpoolEnv = 440;
constexpr int kFonts = 441;
constexpr int kAbout = 442;
constexpr int kLowerTray = 2749;
constexpr int kExtraTray = 2750;
constexpr int kJobTypeLabel = 2556;
constexpr int kJobType = 2557;
constexpr int kJobDetails = 225;
constexpr int kLogo = 60;
constexpr int kGroupDefaults = 20;
constexpr int kAllDefaults = 21;

constexpr WORD kSpoolEnvTemplate = 1700;
constexpr WORD kFontTemplate = 1600;
constexpr WORD kAboutTemplate = 1800;
constexpr DWORD kHelpTopic = 5312;
constexpr UINT kColumnOption = 10004;
constexpr UINT kColumnValue = 10005;
// First of three consecutive string ids: FillJobTypes adds the list index, so 10006, 10007 and
// 10008 become entries 0, 1 and 2.
constexpr UINT kJobTypeNames = 10006;  // normal, proof, secure
constexpr int kJobTypes = 3;

// What the page keeps between messages, in its own work area.
struct DevicePageState {
  // Set in InitPage from the printer's model id; the edit filter, the spin step and the tray rule
  // take their bounds from here.
  TrayLimits limits;
  // Stays null until Activate runs, and again when no extension loads; ReadFromPrinter does
  // nothing while it is null.
  HMODULE extension;  // the network extension, when one serves this printer
  // Refresh runs many times for one window, so this keeps MakeColumns from inserting the two
  // columns again.
  BOOL columnsMade;
  BOOL inTrayRule;      // the tray rule is writing the edit itself
  WCHAR savedTrays[8];  // the input filter's last accepted text
};

// Gives null until WM_INITDIALOG has stored the pointer; the dialog procedure then leaves the
// message to default handling.
SheetContext* Context(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

// The state is overlaid on a work area in the sheet's context, so its contents mean something only
// after InitPage has reset it.
DevicePageState* State(SheetContext* c) {
  return WorkAreaAs<DevicePageState>(c->work.device);
}

// Returns a reference, so what the handlers write through it lands directly in the sheet's working
// settings.
VLDEVMODE& Working(SheetContext* c) {
  return c->working;
}

// The low four bits hold the count less one: 0 means one tray, 3 means four, and the result is
// always from 1 to 16.
int TrayCount(SheetContext* c) {
  return (Working(c).ex.SouceOption & 0x0F) + 1;
}

void Enable(HWND page, int id, bool on) {
  if (HWND w = GetDlgItem(page, id)) EnableWindow(w, on ? TRUE : FALSE);
}

// Hides and disables together, because a hidden control left enabled can still answer its keyboard
// mnemonic. Showing a control also enables it, so any disabling has to come later.
void Show(HWND page, int id, bool on) {
  if (HWND w = GetDlgItem(page, id)) {
    ShowWindow(w, on ? SW_SHOW : SW_HIDE);
    EnableWindow(w, on ? TRUE : FALSE);
  }
}

void Check(HWND page, int id, bool on) {
  CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The picture is chosen from the stored tray count and installed options, so callers write the new
// values before calling this.
void ShowPicture(HWND page, SheetContext* c) {
  HWND picture = GetDlgItem(page, kPicture);
  if (!picture) return;
  SetMemBmpCheck(picture, TRUE, FALSE);
  SetMemBmpImage(
      picture, c->dialogs,
      UINT(PrinterPictureID(c->printerInfo, TrayCount(c), Working(c).ex.installedOptions)));
}

void ShowLogo(HWND page, SheetContext* c) {
  HWND logo = GetDlgItem(page, kLogo);
  if (!logo) return;
  SetMemBmpCheck(logo, TRUE, FALSE);
  SetMemBmpImage(logo, c->dialogs,
                 GetCapabilityNewLogo(c->printer, Working(c).ex.modelName) == 1 ? 331 : 330);
}

void MakeColumns(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  HWND list = GetDlgItem(page, kNetList);
  if (!list || s->columnsMade) return;
  RECT r{};
  GetClientRect(list, &r);
  // Leaves room for a vertical scroll bar and a small margin. With a client width of 300 and a
  // 17-pixel scroll bar, room is 279 and the columns get 111 and 168. The lower bound of 0 keeps a
  // very narrow list from giving negative widths.
  const int room = std::max<int>(0, (r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL) - 4);
  const int first = room * 40 / 100;
  WCHAR title[2][128] = {};
  LoadLangString(c->strings, kColumnOption, title[0], 128);
  LoadLangString(c->strings, kColumnValue, title[1], 128);
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    // The second column takes the remainder, not a computed 60 percent, so rounding loses no
    // pixel.
    col.cx = i == 0 ? first : room - first;
    col.pszText = title[i];
    col.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&col));
  }
  s->columnsMade = TRUE;
}

// The position of a name in the combo is the value OnCommand stores in wJobType, so the names must
// stay in the order they are added; a sorted combo would break that link.
void FillJobTypes(HWND page, SheetContext* c) {
  HWND combo = GetDlgItem(page, kJobType);
  if (!combo) return;
  // Emptied first so that a second call does not double the entries.
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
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
  // Without a disk, or with a stored type outside 0 to 2, the combo shows entry 0 while wJobType
  // itself is left alone. A stored 2 with no disk therefore shows as 0 here and is still 2 in the
  // settings.
  const int type = disk && ex.wJobType >= 0 && ex.wJobType < kJobTypes ? ex.wJobType : 0;
  SendDlgItemMessageW(page, kJobType, CB_SETCURSEL, WPARAM(type), 0);
  Enable(page, kJobSpool, disk);
  Enable(page, kJobType, disk);
  Enable(page, kJobTypeLabel, disk);
  // Type 0 has no details to edit, so the button needs both a disk and type 1 or 2.
  Enable(page, kJobDetails, disk && type != 0);
}

void WriteTrayCount(HWND page, SheetContext* c, int count) {
  DevicePageState* s = State(c);
  // Setting the text sends EN_CHANGE back to OnCommand before SetDlgItemInt returns. The flag is
  // up for just that time, so the page's own write is not taken for an entry and TrayCountEntered
  // cannot call itself through here.
  s->inTrayRule = TRUE;
  SetDlgItemInt(page, kTrayEdit, UINT(count), FALSE);
  s->inTrayRule = FALSE;
}

// Copies the working settings to the controls. The preset combo is refilled on request only:
// InitPage and Activate ask for it, while callers that have just dealt with the preset selection
// pass false to leave it as it is.
void Refresh(HWND page, SheetContext* c, bool withPresets) {
  if (withPresets) FillPresetCombo(page, PresetContextOf(c));
  MakeColumns(page, c);
  const VLDEVMODEEX& ex = Working(c).ex;
  const DWORD flags = c->printerInfo.flags;
  // One digit is the limit for typing; it does not restrict text the page sets itself.
  SendDlgItemMessageW(page, kTrayEdit, EM_LIMITTEXT, 1, 0);
  WriteTrayCount(page, c, TrayCount(c));
  // The low word is the upper bound and the high word the lower, so this is the range -1 to 0. It
  // has nothing to do with the tray count, which OnNotify steps in the edit.
  SendDlgItemMessageW(page, kTraySpin, UDM_SETRANGE, 0, MAKELONG(0, -1));
  Check(page, kLowerTray, ex.SouceOption & 0x1);
  // Bit 0x100 lies outside the low four bits that TrayCount reads, so the extra tray does not
  // alter the count.
  Check(page, kExtraTray, ex.SouceOption & 0x100);
  const bool trays = (flags & PI_OPTIONTRAY) != 0;
  for (int id : {kTrayLabel, kTrayEdit, kTraySpin, kLowerTray}) Enable(page, id, trays);
  Check(page, kDuplex, ex.installedOptions & VLOPT_DUPLEX);
  Enable(page, kDuplex, (flags & PI_DUPLEX) != 0);
  Check(page, kHardDisk, ex.installedOptions & VLOPT_HDD);
  Check(page, kJobSpool, ex.installedOptions & VLOPT_JOBSPOOL);
  Check(page, kFinisher, ex.installedOptions & VLOPT_FINISHER);
  ShowJobType(page, c);
  Show(page, kSpoolEnv, Working(c).ex.EnableEnv != 0);
  ShowPicture(page, c);
  ShowLogo(page, c);
}

// After the installed options changed: the settings that depend on them,
// the Setup page's paper lists, the picture.
void OptionsChanged(HWND page, SheetContext* c, WORD before) {
  // The caller passes the options as they were before its edit, and the new ones are already in
  // the working settings, so both states can be compared.
  FixDependentOptions(before, State(c)->limits, &c->working, &c->printerInfo);
  // The exclusive-or leaves the bits that differ. It is taken after FixDependentOptions has run,
  // so a finisher bit changed there refills the paper lists too.
  if ((before ^ Working(c).ex.installedOptions) & VLOPT_FINISHER) {
    FillPaperCombo(page, c);
    FillOutputSizeCombo(page, c);
    ShowLongEdgeFeed(page, c);
  }
  MarkPageChanged(page);
}

void ToggleOption(HWND page, SheetContext* c, WORD bit) {
  VLDEVMODEEX& ex = Working(c).ex;
  // Has to be read before the bit is flipped, or OptionsChanged would see no difference.
  const WORD before = ex.installedOptions;
  ex.installedOptions ^= bit;
  OptionsChanged(page, c, before);
  // The controls are written after OptionsChanged, so they show the settings as the dependency
  // rules left them.
  WriteTrayCount(page, c, TrayCount(c));
  ShowJobType(page, c);
  ShowPicture(page, c);
}

// A count entered in the edit (typed, stepped or set by the page).
void TrayCountEntered(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  // An emptied field is being retyped; the filter gives it the minimum
  // when the user leaves it.
  if (GetWindowTextLengthW(GetDlgItem(page, kTrayEdit)) == 0) return;
  BOOL ok = FALSE;
  int n = int(GetDlgItemInt(page, kTrayEdit, &ok, FALSE));
  // Text that is not a number, and a typed 0, both count as the model's minimum.
  if (!ok || n == 0) n = s->limits.minimum;
  const int previous = TrayCount(c);
  // The rule is given both the entered and the stored count, so the old count must be read before
  // SouceOption is overwritten below.
  const int fixed = FixTrayCount(n, previous, s->limits, Working(c).ex.installedOptions,
                                 c->printerInfo.wFinisherType);
  // The edit is rewritten only when the rule changed the number, which leaves the caret alone for
  // an accepted entry.
  if (fixed != n) WriteTrayCount(page, c, fixed);
  VLDEVMODEEX& ex = Working(c).ex;
  // Replaces the low four bits with the count less one and keeps the rest: a count of 3 on 0x0100
  // gives 0x0102.
  ex.SouceOption = WORD((ex.SouceOption & ~0x0F) | ((fixed - 1) & 0x0F));
  ShowPicture(page, c);
  if (fixed != previous) MarkPageChanged(page);
}

// Defaults (20): the trays and installed options as the model ships them,
// with what depends on them; Restore all (21): every setting of the sheet
// back to the model's defaults with them, the spool environment too.
void RestoreDefaults(HWND page, SheetContext* c, bool all) {
  VLDEVMODE defaults{};
  // The defaults are built in a separate structure, so a failure here leaves the working settings
  // untouched.
  if (!SetDefaultVLDEVMODE(&defaults, c->printerName, c->printer)) return;
  VLDEVMODE& dm = Working(c);
  const WORD before = dm.ex.installedOptions;
  dm.ex.SouceOption = defaults.ex.SouceOption;
  dm.ex.installedOptions = defaults.ex.installedOptions;
  if (all) {
    RestoreModelDefaults(c->printerInfo, &dm, c);
    // The two spool-environment fields are copied after RestoreModelDefaults, so they end with the
    // default values whatever that call did to them.
    dm.ex.DocContents = defaults.ex.DocContents;
    dm.ex.EnvWarningDlg = defaults.ex.EnvWarningDlg;
  }
  // Called once the new values are all in place, so the dependent settings are fixed against the
  // final options.
  OptionsChanged(page, c, before);
  if (dm.ex.presetIndex != 0) SelectCurrentSettingsPreset(page, PresetContextOf(c));
  // The combo is not refilled, which leaves the preset selection made just above standing.
  Refresh(page, c, false);
}

// Steps from the number in the edit, falling back to the stored count when the field is empty or
// not a number. Unlike WriteTrayCount it leaves inTrayRule off, so the EN_CHANGE it causes stores
// the new count.
void StepTrays(HWND page, SheetContext* c, bool up) {
  BOOL ok = FALSE;
  int n = int(GetDlgItemInt(page, kTrayEdit, &ok, FALSE));
  if (!ok) n = TrayCount(c);
  const TrayLimits& limits = State(c)->limits;
  // A number typed outside the range is pulled to the nearest limit before the step is taken.
  n = std::clamp(n, limits.minimum, limits.maximum);
  // Written as the user would type it, so the tray rule runs on it.
  SetDlgItemInt(page, kTrayEdit, UINT(StepTrayCount(n, up, limits)), FALSE);
}

void ClearList(HWND page) {
  SendDlgItemMessageW(page, kNetList, LVM_DELETEALLITEMS, 0, 0);
}

void FillList(HWND page, const OptionsFile& file) {
  HWND list = GetDlgItem(page, kNetList);
  ClearList(page);
  int row = 0;
  for (const OptionRow& r : file.rows) {
    // The list view structure wants writable text pointers, and the rows are const, hence the
    // copies.
    std::u16string option = r.option, value = r.value;
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = option.data();
    // The list reports where the row really went, which can differ from the position asked for;
    // the value text is set on that row.
    const int at = int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A failed insert does not advance the row number, so the next option takes the free place.
    if (at < 0) continue;
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = value.data();
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(at), reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
}

void ReadFromPrinter(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  if (!s->extension) return;
  const std::string ansi = wstr::ToAnsi(c->name260);
  const std::u16string file = ReadNetworkOptions(s->extension, ansi.c_str(), page);
  // An empty file name means there is nothing to read; the list and the settings keep what they
  // had.
  if (file.empty()) return;
  const OptionsFile options = ReadOptionsFile(file.c_str(), c->name260);
  FillList(page, options);
  const WORD before = Working(c).ex.installedOptions;
  ApplyInstalledOptions(options.installed, c->printerInfo, &c->working);
  // The options the printer reports get the same consequences as ticking them.
  OptionsChanged(page, c, before);
  Refresh(page, c, false);
}

void Activate(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  // Refresh comes before the enabling and disabling below, because it enables controls by printer
  // flags and would undo the lock at the end.
  Refresh(page, c, true);
  s->extension = LoadNetworkExtension(Working(c).ex.modelName);
  char ansi[VL_PRINTERNAME_ANSI] = {};
  GetPrinterNameAnsi(c->printer, c->name260, ansi);
  const bool shown = s->extension != nullptr;
  // A loaded extension makes the three network controls visible, but they are enabled only when it
  // also serves this printer. The test on shown keeps the call from getting a null module.
  const bool serves = shown && NetworkExtensionServes(s->extension, ansi);
  for (int id : {kNetRead, kNetLabel, kNetList}) {
    if (HWND w = GetDlgItem(page, id)) {
      ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
      EnableWindow(w, serves ? TRUE : FALSE);
    }
  }
  // Runs last so that it overrides what Refresh and the network loop enabled.
  if (!c->mayChange) {
    for (int id : {411, 412, 413, 414, 415, 416, 417, 420, 430, 431, 432, 440, 441, kLogo,
                   kGroupDefaults, kAllDefaults, kLowerTray, kExtraTray})
      Enable(page, id, false);
  }
}

void InitPage(HWND page, SheetContext* c) {
  DevicePageState* s = State(c);
  *s = DevicePageState{};
  s->limits = TrayLimitsFor(c->printerInfo.wModelID);
  c->dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
  if (c->dialogFont) SetDialogFont(page, c->dialogFont);
  // Done once: Refresh sets the finisher box's check mark but never shows it, so the box stays
  // hidden.
  if (!s->limits.finisherShown) Show(page, kFinisher, false);
  // The names must be in the combo before Refresh, which selects one of them through ShowJobType.
  FillJobTypes(page, c);
  Refresh(page, c, true);
}

// True only when the dialog was closed with OK; the spool-environment and font commands mark the
// page changed on that result.
bool OpenDialog(HWND page, SheetContext* c, WORD id, DLGPROC proc) {
  return LangDialogBox(c->instance, c->dialogs, id, page, proc, reinterpret_cast<LPARAM>(c)) ==
         IDOK;
}

void OnCommand(HWND page, SheetContext* c, WORD id, WORD code) {
  VLDEVMODEEX& ex = Working(c).ex;
  switch (id) {
    case kTrayEdit: {
      DevicePageState* s = State(c);
      // The filter sees each notification from the edit, ahead of the tray rule, since it also has
      // work to do when the field loses focus.
      FilterNumberEdit(page, code, kTrayEdit, s->limits.minimum, s->limits.minimum,
                       s->limits.maximum, s->savedTrays, int(std::size(s->savedTrays)), FALSE);
      if (code == EN_CHANGE && !s->inTrayRule) TrayCountEntered(page, c);
      return;
    }
    case kLowerTray:
    case kExtraTray:
      if (code != BN_CLICKED) return;
      ex.SouceOption ^= id == kLowerTray ? 0x1 : 0x100;
      ShowPicture(page, c);
      MarkPageChanged(page);
      return;
    case kDuplex:
      if (code == BN_CLICKED) ToggleOption(page, c, VLOPT_DUPLEX);
      return;
    case kHardDisk:
      if (code == BN_CLICKED) ToggleOption(page, c, VLOPT_HDD);
      return;
    case kJobSpool:
      if (code != BN_CLICKED) return;
      // Flips its own bit without OptionsChanged, so no dependent settings, lists or picture are
      // touched.
      ex.installedOptions ^= VLOPT_JOBSPOOL;
      MarkPageChanged(page);
      return;
    case kFinisher:
      if (code == BN_CLICKED) ToggleOption(page, c, VLOPT_FINISHER);
      return;
    case kJobType:
      if (code != CBN_SELCHANGE) return;
      if (const LRESULT sel = SendDlgItemMessageW(page, kJobType, CB_GETCURSEL, 0, 0);
          sel >= 0 && sel < kJobTypes) {
        ex.wJobType = SHORT(sel);
        // ShowJobType reads wJobType to enable the details button, so it follows the assignment.
        ShowJobType(page, c);
        MarkPageChanged(page);
      }
      return;
    case kNetRead:
      if (code == BN_CLICKED) ReadFromPrinter(page, c);
      return;
    case kSpoolEnv:
      if (code == BN_CLICKED && OpenDialog(page, c, kSpoolEnvTemplate, c->calls->spoolEnv))
        MarkPageChanged(page);
      return;
    case kFonts:
      if (code == BN_CLICKED && OpenDialog(page, c, kFontTemplate, c->calls->fonts))
        MarkPageChanged(page);
      return;
    case kAbout:
      if (code == BN_CLICKED) OpenDialog(page, c, kAboutTemplate, AboutDlgProc);
      return;
    case kGroupDefaults:
    case kAllDefaults:
      if (code == BN_CLICKED) RestoreDefaults(page, c, id == kAllDefaults);
      return;
    case VL_PRESET_COMBO:
    case VL_PRESET_SAVE:
    case VL_PRESET_DELETE:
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
  if (nm->idFrom == UINT_PTR(kTraySpin) && nm->code == UDN_DELTAPOS) {
    // The page steps the count itself, wrapping at the row's limits; the
    // control's own position is never moved.
    const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
    StepTrays(page, c, ud->iDelta > 0);
    // A dialog procedure passes its real answer through DWLP_MSGRESULT; TRUE there tells the
    // up-down control not to move its position.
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
    // Stored before InitPage, because filling the edit there sends EN_CHANGE straight back to this
    // procedure, which needs the context.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    if (c) InitPage(page, c);
    return TRUE;
  }
  SheetContext* c = Context(page);
  if (!c) return FALSE;
  switch (message) {
    // Windows also sends this when a child window is moved or sized, so Activate must stand being
    // run repeatedly.
    case WM_CHILDACTIVATE:
      Activate(page, c);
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
      // A right click on the logo gets no help topic and is left to default handling.
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(page, kLogo)) return FALSE;
      WinHelpW(page, HelpFilePath().c_str(), HELP_CONTEXT, kHelpTopic);
      return TRUE;
    case WM_NCPAINT:
      // Pending painting is finished before the picture's colour adjustment is set; FALSE then
      // lets the frame be drawn as usual.
      UpdateWindow(page);
      SetMemBmpColorAdjust(GetDlgItem(page, kPicture), nullptr);
      return FALSE;
    case WM_QUERYNEWPALETTE:
      SetMemBmpColorAdjust(GetDlgItem(page, kPicture), nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}
