// The list view in report view: a header row of columns, one row per item,
// a check box at the start of each row with LVS_EX_CHECKBOXES. A click on a
// row selects it (a click on its check box toggles the check instead), the
// arrow keys move the selection, the space bar toggles the focused row's
// check. Every change of an item's state, by the user or by a message, is
// asked of the parent first and reported after. Made with WS_VSCROLL, its
// scroll bar scrolls the rows.
#include "platform/user/commctl/listview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/commctl/notify.h"
#include "platform/user/controls/control.h"
#include "platform/user/controls/scroll_parts.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

// Row height, the start of the first column and label hits all derive from this side length, so
// changing it moves them together.
constexpr int kCheck = 13;  // check box side
// Keeps item counts well within int, which the row arithmetic and the message results use.
constexpr size_t kMaxItems = 1 << 20;
// Limits how far textOf reads when a caller's string has no terminator nearby.
constexpr size_t kMaxText = 0x10000;

// The defaults hold for whatever the caller's mask leaves out on insertion.
struct Column {
  std::u16string text;
  int width = 50;
  int fmt = LVCFMT_LEFT;
};

// The texts may be fewer than the columns; a missing one reads and draws as empty. The state holds
// the selected and focused bits together with the state image index that stands for the check.
struct Item {
  std::vector<std::u16string> texts;  // one per column, by subitem index
  UINT state = 0;
  LPARAM param = 0;
};

// One per window, reached through StateOf. The index top is the first row shown, and every row
// position is worked out from it. In clicked, -1 means the button went down off any item, which is
// why none is -2.
struct ListViewState {
  std::vector<Column> columns;
  std::vector<Item> items;
  DWORD exStyle = 0;
  int top = 0;
  HFONT font = nullptr;
  bool focus = false;
  int clicked = -2;  // the item the button went down on, -2 for none
};

