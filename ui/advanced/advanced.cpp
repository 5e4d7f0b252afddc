// The Advanced dialog of the Job options page: the driver option words and
// a few rendering settings. The check boxes work on copies that only OK
// writes back; the sliders write their fields at once, so Cancel puts those
// back as the dialog found them.
#include <cstdlib>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/message.h"
#include "ui/advanced/advancedwork.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagehelp.h"
#include "ui/pageutil/pagetext.h"

namespace {

constexpr ControlText kTexts[] = {{IDC_ADVANCED_THINOUT_GROUP, 8200},
                                  {IDC_ADVANCED_THINOUT_SPEED, 8202},
                                  {IDC_ADVANCED_THINOUT_QUALITY, 8201},
                                  {IDC_ADVANCED_OPTIONS_GROUP, 9400},
                                  {IDC_ADVANCED_DRIVER_EXPAND, 9402},
                                  {IDC_ADVANCED_ROP_MULTICOLOR, 9404},
                                  {IDC_ADVANCED_MATTE, 9405},
                                  {IDC_ADVANCED_OVERPRINT, 7300},
                                  {IDC_ADVANCED_ADJUST_LINES, 9411},
                                  {IDC_ADVANCED_RAW_DATA, 9403},
                                  {IDC_ADVANCED_PRINTER_COLLATE, 9412},
                                  {IDC_ADVANCED_MAINTENANCE, 9413},
                                  {IDC_ADVANCED_FINE_BRUSHES, 9416},
                                  {IDC_ADVANCED_COLOR, 2600},
                                  {IDC_ADVANCED_DENSITY, 2413},
                                  {IDC_ADVANCED_DENSITY_LIGHT, 2415},
                                  {IDC_ADVANCED_DENSITY_DARK, 2416},
                                  {IDOK, 2210},
                                  {IDCANCEL, 2211},
                                  {IDC_HELP, 2209},
                                  {IDC_DEFAULTS, 2207},
                                  {-1, 0}};

// A slider, its labels and its group share one topic number, so help is the same wherever in the
// group it is asked for.
constexpr ControlHelp kHelp[] = {{IDC_ADVANCED_THINOUT_GROUP, 5260},
                                 {IDC_ADVANCED_THINOUT, 5260},
                                 {IDC_ADVANCED_THINOUT_SPEED, 5260},
                                 {IDC_ADVANCED_THINOUT_QUALITY, 5260},
                                 {IDC_ADVANCED_OPTIONS_GROUP, 5262},
                                 {IDC_ADVANCED_DRIVER_EXPAND, 5261},
                                 {IDC_ADVANCED_ROP_MULTICOLOR, 5262},
                                 {IDC_ADVANCED_MATTE, 5263},
                                 {IDC_ADVANCED_OVERPRINT, 5264},
                                 {IDC_ADVANCED_ADJUST_LINES, 5265},
                                 {IDC_ADVANCED_RAW_DATA, 5267},
                                 {IDC_ADVANCED_PRINTER_COLLATE, 5266},
                                 {IDC_ADVANCED_MAINTENANCE, 5268},
                                 {IDC_ADVANCED_FINE_BRUSHES, 5132},
                                 {IDC_ADVANCED_COLOR, 5131},
                                 {IDC_ADVANCED_DENSITY, 5159},
                                 {IDC_ADVANCED_DENSITY_SLIDER, 5159},
                                 {IDC_ADVANCED_DENSITY_LIGHT, 5159},
                                 {IDC_ADVANCED_DENSITY_DARK, 5159},
                                 {IDC_HELP, 5047},
                                 {IDC_DEFAULTS, 5027},
                                 {0, 0}};

// A check box and the bit of a copy it shows.
enum class Copy { DriverOption, DriverOption2, OverPrint, HbrMode, Color };
// The box is checked when the bit differs from inverted. The raw data box is the inverted one:
// with VLDRVOPT_SPOOLEMF set it is unchecked, and checking it clears the bit.
struct CheckBit {
  int id;
  Copy copy;
  WORD bit;
  bool inverted;
};
// Refresh and OnCheck both work from this table, so a box added here is shown and toggled without
// further code, as long as Word knows its copy. The density box is not here, since it shows a sign
// and not a bit.
constexpr CheckBit kChecks[] = {
    {IDC_ADVANCED_DRIVER_EXPAND, Copy::DriverOption, VLDRVOPT_DRIVEREXPAND, false},
    {IDC_ADVANCED_ROP_MULTICOLOR, Copy::DriverOption2, VLDRVOPT2_ROPMULTICOLOR, false},
    {IDC_ADVANCED_MATTE, Copy::DriverOption2, VLDRVOPT2_ALMATTE, false},
    {IDC_ADVANCED_OVERPRINT, Copy::OverPrint, 0x1, false},
    {IDC_ADVANCED_ADJUST_LINES, Copy::DriverOption, VLDRVOPT_ADJLINE, false},
    {IDC_ADVANCED_RAW_DATA, Copy::DriverOption, VLDRVOPT_SPOOLEMF, true},
    {IDC_ADVANCED_PRINTER_COLLATE, Copy::DriverOption, VLDRVOPT_APCOLLATE, false},
    {IDC_ADVANCED_MAINTENANCE, Copy::DriverOption, VLDRVOPT_MAINTENANCECYCLE, false},
    {IDC_ADVANCED_FINE_BRUSHES, Copy::HbrMode, 0x1, false},
    {IDC_ADVANCED_COLOR, Copy::Color, 0x1, false},
    {IDC_ADVANCED_SERVICE, Copy::DriverOption, 0x2, false},
    {IDC_ADVANCED_TIFF, Copy::DriverOption, VLDRVOPT_TIFF, false},
};

// Returns a reference, so that OnCheck can flip a bit in place. The default branch serves
// Copy::Color; a new Copy value without its own case would end up there too.
WORD& Word(AdvancedWork* w, Copy copy) {
  switch (copy) {
    case Copy::DriverOption:
      return w->driverOption;
    case Copy::DriverOption2:
      return w->driverOption2;
    case Copy::OverPrint:
      return w->overPrint;
    case Copy::HbrMode:
      return w->hbrMode;
    default:
      return w->color;
  }
}

// Null until OnInit has stored the context, which is why AdvancedDlgProc tests it.
SheetContext* ContextOf(HWND dialog) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// A control the dialog does not have is passed over.
void ShowEnable(HWND dialog, int id, bool on) {
  if (HWND w = GetDlgItem(dialog, id)) {
    ShowWindow(w, on ? SW_SHOW : SW_HIDE);
    EnableWindow(w, on ? TRUE : FALSE);
  }
}

// Draws the boxes from the copies, not from the working settings, so the copies must be filled
// before this is called.
void Refresh(HWND dialog, SheetContext* c) {
  AdvancedWork* w = AdvancedWorkOf(c);
  for (const CheckBit& k : kChecks) {
    const bool set = (Word(w, k.copy) & k.bit) != 0;
    CheckDlgButton(dialog, k.id, set != k.inverted ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(dialog, IDC_ADVANCED_DENSITY, w->densityPositive ? BST_CHECKED : BST_UNCHECKED);
  // Shown as signed, while ReadReserved takes digits only: a stored -1 appears as "-1", is refused
  // on OK, and the stored value stays.
  SetDlgItemInt(dialog, IDC_ADVANCED_RESERVED, UINT(w->reserved848), TRUE);
  RefreshAdvancedSliders(dialog, c);
}

// Has to run before the first Refresh and before a slider can move, because the two "before"
// values are what OnCancel puts back.
void TakeCopies(SheetContext* c) {
  const VLDEVMODEEX& x = c->working.ex;
  AdvancedWork* w = AdvancedWorkOf(c);
  w->driverOption = x.fDriverOption;
  w->driverOption2 = x.fDriverOption2;
  w->overPrint = x.fOverPrint;
  w->reserved848 = x.reserved848;
  // The setting counts from 1 and the copy from 0, so that bit 0 can serve as the check box: a
  // stored 1 gives 0, unchecked, and a stored 2 gives 1, checked. OnOk adds the 1 back.
  w->hbrMode = WORD(x.fHbrMode - 1);
  w->color = WORD(x.fColor & 0x1);
  // The density is split into size and sign, for the slider and the check box. A stored -3 becomes
  // magnitude 3 with the box unchecked; zero counts as positive.
  w->densityMagnitude = SHORT(std::abs(int(x.PrDensity)));
  w->densityPositive = x.PrDensity >= 0 ? 1 : 0;
  w->thinOutBefore = x.ImageThinOut;
  w->tonerSaveBefore = x.TonerSave;
}

void OnInit(HWND dialog, SheetContext* c) {
  // Stored first, since later messages find the context only here.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
  if (c->dialogFont) SetDialogFont(dialog, c->dialogFont);
  SetControlTexts(dialog, kTexts, c->strings);
  WCHAR title[256] = {};
  if (LoadLangString(c->strings, IDS_ADVANCED_CAPTION, title, 256) > 0)
    SetWindowTextW(dialog, title);
  TakeCopies(c);
  // The matte box appears only for printers with the PI_ROZ flag; OnDefaults applies the same
  // condition to its bit.
  ShowEnable(dialog, IDC_ADVANCED_MATTE, (c->printerInfo.flags & PI_ROZ) != 0);
  ShowEnable(dialog, IDC_ADVANCED_DRIVER_EXPAND, true);
  for (int id = IDC_ADVANCED_HIDDEN_FIRST; id <= IDC_ADVANCED_HIDDEN_LAST; ++id)
    if (HWND h = GetDlgItem(dialog, id)) ShowWindow(h, SW_HIDE);
  // A negative result means the key is down at this moment. All three must be held while the
  // dialog opens; pressing them later has no effect.
  const bool keys = GetAsyncKeyState(VK_CONTROL) < 0 && GetAsyncKeyState(VK_MENU) < 0 &&
                    GetAsyncKeyState(VK_SHIFT) < 0;
  ShowEnable(dialog, IDC_ADVANCED_SERVICE, keys);
  ShowEnable(dialog, IDC_ADVANCED_SERVICE_2, false);
  Refresh(dialog, c);
}

// Fills the copies from the model's defaults, so Cancel still drops them. Thin-out is the
// exception: it goes straight into the working settings, and OnCancel restores it from
// thinOutBefore. Toner save is not touched. A model without a defaults row changes nothing.
void OnDefaults(HWND dialog, SheetContext* c) {
  const UIDEFAULT* u = GetUIDefauleTBL(c->working.ex.modelName);
  if (!u) return;
  AdvancedWork* w = AdvancedWorkOf(c);
  const bool roz = (c->printerInfo.flags & PI_ROZ) != 0;
  c->working.ex.ImageThinOut = u->UDImageThinOut;
  // The low four bits survive and the rest are cleared, whereas driverOption starts again from
  // zero. Both must happen before the defaults are added bit by bit below.
  w->driverOption2 &= 0xF;
  w->driverOption = 0;
  w->overPrint = 0;
  w->hbrMode = 0;
  w->color = WORD(u->UDfColor & 0x1);
  w->densityMagnitude = SHORT(std::abs(int(u->UDPrDensity)));
  w->densityPositive = u->UDPrDensity >= 0 ? 1 : 0;
  if (u->UDfDriverExpand) w->driverOption |= VLDRVOPT_DRIVEREXPAND;
  if (u->UDRop_MultiColor) w->driverOption2 |= VLDRVOPT2_ROPMULTICOLOR;
  if (roz && u->UDAlMatte) w->driverOption2 |= VLDRVOPT2_ALMATTE;
  if (u->UDTIFF) w->driverOption |= VLDRVOPT_TIFF;
  if (u->UDAdjLine) w->driverOption |= VLDRVOPT_ADJLINE;
  if (u->UDfOverPrint) w->overPrint = 1;
  if (u->UDSpoolEMF) w->driverOption |= VLDRVOPT_SPOOLEMF;
  if (u->UDAP_Collate) w->driverOption |= VLDRVOPT_APCOLLATE;
  if (u->UDMaintenanceCycle) w->driverOption |= VLDRVOPT_MAINTENANCECYCLE;
  w->reserved848 = 2;
  Refresh(dialog, c);
}

// The hidden reserved edit as an unsigned number; false when it is not one.
bool ReadReserved(HWND dialog, SHORT* value) {
  WCHAR text[16] = {};
  const int n = GetDlgItemTextW(dialog, IDC_ADVANCED_RESERVED, text, 16);
  // At most five digits, so the sum stays at or below 99999 and cannot overflow a long before the
  // range check. "32767" is accepted and "32768" refused; value is written only on success.
  if (n <= 0 || n > 5) return false;
  long v = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
  }
  if (v > 0x7FFF) return false;
  *value = SHORT(v);
  return true;
}

// Writes the copies back, then works out the fields that depend on them. The order matters:
// dmColor is taken from the new fColor and hbrScale from the new fHbrMode, and the two calls near
// the end get the record with all of these in place.
void OnOk(HWND dialog, SheetContext* c) {
  VLDEVMODE& dm = c->working;
  VLDEVMODEEX& x = dm.ex;
  const AdvancedWork* w = AdvancedWorkOf(c);
  x.fDriverOption2 = w->driverOption2;
  x.fDriverOption = w->driverOption;
  x.fOverPrint = w->overPrint;
  x.fHbrMode = SHORT(w->hbrMode + 1);
  // Only bit 0 belongs to this dialog; the other bits of fColor are kept. The public dmColor
  // follows it, 2 for colour and 1 for monochrome.
  x.fColor = WORD((x.fColor & ~0x1) | (w->color & 0x1));
  dm.dm.dmColor = (x.fColor & 0x1) ? 2 : 1;
  // Joins size and sign again: magnitude 3 with the box unchecked is stored as -3.
  x.PrDensity = w->densityPositive ? w->densityMagnitude : SHORT(-w->densityMagnitude);
  // In print mode 1 at 1200 dpi the scale is twice the brush mode, so mode 2 gives 4; otherwise it
  // equals the mode.
  const bool doubled =
      x.PrintMode == 1 && GetInternalDPI(&c->printerInfo, dm.dm.dmPrintQuality) == 1200;
  x.hbrScale = SHORT(doubled ? x.fHbrMode * 2 : x.fHbrMode);
  SHORT reserved = 0;
  // Text that is empty or not a number in range leaves the stored value alone.
  if (ReadReserved(dialog, &reserved)) x.reserved848 = reserved;
  MargeScreen_Black(&x);
  SetCollateStatus(&dm, &x, nullptr);
  EndDialog(dialog, IDOK);
}

// The copies need no undoing, as they are simply not written back. The two fields restored here
// are those the sliders change directly.
void OnCancel(HWND dialog, SheetContext* c) {
  const AdvancedWork* w = AdvancedWorkOf(c);
  c->working.ex.ImageThinOut = w->thinOutBefore;
  c->working.ex.TonerSave = w->tonerSaveBefore;
  EndDialog(dialog, IDCANCEL);
}

// Flips the copy and then sets the box from it, so the copy decides what is shown, not the
// button's own state. An id with no row in kChecks does nothing.
void OnCheck(HWND dialog, SheetContext* c, int id) {
  AdvancedWork* w = AdvancedWorkOf(c);
  if (id == IDC_ADVANCED_DENSITY) {
    w->densityPositive = w->densityPositive ? 0 : 1;
    CheckDlgButton(dialog, IDC_ADVANCED_DENSITY, w->densityPositive ? BST_CHECKED : BST_UNCHECKED);
    // Walks the ids from the slider to its dark label, so these must stay one unbroken run. The
    // magnitude is kept while the slider is disabled and returns with it.
    for (int s = IDC_ADVANCED_DENSITY_SLIDER; s <= IDC_ADVANCED_DENSITY_DARK; ++s)
      if (HWND h = GetDlgItem(dialog, s)) EnableWindow(h, w->densityPositive ? TRUE : FALSE);
    return;
  }
  for (const CheckBit& k : kChecks) {
    if (k.id != id) continue;
    WORD& word = Word(w, k.copy);
    word ^= k.bit;
    const bool set = (word & k.bit) != 0;
    CheckDlgButton(dialog, id, set != k.inverted ? BST_CHECKED : BST_UNCHECKED);
  }
}

}  // namespace

INT_PTR AdvancedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    // Without a context there is nothing to edit, so the dialog closes as if cancelled.
    if (!c) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    OnInit(dialog, c);
    return TRUE;
  }
  SheetContext* c = ContextOf(dialog);
  // Messages that arrive before WM_INITDIALOG find no context yet.
  if (!c) return FALSE;
  switch (message) {
    case WM_HELP:
    case WM_CONTEXTMENU:
      return ShowControlHelp(message, wParam, lParam, kHelp);
    case WM_HSCROLL:
      OnAdvancedSlider(dialog, c, wParam, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      // BN_CLICKED is 0, so the commands that Enter and Escape send as IDOK and IDCANCEL pass as
      // well, while an edit's change notices are turned away.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (id == IDOK)
        OnOk(dialog, c);
      else if (id == IDCANCEL)
        OnCancel(dialog, c);
      else if (id == IDC_HELP)
        ShowHelpTopic(dialog, 5172);
      else if (id == IDC_DEFAULTS)
        OnDefaults(dialog, c);
      else
        OnCheck(dialog, c, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
