// Which controls of the layout options dialog are shown for N-up, booklet
// and poster, and which of them are enabled.
#include "platform/user/dialog/dialog.h"
#include "ui/layout/layoutdialog.h"

namespace layoutdlg {

namespace {

constexpr int kNupAlways[] = {2743, 720, 721, 729, 730};
constexpr int kNupFrame[] = {722, 723};
constexpr int kNupOrder[] = {724, 725, 726, 727, 728};
constexpr int kBooklet[] = {740, 741, 742, 743, 744, 745, 746, 2744, 2745, 2746, 2747};
constexpr int kPoster[] = {760, 761, 762, 763, 764, 765, 766, 767, 768};
constexpr int kMarginControls[] = {250, 251, 252, 253, 750, 751, 752};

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

bool IsBooklet(const SheetContext* c) {
  return c->ex->dwFinishingMode == 1;
}

void EnableMargin(HWND dlg, BOOL enable) {
  for (int id : {IDC_LAYOUT_MARGIN, IDC_LAYOUT_MARGIN_SPIN, IDC_LAYOUT_MARGIN_UNIT})
    if (HWND w = GetDlgItem(dlg, id)) EnableWindow(w, enable);
}

void ShowLayoutGroups(HWND dlg, const SheetContext* c) {
  const VLDEVMODEEX& x = *c->ex;
  const DWORD mode = x.dwFinishingMode <= 2 ? x.dwFinishingMode : 0;
  const bool nup = mode == 0, booklet = mode == 1, poster = mode == 2;
  Show(dlg, {IDC_LAYOUT_NUP_GROUP}, !poster);
  Show(dlg, {IDC_LAYOUT_POSTER_GROUP}, poster);
  Show(dlg, kNupAlways, nup);
  Show(dlg, kNupFrame, nup);
  Show(dlg, kNupOrder, nup);
  if (nup) {
    const bool several = x.multipage != 0;
    Enable(dlg, kNupAlways, true);
    Enable(dlg, kNupFrame, several);
    Enable(dlg, kNupOrder, several);
    // Two pages per sheet have one landscape order only.
    if (x.nupPages == 2)
      Enable(dlg, {IDC_LAYOUT_LANDSCAPE_LABEL, IDC_LAYOUT_LANDSCAPE_ORDER}, false);
  }
  Show(dlg, kBooklet, booklet);
  Show(dlg, kPoster, poster);
  if (poster) {
    EnableWindow(GetDlgItem(dlg, IDC_LAYOUT_CUSTOM_POSTER), x.Enlarge == 3);
    EnableWindow(GetDlgItem(dlg, IDC_LAYOUT_MARK_COLOUR),
                 (x.posterFlags & VLPOSTER_REGISTMARKS) != 0);
    Enable(dlg, {IDC_LAYOUT_OVERLAP_WIDTH, IDC_LAYOUT_OVERLAP_SPIN, IDC_LAYOUT_OVERLAP_UNIT},
           (x.posterFlags & VLPOSTER_OVERLAP) != 0);
  }
  Show(dlg, kMarginControls, !poster);
}

}  // namespace layoutdlg
