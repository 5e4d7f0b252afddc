// The Job options page: copies and collation, scale, orientation, quality,
// toner save, job type, output bin and finishing, print mode, image
// enhancement and blank-page skip, and the dialogs it opens.
#include "ui/pages/job/jobpage.h"

#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/paint.h"
#include "ui/common/sheetcontext.h"
#include "ui/controls/bitmap_control.h"
#include "ui/pages/shared/pagenotify.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pageutil/pagehelp.h"
#include "ui/pageutil/pagetext.h"

namespace {

// Receives the page's messages and routes them to the functions that fill, check and store its
// controls. WM_INITDIALOG puts the SheetContext from the property sheet page into DWLP_USER, and
// later messages fetch it from there. The values are not loaded at that point but on
// WM_CHILDACTIVATE, which refreshes the page from c->working. The copies and scale edits travel
// back on PSN_KILLACTIVE, which can hold the user on the page. The two tables give the controls
// their texts and help topics.
constexpr ControlText kTexts[] = {{IDC_JOB_QUALITY_GROUP, 2400},
                                  {IDC_JOB_QUALITY3_FINE, 10800},
                                  {IDC_JOB_QUALITY3_HIGH, 10801},
                                  {IDC_JOB_QUALITY3_STANDARD, 10802},
                                  {IDC_JOB_QUALITY4_FINE, 10800},
                                  {IDC_JOB_QUALITY4_HIGH, 10801},
                                  {IDC_JOB_QUALITY4_STANDARD, 10802},
                                  {IDC_JOB_QUALITY4_DRAFT, 10803},
                                  {IDC_JOB_ENHANCE, 6550},
                                  {IDC_JOB_TONER, 2409},
                                  {IDC_JOB_TONER_LABEL, 2409},
                                  {IDC_JOB_TONER_OFF, 2410},
                                  {IDC_JOB_TONER_1, 2411},
                                  {IDC_JOB_TONER_2, 2412},
                                  {IDC_JOB_TYPE_GROUP, 7500},
                                  {IDC_JOB_TYPE_NORMAL, 7501},
                                  {IDC_JOB_TYPE_PROOF, 7503},
                                  {IDC_JOB_TYPE_SECURE, 7504},
                                  {IDC_JOB_TYPE_STORED, 7505},
                                  {IDC_JOB_TYPE_DETAILS, 7703},
                                  {IDC_JOB_COPIES_LABEL, 2316},
                                  {IDC_JOB_COLLATE, 7704},
                                  {IDC_JOB_ORIENT_GROUP, 2302},
                                  {IDC_JOB_PORTRAIT, 2303},
                                  {IDC_JOB_LANDSCAPE, 2304},
                                  {IDC_JOB_LAND_TURNED, 7707},
                                  {IDC_JOB_PORT_TURNED, 2305},
                                  {IDC_JOB_BIN_LABEL, 5310},
                                  {IDC_JOB_BIN_NOTE, 5312},
                                  {IDC_JOB_FINISHING_LABEL, 5311},
                                  {IDC_JOB_SCALE_LABEL, 2515},
                                  {IDC_JOB_SCALE_AUTO, 2518},
                                  {IDC_JOB_MODE_LABEL, 4200},
                                  {IDC_JOB_MODE_SPEED, 4201},
                                  {IDC_JOB_MODE_QUALITY, 4202},
                                  {IDC_JOB_WATERMARK, 11000},
                                  {IDC_JOB_OVERLAY, 11001},
                                  {IDC_JOB_ADVANCED, 11002},
                                  {IDC_JOB_FONTS, 11004},
                                  {IDC_JOB_BLANK_SKIP, 11007},
                                  {IDC_DEFAULTS, 2207},
                                  {-1, 0}};

// Related controls share a topic number: the quality group, its picture and both radio sets lead
// to 5160. Controls that take each other's place, such as the three-level and four-level radios,
// still have a row each because their ids differ. The 0, 0 row ends the table.
constexpr ControlHelp kHelp[] = {{IDC_JOB_QUALITY_GROUP, 5160},
                                 {IDC_JOB_QUALITY_PICTURE, 5160},
                                 {IDC_JOB_QUALITY3_FINE, 5160},
                                 {IDC_JOB_QUALITY3_HIGH, 5160},
                                 {IDC_JOB_QUALITY3_STANDARD, 5160},
                                 {IDC_JOB_QUALITY4_FINE, 5160},
                                 {IDC_JOB_QUALITY4_HIGH, 5160},
                                 {IDC_JOB_QUALITY4_STANDARD, 5160},
                                 {IDC_JOB_QUALITY4_DRAFT, 5160},
                                 {IDC_JOB_ENHANCE, 5178},
                                 {IDC_JOB_TONER, 5161},
                                 {IDC_JOB_TONER_LABEL, 5161},
                                 {IDC_JOB_TONER_OFF, 5161},
                                 {IDC_JOB_TONER_1, 5161},
                                 {IDC_JOB_TONER_2, 5161},
                                 {IDC_JOB_TYPE_GROUP, 5165},
                                 {IDC_JOB_TYPE_NORMAL, 5163},
                                 {IDC_JOB_TYPE_PROOF, 5163},
                                 {IDC_JOB_TYPE_SECURE, 5163},
                                 {IDC_JOB_TYPE_STORED, 5163},
                                 {IDC_JOB_TYPE_DETAILS, 5164},
                                 {IDC_JOB_COPIES_LABEL, 5165},
                                 {IDC_JOB_COPIES, 5165},
                                 {IDC_JOB_COPIES_SPIN, 5165},
                                 {IDC_JOB_COLLATE, 5166},
                                 {IDC_JOB_ORIENT_GROUP, 5162},
                                 {IDC_JOB_PORTRAIT, 5162},
                                 {IDC_JOB_LANDSCAPE, 5162},
                                 {IDC_JOB_LAND_TURNED, 5162},
                                 {IDC_JOB_PORT_TURNED, 5162},
                                 {IDC_JOB_ORIENT_PICTURE, 5162},
                                 {IDC_JOB_BIN_LABEL, 5167},
                                 {IDC_JOB_BIN_NOTE, 5167},
                                 {IDC_JOB_BIN, 5167},
                                 {IDC_JOB_FINISHING_LABEL, 5168},
                                 {IDC_JOB_FINISHING, 5168},
                                 {IDC_JOB_SCALE_LABEL, 5169},
                                 {IDC_JOB_SCALE_PERCENT, 5169},
                                 {IDC_JOB_SCALE, 5169},
                                 {IDC_JOB_SCALE_SPIN, 5169},
                                 {IDC_JOB_SCALE_AUTO, 5169},
                                 {IDC_JOB_MODE_LABEL, 5128},
                                 {IDC_JOB_MODE_SPEED, 5128},
                                 {IDC_JOB_MODE_QUALITY, 5128},
                                 {IDC_JOB_WATERMARK, 5174},
                                 {IDC_JOB_OVERLAY, 5175},
                                 {IDC_JOB_ADVANCED, 5176},
                                 {IDC_JOB_FONTS, 5314},
                                 {IDC_JOB_BLANK_SKIP, 5177},
                                 {IDC_LOGO, 5010},
                                 {IDC_DEFAULTS, 5027},
                                 {0, 0}};

// Null until WM_INITDIALOG has run, since a dialog gets messages such as WM_SETFONT before it, and
// null afterwards if the page came without a context.
SheetContext* ContextOf(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

// A dialog procedure's return value says just whether the message was handled, so the answer
// itself goes into DWLP_MSGRESULT. Set it right before returning TRUE, because a nested message
// can overwrite it.
void Result(HWND page, LONG_PTR r) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, r);
}

