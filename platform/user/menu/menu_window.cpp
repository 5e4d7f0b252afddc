// The window that shows a tracked pop-up menu (class "#32768"): its items in
// a column inside a raised frame, drawn like the other standard controls
// with the system colours and the dialog font through the screen GDI.
#include <algorithm>

#include "platform/user/controls/control.h"
#include "platform/user/menu/menu_state.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

constexpr LONG kFrame = 3;      // the raised edge and a pixel of the menu colour
constexpr LONG kTextLeft = 18;  // room for a check mark before the text
constexpr LONG kTextRight = 16;
constexpr LONG kSeparator = 8;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

HFONT menuFont() {
  return draw::DialogFont();
}

// Three pixels above and below the line of text, but at least 17 in all: a line of 13 gives 19, a
// line of 10 gives 17.
LONG itemHeight() {
  return std::max<LONG>(LineHeight(menuFont()) + 6, 17);
}

// The width the text takes, its "&" marks removed.
LONG textWidth(HDC dc, const std::u16string& text) {
  // DT_CALCRECT only measures and widens r; nothing is drawn. The menu font must already be
  // selected into dc, or the width will not fit what paintItem draws.
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

// Window slot 0 holds the MenuTrack from WM_NCCREATE on. The track lives on TrackPopupMenu's
// stack, which zeroes the slot before destroying the window, so callers must expect null.
MenuTrack* trackOf(HWND hwnd) {
  return reinterpret_cast<MenuTrack*>(GetWindowLongPtrW(hwnd, 0));
}

void drawCheck(HDC dc, const RECT& item, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // For an item from (3, 3) with its bottom at 22, x is 8 and y is 12: the tick runs (8, 11), (10,
  // 13), (15, 8), then once more a pixel lower.
  const LONG x = item.left + 5, y = (item.top + item.bottom) / 2;
  for (LONG d = 0; d < 2; ++d) {  // two pixels thick
    POINTL tick[3] = {{x, y - 1 + d}, {x + 2, y + 1 + d}, {x + 7, y - 4 + d}};
    Polyline(dc, tick, 3);
  }
  // The pen has to leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Relies on paint having filled the background, selected the font and made the text background
// transparent.
void paintItem(HDC dc, const MenuItem& item, bool hot) {
  RECT r = item.rect;
  if (IsSeparator(item)) {
    RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  RECT text{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
  const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
  COLORREF colour = hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
  if (grayed && !hot) {
    // Embossed: a light copy one pixel down and right under the shadow-coloured text.
    RECT light = text;
    OffsetRect(&light, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, item.text.c_str(), int(item.text.size()), &light, kTextFormat);
    colour = GetSysColor(COLOR_BTNSHADOW);
  } else if (grayed) {
    // On the highlight bar the embossing is left out and the text is plain gray. Disabled items
    // look the same as grayed ones.
    colour = GetSysColor(COLOR_GRAYTEXT);
  }
  SetTextColor(dc, colour);
  DrawTextW(dc, item.text.c_str(), int(item.text.size()), &text, kTextFormat);
  if (item.flags & MF_CHECKED) drawCheck(dc, r, colour);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  RECT edge = client;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  MenuTrack* t = trackOf(hwnd);
  // Looked up by handle at each paint: if the menu was destroyed meanwhile, only the empty frame
  // is drawn.
  Menu* m = t ? FindMenu(t->handle) : nullptr;
  if (m) {
    HGDIOBJ oldFont = SelectObject(dc, menuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size(); ++i) paintItem(dc, m->items[i], int(i) == t->hot);
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      // Stores the MenuTrack that TrackPopupMenu passed as the creation parameter, early enough
      // for the messages that follow to find it.
      SetWindowLongPtrW(hwnd, 0,
                        reinterpret_cast<LONG_PTR>(
                            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills everything
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: the menu never takes the activation
    case MN_GETHMENU: {
      MenuTrack* t = trackOf(hwnd);
      return t ? reinterpret_cast<LRESULT>(t->handle) : 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The sizeof(void*) extra bytes are the slot that trackOf reads; without them there is no room for
// the pointer.
const SystemClassRegistrar menuClass{
    SystemClass{MENU_WINDOW_CLASS, proc, int(sizeof(void*)), CS_SAVEBITS, nullptr}};

}  // namespace

// Runs before the menu window exists, hence the screen DC. With a widest text of 40 and items 19
// high, text, separator, text take y 3 to 22, 22 to 30 and 30 to 49; each is 40 + 18 + 16 = 74
// wide, and the window is 80 by 52.
SIZE LayOutMenu(Menu* m) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, menuFont());
  LONG width = 0;
  for (const MenuItem& i : m->items)
    if (!IsSeparator(i)) width = std::max(width, textWidth(dc, i.text));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  width += kTextLeft + kTextRight;
  LONG y = kFrame;
  for (MenuItem& i : m->items) {
    const LONG h = IsSeparator(i) ? kSeparator : itemHeight();
    i.rect = RECT{kFrame, y, kFrame + width, y + h};
    y += h;
  }
  return SIZE{width + 2 * kFrame, y + kFrame};
}

void SetHotItem(MenuTrack* t, int i) {
  Menu* m = t ? FindMenu(t->handle) : nullptr;
  // Mouse moves within one item end here, without a repaint.
  if (!m || i == t->hot) return;
  // A separator or an index past the end clears the highlight instead.
  if (i >= int(m->items.size()) || (i >= 0 && IsSeparator(m->items[size_t(i)]))) i = -1;
  // t->hot still names the old item here, so both the old and the new one are invalidated; it may
  // change only after this loop.
  for (int changed : {t->hot, i})
    if (changed >= 0) InvalidateRect(t->window, &m->items[size_t(changed)].rect, FALSE);
  t->hot = i;
  // Paints at once, and paint reads t->hot, so this has to follow the assignment.
  UpdateWindow(t->window);
}

// Right and bottom edges are exclusive, so a point on the line between two items belongs to the
// lower one. Separators are returned too: SetHotItem and choose turn them away. The frame gives
// -1.
int MenuItemAt(const MenuTrack* t, POINT client) {
  Menu* m = t ? FindMenu(t->handle) : nullptr;
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const RECT& r = m->items[i].rect;
    if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom)
      return int(i);
  }
  return -1;
}

}  // namespace user

using namespace user;

extern "C" BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect) {
  MenuTrack* t = CurrentTrack();
  Menu* m = FindMenu(menu);
  // position is unsigned, so a -1 passed in becomes huge and fails the size test.
  if (!rect || !m || !t || t->handle != menu || !t->window || position >= m->items.size())
    return FALSE;
  RECT r = m->items[position].rect;
  POINT origin{0, 0};
  // Item rectangles are relative to the client area: with its origin at (200, 100), an item at (3,
  // 22) is reported at (203, 122).
  ClientToScreen(t->window, &origin);
  *rect = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  return TRUE;
}
