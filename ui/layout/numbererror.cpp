/*
 * Builds the out-of-range message by putting the item's text and the two formatted limits into a
 * format string, with a built-in English format when the language string cannot be loaded.
 */
#include "ui/layout/numbererror.h"

#include <string>

#include "model/textnum.h"
#include "platform/user/shell/shell.h"
#include "ui/lang/lang.h"
#include "ui/sheet/context.h"

namespace {

std::u16string Limit(int v, int unit, int digits) {
  // The division truncates: 2970 becomes 297000 / 254 = 1169, which two fraction digits show as
  // 11.69.
  if (unit == 1) v = v * 100 / 254;
  WCHAR text[24] = {};
  if (digits > 0)
    FixedToStringW(text, v, digits);
  else
    IntToStringW(v, text);
  return text;
}

// The format with each "%s" replaced by the next argument in turn.
std::u16string Format(const std::u16string& format, const std::u16string* args, int count) {
  std::u16string out;
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      // A placeholder beyond the last argument vanishes. Inserted text is not scanned again, so a
      // "%s" inside an argument stays as it is.
      if (next < count) out += args[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

void ShowNumberError(SheetContext* c, HWND owner, UINT itemString, int minimum, int maximum,
                     int unit, int fractionDigits) {
  HMODULE strings = c ? c->strings : nullptr;
  WCHAR format[512] = {}, item[256] = {}, caption[128] = {};
  std::u16string args[3];
  std::u16string pattern;
  if (strings && LoadLangString(strings, 3804, format, 512) > 0) {
    pattern = format;
    if (LoadLangString(strings, itemString, item, 256) > 0) args[0] = item;
  } else {
    pattern = u"Number Error\n %s%s -- %s";
  }
  args[1] = Limit(minimum, unit, fractionDigits);
  args[2] = Limit(maximum, unit, fractionDigits);
  if (strings) LoadLangString(strings, 3801, caption, 128);
  const std::u16string text = Format(pattern, args, 3);
  MessageBoxW(owner, text.c_str(), caption, MB_ICONWARNING);
}
