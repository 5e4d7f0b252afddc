// Which controls of the layout options dialog are shown for N-up, booklet
// and poster, and which of them are enabled.
#include "platform/user/dialog/dialog.h"
#include "ui/layout/layoutdialog.h"

namespace layoutdlg {

namespace {

// Shown and enabled for N-up even with one page per sheet, unlike the frame and order groups
// below.
constexpr int kNupAlways[] = {IDC_LAYOUT_NUP_SPARE, IDC_LAYOUT_PAGES_PER_SHEET_LABEL,
                              IDC_LAYOUT_PAGES_PER_SHEET, IDC_LAYOUT_BINDING_LABEL,
                              IDC_LAYOUT_BINDING};
constexpr int kNupFrame[] = {IDC_LAYOUT_FRAME_LABEL, IDC_LAYOUT_FRAME_STYLE};
constexpr int kNupOrder[] = {IDC_LAYOUT_ORDER_LABEL, IDC_LAYOUT_PORTRAIT_LABEL,
                             IDC_LAYOUT_LANDSCAPE_LABEL, IDC_LAYOUT_PORTRAIT_ORDER,
                             IDC_LAYOUT_LANDSCAPE_ORDER};
constexpr int kBooklet[] = {
    IDC_LAYOUT_BOOKLET_SPARE_1,  IDC_LAYOUT_SIGNATURE_LABEL, IDC_LAYOUT_SIGNATURE,
    IDC_LAYOUT_BOOKLET_SPARE_2,  IDC_LAYOUT_FOUR_PER_SHEET,  IDC_LAYOUT_RIGHT_TO_LEFT,
    IDC_LAYOUT_BOOKLET_BINDING,  IDC_LAYOUT_BOOKLET_SPARE_3, IDC_LAYOUT_BOOKLET_SPARE_4,
    IDC_LAYOUT_BOOKLET_OPTION_1, IDC_LAYOUT_BOOKLET_OPTION_2};
constexpr int kPoster[] = {IDC_LAYOUT_POSTER_SIZE_LABEL, IDC_LAYOUT_POSTER_SIZE,
                           IDC_LAYOUT_CUSTOM_POSTER,     IDC_LAYOUT_MARKS,
                           IDC_LAYOUT_MARK_COLOUR,       IDC_LAYOUT_OVERLAP,
                           IDC_LAYOUT_OVERLAP_WIDTH,     IDC_LAYOUT_OVERLAP_SPIN,
                           IDC_LAYOUT_OVERLAP_UNIT};
// Shared by N-up and booklet, so ShowLayoutGroups hides these for poster only.
constexpr int kMarginControls[] = {IDC_LAYOUT_MARGIN_LABEL,   IDC_LAYOUT_MARGIN_SPARE_1,
                                   IDC_LAYOUT_MARGIN_SPARE_2, IDC_LAYOUT_MARGIN_SPARE_3,
                                   IDC_LAYOUT_MARGIN,         IDC_LAYOUT_MARGIN_SPIN,
                                   IDC_LAYOUT_MARGIN_UNIT};

// Taking the array by reference lets callers pass a braced list as well as a named table. IDs that
// the dialog template lacks are skipped.
template <size_t N>
void Show(HWND dlg, const int (&ids)[N], bool show) {
  for (int id : ids)
    if (HWND w = GetDlgItem(dlg, id)) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}

template <size_t N>
void Enable(HWND dlg, const int (&ids)[N], bool enable) {
  for (int id : ids)
    if (HWND w = GetDlgItem(dlg, id)) EnableWindow(w, enable);
}

}  // namespace

// Tests for mode 1 exactly, so an out-of-range mode counts as not booklet, in line with the
// fallback to N-up in ShowLayoutGroups.
bool IsBooklet(const SheetContext* c) {
  return c->ex->dwFinishingMode == 1;
}

// Follows the binding being on or off, which ShowLayoutGroups does not look at: the handlers that
// switch the binding call this themselves.
void EnableMargin(HWND dlg, BOOL enable) {
  for (int id : {IDC_LAYOUT_MARGIN, IDC_LAYOUT_MARGIN_SPIN, IDC_LAYOUT_MARGIN_UNIT})
    if (HWND w = GetDlgItem(dlg, id)) EnableWindow(w, enable);
}

// Sets visibility and enabling from the DEVMODE alone, so it can be called again after any change
// to the mode, pages per sheet or poster fields.
void ShowLayoutGroups(HWND dlg, const SheetContext* c) {
  const VLDEVMODEEX& x = *c->ex;
  // Modes above 2 are shown as N-up.
  const DWORD mode = x.dwFinishingMode <= 2 ? x.dwFinishingMode : 0;
  const bool nup = mode == 0, booklet = mode == 1, poster = mode == 2;
  // The N-up group box also frames the booklet controls, so only poster hides it.
  Show(dlg, {IDC_LAYOUT_NUP_GROUP}, !poster);
  Show(dlg, {IDC_LAYOUT_POSTER_GROUP}, poster);
  Show(dlg, kNupAlways, nup);
  Show(dlg, kNupFrame, nup);
  Show(dlg, kNupOrder, nup);
  if (nup) {
    // multipage 0 is one page per sheet, where there are no frames between pages and no order to
    // choose.
    const bool several = x.multipage != 0;
    Enable(dlg, kNupAlways, true);
    Enable(dlg, kNupFrame, several);
    // The whole order group is set first; the two-page case then disables the landscape pair
    // again, so the steps cannot be swapped.
    Enable(dlg, kNupOrder, several);
    // Two pages per sheet have one landscape order only.
    if (x.nupPages == 2)
      Enable(dlg, {IDC_LAYOUT_LANDSCAPE_LABEL, IDC_LAYOUT_LANDSCAPE_ORDER}, false);
  }
  Show(dlg, kBooklet, booklet);
  Show(dlg, kPoster, poster);
  if (poster) {
    // Size 3 is the custom poster, the only one with its own dialog. OnSelection applies the same
    // test when the size changes.
    EnableWindow(GetDlgItem(dlg, IDC_LAYOUT_CUSTOM_POSTER), x.Enlarge == 3);
    EnableWindow(GetDlgItem(dlg, IDC_LAYOUT_MARK_COLOUR),
                 (x.posterFlags & VLPOSTER_REGISTMARKS) != 0);
    Enable(dlg, {IDC_LAYOUT_OVERLAP_WIDTH, IDC_LAYOUT_OVERLAP_SPIN, IDC_LAYOUT_OVERLAP_UNIT},
           (x.posterFlags & VLPOSTER_OVERLAP) != 0);
  }
  // Only visibility is set here; whether the margin can be edited is left to EnableMargin.
  Show(dlg, kMarginControls, !poster);
}

}  // namespace layoutdlg
