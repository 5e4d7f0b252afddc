/*
 * Builds the range warning from a format string, the item's name and the two limits, then shows it
 * in a message box. The limits are whole numbers scaled by a power of ten and become decimal text
 * through string work, without floating point. If the format cannot be loaded, a built-in English
 * one is used and the item stays empty.
 */
#include "ui/pageutil/numbererror.h"

#include <string>

#include "platform/user/shell/shell.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

// value / 10^digits with that many places after the point.
std::u16string FixedText(long value, int digits) {
  const bool negative = value < 0;
  // Negating as unsigned also works for the smallest long, whose positive value a long cannot
  // hold.
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : value;
  std::string s = std::to_string(v);
  if (digits > 0) {
    // Zeros in front keep a digit before the point: 5 with two places becomes 005, then 0.05.
    if (s.size() <= size_t(digits)) s.insert(0, size_t(digits) + 1 - s.size(), '0');
    s.insert(s.size() - size_t(digits), 1, '.');
  }
  if (negative) s.insert(0, 1, '-');
  return std::u16string(s.begin(), s.end());
}

// Replaces the %s of format one after the other with the arguments.
std::u16string Format(const std::u16string& format, const std::u16string* args, int count) {
  std::u16string out;
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      // A %s beyond the last argument disappears from the text; other percent signs are copied.
      if (next < count) out += args[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

void ShowNumberError(const SheetContext* context, HWND owner, UINT itemString, int minimum,
                     int maximum, int unit, int fractionDigits) {
  HMODULE strings = context ? context->strings : nullptr;
  WCHAR buffer[512] = {};
  std::u16string format, item;
  if (LoadLangString(strings, IDS_NUMBER_RANGE, buffer, 512) > 0) {
    format = buffer;
    buffer[0] = 0;
    if (LoadLangString(strings, itemString, buffer, 512) > 0) item = buffer;
  } else {
    format = u"Number Error\n %s%s -- %s";
  }
  long lo = minimum, hi = maximum;
  if (unit == 1) {
    // 254 tenths of a millimetre become 100, shown as 1.00 with two places; the division drops the
    // remainder.
    lo = lo * 100 / 254;
    hi = hi * 100 / 254;
  }
  const std::u16string args[3] = {item, FixedText(lo, fractionDigits),
                                  FixedText(hi, fractionDigits)};
  const std::u16string text = Format(format, args, 3);
  WCHAR caption[128] = {};
  LoadLangString(strings, IDS_WARNING_CAPTION, caption, 128);
  MessageBoxW(owner, text.c_str(), caption, MB_ICONWARNING);
}
