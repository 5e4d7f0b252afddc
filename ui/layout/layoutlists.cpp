// The lists of the layout options dialog, filled from the string DLL with
// the DEVMODE's value selected.
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "ui/lang/lang.h"
#include "ui/layout/layoutdialog.h"

namespace layoutdlg {

namespace {

// The data, not the list position, is what the handlers compare and store for most lists, and what
// DrawLayoutItem receives as itemData.
struct Item {
  UINT string;
  LPARAM data;
};

// Resets the combo, adds the items and selects the one whose data is value
// (the first when none is).
template <size_t N>
void Fill(HWND dlg, int control, const SheetContext* c, const Item (&items)[N], size_t count,
          LPARAM value) {
  HWND combo = GetDlgItem(dlg, control);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // Position 0 is the default choice; with no items, -1 leaves the combo without a selection.
  LRESULT chosen = count ? 0 : -1;
  for (size_t i = 0; i < count && i < N; ++i) {
    WCHAR text[128] = {};
    LoadLangString(c->strings, items[i].string, text, 128);
    // The position returned is used from here on, since a sorted combo need not add at the end.
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
    if (at < 0) continue;
    // An owner-drawn combo that keeps no strings would hold the address of the local text as its
    // item data, so the data has to be set after the add.
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), items[i].data);
    if (items[i].data == value) chosen = at;
  }
  SendMessageW(combo, CB_SETCURSEL, WPARAM(chosen), 0);
}

template <size_t N>
void Fill(HWND dlg, int control, const SheetContext* c, const Item (&items)[N], LPARAM value) {
  Fill(dlg, control, c, items, N, value);
}

}  // namespace

// The fallback comes back both when the combo is missing and when nothing is selected, so callers
// can pass the present value to keep it, or a negative one to detect the case.
LPARAM SelectedData(HWND dlg, int control, LPARAM fallback) {
  HWND combo = GetDlgItem(dlg, control);
  LRESULT sel = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : -1;
  if (sel < 0) return fallback;
  return LPARAM(SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0));
}

// The data 0 to 6 are indexes into kNup in layoutoptions.cpp; the two tables must stay in step.
void FillPagesPerSheet(HWND dlg, const SheetContext* c) {
  static constexpr Item kItems[] = {{5200, 0}, {5201, 1}, {5202, 2}, {5203, 3},
                                    {5204, 4}, {5205, 5}, {5206, 6}};
  Fill(dlg, IDC_LAYOUT_PAGES_PER_SHEET, c, kItems, c->ex->multipage);
}

// Data 1 to 5 pick the pen style in DrawLayoutItem, and 0 is drawn as text.
void FillFrameStyles(HWND dlg, const SheetContext* c) {
  static constexpr Item kItems[] = {{1100, 0}, {1101, 1}, {1102, 2},
                                    {1103, 3}, {1104, 4}, {1105, 5}};
  Fill(dlg, IDC_LAYOUT_FRAME_STYLE, c, kItems, c->ex->dwPageBorder);
}

// nupOrder holds two order bits: portrait in bits 0 to 3, landscape in bits 16 to 19. The value
// 0x20001 selects 1 in the portrait list and 2 in the landscape list.
void FillPageOrders(HWND dlg, const SheetContext* c) {
  const VLDEVMODEEX& x = *c->ex;
  if (x.nupPages == 2) {
    static constexpr Item kPortrait[] = {{5600, 1}, {5601, 4}};
    static constexpr Item kLandscape[] = {{5700, 2}};
    // Two pages leave only left to right or right to left: orders 1 and 2 both start at the left
    // and select 1, anything else selects 4. The stored order is not changed here.
    Fill(dlg, IDC_LAYOUT_PORTRAIT_ORDER, c, kPortrait, (x.nupOrder & 0x3) ? 1 : 4);
    Fill(dlg, IDC_LAYOUT_LANDSCAPE_ORDER, c, kLandscape, 2);
    return;
  }
  static constexpr Item kPortrait[] = {{5600, 1}, {5601, 2}, {5602, 4}, {5603, 8}};
  static constexpr Item kLandscape[] = {{5700, 1}, {5701, 2}, {5702, 4}, {5703, 8}};
  Fill(dlg, IDC_LAYOUT_PORTRAIT_ORDER, c, kPortrait, LPARAM(x.nupOrder & 0xF));
  Fill(dlg, IDC_LAYOUT_LANDSCAPE_ORDER, c, kLandscape, LPARAM((x.nupOrder >> 16) & 0xF));
}

// The 2-up flag only moves the strings from 4900 to 4905 onwards; the data stay 0 to 4, so
// refilling keeps the selection. A stored -1 is shown as item 0.
void FillSignatures(HWND dlg, const SheetContext* c) {
  const VLDEVMODEEX& x = *c->ex;
  const UINT first = (x.bookletFlags & VLBOOKLET_2UP) ? 4905 : 4900;
  const Item items[] = {{first, 0}, {first + 1, 1}, {first + 2, 2}, {first + 3, 3}, {first + 4, 4}};
  Fill(dlg, IDC_LAYOUT_SIGNATURE, c, items, x.dwSignature == -1 ? 0 : x.dwSignature);
}

void FillPosterSizes(HWND dlg, const SheetContext* c) {
  static constexpr Item kItems[] = {{10501, 0}, {10502, 1}, {10503, 2}, {10504, 3}};
  Fill(dlg, IDC_LAYOUT_POSTER_SIZE, c, kItems, c->ex->Enlarge);
}

}  // namespace layoutdlg
