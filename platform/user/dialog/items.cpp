// Control helpers of dialogs: finding items by ID, their text and numbers,
// check boxes and radio groups, dialog units.
#include <string>

#include "platform/user/dialog/dialog_state.h"
#include "platform/user/dialog/item_messages.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/message.h"

using namespace user;

namespace {

LONG mulDiv(LONG a, LONG b, LONG c) {
  return LONG((LONGLONG(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c);
}

}  // namespace

extern "C" {

HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongPtrW(c, GWLP_ID) == LONG_PTR(id) ||
        LONG(GetWindowLongPtrW(c, GWLP_ID)) == LONG(id))
      return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int cchMax) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (text && cchMax > 0) text[0] = 0;
    return 0;
  }
  return UINT(GetWindowTextW(c, text, cchMax));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::string digits = isSigned ? std::to_string(INT(value)) : std::to_string(value);
  std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  int len = GetWindowTextLengthW(c);
  std::u16string text(size_t(len) + 1, u'\0');
  len = GetWindowTextW(c, text.data(), len + 1);
  text.resize(size_t(len));
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  if (i == text.size()) return 0;
  ULONGLONG v = 0;
  for (; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch < u'0' || ch > u'9') {
      // Trailing spaces are allowed; anything else is no number.
      while (i < text.size() && text[i] == u' ') ++i;
      if (i < text.size()) return 0;
      break;
    }
    v = v * 10 + ULONGLONG(ch - u'0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (isSigned) {
    if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return 0;
    if (translated) *translated = TRUE;
    return negative ? UINT(-LONGLONG(v)) : UINT(v);
  }
  if (translated) *translated = TRUE;
  return UINT(v);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? UINT(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(dialog, id))
      SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DialogState* s = DialogOf(dialog);
  if (!s || !rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = RECT{mulDiv(rect->left, s->base.cx, 4), mulDiv(rect->top, s->base.cy, 8),
               mulDiv(rect->right, s->base.cx, 4), mulDiv(rect->bottom, s->base.cy, 8)};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  SIZE b = draw::DialogBaseUnits(draw::DialogFont());
  return LONG(MAKELONG(WORD(b.cx), WORD(b.cy)));
}

}  // extern "C"
