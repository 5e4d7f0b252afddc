// TrackPopupMenu: the menu window shown at a point, and the loop that takes
// the thread's mouse and keyboard input until an item is chosen or the
// menu is cancelled.
#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/user/dialog/dialog.h"
#include "platform/user/menu/menu_state.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"

namespace user {
namespace {

MenuTrack* g_track = nullptr;

constexpr UINT WM_NCMOUSEMOVE_ = 0x00A0;
constexpr UINT WM_NCLBUTTONDBLCLK_ = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN_ = 0x00A4;
constexpr UINT WM_NCRBUTTONUP_ = 0x00A5;

// One coordinate of the menu's corner: aligned to the point as the flags
// say; where that leaves the screen, on the other side of the point, and
// where that does too, as far in as the screen lets it.
LONG place(LONG start, LONG point, LONG size, LONG screen) {
  if (start + size > screen) start = point - size >= 0 ? point - size : screen - size;
  if (start < 0) start = point + size <= screen ? point : 0;
  return std::max<LONG>(0, start);
}

POINT placement(UINT flags, int x, int y, SIZE size) {
  const LONG left = (flags & TPM_RIGHTALIGN)    ? x - size.cx
                    : (flags & TPM_CENTERALIGN) ? x - size.cx / 2
                                                : x;
  const LONG top = (flags & TPM_BOTTOMALIGN)    ? y - size.cy
                   : (flags & TPM_VCENTERALIGN) ? y - size.cy / 2
                                                : y;
  return POINT{place(left, x, size.cx, GetSystemMetrics(SM_CXSCREEN)),
               place(top, y, size.cy, GetSystemMetrics(SM_CYSCREEN))};
}

bool isMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE_ && m <= WM_NCRBUTTONUP_);
}

// A mouse message's point on the screen.
POINT screenPoint(const MSG& msg) {
  POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (msg.message < WM_MOUSEFIRST && msg.hwnd) return p;  // non-client: already the screen's
  if (msg.hwnd) ClientToScreen(msg.hwnd, &p);
  return p;
}

void choose(MenuTrack& t, int i) {
  Menu* m = FindMenu(t.handle);
  if (!m || i < 0 || size_t(i) >= m->items.size() || !IsChoosable(m->items[size_t(i)])) return;
  t.chosen = true;
  t.choice = m->items[size_t(i)].id;
  t.done = true;
}

void mouse(MenuTrack& t, const MSG& msg) {
  POINT c = screenPoint(msg);
  ScreenToClient(t.window, &c);
  RECT client;
  GetClientRect(t.window, &client);
  const bool inside = PtInRect(&client, c);
  const int i = inside ? MenuItemAt(&t, c) : -1;
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE_:
      SetHotItem(&t, i);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK_:
    case WM_NCRBUTTONDOWN_:
      if (!inside) {
        t.done = true;  // a press outside cancels, and goes no further
        break;
      }
      SetHotItem(&t, i);
      break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      if (i >= 0) choose(t, i);
      break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP_:
      if (i >= 0 && (t.flags & TPM_RIGHTBUTTON)) choose(t, i);
      break;
  }
}

// The next item from `from` in a direction that is no separator, round at
// the ends; -1 when the menu has none.
int step(const Menu& m, int from, int direction) {
  const int n = int(m.items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = ((from + direction * k) % n + n) % n;
    if (!IsSeparator(m.items[size_t(i)])) return i;
  }
  return -1;
}

// The character after the item's "&" mark, or 0.
WCHAR mnemonicOf(const std::u16string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1];
    ++i;  // "&&" is a plain "&"
  }
  return 0;
}

void mnemonic(MenuTrack& t, WCHAR ch) {
  Menu* m = FindMenu(t.handle);
  if (!m || !ch) return;
  std::vector<int> matches;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const WCHAR mark = mnemonicOf(m->items[i].text);
    if (!IsSeparator(m->items[i]) && mark &&
        std::towupper(wint_t(mark)) == std::towupper(wint_t(ch)))
      matches.push_back(int(i));
  }
  if (matches.empty()) return;
  if (matches.size() == 1) {
    SetHotItem(&t, matches[0]);
    choose(t, matches[0]);
    return;
  }
  auto next = std::upper_bound(matches.begin(), matches.end(), t.hot);
  SetHotItem(&t, next == matches.end() ? matches.front() : *next);
}

void key(MenuTrack& t, MSG& msg) {
  Menu* m = FindMenu(t.handle);
  if (!m) return;
  const int n = int(m->items.size());
  switch (UINT(msg.wParam)) {
    case VK_DOWN:
      SetHotItem(&t, step(*m, t.hot < 0 ? -1 : t.hot, 1));
      break;
    case VK_UP:
      SetHotItem(&t, step(*m, t.hot < 0 ? n : t.hot, -1));
      break;
    case VK_HOME:
      SetHotItem(&t, step(*m, -1, 1));
      break;
    case VK_END:
      SetHotItem(&t, step(*m, n, -1));
      break;
    case VK_RETURN:
      choose(t, t.hot);
      break;
    case VK_ESCAPE:
    case VK_MENU:
      t.done = true;
      break;
    default:
      TranslateMessage(&msg);
      break;  // a letter comes back as WM_CHAR
  }
}

bool take(MenuTrack& t, MSG& msg) {
  if (!IsWindow(t.owner) || !IsWindow(t.window) || !FindMenu(t.handle)) {
    t.done = true;
    return false;
  }
  const UINT m = msg.message;
  if (isMouse(m)) {
    mouse(t, msg);
    return true;
  }
  switch (m) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      key(t, msg);
      return true;
    case WM_CHAR:
    case WM_SYSCHAR:
      mnemonic(t, WCHAR(msg.wParam));
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

MenuTrack* CurrentTrack() {
  return g_track;
}

}  // namespace user

using namespace user;

extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (g_track) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  MenuTrack t;
  t.handle = menu;
  t.owner = owner;
  t.flags = flags;
  const SIZE size = LayOutMenu(m);
  const POINT at = placement(flags, x, y, size);
  // Owned by the owner's top-level window, above every other window.
  t.window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MENU_WINDOW_CLASS, u"", WS_POPUP, at.x,
                      at.y, size.cx, size.cy, GetAncestor(owner, GA_ROOT), nullptr, nullptr, &t);
  if (!t.window) return FALSE;
  g_track = &t;
  SetWindowPos(t.window, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(t.window);
  SetCapture(t.window);
  RunTrackingLoop(&t.done, [&t](MSG& msg) { return take(t, msg); });
  if (GetCapture() == t.window) ReleaseCapture();
  g_track = nullptr;
  if (IsWindow(t.window)) {
    SetWindowLongPtrW(t.window, 0, 0);
    DestroyWindow(t.window);
  }
  if (flags & TPM_RETURNCMD) return t.chosen ? BOOL(t.choice) : 0;
  if (t.chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner))
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(WORD(t.choice), 0), 0);
  return TRUE;
}