DWORD styleOf(HWND hwnd) {
  return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

bool checkBoxes(const ListViewState* s) {
  return s->exStyle & LVS_EX_CHECKBOXES;
}

// A line height of 13 gives a header of 19. Without a header it is 0, and the rows start at the
// top of the client area.
LONG headerHeight(HWND hwnd, const ListViewState* s) {
  return (styleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : LineHeight(s->font) + 6;
}

// The larger of text and check box decides: a line height of 13 gives 15 without check boxes but
// 16 with them.
LONG rowHeight(const ListViewState* s) {
  return std::max<LONG>(LineHeight(s->font) + 2, checkBoxes(s) ? kCheck + 3 : 0);
}

// Counts whole rows only: a client height of 200 with a header of 19 and rows of 16 gives 181 / 16
// = 11. At least 1, so that paging still moves in a tiny window.
int perPage(HWND hwnd, const ListViewState* s) {
  RECT c;
  GetClientRect(hwnd, &c);
  return std::max<int>(1, int((c.bottom - headerHeight(hwnd, s)) / rowHeight(s)));
}

// Gives a rectangle for any index, including rows scrolled out of view, which lie above the header
// or below the client area. The width covers all columns or the client area, whichever is wider.
RECT rowRect(HWND hwnd, const ListViewState* s, int i) {
  RECT c;
  GetClientRect(hwnd, &c);
  LONG width = 0;
  for (const Column& col : s->columns) width += col.width;
  LONG y = headerHeight(hwnd, s) + LONG(i - s->top) * rowHeight(s);
  return RECT{0, y, std::max(width, c.right), y + rowHeight(s)};
}

RECT checkRect(HWND hwnd, const ListViewState* s, int i) {
  RECT r = rowRect(hwnd, s, i);
  // Centres the box in the row: a row of 18 leaves 5 pixels over, so the box starts 2 below the
  // row's top.
  LONG y = r.top + (r.bottom - r.top - kCheck) / 2;
  return RECT{2, y, 2 + kCheck, y + kCheck};
}

// The item under a client point and where on it, or -1.
int hitTest(HWND hwnd, const ListViewState* s, POINT pt, UINT* flags) {
  *flags = LVHT_NOWHERE;
  // Also keeps a point above the client area from reaching the division below, where it would be
  // rounded towards row top.
  if (pt.y < headerHeight(hwnd, s)) return -1;
  int i = s->top + int((pt.y - headerHeight(hwnd, s)) / rowHeight(s));
  if (i < 0 || i >= int(s->items.size())) return -1;
  RECT cb = checkRect(hwnd, s, i);
  // Only the horizontal position is compared, so the strip above and below the box within the row
  // counts as the check box too.
  if (checkBoxes(s) && pt.x >= cb.left && pt.x < cb.right)
    *flags = LVHT_ONITEMSTATEICON;
  else
    *flags = LVHT_ONITEMLABEL;
  return i;
}

// The check is kept as a state image index, 1 for unchecked and 2 for checked; 0 means the item
// has no image yet.
UINT checkState(bool checked) {
  return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
}

// Changes an item's state bits under mask, asking the parent first; false
// when it refused or nothing changed.
bool setState(HWND hwnd, ListViewState* s, int i, UINT state, UINT mask) {
  if (i < 0 || i >= int(s->items.size())) return false;
  // Bits outside the mask keep their value. The parent is told the full old and new states, not
  // just the bits that differ.
  UINT old = s->items[size_t(i)].state, now = (old & ~mask) | (state & mask);
  if (now == old) return false;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = s->items[size_t(i)].param;
  // A nonzero answer refuses the change, and nothing has been stored by then.
  if (NotifyParentNm(hwnd, LVN_ITEMCHANGING, &nm.hdr)) return false;
  // The parent's handler may have destroyed the window or deleted items, so both are checked again
  // before the item is written.
  if (!IsWindow(hwnd) || i >= int(s->items.size())) return false;
  s->items[size_t(i)].state = now;
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParentNm(hwnd, LVN_ITEMCHANGED, &nm.hdr);
  return true;
}

// The scroll bar of a list view made with WS_VSCROLL follows the rows.
void updateScrollBar(HWND hwnd, const ListViewState* s) {
  if (!(styleOf(hwnd) & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range is inclusive: 30 items give 0 to 29. With a page of 11 the bar's last position is
  // 19, the same limit scrollTo uses.
  si.nMax = std::max(0, int(s->items.size()) - 1);
  si.nPage = UINT(perPage(hwnd, s));
  si.nPos = s->top;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void scrollTo(HWND hwnd, ListViewState* s, int top) {
  // The last top that still fills the page: 30 items and a page of 11 give 19. When everything
  // fits it is 0 and the list doesn't scroll.
  int last = std::max(0, int(s->items.size()) - perPage(hwnd, s));
  top = std::clamp(top, 0, last);
  if (top == s->top) return;
  s->top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
  updateScrollBar(hwnd, s);
}

// Scrolls as little as needed. With top 0 and a page of 11, item 15 moves top to 5, so it becomes
// the last whole row; an item above top becomes the first row.
void ensureVisible(HWND hwnd, ListViewState* s, int i) {
  int page = perPage(hwnd, s);
  if (i < s->top) s->top = i;
  if (i >= s->top + page) s->top = i - page + 1;
  s->top = std::max(0, s->top);
  InvalidateRect(hwnd, nullptr, TRUE);
  updateScrollBar(hwnd, s);
}

// Makes i the one selected and focused item.
void selectOnly(HWND hwnd, ListViewState* s, int i) {
  // The others are cleared first, so the parent hears of the items losing the selection before the
  // one gaining it. It can refuse each change on its own.
  for (int k = 0; k < int(s->items.size()); ++k)
    if (k != i) setState(hwnd, s, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
  setState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (i >= 0) ensureVisible(hwnd, s, i);
}

void toggleCheck(HWND hwnd, ListViewState* s, int i) {
  if (!checkBoxes(s) || i < 0 || i >= int(s->items.size())) return;
  // An item with no state image yet counts as unchecked, so its first toggle checks it. Going
  // through setState lets the parent refuse.
  bool checked = (s->items[size_t(i)].state & LVIS_STATEIMAGEMASK) == checkState(true);
  setState(hwnd, s, i, checkState(!checked), LVIS_STATEIMAGEMASK);
}

int focused(const ListViewState* s) {
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].state & LVIS_FOCUSED) return int(i);
  return -1;
}

// The size counts the terminator: with room for 5, "abcdef" comes out as "abcd" and a NUL. A null
// buffer or no room writes nothing.
void copyOut(const std::u16string& text, LPWSTR buf, int cch) {
  if (!buf || cch <= 0) return;
  size_t n = std::min(text.size(), size_t(cch - 1));
  std::copy(text.begin(), text.begin() + long(n), buf);
  buf[n] = 0;
}

// A null pointer gives an empty text, so passing null clears an item's or column's text.
std::u16string textOf(LPCWSTR p) {
  if (!p) return {};
  size_t n = 0;
  while (p[n] && n < kMaxText) ++n;
  return std::u16string(p, n);
}

// The item index must already be checked by the caller. Subitems run from 0 to 255, and the texts
// grow with empty ones up to the index set.
void setText(ListViewState* s, int i, int sub, LPCWSTR text) {
  Item& it = s->items[size_t(i)];
  if (sub < 0 || sub > 255) return;
  if (it.texts.size() <= size_t(sub)) it.texts.resize(size_t(sub) + 1);
  it.texts[size_t(sub)] = textOf(text);
}

void drawCheck(HDC dc, RECT box, bool checked) {
  // BF_ADJUST shrinks the box to the inside of the edge, so the fill and the tick are placed
  // relative to that.
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  if (!checked) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  // The tick is drawn three times, each one pixel lower, which makes its stroke three pixels high.
  for (int d = 0; d < 3; ++d) {
    MoveToEx(dc, box.left + 1, box.top + 3 + d, nullptr);
    LineTo(dc, box.left + 3, box.top + 5 + d);
    LineTo(dc, box.left + 8, box.top + d);
  }
  // The pen has to be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paint(HWND hwnd, ListViewState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT c;
  GetClientRect(hwnd, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  SetBkMode(dc, TRANSPARENT);
  LONG hh = headerHeight(hwnd, s);
  if (hh) {
    LONG x = 0;
    for (const Column& col : s->columns) {
      RECT cell{x, 0, x + col.width, hh};
      DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      RECT t{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawTextW(dc, col.text.c_str(), int(col.text.size()), &t,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += col.width;
    }
    RECT rest{x, 0, c.right, hh};
    // Carries the header on from the last column to the window's right edge, unless the columns
    // already reach it.
    if (rest.right > rest.left) DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  // Rows are clipped to the area under the header, so they can't draw over it.
  IntersectClipRect(dc, 0, hh, c.right, c.bottom);
  // Without the focus the selection is hidden, unless the style asks to keep it; then it is drawn
  // in the button face colour instead of the highlight.
  const bool showSel = s->focus || (styleOf(hwnd) & LVS_SHOWSELALWAYS);
  for (int i = s->top; i < int(s->items.size()); ++i) {
    RECT row = rowRect(hwnd, s, i);
    if (row.top >= c.bottom) break;
    const Item& it = s->items[size_t(i)];
    // Where the first column's cell begins: 18 past the left edge with check boxes, else 2. Later
    // columns start at their own left edge.
    LONG start = checkBoxes(s) ? kCheck + 5 : 2;
    bool sel = (it.state & LVIS_SELECTED) && showSel;
    LONG x = 0;
    for (size_t k = 0; k < s->columns.size(); ++k) {
      const Column& col = s->columns[k];
      RECT cell{x + (k == 0 ? start : 0), row.top, x + col.width, row.bottom};
      bool hilite = sel && (k == 0 || (s->exStyle & LVS_EX_FULLROWSELECT));
      if (hilite) FillRect(dc, &cell, GetSysColorBrush(s->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(hilite && s->focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT t{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
      UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
      if (col.fmt == LVCFMT_RIGHT) fmt |= DT_RIGHT;
      if (col.fmt == LVCFMT_CENTER) fmt |= DT_CENTER;
      // The item may have fewer texts than there are columns.
      if (k < it.texts.size()) DrawTextW(dc, it.texts[k].c_str(), int(it.texts[k].size()), &t, fmt);
      x += col.width;
    }
    if (s->exStyle & LVS_EX_GRIDLINES) {
      RECT line{0, row.bottom - 1, row.right, row.bottom};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (checkBoxes(s))
      drawCheck(dc, checkRect(hwnd, s, i), (it.state & LVIS_STATEIMAGEMASK) == checkState(true));
    if (s->focus && (it.state & LVIS_FOCUSED)) {
      // The focus frame runs over all columns with full row select, else over the first only. The
      // right side is at least one pixel past the start, so a column narrower than the check box
      // doesn't turn the frame inside out.
      RECT f{
          start, row.top,
          std::max<LONG>(start + 1, (s->exStyle & LVS_EX_FULLROWSELECT)
                                        ? x
                                        : (s->columns.empty() ? row.right : s->columns[0].width)),
          row.bottom};
      DrawFocusRect(dc, &f);
    }
  }
  // The caller's font goes back in before EndPaint gives up the device context.
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT insertItem(HWND hwnd, ListViewState* s, const LVITEMW* lv) {
  // New items are made through their main text only; subitem texts are set afterwards.
  if (!lv || lv->iSubItem != 0 || s->items.size() >= kMaxItems) return -1;
  // An index past the end appends, and a negative one inserts at the front.
  int at = std::clamp(lv->iItem, 0, int(s->items.size()));
  Item it;
  if (lv->mask & LVIF_PARAM) it.param = lv->lParam;
  // The initial state is stored directly, without LVN_ITEMCHANGING or LVN_ITEMCHANGED.
  if (lv->mask & LVIF_STATE) it.state = lv->state & lv->stateMask;
  // With check boxes on, an item that brings no state image starts unchecked.
  if (checkBoxes(s) && !(it.state & LVIS_STATEIMAGEMASK)) it.state |= checkState(false);
  it.texts.resize(1);
  if (lv->mask & LVIF_TEXT) it.texts[0] = textOf(lv->pszText);
  s->items.insert(s->items.begin() + at, std::move(it));
  NMLISTVIEW nm{};
  nm.iItem = at;
  NotifyParentNm(hwnd, LVN_INSERTITEM, &nm.hdr);
  InvalidateRect(hwnd, nullptr, TRUE);
  updateScrollBar(hwnd, s);
  return at;
}

bool validItem(const ListViewState* s, WPARAM i) {
  // A wParam of -1 arrives as a huge unsigned number; the signed test rejects it before the
  // comparison with the count.
  return LONG_PTR(i) >= 0 && size_t(i) < s->items.size();
}

LRESULT setItem(HWND hwnd, ListViewState* s, const LVITEMW* lv) {
  if (!lv || lv->iItem < 0 || size_t(lv->iItem) >= s->items.size()) return FALSE;
  if (lv->mask & LVIF_TEXT) setText(s, lv->iItem, lv->iSubItem, lv->pszText);
  if (lv->mask & LVIF_PARAM) s->items[size_t(lv->iItem)].param = lv->lParam;
  // The parent may refuse the state part; the call still returns TRUE, and text and param stay
  // changed.
  if (lv->mask & LVIF_STATE) setState(hwnd, s, lv->iItem, lv->state, lv->stateMask);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT getItem(const ListViewState* s, LVITEMW* lv) {
  if (!lv || lv->iItem < 0 || size_t(lv->iItem) >= s->items.size()) return FALSE;
  const Item& it = s->items[size_t(lv->iItem)];
  if (lv->mask & LVIF_TEXT) {
    size_t sub = size_t(std::max(0, lv->iSubItem));
    copyOut(sub < it.texts.size() ? it.texts[sub] : u"", lv->pszText, lv->cchTextMax);
  }
  if (lv->mask & LVIF_PARAM) lv->lParam = it.param;
  // Only the bits the caller asked for in stateMask come back.
  if (lv->mask & LVIF_STATE) lv->state = it.state & lv->stateMask;
  return TRUE;
}

void deleteItem(HWND hwnd, ListViewState* s, int i) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.lParam = s->items[size_t(i)].param;
  // Sent while the item still exists, with its param, so the parent can release what belongs to
  // it.
  NotifyParentNm(hwnd, LVN_DELETEITEM, &nm.hdr);
  // The handler may have destroyed the window or removed items, which would leave the index or the
  // state invalid.
  if (!IsWindow(hwnd) || size_t(i) >= s->items.size()) return;
  s->items.erase(s->items.begin() + i);
  // Keeps top on an existing item when the last rows go, and at 0 once the list is empty.
  s->top = std::clamp(s->top, 0, std::max(0, int(s->items.size()) - 1));
  InvalidateRect(hwnd, nullptr, TRUE);
  updateScrollBar(hwnd, s);
}

void itemActivate(HWND hwnd, UINT code, int item, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.ptAction = pt;
  NotifyParentNm(hwnd, code, &nm.hdr);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is made here. Messages that come before it or after WM_NCDESTROY find none and go to
  // the default procedure.
  if (msg == WM_NCCREATE) {
    CreateState<ListViewState>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  ListViewState* s = StateOf<ListViewState>(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      DeleteState<ListViewState>(hwnd);
      return 0;
    case LVM_GETITEMCOUNT:
      return LRESULT(s->items.size());
    case LVM_INSERTITEMW:
      return insertItem(hwnd, s, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMW:
      return setItem(hwnd, s, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW:
      return getItem(s, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: {
      auto* lv = reinterpret_cast<const LVITEMW*>(lParam);
      if (!lv || !validItem(s, wParam)) return FALSE;
      setText(s, int(wParam), lv->iSubItem, lv->pszText);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv || !validItem(s, wParam)) return 0;
      const Item& it = s->items[size_t(wParam)];
      size_t sub = size_t(std::max(0, lv->iSubItem));
      // Both choices become one temporary string, which lives as long as the reference bound to
      // it.
      const std::u16string& t = sub < it.texts.size() ? it.texts[sub] : u"";
      copyOut(t, lv->pszText, lv->cchTextMax);
      // The number of characters copied, without the terminator; 0 when there was no room.
      return LRESULT(std::min<size_t>(t.size(), size_t(std::max(0, lv->cchTextMax - 1))));
    }
    case LVM_SETITEMSTATE: {
      auto* lv = reinterpret_cast<const LVITEMW*>(lParam);
      if (!lv) return FALSE;
      // An index of -1 applies the change to every item, each one asked of the parent separately.
      if (LONG_PTR(wParam) == -1) {
        for (int i = 0; i < int(s->items.size()); ++i)
          setState(hwnd, s, i, lv->state, lv->stateMask);
        return TRUE;
      }
      if (!validItem(s, wParam)) return FALSE;
      setState(hwnd, s, int(wParam), lv->state, lv->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return validItem(s, wParam) ? LRESULT(s->items[size_t(wParam)].state & UINT(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->items.begin(), s->items.end(),
                           [](const Item& it) { return it.state & LVIS_SELECTED; });
    case LVM_GETNEXTITEM: {
      UINT flags = UINT(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      // The search starts after the given item, so -1 starts at the first. All the asked flags
      // must be set; with none asked, the next item matches.
      for (int i = int(LONG_PTR(wParam)) + 1; i < int(s->items.size()); ++i)
        if ((s->items[size_t(i)].state & flags) == flags) return i;
      return -1;
    }
    case LVM_DELETEITEM:
      if (!validItem(s, wParam)) return FALSE;
      deleteItem(hwnd, s, int(wParam));
      return TRUE;
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      NotifyParentNm(hwnd, LVN_DELETEALLITEMS, &nm.hdr);
      // The window may be gone after the notification, and the state with it.
      if (!IsWindow(hwnd)) return TRUE;
      s->items.clear();
      s->top = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      updateScrollBar(hwnd, s);
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
      auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!col || s->columns.size() >= 256) return -1;
      int at = std::clamp(int(LONG_PTR(wParam)), 0, int(s->columns.size()));
      Column c;
      if (col->mask & LVCF_TEXT) c.text = textOf(col->pszText);
      if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
      // Keeps just the two alignment bits, since painting compares the format with whole alignment
      // values.
      if (col->mask & LVCF_FMT) c.fmt = col->fmt & 3;
      s->columns.insert(s->columns.begin() + at, c);
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case LVM_GETCOLUMNW: {
      auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!col || wParam >= s->columns.size()) return FALSE;
      const Column& c = s->columns[wParam];
      if (col->mask & LVCF_TEXT) copyOut(c.text, col->pszText, col->cchTextMax);
      if (col->mask & LVCF_WIDTH) col->cx = c.width;
      if (col->mask & LVCF_FMT) col->fmt = c.fmt;
      if (col->mask & LVCF_SUBITEM) col->iSubItem = int(wParam);
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!col || wParam >= s->columns.size()) return FALSE;
      Column& c = s->columns[wParam];
      if (col->mask & LVCF_TEXT) c.text = textOf(col->pszText);
      if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
      if (col->mask & LVCF_FMT) c.fmt = col->fmt & 3;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (wParam >= s->columns.size()) return FALSE;
      s->columns.erase(s->columns.begin() + long(wParam));
      for (Item& it : s->items)
        if (wParam < it.texts.size()) it.texts.erase(it.texts.begin() + long(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return wParam < s->columns.size() ? s->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= s->columns.size()) return FALSE;
      // The width is the low word read as a signed number, and a negative one becomes 0.
      s->columns[wParam].width = std::max(0, int(SHORT(LOWORD(DWORD(lParam)))));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !validItem(s, wParam)) return FALSE;
      // The caller passes the wanted part in the left field, so it must be read before the
      // rectangle is overwritten. Without check boxes, the icon part gives the whole row.
      LONG part = r->left;
      *r = part == LVIR_ICON && checkBoxes(s) ? checkRect(hwnd, s, int(wParam))
                                              : rowRect(hwnd, s, int(wParam));
      if (part == LVIR_LABEL) r->left = checkBoxes(s) ? kCheck + 5 : 2;
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!ht) return -1;
      ht->iItem = hitTest(hwnd, s, ht->pt, &ht->flags);
      ht->iSubItem = 0;
      return ht->iItem;
    }
    case LVM_ENSUREVISIBLE:
      if (!validItem(s, wParam)) return FALSE;
      ensureVisible(hwnd, s, int(wParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE:
      return perPage(hwnd, s);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 means all bits are replaced; otherwise bits outside the mask keep their value.
      DWORD old = s->exStyle, mask = wParam ? DWORD(wParam) : 0xFFFFFFFF;
      s->exStyle = (old & ~mask) | (DWORD(lParam) & mask);
      // When check boxes are newly turned on, items without a state image become unchecked, with
      // no notification. Checks set earlier are kept.
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Item& it : s->items)
          if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= checkState(false);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      // Keeps a dialog from taking the arrow keys and characters for its own navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      NMHDR nm{};
      NotifyParentNm(hwnd, s->focus ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus notifies the parent, which may destroy the window.
      if (!IsWindow(hwnd)) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      int i = hitTest(hwnd, s, pt, &flags);
      // The second press of a double click only reports itself: it changes no selection or check,
      // and since clicked stays -2, its release sends no NM_CLICK.
      if (msg == WM_LBUTTONDBLCLK) {
        itemActivate(hwnd, NM_DBLCLK, i, pt);
        return 0;
      }
      if (flags == LVHT_ONITEMSTATEICON) {
        toggleCheck(hwnd, s, i);
      } else if (i >= 0) {
        selectOnly(hwnd, s, i);
      } else if (pt.y >= headerHeight(hwnd, s)) {
        // A press on the empty area below the rows clears the selection but leaves the focused
        // item; one on the header changes nothing.
        for (int k = 0; k < int(s->items.size()); ++k) setState(hwnd, s, k, 0, LVIS_SELECTED);
      }
      s->clicked = i;
      return 0;
    }
    case WM_LBUTTONUP:
      if (s->clicked != -2) {
        // The click is reported for the item that was pressed, with the point of release. It is
        // cleared first, so nothing in the state is touched once the parent has been called.
        int i = s->clicked;
        s->clicked = -2;
        itemActivate(hwnd, NM_CLICK, i, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = WORD(wParam);
      NotifyParentNm(hwnd, LVN_KEYDOWN, &kd.hdr);
      // The parent hears of the key first and may destroy the window; the focus and count are read
      // only after that, so they reflect its changes.
      if (!IsWindow(hwnd)) return 0;
      int f = focused(s), n = int(s->items.size());
      if (n == 0) return 0;
      switch (wParam) {
        case VK_UP:
          // With no focused item f is -1, so both Up and Down go to item 0.
          selectOnly(hwnd, s, std::max(0, f - 1));
          return 0;
        case VK_DOWN:
          selectOnly(hwnd, s, std::min(n - 1, f + 1));
          return 0;
        case VK_PRIOR:
          selectOnly(hwnd, s, std::max(0, f - perPage(hwnd, s)));
          return 0;
        case VK_NEXT:
          // With 30 items, a page of 11 and the focus on 25, this stops at 29.
          selectOnly(hwnd, s, std::min(n - 1, std::max(0, f) + perPage(hwnd, s)));
          return 0;
        case VK_HOME:
          selectOnly(hwnd, s, 0);
          return 0;
        case VK_END:
          selectOnly(hwnd, s, n - 1);
          return 0;
        case VK_SPACE:
          // With no focused item f is -1, which toggleCheck ignores.
          toggleCheck(hwnd, s, f);
          return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_VSCROLL: {
      int page = perPage(hwnd, s);
      switch (LOWORD(DWORD(wParam))) {
        case SB_LINEUP:
          scrollTo(hwnd, s, s->top - 1);
          break;
        case SB_LINEDOWN:
          scrollTo(hwnd, s, s->top + 1);
          break;
        case SB_PAGEUP:
          scrollTo(hwnd, s, s->top - page);
          break;
        case SB_PAGEDOWN:
          scrollTo(hwnd, s, s->top + page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          scrollTo(hwnd, s, SHORT(HIWORD(DWORD(wParam))));
          break;
        case SB_TOP:
          scrollTo(hwnd, s, 0);
          break;
        case SB_BOTTOM:
          // One past the last index on purpose: scrollTo brings it back to the last full page.
          scrollTo(hwnd, s, int(s->items.size()));
          break;
      }
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The scroll bar lies outside the client area, so it is tested before the default answer; a
      // hit there leads to WM_NCLBUTTONDOWN below.
      if (LRESULT hit = HitTestWindowScrollBars(hwnd, p)) return hit;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_NCLBUTTONDOWN:
      if (LRESULT(wParam) == HTVSCROLL)
        ClickWindowScrollBar(hwnd, LRESULT(wParam),
                             POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_NCPAINT:
      // The default painting comes first, so the scroll bars are drawn on top of it.
      DefWindowProcW(hwnd, msg, wParam, lParam);
      PaintWindowScrollBars(hwnd);
      return 0;
    case WM_SIZE:
      // A new height changes the page, and with it the size of the thumb.
      updateScrollBar(hwnd, s);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      // Swallowed, because the keys are already handled in WM_KEYDOWN.
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as done; paint fills the whole client area itself, which avoids a
      // flash between the two.
      return 1;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. The redraw styles repaint the whole
// window on a size change, since the header filler and row widths depend on it.
const SystemClassRegistrar listViewClass{SystemClass{
    WC_LISTVIEWW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr}};

}  // namespace
}  // namespace user
