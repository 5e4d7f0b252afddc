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

constexpr ControlText kTexts[] = {
    {1210, 8200},     {1212, 8202}, {1213, 8201}, {1220, 9400}, {1221, 9402}, {1222, 9404},
    {1223, 9405},     {1224, 7300}, {1225, 9411}, {1226, 9403}, {1227, 9412}, {1228, 9413},
    {1234, 9416},     {1235, 2600}, {1236, 2413}, {1238, 2415}, {1239, 2416}, {IDOK, 2210},
    {IDCANCEL, 2211}, {50, 2209},   {20, 2207},   {-1, 0}};

constexpr ControlHelp kHelp[] = {
    {1210, 5260}, {1211, 5260}, {1212, 5260}, {1213, 5260}, {1220, 5262}, {1221, 5261},
    {1222, 5262}, {1223, 5263}, {1224, 5264}, {1225, 5265}, {1226, 5267}, {1227, 5266},
    {1228, 5268}, {1234, 5132}, {1235, 5131}, {1236, 5159}, {1237, 5159}, {1238, 5159},
    {1239, 5159}, {50, 5047},   {20, 5027},   {0, 0}};

// A check box and the bit of a copy it shows.
enum class Copy { DriverOption, DriverOption2, OverPrint, HbrMode, Color };
struct CheckBit {
  int id;
  Copy copy;
  WORD bit;
  bool inverted;
};
constexpr CheckBit kChecks[] = {
    {1221, Copy::DriverOption, VLDRVOPT_DRIVEREXPAND, false},
    {1222, Copy::DriverOption2, VLDRVOPT2_ROPMULTICOLOR, false},
    {1223, Copy::DriverOption2, VLDRVOPT2_ALMATTE, false},
    {1224, Copy::OverPrint, 0x1, false},
    {1225, Copy::DriverOption, VLDRVOPT_ADJLINE, false},
    {1226, Copy::DriverOption, VLDRVOPT_SPOOLEMF, true},
    {1227, Copy::DriverOption, VLDRVOPT_APCOLLATE, false},
    {1228, Copy::DriverOption, VLDRVOPT_MAINTENANCECYCLE, false},
    {1234, Copy::HbrMode, 0x1, false},
    {1235, Copy::Color, 0x1, false},
    {2794, Copy::DriverOption, 0x2, false},
    {2796, Copy::DriverOption, VLDRVOPT_TIFF, false},
};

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

SheetContext* ContextOf(HWND dialog) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void ShowEnable(HWND dialog, int id, bool on) {
  if (HWND w = GetDlgItem(dialog, id)) {
    ShowWindow(w, on ? SW_SHOW : SW_HIDE);
    EnableWindow(w, on ? TRUE : FALSE);
  }
}

