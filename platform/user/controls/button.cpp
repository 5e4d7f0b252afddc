// The "Button" class: clicks by mouse (press, track, release inside) and by
// the space bar; check and radio state changed only by the user's click on
// an automatic button, never by BM_SETCHECK, which notifies nobody.
#include "platform/user/controls/button.h"

#include "platform/user/controls/control.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

// Each button keeps its check, pressed, focus and input state in a per-window structure that proc
// creates at WM_NCCREATE, while its type is read from the window style each time. The mouse, the
// space bar and BM_CLICK all lead to click, which updates an automatic button and then tells the
// parent. Changes of state only invalidate the window; paint later picks a painter by type and
// draws from the state. Presses follow a fixed order: the tracking flag is cleared before the
// capture is released, and the button is drawn up before click runs.
struct ButtonState {
  HFONT font = nullptr;
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the mouse button went down on it
  // Makes a space release count only if the press was seen here and the focus was not lost in
  // between.
  bool spaceDown = false;
  bool focus = false;
  HANDLE image = nullptr;
};

// Used for check boxes and radio circles alike; the fixed offsets in drawCheckMark are laid out
// for this size.
constexpr int kBoxSize = 13;

// The types are numbers within the masked bits, not flags, so they must be compared with ==.
DWORD typeOf(HWND hwnd) {
  return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool isCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool isRadio(DWORD type) {
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool isPush(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX ||
         type == BS_OWNERDRAW || type == BS_USERBUTTON;
}

void setCheck(HWND hwnd, ButtonState* s, UINT check) {
  DWORD type = typeOf(hwnd);
  if (!isCheckType(type)) return;
  // A two-state button has no third state: sending BST_INDETERMINATE to a plain check box stores
  // BST_CHECKED.
  if (type != BS_3STATE && type != BS_AUTO3STATE && check == BST_INDETERMINATE) check = BST_CHECKED;
  if (s->check != check) {
    s->check = check;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  // A checked radio button is its group's tab stop.
  if (isRadio(type)) {
    // Done even when the check did not change, so clearing an already clear radio button still
    // takes it out of the tab order.
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    LONG_PTR want = check ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
    if (want != style) SetWindowLongPtrW(hwnd, GWL_STYLE, want);
  }
}

// The other automatic radio buttons of the group lose their check.
void uncheckGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  HWND start = hwnd;
  // Walks back to the sibling that opens the group, or to the first sibling if none has WS_GROUP.
  // For A (WS_GROUP), B, C, D (WS_GROUP), a click on C starts at A and the loop below stops at D.
  while (!(GetWindowLongPtrW(start, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(start, GW_HWNDPREV);
    if (!prev) break;
    start = prev;
  }
  for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The start itself normally has WS_GROUP, so only a later one ends the group.
    if (h != start && (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP)) break;
    // A sibling of another class can have the same low style bits, so its dialog code must confirm
    // that it is a radio button. BM_SETCHECK then also removes its tab stop.
    if (h != hwnd && typeOf(h) == BS_AUTORADIOBUTTON &&
        SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
      SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Types not listed in the switch keep their check, leaving any change to the parent. The new state
// is stored before BN_CLICKED so that a parent asking with BM_GETCHECK sees it, and the notice
// comes last because its handler may destroy the button.
void click(HWND hwnd, ButtonState* s) {
  switch (typeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      setCheck(hwnd, s, s->check ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked, checked, indeterminate: 0 to 1, 1 to 2, 2 back to 0.
      setCheck(hwnd, s, (s->check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      setCheck(hwnd, s, BST_CHECKED);
      uncheckGroup(hwnd);
      break;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

void setPushed(HWND hwnd, ButtonState* s, bool pushed) {
  // Mouse moves call this again and again while tracking; without this test each would cause a
  // repaint.
  if (s->pushed == pushed) return;
  s->pushed = pushed;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void drawCheckMark(HDC dc, const RECT& box, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // A tick three pixels thick.
  for (int d = 0; d < 3; ++d) {
    MoveToEx(dc, box.left + 3, box.top + 5 + d, nullptr);
    LineTo(dc, box.left + 5, box.top + 7 + d);
    LineTo(dc, box.left + 10, box.top + 2 + d);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paintPush(HWND hwnd, ButtonState* s, HDC dc, RECT r, const std::u16string& text, bool enabled,
               bool isDefault) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The default frame takes one pixel on each side, and the edge, text and focus rectangle below
    // all move in with r.
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  RECT edge = r;
  if (s->pushed) {
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  RECT t{r.left + 3, r.top + 2, r.right - 3, r.bottom - 2};
  if (s->pushed) OffsetRect(&t, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  UINT fmt =
      (style & BS_MULTILINE) ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  // DT_VCENTER works for single lines only, so wrapped text is measured first and moved down by
  // half the spare height: 26 pixels of text in 40 start 7 lower. The measuring uses a copy
  // because DT_CALCRECT rewrites its rectangle.
  if (style & BS_MULTILINE) {
    RECT calc = t;
    DrawTextW(dc, text.c_str(), int(text.size()), &calc, fmt | DT_CALCRECT);
    LONG h = calc.bottom - calc.top;
    t.top += (t.bottom - t.top - h) / 2;
  }
  DrawTextW(dc, text.c_str(), int(text.size()), &t, fmt);
  if (s->focus) {
    RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &f);
  }
}

void paintCheck(HWND hwnd, ButtonState* s, HDC dc, RECT r, const std::u16string& text,
                bool enabled) {
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  DWORD type = style & BS_TYPEMASK;
  bool left = style & BS_LEFTTEXT;
  // Must come before the text is drawn: the parent can set the DC's text colour while handling
  // WM_CTLCOLORSTATIC, and GetTextColor reads it back below.
  HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, bg);
  LONG midY = (r.top + r.bottom) / 2;
  // Centred on midY: in a client height of 20, midY is 10 and the box runs from 4 to 17. The
  // bottom is taken from the top plus kBoxSize because halving 13 rounds down.
  RECT box{left ? r.right - kBoxSize : r.left, midY - kBoxSize / 2,
           left ? r.right : r.left + kBoxSize, midY - kBoxSize / 2 + kBoxSize};
  bool sunken = s->pushed;
  if (isRadio(type)) {
    HBRUSH fill = GetSysColorBrush(enabled && !sunken ? COLOR_WINDOW : COLOR_BTNFACE);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ ob = SelectObject(dc, fill);
    HGDIOBJ op = SelectObject(dc, pen);
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (s->check) {
      HBRUSH dot = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
      SelectObject(dc, dot);
      SelectObject(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
    // op and ob are what the DC held at first, so this also drops the dot's brush and null pen.
    // The created pen can be deleted only once it is out of the DC; the system brushes are not
    // deleted.
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
  } else {
    RECT inner = box;
    FillRect(dc, &inner, GetSysColorBrush(enabled && !sunken ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
    if (s->check == BST_CHECKED)
      drawCheckMark(dc, box, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    else if (s->check == BST_INDETERMINATE)
      drawCheckMark(dc, box, GetSysColor(COLOR_GRAYTEXT));
  }
  RECT t = left ? RECT{r.left, r.top, box.left - 4, r.bottom}
                : RECT{box.right + 4, r.top, r.right, r.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT));
  UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  // Measured for single lines too, because the focus rectangle below follows the text's size.
  RECT calc = t;
  DrawTextW(dc, text.c_str(), int(text.size()), &calc, fmt | DT_CALCRECT);
  if (style & BS_MULTILINE) t.top += (t.bottom - t.top - (calc.bottom - calc.top)) / 2;
  DrawTextW(dc, text.c_str(), int(text.size()), &t, fmt);
  if (s->focus && !text.empty()) {
    LONG h = calc.bottom - calc.top;
    // DT_VCENTER leaves t.top at the client edge, so a single line's top is worked out from midY:
    // with midY 10 and h 16 it is 2, and the focus rectangle runs from 1 to 19.
    LONG top = (style & BS_MULTILINE) ? t.top : midY - h / 2;
    RECT f{t.left - 1, top - 1, std::min(t.left + (calc.right - calc.left) + 1, r.right),
           std::min(top + h + 1, r.bottom)};
    DrawFocusRect(dc, &f);
  }
}

void paintGroup(HWND hwnd, HDC dc, RECT r, const std::u16string& text, bool enabled) {
  HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  LONG h = LineHeight(reinterpret_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
  // The frame's top edge runs through the middle of the caption: a line height of 16 puts it at 8.
  // The interior is not filled.
  RECT frame{r.left, r.top + h / 2, r.right, r.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (text.empty()) return;
  RECT t{r.left + 8, r.top, r.right - 8, r.top + h};
  RECT calc = t;
  DrawTextW(dc, text.c_str(), int(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
  // Erases the frame behind the caption with two pixels to spare on each side, so it must come
  // after DrawEdge and before the text.
  RECT behind{t.left - 2, t.top, std::min(calc.right + 2, r.right - 6), t.bottom};
  FillRect(dc, &behind, bg);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_LEFT);
}

void paintOwnerDraw(HWND hwnd, ButtonState* s, HDC dc, RECT r, bool enabled) {
  DRAWITEMSTRUCT di{
      ODT_BUTTON,
      UINT(GetDlgCtrlID(hwnd)),
      0,
      ODA_DRAWENTIRE,
      (s->pushed ? ODS_SELECTED : 0u) | (s->focus ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED),
      hwnd,
      dc,
      r,
      0};
  // Called for its effect on the DC, which the parent is about to draw into; the brush it returns
  // is not used.
  ControlBrush(hwnd, dc, WM_CTLCOLORBTN);
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
}

void paint(HWND hwnd, ButtonState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  int len = GetWindowTextLengthW(hwnd);
  // One extra character for the terminator; the resize then trims the string to what was really
  // copied.
  std::u16string text(size_t(len) + 1, u'\0');
  text.resize(size_t(GetWindowTextW(hwnd, text.data(), len + 1)));
  bool enabled = IsWindowEnabled(hwnd);
  DWORD type = typeOf(hwnd);
  if (type == BS_GROUPBOX)
    paintGroup(hwnd, dc, r, text, enabled);
  else if (type == BS_OWNERDRAW)
    paintOwnerDraw(hwnd, s, dc, r, enabled);
  else if (isCheckType(type))
    paintCheck(hwnd, s, dc, r, text, enabled);
  else
    paintPush(hwnd, s, dc, r, text, enabled, type == BS_DEFPUSHBUTTON);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

bool inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  LONG x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // While the capture is held the point may lie outside the window, even at negative coordinates.
  // Right and bottom are exclusive.
  return x >= r.left && y >= r.top && x < r.right && y < r.bottom;
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ButtonState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  DWORD type = typeOf(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ButtonState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      DeleteState<ButtonState>(hwnd);
      return 0;
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (isRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (isPush(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK:
      return isCheckType(type) ? LRESULT(s->check) : 0;
    case BM_SETCHECK:
      setCheck(hwnd, s, UINT(wParam));
      return 0;
    case BM_GETSTATE:
      return LRESULT(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0));
    case BM_SETSTATE:
      setPushed(hwnd, s, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      // Only the low 16 bits, where the button styles live, are replaced; the WS_ bits above them
      // stay.
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~LONG_PTR(0xFFFF)) | LONG_PTR(wParam & 0xFFFF));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK: {
      RECT r;
      GetClientRect(hwnd, &r);
      // The centre passes the inside test on release, so this takes the same path as a real click,
      // focus change included. A 75 by 23 button uses (37, 11).
      LPARAM at = MAKELPARAM(WORD(r.right / 2), WORD(r.bottom / 2));
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
      return 0;
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      s->focus = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      s->spaceDown = false;
      // Losing the focus drops a press without a click, whether it came from the mouse or the
      // space bar.
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      setPushed(hwnd, s, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_NCHITTEST:
      // Lets the mouse reach the controls that a group box surrounds.
      return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus runs handlers that may destroy this window, so check before s is touched.
      if (!IsWindow(hwnd)) return 0;
      SetCapture(hwnd);
      s->tracking = true;
      setPushed(hwnd, s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) setPushed(hwnd, s, inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!s->tracking) return 0;
      // Cleared before ReleaseCapture so that the WM_CAPTURECHANGED it causes is ignored.
      s->tracking = false;
      ReleaseCapture();
      if (inside(hwnd, lParam)) {
        // Raised before click, whose handler may run for long or destroy the window.
        setPushed(hwnd, s, false);
        click(hwnd, s);
      } else {
        setPushed(hwnd, s, false);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (s->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        s->tracking = false;
        setPushed(hwnd, s, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        // Key repeat sends this again while space is held, which changes nothing; the click waits
        // for WM_KEYUP.
        s->spaceDown = true;
        setPushed(hwnd, s, true);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = false;
        setPushed(hwnd, s, false);
        click(hwnd, s);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// With CS_DBLCLKS the second press of a fast pair arrives as WM_LBUTTONDBLCLK, which proc handles
// as another press, so quick clicks are not lost.
const SystemClassRegistrar buttonClass{
    SystemClass{WC_BUTTONW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_PARENTDC, nullptr}};

}  // namespace
}  // namespace user
