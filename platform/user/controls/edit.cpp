// The "Edit" class, single line: the text with a selection from an anchor to
// the caret, typing and deleting by WM_CHAR / WM_KEYDOWN, the mouse placing
// the caret, a text limit, digits only, password characters and read-only.
// Every change of the text, by the user or by WM_SETTEXT / EM_REPLACESEL,
// sends EN_UPDATE and then EN_CHANGE to the parent before returning.
#include "platform/user/controls/edit.h"

#include <algorithm>
#include <vector>

#include "platform/user/controls/control.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/beep.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

constexpr size_t kDefaultLimit = 0x7FFFFFFE;
constexpr LONG kMargin = 2;

struct EditState {
  std::u16string text;
  size_t anchor = 0;
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  WCHAR password = 0;
  bool modified = false;
  bool focus = false;
  bool tracking = false;
  LONG scroll = 0;  // pixels of text scrolled out at the left
  HFONT font = nullptr;
};

size_t selStart(const EditState* s) {
  return std::min(s->anchor, s->caret);
}
size_t selEnd(const EditState* s) {
  return std::max(s->anchor, s->caret);
}

DWORD styleOf(HWND hwnd) {
  return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

std::u16string shown(HWND hwnd, const EditState* s) {
  if ((styleOf(hwnd) & ES_PASSWORD) && s->password)
    return std::u16string(s->text.size(), s->password);
  return s->text;
}

// The pixel offset of each caret position of the shown text.
std::vector<LONG> offsets(HWND hwnd, const EditState* s) {
  std::u16string t = shown(hwnd, s);
  std::vector<LONG> at(t.size() + 1, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(s->font));
  for (size_t i = 1; i <= t.size(); ++i) at[i] = TextWidth(dc, t.substr(0, i));
  SelectObject(dc, old);
  DeleteDC(dc);
  return at;
}

LONG textWidthAvailable(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max<LONG>(1, r.right - 2 * kMargin);
}

void scrollToCaret(HWND hwnd, EditState* s) {
  auto at = offsets(hwnd, s);
  LONG x = at[std::min(s->caret, at.size() - 1)];
  LONG width = textWidthAvailable(hwnd);
  if (x - s->scroll > width - 1) s->scroll = x - width + 1;
  if (x < s->scroll) s->scroll = x;
  if (s->scroll < 0) s->scroll = 0;
}

void changed(HWND hwnd, EditState* s) {
  scrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

void moved(HWND hwnd, EditState* s) {
  scrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Replaces the selection with text, cut to the limit. false when nothing fits.
bool replaceSelection(HWND hwnd, EditState* s, std::u16string text, bool byUser) {
  size_t a = selStart(s), b = selEnd(s);
  size_t rest = s->text.size() - (b - a);
  if (rest + text.size() > s->limit) {
    text.resize(s->limit > rest ? s->limit - rest : 0);
    if (byUser) {
      NotifyParent(hwnd, EN_MAXTEXT);
      if (text.empty()) return false;
    }
  }
  s->text.replace(a, b - a, text);
  s->anchor = s->caret = a + text.size();
  s->modified = true;
  changed(hwnd, s);
  return true;
}

bool eraseRange(HWND hwnd, EditState* s, size_t a, size_t b) {
  if (a >= b) return false;
  s->text.erase(a, b - a);
  s->anchor = s->caret = a;
  s->modified = true;
  changed(hwnd, s);
  return true;
}

bool readOnlyRefuses(HWND hwnd) {
  if (!(styleOf(hwnd) & ES_READONLY)) return false;
  MessageBeep(0);
  return true;
}

void typeChar(HWND hwnd, EditState* s, WCHAR ch) {
  if (ch == VK_BACK) {
    if (readOnlyRefuses(hwnd)) return;
    if (selStart(s) != selEnd(s))
      eraseRange(hwnd, s, selStart(s), selEnd(s));
    else if (s->caret > 0)
      eraseRange(hwnd, s, s->caret - 1, s->caret);
    return;
  }
  if (ch < 0x20) return;  // tab, Enter and control characters do not type
  if (readOnlyRefuses(hwnd)) return;
  DWORD style = styleOf(hwnd);
  if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0);
    return;
  }
  if ((style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z') ch = WCHAR(ch - u'a' + u'A');
  if ((style & ES_LOWERCASE) && ch >= u'A' && ch <= u'Z') ch = WCHAR(ch - u'A' + u'a');
  if (!replaceSelection(hwnd, s, std::u16string(1, ch), true)) MessageBeep(0);
}

bool keyDown(HWND hwnd, EditState* s, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  size_t n = s->text.size();
  auto moveTo = [&](size_t at) {
    s->caret = std::min(at, n);
    if (!shift) s->anchor = s->caret;
    moved(hwnd, s);
  };
  switch (vk) {
    case VK_LEFT:
      if (!shift && selStart(s) != selEnd(s))
        moveTo(selStart(s));
      else
        moveTo(s->caret > 0 ? s->caret - 1 : 0);
      return true;
    case VK_RIGHT:
      if (!shift && selStart(s) != selEnd(s))
        moveTo(selEnd(s));
      else
        moveTo(s->caret + 1);
      return true;
    case VK_HOME:
      moveTo(0);
      return true;
    case VK_END:
      moveTo(n);
      return true;
    case VK_DELETE:
      if (readOnlyRefuses(hwnd)) return true;
      if (selStart(s) != selEnd(s))
        eraseRange(hwnd, s, selStart(s), selEnd(s));
      else if (s->caret < n)
        eraseRange(hwnd, s, s->caret, s->caret + 1);
      return true;
  }
  return false;
}

size_t positionAt(HWND hwnd, EditState* s, LONG x) {
  auto at = offsets(hwnd, s);
  LONG tx = x - kMargin + s->scroll;
  size_t best = 0;
  for (size_t i = 0; i < at.size(); ++i)
    if (std::abs(at[i] - tx) < std::abs(at[best] - tx)) best = i;
  return best;
}

void paint(HWND hwnd, EditState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  DWORD style = styleOf(hwnd);
  bool enabled = IsWindowEnabled(hwnd);
  bool readOnly = style & ES_READONLY;
  HBRUSH bg = ControlBrush(hwnd, dc, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  COLORREF textColour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, bg);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  std::u16string t = shown(hwnd, s);
  auto at = offsets(hwnd, s);
  LONG y = std::max<LONG>(0, (r.bottom - tm.tmHeight) / 2);
  LONG x0 = kMargin - s->scroll;
  if (!(style & ES_MULTILINE)) {
    LONG width = at.back();
    if ((style & ES_CENTER) == ES_CENTER && width < r.right - 2 * kMargin)
      x0 = (r.right - width) / 2;
    else if ((style & ES_RIGHT) && width < r.right - 2 * kMargin)
      x0 = r.right - kMargin - width;
  }
  IntersectClipRect(dc, 1, 0, r.right - 1, r.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour);
  TextOutW(dc, x0, y, t.c_str(), int(t.size()));
  size_t a = selStart(s), b = selEnd(s);
  bool showSel = s->focus || (style & ES_NOHIDESEL);
  if (showSel && a != b) {
    RECT sel{x0 + at[a], y, x0 + at[b], y + tm.tmHeight};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    std::u16string part = t.substr(a, b - a);
    TextOutW(dc, x0 + at[a], y, part.c_str(), int(part.size()));
  }
  if (s->focus && a == b) {
    // The caret, drawn steadily so that a picture of the window shows it.
    RECT caret{x0 + at[s->caret], y, x0 + at[s->caret] + 1, y + tm.tmHeight};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

bool parentIsCombo(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  WCHAR name[16] = {0};
  if (!parent || !GetClassNameW(parent, name, 16)) return false;
  std::u16string n(name);
  for (auto& c : n)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return n == u"COMBOBOX";
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<EditState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      s = CreateState<EditState>(hwnd);
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName && (ULONG_PTR(cs->lpszName) >> 16) != 0 && cs->lpszName[0] != 0xFFFF)
        s->text = cs->lpszName;
      if (cs && (cs->style & ES_PASSWORD)) s->password = u'*';
      return TRUE;
    }
    case WM_NCDESTROY:
      DeleteState<EditState>(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      s->text = text ? std::u16string(text) : std::u16string();
      s->anchor = s->caret = 0;
      s->scroll = 0;
      s->modified = false;
      changed(hwnd, s);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min(s->text.size(), size_t(wParam) - 1);
      std::copy_n(s->text.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(s->text.size());
    case EM_GETSEL: {
      DWORD a = DWORD(selStart(s)), b = DWORD(selEnd(s));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      return LRESULT(MAKELONG(WORD(std::min<DWORD>(a, 0xFFFF)), WORD(std::min<DWORD>(b, 0xFFFF))));
    }
    case EM_SETSEL: {
      size_t n = s->text.size();
      auto clampPos = [&](LPARAM v) { return v < 0 ? n : std::min(size_t(v), n); };
      if (LONG_PTR(wParam) == -1) {
        s->anchor = s->caret;  // deselects, the caret stays
      } else {
        s->anchor = clampPos(LPARAM(wParam));
        s->caret = clampPos(lParam);
      }
      moved(hwnd, s);
      return 0;
    }
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      replaceSelection(hwnd, s, text ? std::u16string(text) : std::u16string(), false);
      return 0;
    }
    case EM_LIMITTEXT:
      s->limit = wParam ? size_t(wParam) : kDefaultLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return LRESULT(s->limit);
    case EM_SETPASSWORDCHAR: {
      s->password = WCHAR(wParam);
      LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE,
                        wParam ? style | ES_PASSWORD : style & ~LONG_PTR(ES_PASSWORD));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return (styleOf(hwnd) & ES_PASSWORD) ? LRESULT(s->password) : 0;
    case EM_SETREADONLY: {
      LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE,
                        wParam ? style | ES_READONLY : style & ~LONG_PTR(ES_READONLY));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY:
      return s->modified;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINELENGTH:
      return LRESULT(s->text.size());
    case EM_GETLINE: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out) return 0;
      size_t room = *reinterpret_cast<WORD*>(out);
      size_t n = std::min(room, s->text.size());
      std::copy_n(s->text.data(), n, out);
      return LRESULT(n);
    }
    case EM_GETRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r) {
        GetClientRect(hwnd, r);
        r->left += kMargin;
        r->right -= kMargin;
      }
      return 0;
    }
    case EM_SCROLLCARET:
      moved(hwnd, s);
      return TRUE;
    case EM_CANUNDO:
    case EM_UNDO:
      return FALSE;
    case EM_EMPTYUNDOBUFFER:
      return 0;
    case WM_CHAR:
      typeChar(hwnd, s, WCHAR(wParam));
      return 0;
    case WM_KEYDOWN:
      if ((wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4) && parentIsCombo(hwnd))
        return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
      if (keyDown(hwnd, s, UINT(wParam))) return 0;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      s->caret = positionAt(hwnd, s, GET_X_LPARAM(lParam));
      if (!(wParam & MK_SHIFT)) s->anchor = s->caret;
      s->tracking = true;
      SetCapture(hwnd);
      moved(hwnd, s);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        s->caret = positionAt(hwnd, s, GET_X_LPARAM(lParam));
        moved(hwnd, s);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      s->anchor = 0;
      s->caret = s->text.size();
      moved(hwnd, s);
      return 0;
    case WM_CAPTURECHANGED:
      s->tracking = false;
      return 0;
    case WM_SETFOCUS:
      s->focus = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
    case WM_SIZE:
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

const SystemClassRegistrar editClass{
    SystemClass{WC_EDITW, proc, int(sizeof(void*)), CS_DBLCLKS | CS_PARENTDC, nullptr}};

}  // namespace
}  // namespace user
