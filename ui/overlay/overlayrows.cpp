/*
 * Turns overlay definitions into list view rows and keeps the small array of chosen keys in order.
 * Each row carries its definition's key, so callers go from selected rows to keys and from keys to
 * definitions without relying on row numbers. The slot functions share one rule: used slots come
 * first and 0 marks a free one, which lets a scan stop at the first 0. Columns have to be added
 * once before rows are filled.
 */
#include "ui/overlay/overlayrows.h"

#include "platform/user/commctl/listview.h"
#include "platform/user/wm/message.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

void AddRow(HWND list, const OverlayDefinition& d, HMODULE strings) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  WCHAR name[VL_OVERLAY_NAME];
  // The item structure takes a writable pointer, so the name is copied out of the const
  // definition.
  std::copy_n(d.name, VL_OVERLAY_NAME, name);
  item.pszText = name;
  item.lParam = LPARAM(d.key);
  const int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
  if (row < 0) return;
  // A definition with its own range shows that text; any other page code is an offset from the
  // first page string.
  std::u16string pages = d.pageCode == VL_OVERLAY_RANGE
                             ? std::u16string(d.pages)
                             : LoadLangText(strings, IDS_OVERLAY_PAGES_FIRST + d.pageCode);
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = pages.data();
  SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&sub));
}

}  // namespace

void AddOverlayColumns(HWND list, HMODULE strings) {
  if (!list) return;
  RECT r{};
  GetClientRect(list, &r);
  const int width = r.right - r.left;
  // For a width of 300 this gives 176, and the second column gets 300 - 176 - 4 = 120, so together
  // they stay 4 short of the width.
  const int first = width * 6 / 10 - 4;
  std::u16string names[2] = {LoadLangText(strings, IDS_OVERLAY_COLUMN_NAME),
                             LoadLangText(strings, IDS_OVERLAY_COLUMN_PAGES)};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.cx = i == 0 ? first : width - first - 4;
    col.pszText = names[i].data();
    col.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&col));
  }
}

void FillOverlayRows(HWND list, HandleList* definitions, HMODULE strings) {
  if (!list) return;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  ForEachOverlay(definitions, [&](OverlayDefinition& d) {
    AddRow(list, d, strings);
    return true;
  });
}

void FillChosenOverlayRows(HWND list, HandleList* definitions, const DWORD slots[4],
                           HMODULE strings) {
  if (!list) return;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // A key without a definition gets no row, so a row number may differ from its slot number.
  for (int i = 0; i < VL_OVERLAY_SLOTS && slots[i]; ++i) {
    OverlayDefinition d{};
    if (FindOverlay(definitions, slots[i], &d)) AddRow(list, d, strings);
  }
}

DWORD OverlayRowKey(HWND list, int row) {
  if (row < 0) return 0;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageW(list, LVM_GETITEMW, 0, LPARAM(&item))) return 0;
  return DWORD(item.lParam);
}

std::vector<DWORD> SelectedOverlayKeys(HWND list) {
  std::vector<DWORD> keys;
  if (!list) return keys;
  // The search begins after the given row, so -1 includes row 0 and passing the last hit moves on.
  for (int row = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED)))
    keys.push_back(OverlayRowKey(list, row));
  return keys;
}

int SelectOverlayRow(HWND list, DWORD key, bool select) {
  const int n = list ? int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int row = 0; row < n; ++row) {
    if (OverlayRowKey(list, row) != key) continue;
    LVITEMW state{};
    // The mask limits the change to the selection; the focus stays where it is.
    state.stateMask = LVIS_SELECTED;
    state.state = select ? LVIS_SELECTED : 0;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
    if (select) SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    return row;
  }
  return -1;
}

int ChosenOverlayCount(const DWORD slots[4]) {
  int n = 0;
  while (n < VL_OVERLAY_SLOTS && slots[n]) ++n;
  return n;
}

// Key 0 is never chosen, although free slots hold 0.
bool IsOverlayChosen(const DWORD slots[4], DWORD key) {
  for (int i = 0; i < VL_OVERLAY_SLOTS; ++i)
    if (key && slots[i] == key) return true;
  return false;
}

// Compacts in place: the write index never passes the read index. Removing 5 from 5, 7, 9, 0
// leaves 7, 9, 0, 0.
void RemoveChosenOverlay(DWORD slots[4], DWORD key) {
  int to = 0;
  for (int i = 0; i < VL_OVERLAY_SLOTS; ++i)
    if (slots[i] != key) slots[to++] = slots[i];
  while (to < VL_OVERLAY_SLOTS) slots[to++] = 0;
}
