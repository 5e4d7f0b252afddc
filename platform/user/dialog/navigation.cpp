// The dialog manager's keyboard handling: tab order and groups across the
// dialog's controls (into child dialogs marked WS_EX_CONTROLPARENT), Enter
// for the default or focused push button, Escape for Cancel, Alt+letter for
// the control whose text marks that letter with "&".
#include <vector>

#include "platform/user/dialog/dialog_state.h"
#include "platform/user/dialog/item_messages.h"
#include "platform/user/wm/beep.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window.h"

namespace user {
namespace {

// A control's own style decides, whether or not the dialog is shown yet.
bool usable(HWND h) {
  LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls in tab order, child dialogs flattened into their place.
void collect(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (usable(c)) collect(c, out);
    } else {
      out.push_back(c);
    }
  }
}

DWORD styleOf(HWND h) {
  return DWORD(GetWindowLongPtrW(h, GWL_STYLE));
}

LRESULT codeOf(HWND h, const MSG* msg) {
  return h ? SendMessageW(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg))
           : 0;
}

// The dialog that owns the control's tab order: the outermost dialog above it.
bool isPushButton(HWND h) {
  return codeOf(h, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

// The default push button look follows a focused push button, and returns
// to the dialog's default button when the focus leaves push buttons.
void updateDefaultLook(HWND dialog, HWND focus) {
  DialogState* s = DialogOf(dialog);
  if (!s) return;
  HWND def = s->defId ? GetDlgItem(dialog, s->defId) : nullptr;
  HWND want = isPushButton(focus) ? focus : def;
  std::vector<HWND> all;
  collect(dialog, all);
  for (HWND h : all) {
    LRESULT code = codeOf(h, nullptr);
    if ((code & DLGC_DEFPUSHBUTTON) && h != want)
      SendMessageW(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    else if ((code & DLGC_UNDEFPUSHBUTTON) && h == want)
      SendMessageW(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

void clickButton(HWND dialog, int id, HWND button) {
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

char16_t upper(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 0x20);
  return c;
}

// The character a text marks with "&" ("&&" is a plain "&"), or 0.
char16_t mnemonicOf(HWND h) {
  WCHAR text[256] = {};
  GetWindowTextW(h, text, 256);
  for (size_t i = 0; text[i] && text[i + 1]; ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return upper(text[i + 1]);
    ++i;
  }
  return 0;
}

// The label or button after the focus in tab order (wrapping round) whose
// mnemonic is ch; labels without prefix processing have none.
HWND mnemonicControl(HWND dialog, HWND focus, char16_t ch) {
  std::vector<HWND> all;
  collect(dialog, all);
  size_t n = all.size(), at = n;
  for (size_t i = 0; i < n; ++i)
    if (all[i] == focus) at = i;
  for (size_t step = 1; step <= n; ++step) {
    HWND h = all[at == n ? step - 1 : (at + step) % n];
    LRESULT code = codeOf(h, nullptr);
    if (!usable(h) || !(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
    if ((code & DLGC_STATIC) && !(code & DLGC_BUTTON) && (styleOf(h) & SS_NOPREFIX)) continue;
    if (mnemonicOf(h) == ch) return h;
  }
  return nullptr;
}

// A label or group box gives the focus to the control after it; a push
// button is pressed; a check box or radio button takes the focus and is clicked.
void pressMnemonic(HWND dialog, HWND h) {
  LRESULT code = codeOf(h, nullptr);
  if (code & DLGC_STATIC) {
    HWND next = GetNextDlgTabItem(dialog, h, FALSE);
    if (next && next != h) SetDialogFocus(dialog, next);
    return;
  }
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetDialogFocus(dialog, h);
  SendMessageW(h, BM_CLICK, 0, 0);
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control) return;
  if (control != dialog && (codeOf(control, nullptr) & DLGC_HASSETSEL))
    SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  if (DialogState* s = DialogOf(dialog); s && control != dialog) s->lastFocus = control;
  updateDefaultLook(dialog, control);
}

}  // namespace user

using namespace user;

extern "C" {

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> all;
  collect(dialog, all);
  if (all.empty()) return nullptr;
  size_t n = all.size();
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (all[i] == control) at = i;
  for (size_t step = 1; step <= n; ++step) {
    size_t i;
    if (at == n)
      i = previous ? n - step : step - 1;
    else
      i = previous ? (at + n - step) % n : (at + step) % n;
    HWND h = all[i];
    if (usable(h) && (styleOf(h) & WS_TABSTOP)) return h;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> all;
  collect(dialog, all);
  size_t n = all.size();
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (all[i] == control) at = i;
  if (at == n) return n ? all[0] : nullptr;
  // The group runs from a WS_GROUP control up to the next one.
  size_t first = at;
  while (first > 0 && !(styleOf(all[first]) & WS_GROUP)) --first;
  size_t last = at;
  while (last + 1 < n && !(styleOf(all[last + 1]) & WS_GROUP)) ++last;
  size_t size = last - first + 1;
  for (size_t step = 1; step <= size; ++step) {
    size_t i = first + (previous ? (at - first + size - step) % size : (at - first + step) % size);
    if (usable(all[i])) return all[i];
  }
  return control;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND focus = GetFocus();
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = codeOf(msg->hwnd, msg);
      if (code & DLGC_WANTMESSAGE) break;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          if (HWND next = GetNextDlgTabItem(dialog, focus, shift)) SetDialogFocus(dialog, next);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, focus, back);
          if (next && next != focus) {
            SetDialogFocus(dialog, next);
            if ((codeOf(next, nullptr) & DLGC_RADIOBUTTON) &&
                (styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              SendMessageW(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          if (focus && isPushButton(focus) && (focus == dialog || IsChild(dialog, focus))) {
            clickButton(dialog, GetDlgCtrlID(focus), focus);
          } else {
            LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            int id = HIWORD(DWORD(def)) == DC_HASDEFID ? LOWORD(DWORD(def)) : IDOK;
            clickButton(dialog, id, GetDlgItem(dialog, id));
          }
          return TRUE;
        }
        case VK_ESCAPE:
          clickButton(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
          return TRUE;
      }
      break;
    }
    case WM_SYSCHAR:
      if (HWND h = mnemonicControl(dialog, focus, upper(char16_t(msg->wParam)))) {
        pressMnemonic(dialog, h);
        return TRUE;
      }
      break;
    case WM_CHAR: {
      LRESULT code = codeOf(msg->hwnd, msg);
      if (code & DLGC_WANTMESSAGE) break;
      if (msg->wParam == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
      if ((msg->wParam == '\r' || msg->wParam == 0x1B) && !(code & DLGC_WANTCHARS)) return TRUE;
      break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

}  // extern "C"
