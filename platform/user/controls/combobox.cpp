// The "ComboBox" class: a drop-down list (a selection field) or a drop-down
// with an edit field, and the list that drops below it as a popup. The
// user's choice (clicking an item, arrow keys on the closed box, typing a
// first letter) sends CBN_SELCHANGE; CB_SETCURSEL notifies nobody and does
// not pass the text to the edit field as an edit change.
#include "platform/user/controls/combobox.h"

#include <algorithm>

#include "platform/user/controls/control.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;

struct ComboState {
  HWND list = nullptr;
  HWND edit = nullptr;
  HFONT font = nullptr;
  int dropHeight = 100;  // the list's height when dropped
  bool dropped = false;
  bool focus = false;
  bool buttonDown = false;
  bool settingText = false;  // the combo box itself is writing the edit field
  int curAtDrop = -1;
};

DWORD kindOf(HWND hwnd) {
  return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)) & 3;
}

LONG fieldHeight(ComboState* s) {
  return LineHeight(s->font) + 8;
}

RECT buttonRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  LONG w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{r.right - 2 - w, r.top + 2, r.right - 2, r.bottom - 2};
}

RECT fieldRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  RECT b = buttonRect(hwnd);
  return RECT{r.left + 2, r.top + 2, b.left, r.bottom - 2};
}

int cur(ComboState* s) {
  return int(SendMessageW(s->list, LB_GETCURSEL, 0, 0));
}

