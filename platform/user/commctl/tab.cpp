// The tab control: tabs as wide as their text, left to right in one row;
// the selected one drawn raised and joined to the display area's frame.
// A click on a tab or the left and right arrow keys change the selection.
#include "platform/user/commctl/tab.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/commctl/notify.h"
#include "platform/user/controls/control.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

// Keeps the tabs, selection, focus flag and font of each control in a TabState that lives from
// WM_NCCREATE to WM_NCDESTROY, with proc as the entry for every message. Tab positions are not
// stored: tabRect measures them again from text and font, and painting, hit testing and
// TCM_GETITEMRECT all rely on it. Clicks, arrow keys and TCM_SETCURFOCUS go through choose, which
// consults the parent, while TCM_SETCURSEL writes the selection directly. A parent may destroy the
// control while it is being notified, so the state is used afterwards only once IsWindow has
// confirmed the window.
constexpr size_t kMaxTabs = 1024;
constexpr size_t kMaxText = 0x1000;
constexpr LONG kPadding = 6;  // text to tab edge
constexpr LONG kRaise = 2;    // the selected tab stands this much taller and wider

struct Tab {
  std::u16string text;
  LPARAM param = 0;
};

// sel is -1 exactly while there are no tabs; inserting and deleting keep it on a valid index
// otherwise. The font belongs to whoever sent WM_SETFONT and is not deleted here.
struct TabState {
  std::vector<Tab> tabs;
  int sel = -1;
  bool focus = false;
  HFONT font = nullptr;
};

LONG tabHeight(const TabState* s) {
  return LineHeight(s->font) + 2 * kPadding - 2;
}