BOOL OnNotify(HWND page, SheetContext* c, const NMHDR* n) {
  switch (n->code) {
    case PSN_KILLACTIVE:
      // For PSN_KILLACTIVE a TRUE result keeps the page active and FALSE lets it go, the reverse
      // of what TakeJobNumbers returns. With 0 in the copies edit, TakeJobNumbers returns FALSE,
      // the result is TRUE and the user stays on the page.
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
  // Without the picture control the count is 0, the same as when no entry changed.
  HWND picture = GetDlgItem(page, IDC_JOB_QUALITY_PICTURE);
  return picture ? SendMessageW(picture, WM_QUERYNEWPALETTE, 0, 0) : 0;
}

}  // namespace

INT_PTR JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SheetContext* c = psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
    // Stored even when null, so that the check after this branch leaves later messages to default
    // handling.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    if (!c) return FALSE;
    // The page takes over the font of the property sheet around it, and the handle stays in the
    // context. If no font is reported, the page keeps its own.
    c->dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
    if (c->dialogFont) SetDialogFont(page, c->dialogFont);
    SetControlTexts(page, kTexts, c->strings);
    // The numbers are typed as digits, never composed.
    if (HWND copies = GetDlgItem(page, IDC_JOB_COPIES)) ImmAssociateContext(copies, nullptr);
    // FALSE keeps the dialog manager from setting the default focus. The controls have their texts
    // now, but their values wait for WM_CHILDACTIVATE.
    return FALSE;
  }
  SheetContext* c = ContextOf(page);
  if (!c) return FALSE;
  switch (message) {
    case WM_CHILDACTIVATE:
      // withNumbers keeps its default TRUE, so this rewrites the copies and scale edits from
      // c->working. Numbers typed earlier survive a change of page because PSN_KILLACTIVE has
      // stored them by then.
      JobOptionsRefresh(page, c);
      // Must follow the refresh, which enables several of the same controls again.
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
      // A right click on the logo is left to default handling, although WM_HELP for it does go
      // through the table, where it has a row.
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(page, IDC_LOGO)) return FALSE;
      return ShowControlHelp(message, wParam, lParam, kHelp);
    case WM_NCPAINT:
      // Pending painting is finished before the palette is realised. FALSE then leaves the frame
      // to default handling.
      UpdateWindow(page);
      RealisePalette(page);
      return FALSE;
    case WM_QUERYNEWPALETTE:
      Result(page, RealisePalette(page));
      return TRUE;
    case WM_VSCROLL:
      // lParam is the spin's window. For a scroll bar belonging to the page itself it is null,
      // which matches no row of kSpins, so the message counts as unhandled.
      return OnJobSpin(page, wParam, reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      return OnJobCommand(page, c, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    default:
      return FALSE;
  }
}