std::u16string itemText(ComboState* s, int i) {
  LRESULT len = SendMessageW(s->list, LB_GETTEXTLEN, WPARAM(i), 0);
  if (len < 0) return {};
  std::u16string t(size_t(len) + 1, u'\0');
  SendMessageW(s->list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(size_t(len));
  return t;
}

// The edit field shows the current item; no CBN_EDITCHANGE for that.
void showCurrentInEdit(ComboState* s) {
  if (!s->edit) return;
  int i = cur(s);
  std::u16string t = i >= 0 ? itemText(s, i) : std::u16string();
  s->settingText = true;
  SetWindowTextW(s->edit, t.c_str());
  s->settingText = false;
  if (GetFocus() == s->edit) SendMessageW(s->edit, EM_SETSEL, 0, -1);
}

void closeUp(HWND hwnd, ComboState* s, bool accept) {
  if (!s->dropped) return;
  s->dropped = false;
  if (!accept && cur(s) != s->curAtDrop) {
    SendMessageW(s->list, LB_SETCURSEL, WPARAM(s->curAtDrop), 0);
    showCurrentInEdit(s);
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
  if (GetCapture() == s->list) ReleaseCapture();
  ShowWindow(s->list, SW_HIDE);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, CBN_CLOSEUP);
  if (IsWindow(hwnd)) NotifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

void dropDown(HWND hwnd, ComboState* s) {
  if (s->dropped) return;
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  s->dropped = true;
  s->curAtDrop = cur(s);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  LONG h = std::max<LONG>(s->dropHeight - (wr.bottom - wr.top), 2 + LineHeight(s->font) + 2);
  SetWindowPos(s->list, HWND_TOP, wr.left, wr.bottom, wr.right - wr.left, h,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SendMessageW(s->list, LB_SETTOPINDEX, WPARAM(std::max(0, s->curAtDrop)), 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void userSelect(HWND hwnd, ComboState* s, int index) {
  int n = int(SendMessageW(s->list, LB_GETCOUNT, 0, 0));
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  if (index == cur(s)) return;
  SendMessageW(s->list, LB_SETCURSEL, WPARAM(index), 0);
  showCurrentInEdit(s);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

void paintArrowButton(HDC dc, RECT b, bool down, bool enabled) {
  FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = b;
  if (down)
    FrameRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  LONG cx = (b.left + b.right) / 2 + (down ? 1 : 0), cy = (b.top + b.bottom) / 2 + (down ? 1 : 0);
  POINTL tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HGDIOBJ ob = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, tri, 3);
  SelectObject(dc, op);
  SelectObject(dc, ob);
}

void paint(HWND hwnd, ComboState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  bool enabled = IsWindowEnabled(hwnd);
  HBRUSH bg = ControlBrush(hwnd, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  COLORREF text = GetTextColor(dc);
  RECT inner = r;
  FillRect(dc, &inner, bg);
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
  paintArrowButton(dc, buttonRect(hwnd), s->buttonDown || s->dropped, enabled);
  if (kindOf(hwnd) == CBS_DROPDOWNLIST) {
    RECT f = fieldRect(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    int i = cur(s);
    DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
      DRAWITEMSTRUCT di{
          ODT_COMBOBOX,
          UINT(GetDlgCtrlID(hwnd)),
          UINT(i),
          ODA_DRAWENTIRE,
          ODS_COMBOBOXEDIT | (s->focus ? ODS_SELECTED | ODS_FOCUS : 0u) |
              (enabled ? 0u : ODS_DISABLED),
          hwnd,
          dc,
          f,
          i >= 0 ? ULONG_PTR(SendMessageW(s->list, LB_GETITEMDATA, WPARAM(i), 0)) : 0};
      if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
    } else {
      bool hot = s->focus && !s->dropped;
      if (hot) FillRect(dc, &f, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                       : hot    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                : text);
      std::u16string t = i >= 0 ? itemText(s, i) : std::u16string();
      RECT tr{f.left + 2, f.top, f.right - 2, f.bottom};
      DrawTextW(dc, t.c_str(), int(t.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      if (hot) DrawFocusRect(dc, &f);
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

// CB_ messages that are the list's LB_ messages.
UINT listMessage(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING:
      return LB_ADDSTRING;
    case CB_DELETESTRING:
      return LB_DELETESTRING;
    case CB_GETCOUNT:
      return LB_GETCOUNT;
    case CB_GETCURSEL:
      return LB_GETCURSEL;
    case CB_GETLBTEXT:
      return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
      return LB_GETTEXTLEN;
    case CB_INSERTSTRING:
      return LB_INSERTSTRING;
    case CB_FINDSTRING:
      return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
      return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA:
      return LB_GETITEMDATA;
    case CB_SETITEMDATA:
      return LB_SETITEMDATA;
  }
  return 0;
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ComboState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (UINT lb = listMessage(msg)) {
    LRESULT r = SendMessageW(s->list, lb, wParam, lParam);
    if (msg == CB_DELETESTRING && kindOf(hwnd) == CBS_DROPDOWNLIST)
      InvalidateRect(hwnd, nullptr, TRUE);
    return r;
  }
  switch (msg) {
    case WM_NCCREATE: {
      s = CreateState<ComboState>(hwnd);
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs) s->dropHeight = cs->cy;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      DWORD style = DWORD(cs->style);
      DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                        ((style & CBS_SORT) ? LBS_SORT : 0) |
                        ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) |
                        ((style & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) |
                        ((style & CBS_OWNERDRAWVARIABLE) ? LBS_OWNERDRAWVARIABLE : 0);
      s->list = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", listStyle, 0, 0, 10, 10, hwnd,
                                reinterpret_cast<HMENU>(UINT_PTR(kListId)), cs->hInstance, hwnd);
      if (!s->list) return -1;
      SetWindowLongPtrW(s->list, GWLP_ID, kListId);
      // The box is as high as its field; the template's height is the dropped list's.
      SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, fieldHeight(s), SWP_NOMOVE | SWP_NOZORDER);
      if ((style & 3) != CBS_DROPDOWNLIST) {
        RECT f = fieldRect(hwnd);
        s->edit = CreateWindowExW(
            0, WC_EDITW, u"",
            WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0),
            f.left, f.top, f.right - f.left, f.bottom - f.top, hwnd,
            reinterpret_cast<HMENU>(UINT_PTR(kEditId)), cs->hInstance, nullptr);
        if (!s->edit) return -1;
      }
      return 0;
    }
    case WM_DESTROY:
      if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
      s->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      DeleteState<ComboState>(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTMESSAGE : 0);
    case CB_SETCURSEL: {
      LRESULT r = SendMessageW(s->list, LB_SETCURSEL, wParam, 0);
      showCurrentInEdit(s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = SendMessageW(s->list, LB_SELECTSTRING, wParam, lParam);
      if (r >= 0) showCurrentInEdit(s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageW(s->list, LB_RESETCONTENT, 0, 0);
      if (s->edit) showCurrentInEdit(s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      if (wParam)
        dropDown(hwnd, s);
      else
        closeUp(hwnd, s, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      GetWindowRect(hwnd, r);
      r->bottom = r->top + s->dropHeight;
      return TRUE;
    }
    case CB_LIMITTEXT:
      if (!s->edit) return FALSE;
      SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s->edit) return CB_ERR;
      return SendMessageW(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!s->edit) return CB_ERR;
      SendMessageW(s->edit, EM_SETSEL, WPARAM(SHORT(LOWORD(DWORD(lParam)))),
                   LPARAM(SHORT(HIWORD(DWORD(lParam)))));
      return TRUE;
    case CB_GETITEMHEIGHT:
      return SendMessageW(s->list, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT:
      if (LONG_PTR(wParam) == -1) return CB_ERR;
      return SendMessageW(s->list, LB_SETITEMHEIGHT, 0, lParam);
    case WM_SETTEXT: {
      if (s->edit) return SendMessageW(s->edit, WM_SETTEXT, wParam, lParam);
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      LRESULT i = SendMessageW(s->list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam);
      if (!text || i < 0) return CB_ERR;
      SendMessageW(s->list, LB_SETCURSEL, WPARAM(i), 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (s->edit) return SendMessageW(s->edit, msg, wParam, lParam);
      int i = cur(s);
      std::u16string t = i >= 0 ? itemText(s, i) : std::u16string();
      if (msg == WM_GETTEXTLENGTH) return LRESULT(t.size());
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min(t.size(), size_t(wParam) - 1);
      std::copy_n(t.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      SendMessageW(s->list, WM_SETFONT, wParam, 0);
      if (s->edit) SendMessageW(s->edit, WM_SETFONT, wParam, 0);
      {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, fieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER);
      }
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
      if (s->edit) {
        RECT f = fieldRect(hwnd);
        MoveWindow(s->edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
      }
      return 0;
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      WORD code = HIWORD(DWORD(wParam));
      if (from == s->list) {
        if (code == LBN_SELCHANGE) {
          showCurrentInEdit(s);
          InvalidateRect(hwnd, nullptr, TRUE);
          NotifyParent(hwnd, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
          closeUp(hwnd, s, true);  // the button went up over the list
        }
      } else if (from == s->edit && !s->settingText) {
        if (code == EN_CHANGE) NotifyParent(hwnd, CBN_EDITCHANGE);
        if (code == EN_UPDATE) NotifyParent(hwnd, CBN_EDITUPDATE);
        if (code == EN_SETFOCUS) NotifyParent(hwnd, CBN_SETFOCUS);
        if (code == EN_KILLFOCUS) {
          closeUp(hwnd, s, true);
          NotifyParent(hwnd, CBN_KILLFOCUS);
        }
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (s->dropped) {
        closeUp(hwnd, s, false);
        return 0;
      }
      HWND target = s->edit ? s->edit : hwnd;
      if (GetFocus() != target) SetFocus(target);
      if (!IsWindow(hwnd)) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT b = buttonRect(hwnd);
      if (!s->edit || PtInRect(&b, p)) {
        s->buttonDown = true;
        dropDown(hwnd, s);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (s->buttonDown) {
        s->buttonDown = false;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN: {
      bool alt = GetKeyState(VK_MENU) < 0;
      if (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP))) {
        if (s->dropped)
          closeUp(hwnd, s, true);
        else
          dropDown(hwnd, s);
        return 0;
      }
      if (s->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        closeUp(hwnd, s, wParam == VK_RETURN);
        return 0;
      }
      int i = cur(s);
      int n = int(SendMessageW(s->list, LB_GETCOUNT, 0, 0));
      switch (wParam) {
        case VK_UP:
          userSelect(hwnd, s, i < 0 ? 0 : i - 1);
          return 0;
        case VK_DOWN:
          userSelect(hwnd, s, i < 0 ? 0 : i + 1);
          return 0;
        case VK_HOME:
          userSelect(hwnd, s, 0);
          return 0;
        case VK_END:
          userSelect(hwnd, s, n - 1);
          return 0;
        case VK_PRIOR:
          userSelect(hwnd, s, i - 8);
          return 0;
        case VK_NEXT:
          userSelect(hwnd, s, i + 8);
          return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CHAR: {
      if (s->edit) return SendMessageW(s->edit, msg, wParam, lParam);
      if (wParam < 0x20) return 0;
      std::u16string key(1, char16_t(wParam));
      LRESULT i = SendMessageW(s->list, LB_FINDSTRING, WPARAM(cur(s)),
                               reinterpret_cast<LPARAM>(key.c_str()));
      if (i >= 0) userSelect(hwnd, s, int(i));
      return 0;
    }
    case WM_SETFOCUS:
      if (s->edit) {
        SetFocus(s->edit);
        return 0;
      }
      s->focus = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit) return 0;
      s->focus = false;
      closeUp(hwnd, s, true);
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, BOOL(wParam));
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

const SystemClassRegistrar comboBoxClass{
    SystemClass{WC_COMBOBOXW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_PARENTDC, nullptr}};

}  // namespace
}  // namespace user

using namespace user;

extern "C" BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  auto* s = IsWindow(combo) ? StateOf<ComboState>(combo) : nullptr;
  WCHAR cls[16] = {0};
  GetClassNameW(combo, cls, 16);
  if (!s || !info || std::u16string(cls) != u"ComboBox") {
    SetLastError(IsWindow(combo) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  info->rcItem = fieldRect(combo);
  info->rcButton = buttonRect(combo);
  info->stateButton = s->dropped ? 0x8 : 0;  // STATE_SYSTEM_PRESSED
  info->hwndCombo = combo;
  info->hwndItem = s->edit ? s->edit : combo;
  info->hwndList = s->list;
  return TRUE;
}