// The rectangle of tab i (client coordinates), unraised.
RECT tabRect(HWND hwnd, const TabState* s, int i) {
  // A memory DC is enough for measuring, so no window DC is needed. The old font has to be
  // selected back before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(s->font));
  LONG x = kRaise;
  RECT r{};
  // Adds up widths from the left. Texts 30 and 40 pixels wide give tabs 2..44 and 44..96, since
  // each gets 12 pixels of padding. With no tabs the rectangle stays empty.
  for (int k = 0; k <= i && k < int(s->tabs.size()); ++k) {
    LONG w = TextWidth(dc, s->tabs[size_t(k)].text) + 2 * kPadding;
    r = RECT{x, kRaise, x + w, kRaise + tabHeight(s)};
    x += w;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  (void)hwnd;
  return r;
}

int tabAt(HWND hwnd, const TabState* s, POINT pt) {
  for (int i = 0; i < int(s->tabs.size()); ++i) {
    RECT r = tabRect(hwnd, s, i);
    // The selected tab is enlarged just as paint enlarges it, so its raised border can be clicked
    // too.
    if (i == s->sel) r = RECT{r.left - kRaise, r.top - kRaise, r.right + kRaise, r.bottom};
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return i;
  }
  return -1;
}

// The user's choice of tab i: asked, made, reported.
void choose(HWND hwnd, TabState* s, int i) {
  // The arrow keys pass sel - 1 or sel + 1 unchecked; at either end that index is refused here,
  // without a notification. Choosing the current tab is silent as well.
  if (i < 0 || i >= int(s->tabs.size()) || i == s->sel) return;
  NMHDR nm{};
  // A nonzero answer from the parent keeps the old selection.
  if (NotifyParentNm(hwnd, TCN_SELCHANGING, &nm)) return;
  // The parent may have deleted tabs or the whole control while answering. IsWindow comes first
  // because s is freed along with the window.
  if (!IsWindow(hwnd) || i >= int(s->tabs.size())) return;
  s->sel = i;
  InvalidateRect(hwnd, nullptr, TRUE);
  // Sent after sel has changed, so a parent that asks for TCM_GETCURSEL in its handler gets the
  // new tab.
  NotifyParentNm(hwnd, TCN_SELCHANGE, &nm);
}

// A null pointer gives an empty text, and anything longer than kMaxText units is cut there.
std::u16string textOf(LPCWSTR p) {
  if (!p) return {};
  size_t n = 0;
  while (p[n] && n < kMaxText) ++n;
  return std::u16string(p, n);
}

void paint(HWND hwnd, TabState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT c;
  GetClientRect(hwnd, &c);
  HBRUSH back = ControlBrush(hwnd, dc, WM_CTLCOLORDLG);
  FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_BTNFACE));
  LONG th = kRaise + tabHeight(s);
  // The frame begins one row above the tabs' lower edge. Its two-pixel top edge fills rows th - 1
  // and th; the selected tab, drawn one row deeper, covers both and so opens into the display
  // area.
  RECT body{0, th - 1, c.right, c.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < int(s->tabs.size()); ++i) {
    RECT r = tabRect(hwnd, s, i);
    bool sel = i == s->sel;
    if (sel) r = RECT{r.left - kRaise, r.top - kRaise, r.right + kRaise, r.bottom + 1};
    RECT face = r;
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &face, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    RECT t{r.left, r.top + 1, r.right, r.bottom - (sel ? 1 : 0)};
    const std::u16string& text = s->tabs[size_t(i)].text;
    DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (sel && s->focus) {
      RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<TabState>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  TabState* s = StateOf<TabState>(hwnd);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get default
  // handling.
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      DeleteState<TabState>(hwnd);
      return 0;
    case TCM_GETITEMCOUNT:
      return LRESULT(s->tabs.size());
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item || s->tabs.size() >= kMaxTabs) return -1;
      // An index past the end appends: 10 with three tabs inserts at 3. A negative one inserts at
      // the front.
      int at = std::clamp(int(LONG_PTR(wParam)), 0, int(s->tabs.size()));
      Tab t;
      if (item->mask & TCIF_TEXT) t.text = textOf(item->pszText);
      if (item->mask & TCIF_PARAM) t.param = item->lParam;
      s->tabs.insert(s->tabs.begin() + at, std::move(t));
      // The first tab becomes selected by itself. Later, an insertion at or before the selection
      // shifts it, so the same tab stays selected: sel 1 with an insert at 0 becomes 2.
      if (s->sel < 0)
        s->sel = 0;
      else if (at <= s->sel)
        ++s->sel;
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (!item || wParam >= s->tabs.size()) return FALSE;
      Tab& t = s->tabs[wParam];
      if (msg == TCM_SETITEMW) {
        if (item->mask & TCIF_TEXT) t.text = textOf(item->pszText);
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // cchTextMax includes the terminator: with 4, "General" comes back as "Gen" and a zero.
        size_t n = std::min(t.text.size(), size_t(item->cchTextMax - 1));
        std::copy(t.text.begin(), t.text.begin() + long(n), item->pszText);
        item->pszText[n] = 0;
      }
      if (item->mask & TCIF_PARAM) item->lParam = t.param;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (wParam >= s->tabs.size()) return FALSE;
      s->tabs.erase(s->tabs.begin() + long(wParam));
      // With three tabs and sel 2, deleting tab 0 or tab 2 gives sel 1. Deleting a selected tab
      // that is not the last leaves sel alone, so the next tab takes its place.
      if (int(wParam) < s->sel || s->sel >= int(s->tabs.size())) --s->sel;
      if (s->sel < 0 && !s->tabs.empty()) s->sel = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->sel = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return s->sel;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      int old = s->sel;
      if (LONG_PTR(wParam) < 0 || wParam >= s->tabs.size()) return -1;
      // Unlike TCM_SETCURSEL, this acts as a user's choice: the parent is asked and may refuse.
      if (msg == TCM_SETCURFOCUS) {
        choose(hwnd, s, int(wParam));
        return 0;
      }
      s->sel = int(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || wParam >= s->tabs.size()) return FALSE;
      *r = tabRect(hwnd, s, int(wParam));
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // Tab row, then two pixels of frame edge and two of gap. With a line height of 16 the tab
      // height is 26, top is 31 and side is 4. The two directions are exact inverses.
      LONG top = kRaise + tabHeight(s) - 1 + 2 + 2, side = 2 + 2;
      if (wParam)
        *r = RECT{r->left - side, r->top - top, r->right + side, r->bottom + side};
      else
        *r = RECT{r->left + side, r->top + top, r->right - side, r->bottom - side};
      return 0;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int i = tabAt(hwnd, s, pt);
      if (i < 0) return 0;
      if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != hwnd)
        SetFocus(hwnd);
      // SetFocus sends messages whose handlers can destroy the control, hence the check before s
      // is used again.
      if (IsWindow(hwnd)) choose(hwnd, s, i);
      if (IsWindow(hwnd)) {
        NMHDR nm{};
        NotifyParentNm(hwnd, NM_CLICK, &nm);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      // The NMHDR comes first, so the parent can cast the pointer it receives to reach the key. It
      // is told before the key takes effect.
      struct {
        NMHDR hdr;
        WORD wVKey;
        UINT flags;
      } kd{};
      kd.wVKey = WORD(wParam);
      NotifyParentNm(hwnd, TCN_KEYDOWN, &kd.hdr);
      if (!IsWindow(hwnd)) return 0;
      if (wParam == VK_LEFT)
        choose(hwnd, s, s->sel - 1);
      else if (wParam == VK_RIGHT)
        choose(hwnd, s, s->sel + 1);
      else
        return DefWindowProcW(hwnd, msg, wParam, lParam);
      return 0;
    }
    // Claims the background as erased, because paint fills the whole client area; erasing first
    // would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const SystemClassRegistrar tabClass{
    SystemClass{WC_TABCONTROLW, proc, int(sizeof(void*)), CS_HREDRAW | CS_VREDRAW, nullptr}};

}  // namespace
}  // namespace user
