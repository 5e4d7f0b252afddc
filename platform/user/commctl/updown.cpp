// The up-down control: the arrow toward the upper bound steps by +1 when
// the upper bound is the larger and by -1 when it is the smaller; at a bound
// the position stays (or wraps round with UDS_WRAP) and is reported all the
// same. The parent can refuse a step by answering UDN_DELTAPOS with non-zero.
#include "platform/user/commctl/updown.h"

#include <algorithm>
#include <string>

#include "platform/user/commctl/notify.h"
#include "platform/user/controls/control.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

// Each control keeps its bounds, position, buddy and pressed arrow in a per-window state that proc
// creates at WM_NCCREATE and looks up for later messages. A mouse press or an arrow key ends in
// step, which takes over a number typed into the buddy, asks the parent, then stores, shows and
// reports the new position. The bounds may stand in either order, so range checks go through lo
// and hi, while the sign of a step comes from the raw bounds. Messages to the parent can run code
// that destroys the control, so the state must not be used carelessly after them.
struct UpDownState {
  int lower = 100, upper = 0, pos = 0;
  HWND buddy = nullptr;
  int pressed = 0;  // 1 the upper arrow, -1 the lower one, 0 none
};

bool horizontal(HWND hwnd) {
  return GetWindowLongPtrW(hwnd, GWL_STYLE) & UDS_HORZ;
}

DWORD styleOf(HWND hwnd) {
  return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// The smaller bound, whichever field holds it: the initial lower 100 and upper 0 allow positions 0
// to 100, and std::clamp needs its limits in that order.
int lo(const UpDownState* s) {
  return std::min(s->lower, s->upper);
}
int hi(const UpDownState* s) {
  return std::max(s->lower, s->upper);
}

void showInBuddy(HWND hwnd, const UpDownState* s) {
  if (!s->buddy || !(styleOf(hwnd) & UDS_SETBUDDYINT)) return;
  std::string n = std::to_string(s->pos);
  std::u16string text(n.begin(), n.end());
  SetWindowTextW(s->buddy, text.c_str());
}

// The position the buddy's text shows, when it is a number in range.
bool readBuddy(HWND hwnd, UpDownState* s) {
  // True here means the stored position stands, as there is no text to consult. The false returns
  // below leave pos unchanged, so step, which ignores the result, goes on from the last good
  // position.
  if (!s->buddy || !(styleOf(hwnd) & UDS_SETBUDDYINT)) return true;
  char16_t buf[32] = {};
  int n = GetWindowTextW(s->buddy, buf, 32);
  long v = 0;
  bool neg = false, any = false;
  for (int i = 0; i < n; ++i) {
    char16_t c = buf[i];
    // A minus counts in the first place only. Commas are skipped wherever they stand unless
    // UDS_NOTHOUSANDS is set, so "-1,250" reads as -1250.
    if (i == 0 && c == u'-') {
      neg = true;
    } else if (c >= u'0' && c <= u'9') {
      v = v * 10 + (c - u'0');
      any = true;
      if (v > 0x7FFFFFFF) return false;
    } else if (c != u',' || (styleOf(hwnd) & UDS_NOTHOUSANDS)) {
      return false;
    }
  }
  // Empty text or a lone minus is an error, not zero.
  if (!any) return false;
  int pos = int(neg ? -v : v);
  if (pos < lo(s) || pos > hi(s)) return false;
  s->pos = pos;
  return true;
}

// Puts the up-down beside its buddy and narrows the buddy by its width.
void attach(HWND hwnd, UpDownState* s) {
  DWORD style = styleOf(hwnd);
  if (!s->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(hwnd);
  RECT b, me;
  GetWindowRect(s->buddy, &b);
  GetWindowRect(hwnd, &me);
  POINT tl{b.left, b.top}, br{b.right, b.bottom};
  ScreenToClient(parent, &tl);
  ScreenToClient(parent, &br);
  LONG w = me.right - me.left;
  // A buddy no wider than the up-down is left alone, since narrowing it would leave no width or a
  // negative one.
  if (br.x - tl.x <= w) return;
  // The pair together fills the buddy's old rectangle. With a buddy from x 100 to 180 and w 16,
  // right alignment leaves the buddy 100 to 164 and puts the up-down at 164 to 180. UDS_ALIGNRIGHT
  // wins when both styles are set.
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(s->buddy, tl.x, tl.y, br.x - tl.x - w, br.y - tl.y, TRUE);
    MoveWindow(hwnd, br.x - w, tl.y, w, br.y - tl.y, TRUE);
  } else {
    MoveWindow(s->buddy, tl.x + w, tl.y, br.x - tl.x - w, br.y - tl.y, TRUE);
    MoveWindow(hwnd, tl.x, tl.y, w, br.y - tl.y, TRUE);
  }
}

void step(HWND hwnd, UpDownState* s, int towardUpper) {
  readBuddy(hwnd, s);
  // With lower 100 and upper 0 the upper arrow gives -1, so position 40 becomes 39.
  int delta = (s->upper >= s->lower ? 1 : -1) * towardUpper;
  NMUPDOWN nm{};
  nm.iPos = s->pos;
  nm.iDelta = delta;
  if (NotifyParentNm(hwnd, UDN_DELTAPOS, &nm.hdr)) return;
  // The parent may have destroyed the control, and its state with it, while answering; check
  // before s is read again.
  if (!IsWindow(hwnd)) return;
  // iDelta is read back from the structure, so a parent that changes it changes the size of the
  // step.
  long next = long(s->pos) + nm.iDelta;
  if (next < lo(s) || next > hi(s)) {
    // Wrapping lands on the opposite bound and drops the excess: in 0 to 100, position 98 with a
    // step of 5 gives 103, which wraps to 0 or, without UDS_WRAP, is clamped to 100.
    if (styleOf(hwnd) & UDS_WRAP)
      next = next < lo(s) ? hi(s) : lo(s);
    else
      next = std::clamp<long>(next, lo(s), hi(s));
  }
  s->pos = int(next);
  showInBuddy(hwnd, s);
  HWND parent = GetParent(hwnd);
  // Only the low 16 bits of the position fit beside the code, so -1 arrives as 0xFFFF.
  if (parent)
    SendMessageW(parent, horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, WORD(s->pos)), reinterpret_cast<LPARAM>(hwnd));
}

