// Default handling of window messages: text, painting of the frame and
// caption, background erasing, control colours, closing, help routing.
#include <algorithm>
#include <cstring>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

HFONT captionFont() {
  static HFONT font = [] {
    LOGFONTW lf = draw::DialogLogFont();
    lf.lfWeight = 700;
    return CreateFontIndirectW(&lf);
  }();
  return font;
}

HBRUSH brushOf(HBRUSH b) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
  if (v && v <= 31) return GetSysColorBrush(int(v - 1));
  return b;
}

void paintFrame(Window* w) {
  HDC hdc = GetWindowDC(w->handle);
  if (!hdc) return;
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if ((w->style & WS_THICKFRAME) || (w->style & WS_DLGFRAME) ||
      (w->exStyle & WS_EX_DLGMODALFRAME)) {
    int frame = GetSystemMetrics((w->style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
    RECT inner = r;
    DrawEdge(hdc, &inner, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (int i = 2; i < frame; ++i) {
      FrameRect(hdc, &inner, GetSysColorBrush(COLOR_BTNFACE));
      inner = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    }
    r = inner;
  } else if (w->style & WS_BORDER) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int h = GetSystemMetrics(SM_CYCAPTION);
    bool active = GetActiveWindow() == w->handle || !GetActiveWindow();
    RECT cap{r.left, r.top, r.right, r.top + h - 1};
    FillRect(hdc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{r.left, r.top + h - 1, r.right, r.top + h};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(hdc, captionFont());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text{cap.left + 5, cap.top, cap.right - 4, cap.bottom};
    DrawTextW(hdc, w->text.c_str(), int(w->text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, oldFont);
    r.top += h;
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (w->exStyle & WS_EX_STATICEDGE) {
    DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  ReleaseDC(w->handle, hdc);
}

LRESULT controlColour(UINT msg, HDC hdc) {
  bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(hdc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

}  // namespace
}  // namespace user

using namespace user;

extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name of 0xFFFF and an ordinal (a dialog item's icon) is no text.
      if (cs && cs->lpszName && !IS_ATOM(cs->lpszName) && cs->lpszName[0] != 0xFFFF)
        w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text ? std::u16string(text) : std::u16string();
      if ((w->style & WS_CAPTION) == WS_CAPTION) w->frameDirty = true;
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::copy_n(w->text.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT:
      paintFrame(w);
      return 0;
    case WM_NCACTIVATE:
      if ((w->style & WS_CAPTION) == WS_CAPTION) w->frameDirty = true;
      return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH b = brushOf(w->cls->background);
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, b);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return controlColour(msg, reinterpret_cast<HDC>(wParam));
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r;
      GetWindowRect(hwnd, &r);
      if (p.x < r.left || p.y < r.top || p.x >= r.right || p.y >= r.bottom) return HTNOWHERE;
      POINT c = ClientOrigin(w);
      RECT cr = ClientInWindow(w);
      if (p.x >= c.x && p.y >= c.y && p.x < c.x + cr.right - cr.left &&
          p.y < c.y + cr.bottom - cr.top)
        return HTCLIENT;
      return (w->style & WS_CAPTION) == WS_CAPTION && p.y < c.y ? HTCAPTION : HTNOWHERE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(DWORD(wParam)) != WA_INACTIVE) {
        HWND focus = GetFocus();
        if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) {
        HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, int(w->id), hwnd, 0, POINT{0, 0}};
        GetCursorPos(&hi.MousePos);
        SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
      }
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU: {
      // Up to the parent of a child, the owner of a top-level window.
      HWND up = w->parent ? w->parent->handle : (w->owner ? w->owner->handle : nullptr);
      if (up) return SendMessageW(up, msg, wParam, lParam);
      return 0;
    }
    case WM_NOTIFYFORMAT:
      return 2;  // NFR_UNICODE
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
  }
  return 0;
}
