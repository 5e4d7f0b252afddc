// The "ListBox" class (single selection) and "ComboLBox", the list a combo
// box drops down. The user's selection by mouse or keyboard sends
// LBN_SELCHANGE (with LBS_NOTIFY); LB_SETCURSEL and the other programmatic
// changes notify nobody. A combo box's list reports to the combo box.
#include "platform/user/controls/listbox.h"

#include <algorithm>
#include <vector>

#include "platform/user/controls/control.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/controls/scroll_parts.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
};

struct ListState {
  std::vector<Item> items;
  int cur = -1;
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;
  HWND combo = nullptr;   // the combo box this list drops from
  bool wantsBar = false;  // made with WS_VSCROLL
};

DWORD styleOf(HWND hwnd) {
  return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

bool hasStrings(HWND hwnd) {
  DWORD s = styleOf(hwnd);
  return !(s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (s & LBS_HASSTRINGS);
}

std::u16string upper(std::u16string s) {
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return s;
}

int heightOf(ListState* s) {
  if (s->itemHeight <= 0) s->itemHeight = LineHeight(s->font) + 2;
  return s->itemHeight;
}

int visibleRows(HWND hwnd, ListState* s) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(1, int(r.bottom) / heightOf(s));
}

void updateScrollBar(HWND hwnd, ListState* s) {
  if (!s->wantsBar) return;
  // The bar shows only while there is something to scroll, unless LBS_DISABLENOSCROLL.
  DWORD style = styleOf(hwnd);
  bool need = int(s->items.size()) > visibleRows(hwnd, s) || (style & LBS_DISABLENOSCROLL);
  if (need != bool(style & WS_VSCROLL)) {
    SetWindowLongPtrW(hwnd, GWL_STYLE,
                      need ? LONG_PTR(style | WS_VSCROLL) : LONG_PTR(style & ~WS_VSCROLL));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (!need) return;
  SCROLLINFO si{sizeof si,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, int(s->items.size()) - 1),
                UINT(visibleRows(hwnd, s)),
                s->top,
                0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void setTop(HWND hwnd, ListState* s, int top) {
  int maxTop = std::max(0, int(s->items.size()) - visibleRows(hwnd, s));
  top = std::clamp(top, 0, maxTop);
  if (top != s->top) {
    s->top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  updateScrollBar(hwnd, s);
}

void ensureVisible(HWND hwnd, ListState* s, int index) {
  if (index < 0) return;
  int rows = visibleRows(hwnd, s);
  if (index < s->top)
    setTop(hwnd, s, index);
  else if (index >= s->top + rows)
    setTop(hwnd, s, index - rows + 1);
}

void notify(HWND hwnd, ListState* s, WORD code) {
  if (s->combo) {
    // The combo box learns of its list's changes as a child would tell its parent.
    SendMessageW(s->combo, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), code),
                 reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  if (styleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// The user picked index: select it and tell the parent when it changed.
void userSelect(HWND hwnd, ListState* s, int index) {
  if (s->items.empty()) return;
  index = std::clamp(index, 0, int(s->items.size()) - 1);
  ensureVisible(hwnd, s, index);
  if (index == s->cur) return;
  s->cur = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  notify(hwnd, s, LBN_SELCHANGE);
}

int insertAt(HWND hwnd, ListState* s, int index, LPARAM lParam, bool sorted) {
  Item item;
  if (hasStrings(hwnd)) {
    auto* text = reinterpret_cast<LPCWSTR>(lParam);
    item.text = text ? std::u16string(text) : std::u16string();
  } else {
    item.data = ULONG_PTR(lParam);
  }
  if (sorted && hasStrings(hwnd)) {
    std::u16string key = upper(item.text);
    index = int(
        std::upper_bound(s->items.begin(), s->items.end(), key,
                         [](const std::u16string& k, const Item& i) { return k < upper(i.text); }) -
        s->items.begin());
  } else if (index < 0 || index > int(s->items.size())) {
    if (index != -1) return int(LB_ERR);
    index = int(s->items.size());
  }
  s->items.insert(s->items.begin() + index, item);
  if (s->cur >= index) s->cur++;
  updateScrollBar(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  return index;
}

int find(HWND hwnd, ListState* s, int after, LPCWSTR text, bool exact) {
  if (!text) return int(LB_ERR);
  int n = int(s->items.size());
  if (n == 0) return int(LB_ERR);
  std::u16string key = upper(text);
  int start = (after < -1 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (!hasStrings(hwnd)) {
      if (s->items[size_t(i)].data == ULONG_PTR(reinterpret_cast<LPARAM>(text))) return i;
      continue;
    }
    std::u16string t = upper(s->items[size_t(i)].text);
    if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
  }
  return int(LB_ERR);
}

RECT itemRect(HWND hwnd, ListState* s, int index) {
  RECT r;
  GetClientRect(hwnd, &r);
  int h = heightOf(s);
  return RECT{0, (index - s->top) * h, r.right, (index - s->top + 1) * h};
}

void paint(HWND hwnd, ListState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  HWND colourParent = s->combo ? s->combo : hwnd;
  HBRUSH bg = ControlBrush(colourParent, dc, WM_CTLCOLORLISTBOX);
  COLORREF text = GetTextColor(dc);
  FillRect(dc, &r, bg);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  bool enabled = IsWindowEnabled(hwnd);
  DWORD style = styleOf(hwnd);
  bool ownerDraw = style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  int rows = visibleRows(hwnd, s) + 1;
  for (int i = s->top; i < int(s->items.size()) && i < s->top + rows; ++i) {
    RECT ir = itemRect(hwnd, s, i);
    bool selected = i == s->cur;
    if (ownerDraw) {
      HWND owner = s->combo ? GetParent(s->combo) : GetParent(hwnd);
      HWND from = s->combo ? s->combo : hwnd;
      DRAWITEMSTRUCT di{s->combo ? ODT_COMBOBOX : ODT_LISTBOX,
                        UINT(GetDlgCtrlID(from)),
                        UINT(i),
                        ODA_DRAWENTIRE,
                        (selected ? ODS_SELECTED : 0u) | (selected && s->focus ? ODS_FOCUS : 0u) |
                            (enabled ? 0u : ODS_DISABLED),
                        hwnd,
                        dc,
                        ir,
                        s->items[size_t(i)].data};
      if (owner) SendMessageW(owner, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
      continue;
    }
    if (selected) FillRect(dc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                     : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                : text);
    RECT tr{ir.left + 2, ir.top, ir.right - 2, ir.bottom};
    const auto& t = s->items[size_t(i)].text;
    DrawTextW(
        dc, t.c_str(), int(t.size()), &tr,
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
    if (selected && s->focus && !s->combo) DrawFocusRect(dc, &ir);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

int indexAt(HWND hwnd, ListState* s, LPARAM lParam) {
  int y = GET_Y_LPARAM(lParam);
  RECT r;
  GetClientRect(hwnd, &r);
  y = std::clamp<int>(y, 0, std::max<int>(0, r.bottom - 1));
  return s->top + y / heightOf(s);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ListState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int n = s ? int(s->items.size()) : 0;
  switch (msg) {
    case WM_NCCREATE: {
      s = CreateState<ListState>(hwnd);
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      WCHAR cls[16] = {0};
      GetClassNameW(hwnd, cls, 16);
      if (upper(cls) == u"COMBOLBOX" && cs) s->combo = reinterpret_cast<HWND>(cs->lpCreateParams);
      s->wantsBar = cs && (DWORD(cs->style) & WS_VSCROLL);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      DeleteState<ListState>(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      return insertAt(hwnd, s, -1, lParam, styleOf(hwnd) & LBS_SORT);
    case LB_INSERTSTRING:
      return insertAt(hwnd, s, int(wParam), lParam, false);
    case LB_DELETESTRING: {
      int i = int(wParam);
      if (i < 0 || i >= n) return LB_ERR;
      s->items.erase(s->items.begin() + i);
      if (s->cur == i)
        s->cur = -1;
      else if (s->cur > i)
        s->cur--;
      setTop(hwnd, s, s->top);
      InvalidateRect(hwnd, nullptr, TRUE);
      return LRESULT(s->items.size());
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      s->top = 0;
      updateScrollBar(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_SETCURSEL:
    case LB_SETSEL: {
      int i = msg == LB_SETCURSEL ? int(wParam) : (wParam ? int(lParam) : -1);
      if (i < 0 || i >= n) {
        s->cur = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_ERR;
      }
      s->cur = i;
      ensureVisible(hwnd, s, i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return msg == LB_SETCURSEL ? i : 0;
    }
    case LB_GETCURSEL:
      return s->cur;
    case LB_GETSEL: {
      int i = int(wParam);
      if (i < 0 || i >= n) return LB_ERR;
      return i == s->cur;
    }
    case LB_GETTEXT: {
      int i = int(wParam);
      if (i < 0 || i >= n) return LB_ERR;
      if (!hasStrings(hwnd)) {
        if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = s->items[size_t(i)].data;
        return sizeof(ULONG_PTR);
      }
      const auto& t = s->items[size_t(i)].text;
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (out) {
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = 0;
      }
      return LRESULT(t.size());
    }
    case LB_GETTEXTLEN: {
      int i = int(wParam);
      if (i < 0 || i >= n) return LB_ERR;
      return hasStrings(hwnd) ? LRESULT(s->items[size_t(i)].text.size())
                              : LRESULT(sizeof(ULONG_PTR));
    }
    case LB_GETCOUNT:
      return n;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return find(hwnd, s, int(wParam), reinterpret_cast<LPCWSTR>(lParam),
                  msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int i = find(hwnd, s, int(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
      if (i >= 0) {
        s->cur = i;
        ensureVisible(hwnd, s, i);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return i;
    }
    case LB_GETITEMDATA: {
      int i = int(wParam);
      if (i < 0 || i >= n) return LB_ERR;
      return LRESULT(s->items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = int(wParam);
      if (i < 0 || i >= n) return LB_ERR;
      s->items[size_t(i)].data = ULONG_PTR(lParam);
      return TRUE;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      if (int(wParam) < 0 || int(wParam) >= std::max(n, 1)) return LB_ERR;
      setTop(hwnd, s, int(wParam));
      return 0;
    case LB_GETITEMHEIGHT:
      return heightOf(s);
    case LB_SETITEMHEIGHT:
      if (lParam <= 0 || lParam > 255) return LB_ERR;
      s->itemHeight = int(lParam);
      setTop(hwnd, s, s->top);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMRECT: {
      int i = int(wParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (i < 0 || i >= std::max(n, 1) || !r) return LB_ERR;
      *r = itemRect(hwnd, s, i);
      return 1;
    }
    case LB_SETCARETINDEX:
      ensureVisible(hwnd, s, int(wParam));
      return 0;
    case LB_GETCARETINDEX:
      return std::max(s->cur, 0);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      s->itemHeight = 0;
      updateScrollBar(hwnd, s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
      setTop(hwnd, s, s->top);
      return 0;
    case WM_VSCROLL: {
      int rows = visibleRows(hwnd, s);
      switch (LOWORD(DWORD(wParam))) {
        case SB_LINEUP:
          setTop(hwnd, s, s->top - 1);
          break;
        case SB_LINEDOWN:
          setTop(hwnd, s, s->top + 1);
          break;
        case SB_PAGEUP:
          setTop(hwnd, s, s->top - rows);
          break;
        case SB_PAGEDOWN:
          setTop(hwnd, s, s->top + rows);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          setTop(hwnd, s, HIWORD(DWORD(wParam)));
          break;
        case SB_TOP:
          setTop(hwnd, s, 0);
          break;
        case SB_BOTTOM:
          setTop(hwnd, s, n);
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Three lines a notch, as the system's default wheel setting.
      int notches = SHORT(HIWORD(DWORD(wParam))) / 120;
      setTop(hwnd, s, s->top - 3 * notches);
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (LRESULT hit = HitTestWindowScrollBars(hwnd, p)) return hit;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_NCLBUTTONDOWN:
      if (LRESULT(wParam) == HTVSCROLL)
        ClickWindowScrollBar(hwnd, LRESULT(wParam),
                             POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_NCPAINT:
      DefWindowProcW(hwnd, msg, wParam, lParam);
      PaintWindowScrollBars(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s->combo && GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      int i = indexAt(hwnd, s, lParam);
      s->tracking = true;
      SetCapture(hwnd);
      if (i < n) userSelect(hwnd, s, i);
      if (msg == WM_LBUTTONDBLCLK && i < n && IsWindow(hwnd)) notify(hwnd, s, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        int i = indexAt(hwnd, s, lParam);
        if (i < n) userSelect(hwnd, s, i);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
        // A combo box's list closes when the button goes up in it.
        if (s->combo) notify(hwnd, s, LBN_DBLCLK);
      }
      return 0;
    case WM_CAPTURECHANGED:
      s->tracking = false;
      return 0;
    case WM_KEYDOWN: {
      int rows = visibleRows(hwnd, s);
      int at = s->cur < 0 ? 0 : s->cur;
      switch (wParam) {
        case VK_UP:
          userSelect(hwnd, s, s->cur < 0 ? 0 : at - 1);
          return 0;
        case VK_DOWN:
          userSelect(hwnd, s, s->cur < 0 ? 0 : at + 1);
          return 0;
        case VK_PRIOR:
          userSelect(hwnd, s, at - rows + 1);
          return 0;
        case VK_NEXT:
          userSelect(hwnd, s, at + rows - 1);
          return 0;
        case VK_HOME:
          userSelect(hwnd, s, 0);
          return 0;
        case VK_END:
          userSelect(hwnd, s, n - 1);
          return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CHAR: {
      if (wParam < 0x20 || !hasStrings(hwnd)) return 0;
      std::u16string key(1, char16_t(wParam));
      int i = find(hwnd, s, s->cur, key.c_str(), false);
      if (i >= 0) userSelect(hwnd, s, i);
      return 0;
    }
    case WM_SETFOCUS:
      s->focus = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      notify(hwnd, s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      notify(hwnd, s, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const SystemClassRegistrar listBoxClass{
    SystemClass{WC_LISTBOXW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_PARENTDC, nullptr}};
const SystemClassRegistrar comboListClass{
    SystemClass{u"ComboLBox", proc, int(sizeof(void*)), CS_DBLCLKS | CS_SAVEBITS, nullptr}};

}  // namespace
}  // namespace user