void endScroll(HWND hwnd, const UpDownState* s) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessageW(parent, horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_ENDSCROLL, WORD(s->pos)), reinterpret_cast<LPARAM>(hwnd));
}

// The arrow under a point: 1 toward the upper bound (the top, or the right
// half of a horizontal control), -1 the other.
int arrowAt(HWND hwnd, LPARAM lParam) {
  RECT c;
  // The halves must match the rectangles in paint, so that the arrow hit is the one drawn sunken.
  // At a height of 21 the split is 10: rows 0 to 9 belong to the upper arrow.
  GetClientRect(hwnd, &c);
  if (horizontal(hwnd)) return GET_X_LPARAM(lParam) >= c.right / 2 ? 1 : -1;
  return GET_Y_LPARAM(lParam) < c.bottom / 2 ? 1 : -1;
}

void drawArrow(HDC dc, const RECT& r, bool up, bool horz, bool pressed, bool enabled) {
  RECT face = r;
  DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // A small filled triangle in the middle.
  LONG cx = (r.left + r.right) / 2 + (pressed ? 1 : 0),
       cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  // The triangle's depth and half its base, at least 1 so a tiny button still gets a shape. A 16
  // by 10 button gives min(4, 3) = 3; the vertical upper arrow then has its tip at cy - 1 and its
  // base at cy + 2.
  LONG h = std::max<LONG>(1, std::min<LONG>((r.right - r.left) / 4, (r.bottom - r.top) / 3));
  POINTL pts[3];
  if (horz) {
    LONG d = up ? 1 : -1;
    pts[0] = {cx + d * h / 2 + (up ? 0 : 0), cy};
    pts[1] = {cx - d * (h - h / 2), cy - h};
    pts[2] = {cx - d * (h - h / 2), cy + h};
  } else {
    LONG d = up ? -1 : 1;
    pts[0] = {cx, cy + d * (h / 2)};
    pts[1] = {cx - h, cy - d * (h - h / 2)};
    pts[2] = {cx + h, cy - d * (h - h / 2)};
  }
  COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH b = CreateSolidBrush(c);
  HPEN p = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  Polygon(dc, pts, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

void paint(HWND hwnd, UpDownState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT c;
  GetClientRect(hwnd, &c);
  bool horz = horizontal(hwnd), enabled = IsWindowEnabled(hwnd);
  RECT upper = horz ? RECT{c.right / 2, 0, c.right, c.bottom} : RECT{0, 0, c.right, c.bottom / 2};
  RECT lower = horz ? RECT{0, 0, c.right / 2, c.bottom} : RECT{0, c.bottom / 2, c.right, c.bottom};
  drawArrow(dc, upper, true, horz, s->pressed == 1, enabled);
  drawArrow(dc, lower, false, horz, s->pressed == -1, enabled);
  EndPaint(hwnd, &ps);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    CreateState<UpDownState>(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  UpDownState* s = StateOf<UpDownState>(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if (styleOf(hwnd) & UDS_AUTOBUDDY) {
        // The buddy is the sibling just before this window in the z-order, so it has to exist
        // before the up-down is created.
        s->buddy = GetWindow(hwnd, GW_HWNDPREV);
        attach(hwnd, s);
        showInBuddy(hwnd, s);
      }
      return 0;
    case WM_NCDESTROY:
      DeleteState<UpDownState>(hwnd);
      return 0;
    case UDM_SETRANGE:
      // The SHORT casts keep the sign: a high word of 0xFFFB makes the lower bound -5.
      s->upper = SHORT(LOWORD(DWORD(lParam)));
      s->lower = SHORT(HIWORD(DWORD(lParam)));
      s->pos = std::clamp(s->pos, lo(s), hi(s));
      return 0;
    case UDM_GETRANGE:
      return LRESULT(MAKELONG(WORD(s->upper), WORD(s->lower)));
    case UDM_SETRANGE32:
      s->lower = int(wParam);
      s->upper = int(lParam);
      s->pos = std::clamp(s->pos, lo(s), hi(s));
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s->pos;
      int want = msg == UDM_SETPOS ? SHORT(LOWORD(DWORD(lParam))) : int(lParam);
      s->pos = std::clamp(want, lo(s), hi(s));
      showInBuddy(hwnd, s);
      return old;
    }
    case UDM_GETPOS: {
      // Text typed into the buddy counts at once; if it is no valid number, the last good position
      // is returned with the error word set.
      bool ok = readBuddy(hwnd, s);
      return LRESULT(MAKELONG(WORD(s->pos), ok ? 0 : 1));
    }
    case UDM_GETPOS32: {
      bool ok = readBuddy(hwnd, s);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      s->buddy = reinterpret_cast<HWND>(wParam);
      attach(hwnd, s);
      showInBuddy(hwnd, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s->buddy);
    case WM_GETDLGCODE:
      return (styleOf(hwnd) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!IsWindowEnabled(hwnd)) return 0;
      SetCapture(hwnd);
      s->pressed = arrowAt(hwnd, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      step(hwnd, s, s->pressed);
      return 0;
    case WM_LBUTTONUP:
      if (s->pressed) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure;
        // that case then finds nothing pressed.
        s->pressed = 0;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        endScroll(hwnd, s);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd && s->pressed) {
        s->pressed = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN:
      if (styleOf(hwnd) & UDS_ARROWKEYS) {
        bool horz = horizontal(hwnd);
        if (wParam == (horz ? VK_RIGHT : VK_UP)) {
          step(hwnd, s, 1);
          return 0;
        }
        if (wParam == (horz ? VK_LEFT : VK_DOWN)) {
          step(hwnd, s, -1);
          return 0;
        }
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if ((styleOf(hwnd) & UDS_ARROWKEYS) &&
          (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)) {
        endScroll(hwnd, s);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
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

const SystemClassRegistrar upDownClass{
    SystemClass{UPDOWN_CLASSW, proc, int(sizeof(void*)), CS_HREDRAW | CS_VREDRAW, nullptr}};

}  // namespace
}  // namespace user
