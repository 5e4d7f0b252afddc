// The Job options page: copies and collation, scale, orientation, quality,
// toner save, job type, output bin and finishing, print mode, image
// enhancement and blank-page skip, and the dialogs it opens.
#include "ui/pages/jobpage.h"

#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/paint.h"
#include "ui/common/sheetcontext.h"
#include "ui/controls/bitmap_control.h"
#include "ui/pages/pagenotify.h"
#include "ui/pages/pageprocs.h"
#include "ui/pageutil/pagehelp.h"
#include "ui/pageutil/pagetext.h"

namespace {

constexpr ControlText kTexts[] = {
    {210, 2400},  {212, 10800}, {213, 10801}, {214, 10802}, {215, 10800}, {216, 10801},
    {217, 10802}, {218, 10803}, {382, 6550},  {219, 2409},  {2570, 2409}, {2571, 2410},
    {2572, 2411}, {2573, 2412}, {220, 7500},  {221, 7501},  {222, 7503},  {223, 7504},
    {224, 7505},  {225, 7703},  {226, 2316},  {229, 7704},  {230, 2302},  {231, 2303},
    {232, 2304},  {233, 7707},  {234, 2305},  {240, 5310},  {241, 5312},  {243, 5311},
    {250, 2515},  {254, 2518},  {2688, 4200}, {2689, 4201}, {2690, 4202}, {260, 11000},
    {261, 11001}, {262, 11002}, {441, 11004}, {265, 11007}, {20, 2207},   {-1, 0}};

constexpr ControlHelp kHelp[] = {
    {210, 5160},  {211, 5160},  {212, 5160}, {213, 5160}, {214, 5160},  {215, 5160},  {216, 5160},
    {217, 5160},  {218, 5160},  {382, 5178}, {219, 5161}, {2570, 5161}, {2571, 5161}, {2572, 5161},
    {2573, 5161}, {220, 5165},  {221, 5163}, {222, 5163}, {223, 5163},  {224, 5163},  {225, 5164},
    {226, 5165},  {227, 5165},  {228, 5165}, {229, 5166}, {230, 5162},  {231, 5162},  {232, 5162},
    {233, 5162},  {234, 5162},  {235, 5162}, {240, 5167}, {241, 5167},  {242, 5167},  {243, 5168},
    {245, 5168},  {250, 5169},  {251, 5169}, {252, 5169}, {253, 5169},  {254, 5169},  {2688, 5128},
    {2689, 5128}, {2690, 5128}, {260, 5174}, {261, 5175}, {262, 5176},  {441, 5314},  {265, 5177},
    {60, 5010},   {20, 5027},   {0, 0}};

SheetContext* ContextOf(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

void Result(HWND page, LONG_PTR r) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, r);
}

BOOL OnNotify(HWND page, SheetContext* c, const NMHDR* n) {
  switch (n->code) {
    case PSN_KILLACTIVE:
      Result(page, TakeJobNumbers(page, c) ? FALSE : TRUE);
      return TRUE;
    default:
      return OnPageNotify(page, c, n->code, 5173);
  }
}

// The quality picture's palette realised; the result is the number of
// entries that changed. A second realisation changes none, so the repaint a
// change brings ends there.
LRESULT RealisePalette(HWND page) {
  HWND picture = GetDlgItem(page, IDC_JOB_QUALITY_PICTURE);
  return picture ? SendMessageW(picture, WM_QUERYNEWPALETTE, 0, 0) : 0;
}

}  // namespace

INT_PTR JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SheetContext* c = psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    if (!c) return FALSE;
    c->dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
    if (c->dialogFont) SetDialogFont(page, c->dialogFont);
    SetControlTexts(page, kTexts, c->strings);
    // The numbers are typed as digits, never composed.
    if (HWND copies = GetDlgItem(page, IDC_JOB_COPIES)) ImmAssociateContext(copies, nullptr);
    return FALSE;
  }
  SheetContext* c = ContextOf(page);
  if (!c) return FALSE;
  switch (message) {
    case WM_CHILDACTIVATE:
      JobOptionsRefresh(page, c);
      if (!c->mayChange) DisableJobPageControls(page);
      // The pictures and the controls shown or hidden above drew parts of
      // the page on their own; the page is drawn whole once more.
      InvalidateRect(page, nullptr, TRUE);
      return FALSE;
    case WM_NOTIFY:
      return OnNotify(page, c, reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP:
      return ShowControlHelp(message, wParam, lParam, kHelp);
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(page, IDC_LOGO)) return FALSE;
      return ShowControlHelp(message, wParam, lParam, kHelp);
    case WM_NCPAINT:
      UpdateWindow(page);
      RealisePalette(page);
      return FALSE;
    case WM_QUERYNEWPALETTE:
      Result(page, RealisePalette(page));
      return TRUE;
    case WM_VSCROLL:
      return OnJobSpin(page, wParam, reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      return OnJobCommand(page, c, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    default:
      return FALSE;
  }
}
