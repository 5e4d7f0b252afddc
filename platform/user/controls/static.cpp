// The "Static" class: text, pictures, rectangles, frames and etched lines.
// Clicks pass through to the parent unless SS_NOTIFY asks for STN_CLICKED.
#include "platform/user/controls/static.h"

#include "platform/user/controls/button.h"
#include "platform/user/controls/control.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/controls/system_icon.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/load_resource.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  HBITMAP loaded = nullptr;  // the template's bitmap, freed with the control
};

void paintText(HWND hwnd, HDC dc, RECT r, DWORD style) {
  int len = GetWindowTextLengthW(hwnd);
  std::u16string text(size_t(len) + 1, u'\0');
  text.resize(size_t(GetWindowTextW(hwnd, text.data(), len + 1)));
  DWORD type = style & SS_TYPEMASK;
  UINT fmt = DT_EXPANDTABS;
  if (type == SS_CENTER)
    fmt |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT)
    fmt |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
    fmt |= DT_SINGLELINE;
  else
    fmt |= DT_WORDBREAK;
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  if (style & SS_CENTERIMAGE) fmt = (fmt & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), int(text.size()), &r, fmt);
}

void paintBitmap(HDC dc, RECT r, HANDLE image, DWORD style) {
  auto bitmap = reinterpret_cast<HBITMAP>(image);
  BITMAP bm{};
  if (!bitmap || !GetObjectW(reinterpret_cast<HGDIOBJ>(bitmap), sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bitmap));
  LONG x = r.left, y = r.top;
  if (style & SS_CENTERIMAGE) {
    x = r.left + (r.right - r.left - bm.bmWidth) / 2;
    y = r.top + (r.bottom - r.top - bm.bmHeight) / 2;
  }
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void paint(HWND hwnd, StaticState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  DWORD type = style & SS_TYPEMASK;
  RECT r;
  GetClientRect(hwnd, &r);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT di{ODT_STATIC,
                      UINT(GetDlgCtrlID(hwnd)),
                      0,
                      ODA_DRAWENTIRE,
                      IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED,
                      hwnd,
                      dc,
                      r,
                      0};
    if (HWND parent = GetParent(hwnd))
      SendMessageW(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
  } else {
    HBRUSH bg = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    switch (type) {
      case SS_BLACKRECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        break;
      case SS_GRAYRECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
      case SS_WHITERECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        break;
      case SS_BLACKFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        break;
      case SS_GRAYFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
      case SS_WHITEFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        break;
      case SS_ETCHEDHORZ: {
        RECT line{r.left, r.top, r.right, r.top + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        break;
      }
      case SS_ETCHEDVERT: {
        RECT line{r.left, r.top, r.left + 2, r.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        break;
      }
      case SS_ETCHEDFRAME:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        break;
      case SS_BITMAP:
        FillRect(dc, &r, bg);
        paintBitmap(dc, r, s->image, style);
        break;
      case SS_ICON: {
        // The system's icons are drawn; a module's icon resources are not.
        FillRect(dc, &r, bg);
        if (WORD idi = SystemIconId(reinterpret_cast<HICON>(s->image))) {
          LONG size = GetSystemMetrics(SM_CXICON);
          RECT at{r.left, r.top, r.left + size, r.top + size};
          DrawSystemIcon(dc, at, idi);
        }
        break;
      }
      default:
        FillRect(dc, &r, bg);
        paintText(hwnd, dc, r, style);
        break;
    }
  }
  if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<StaticState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      s = CreateState<StaticState>(hwnd);
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A bitmap static names its picture: an ordinal {0xFFFF, ID} from a template, or a name.
      if (cs && (DWORD(cs->style) & SS_TYPEMASK) == SS_BITMAP && cs->lpszName &&
          (ULONG_PTR(cs->lpszName) >> 16) != 0 && cs->lpszName[0]) {
        LPCWSTR name = cs->lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(cs->lpszName[1]) : cs->lpszName;
        s->loaded = LoadBitmapW(cs->hInstance, name);
        s->image = s->loaded;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      if (s->loaded) DeleteObject(reinterpret_cast<HGDIOBJ>(s->loaded));
      DeleteState<StaticState>(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      return (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : WPARAM(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->image);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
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

const SystemClassRegistrar staticClass{
    SystemClass{WC_STATICW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_PARENTDC, nullptr}};

}  // namespace
}  // namespace user
