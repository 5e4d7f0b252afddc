/*
 * Checks typing in edit controls by working with the order of their notifications. EN_UPDATE
 * arrives after the text has changed but before it is shown, so the character left of the caret is
 * judged there and refused text replaced. EN_CHANGE follows and saves what was left standing,
 * which becomes the text to go back to. The caller must therefore pass the same buffer for a
 * control on each call, including EN_SETFOCUS, which fills it first.
 */
#include "ui/pageutil/editfilter.h"

#include <string>

#include "model/textnum.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"

namespace {

std::u16string ControlText(HWND dialog, int control) {
  WCHAR text[512] = {};
  GetDlgItemTextW(dialog, control, text, 512);
  return text;
}

// The caret: the end of the selection.
int Caret(HWND dialog, int control) {
  DWORD start = 0, end = 0;
  SendDlgItemMessageW(dialog, control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
  return int(end);
}

void SetCaret(HWND dialog, int control, int at) {
  SendDlgItemMessageW(dialog, control, EM_SETSEL, WPARAM(at), at);
}

void Save(HWND dialog, int control, WCHAR* saved, int savedSize) {
  // Text longer than the buffer is cut to savedSize - 1 characters, so the buffer should hold the
  // longest text allowed.
  if (saved && savedSize > 0) GetDlgItemTextW(dialog, control, saved, savedSize);
}

// The refused character goes: beep, the last accepted text, the caret where
// the character was typed.
void Refuse(HWND dialog, int control, const WCHAR* saved, int caret) {
  MessageBeep(UINT(-1));
  SetDlgItemTextW(dialog, control, saved ? saved : u"");
  // Typing x between the digits of 12 gives 1x2 with the caret at 2; the text returns to 12 and
  // the caret to 1.
  SetCaret(dialog, control, caret > 0 ? caret - 1 : 0);
}

bool IsDigit(WCHAR c) {
  return c >= u'0' && c <= u'9';
}
bool IsSign(WCHAR c) {
  return c == u'-' || c == u'+';
}

// The digits run around position at.
int RunLength(const std::u16string& t, int at) {
  int a = at, b = at;
  while (a > 0 && IsDigit(t[size_t(a - 1)])) --a;
  while (b < int(t.size()) && IsDigit(t[size_t(b)])) ++b;
  return b - a;
}

bool TextCharAcceptable(const std::u16string& t, int at, WCHAR low, WCHAR high, int kind) {
  const WCHAR c = t[size_t(at)];
  bool inRange = c >= low && c <= high;
  if (kind & VL_TEXT_DECIMAL) {
    // A comma passes even outside low to high, provided no other comma stands to its left.
    if (!inRange) inRange = c == u',' && t.find(u',') == size_t(at);
    if (inRange && IsDigit(c) && RunLength(t, at) > 4) return false;
  }
  // Minus and comma are decided here, whatever low and high or the later kinds say; a digit that
  // passes still has to lie in the range.
  if (kind & VL_TEXT_SIGNEDLIST) {
    if (c == u'-') return at == 0 && t.find(u'-', 1) == std::u16string::npos;
    if (c == u',') return at > 0 && IsDigit(t[size_t(at - 1)]);
    if (IsDigit(c)) {
      if (RunLength(t, at) > 3) return false;
      const bool runStart = at == 0 || !IsDigit(t[size_t(at - 1)]);
      // Typing 0 before the 5 of 10,5 gives 10,05 and is refused, while a 0 standing alone in its
      // run passes.
      if (c == u'0' && runStart && at + 1 < int(t.size()) && IsDigit(t[size_t(at + 1)]))
        return false;
    }
  }
  if ((kind & VL_TEXT_NOQUOTE) && c == u'"') return false;
  if ((kind & VL_TEXT_NOCOMMA) && c == u',') return false;
  return inRange;
}

}  // namespace

void FilterNumberEdit(HWND dialog, WORD notification, int control, int emptyValue, int minimum,
                      int maximum, WCHAR* saved, int savedSize, BOOL isSigned) {
  switch (notification) {
    case EN_SETFOCUS:
    case EN_CHANGE:
      Save(dialog, control, saved, savedSize);
      return;
    case EN_KILLFOCUS:
      // An emptied control is left alone while the user types, so that a new value can be entered;
      // the default comes only when the focus leaves.
      if (ControlText(dialog, control).empty())
        SetDlgItemInt(dialog, control, UINT(emptyValue), isSigned);
      return;
    case EN_UPDATE: {
      const int caret = Caret(dialog, control);
      // With the caret at the start there is no character to its left to judge.
      if (caret <= 0) return;
      const std::u16string t = ControlText(dialog, control);
      if (t.empty() || caret > int(t.size())) return;
      const int at = caret - 1;
      const WCHAR c = t[size_t(at)];
      // A 0 is accepted alone or after another character: 0 and 50 pass, but a 0 typed in front of
      // 5 is refused.
      bool ok = (c >= u'1' && c <= u'9') || (c == u'0' && (t.size() == 1 || at != 0));
      if (isSigned && IsSign(c)) ok = at == 0 && (t.size() < 2 || !IsSign(t[1]));
      // A digit in front of a sign is no number either.
      if (ok && isSigned && at == 0 && t.size() > 1 && IsSign(t[1])) ok = false;
      if (!ok) {
        Refuse(dialog, control, saved, caret);
        return;
      }
      // The limits apply at each update, not when the focus leaves: with maximum 999, typing 1234
      // turns into 999 at the fourth digit.
      const int v = StringToIntW(t.c_str());
      if (v < minimum)
        SetDlgItemInt(dialog, control, UINT(minimum), isSigned);
      else if (v > maximum)
        SetDlgItemInt(dialog, control, UINT(maximum), isSigned);
      return;
    }
    default:
      return;
  }
}

void FilterTextEdit(HWND dialog, WORD notification, int control, const WCHAR* emptyText, WCHAR low,
                    WCHAR high, int length, BOOL fixedLength, WCHAR* saved, int savedSize,
                    int kind) {
  switch (notification) {
    case EN_SETFOCUS:
    case EN_CHANGE:
      Save(dialog, control, saved, savedSize);
      return;
    case EN_KILLFOCUS:
      if (ControlText(dialog, control).empty())
        SetDlgItemTextW(dialog, control, emptyText ? emptyText : u"");
      return;
    case EN_UPDATE: {
      const int caret = Caret(dialog, control);
      if (caret <= 0) return;
      std::u16string t = ControlText(dialog, control);
      if (t.empty() || caret > int(t.size())) return;
      if (!TextCharAcceptable(t, caret - 1, low, high, kind)) {
        Refuse(dialog, control, saved, caret);
        return;
      }
      // A fixed-length field behaves like overtyping. With length 4, typing 9 after the 1 of 1234
      // gives 19234, and the character after the caret is dropped: 1934. At the end of the text
      // the typed character itself is dropped. After a deletion, 123 is filled up to 1230.
      if (fixedLength && length > 0 && int(t.size()) != length) {
        if (int(t.size()) > length) {
          t.erase(size_t(caret < int(t.size()) ? caret : caret - 1), 1);
        } else {
          t.append(size_t(length) - t.size(), u'0');
        }
        SetDlgItemTextW(dialog, control, t.c_str());
        // Setting the text moves the caret, so it is put back where the user was typing.
        SetCaret(dialog, control, caret);
      } else if (!fixedLength && length > 0 && int(t.size()) > length) {
        Refuse(dialog, control, saved, caret);
      }
      return;
    }
    default:
      return;
  }
}