void Refresh(HWND dialog, SheetContext* c) {
  AdvancedWork* w = AdvancedWorkOf(c);
  for (const CheckBit& k : kChecks) {
    const bool set = (Word(w, k.copy) & k.bit) != 0;
    CheckDlgButton(dialog, k.id, set != k.inverted ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(dialog, 1236, w->densityPositive ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(dialog, 2791, UINT(w->reserved848), TRUE);
  RefreshAdvancedSliders(dialog, c);
}

void TakeCopies(SheetContext* c) {
  const VLDEVMODEEX& x = c->working.ex;
  AdvancedWork* w = AdvancedWorkOf(c);
  w->driverOption = x.fDriverOption;
  w->driverOption2 = x.fDriverOption2;
  w->overPrint = x.fOverPrint;
  w->reserved848 = x.reserved848;
  w->hbrMode = WORD(x.fHbrMode - 1);
  w->color = WORD(x.fColor & 0x1);
  w->densityMagnitude = SHORT(std::abs(int(x.PrDensity)));
  w->densityPositive = x.PrDensity >= 0 ? 1 : 0;
  w->thinOutBefore = x.ImageThinOut;
  w->tonerSaveBefore = x.TonerSave;
}

void OnInit(HWND dialog, SheetContext* c) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
  if (c->dialogFont) SetDialogFont(dialog, c->dialogFont);
  SetControlTexts(dialog, kTexts, c->strings);
  WCHAR title[256] = {};
  if (LoadLangString(c->strings, IDS_ADVANCED_CAPTION, title, 256) > 0)
    SetWindowTextW(dialog, title);
  TakeCopies(c);
  ShowEnable(dialog, 1223, (c->printerInfo.flags & PI_ROZ) != 0);
  ShowEnable(dialog, 1221, true);
  for (int id = 2789; id <= 2793; ++id)
    if (HWND h = GetDlgItem(dialog, id)) ShowWindow(h, SW_HIDE);
  const bool keys = GetAsyncKeyState(VK_CONTROL) < 0 && GetAsyncKeyState(VK_MENU) < 0 &&
                    GetAsyncKeyState(VK_SHIFT) < 0;
  ShowEnable(dialog, 2794, keys);
  ShowEnable(dialog, 2795, false);
  Refresh(dialog, c);
}

void OnDefaults(HWND dialog, SheetContext* c) {
  const UIDEFAULT* u = GetUIDefauleTBL(c->working.ex.modelName);
  if (!u) return;
  AdvancedWork* w = AdvancedWorkOf(c);
  const bool roz = (c->printerInfo.flags & PI_ROZ) != 0;
  c->working.ex.ImageThinOut = u->UDImageThinOut;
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

// The hidden edit 2791 as an unsigned number; false when it is not one.
bool ReadReserved(HWND dialog, SHORT* value) {
  WCHAR text[16] = {};
  const int n = GetDlgItemTextW(dialog, 2791, text, 16);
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

void OnOk(HWND dialog, SheetContext* c) {
  VLDEVMODE& dm = c->working;
  VLDEVMODEEX& x = dm.ex;
  const AdvancedWork* w = AdvancedWorkOf(c);
  x.fDriverOption2 = w->driverOption2;
  x.fDriverOption = w->driverOption;
  x.fOverPrint = w->overPrint;
  x.fHbrMode = SHORT(w->hbrMode + 1);
  x.fColor = WORD((x.fColor & ~0x1) | (w->color & 0x1));
  dm.dm.dmColor = (x.fColor & 0x1) ? 2 : 1;
  x.PrDensity = w->densityPositive ? w->densityMagnitude : SHORT(-w->densityMagnitude);
  const bool doubled =
      x.PrintMode == 1 && GetInternalDPI(&c->printerInfo, dm.dm.dmPrintQuality) == 1200;
  x.hbrScale = SHORT(doubled ? x.fHbrMode * 2 : x.fHbrMode);
  SHORT reserved = 0;
  if (ReadReserved(dialog, &reserved)) x.reserved848 = reserved;
  MargeScreen_Black(&x);
  SetCollateStatus(&dm, &x, nullptr);
  EndDialog(dialog, IDOK);
}

void OnCancel(HWND dialog, SheetContext* c) {
  const AdvancedWork* w = AdvancedWorkOf(c);
  c->working.ex.ImageThinOut = w->thinOutBefore;
  c->working.ex.TonerSave = w->tonerSaveBefore;
  EndDialog(dialog, IDCANCEL);
}

void OnCheck(HWND dialog, SheetContext* c, int id) {
  AdvancedWork* w = AdvancedWorkOf(c);
  if (id == 1236) {
    w->densityPositive = w->densityPositive ? 0 : 1;
    CheckDlgButton(dialog, 1236, w->densityPositive ? BST_CHECKED : BST_UNCHECKED);
    for (int s = 1237; s <= 1239; ++s)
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
    if (!c) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    OnInit(dialog, c);
    return TRUE;
  }
  SheetContext* c = ContextOf(dialog);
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
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (id == IDOK)
        OnOk(dialog, c);
      else if (id == IDCANCEL)
        OnCancel(dialog, c);
      else if (id == 50)
        ShowHelpTopic(dialog, 5172);
      else if (id == 20)
        OnDefaults(dialog, c);
      else
        OnCheck(dialog, c, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
