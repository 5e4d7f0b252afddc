/*
 * Converts between decimal text and integers, or fixed-point values held as whole numbers of their
 * smallest unit, without floating point. ReadFixed serves both fixed-point readers, which differ
 * only in the tail check and the width of the result.
 */
#include "model/textnum.h"

#include <cstddef>

namespace {

bool IsDigit(WCHAR c) {
  return c >= u'0' && c <= u'9';
}

int Pow10(int digits) {
  int p = 1;
  for (int i = 0; i < digits; ++i) p *= 10;
  return p;
}

// Shared reading of "digits[.digits]": fraction characters are always checked;
// strictTail also requires the text behind the counted fraction digits to be digits.
int ReadFixed(const WCHAR* text, int fractionDigits, bool strictTail, unsigned* out) {
  unsigned v = 0;
  const WCHAR* p = text;
  for (; *p && *p != u'.'; ++p) {
    if (!IsDigit(*p)) return 1;
    v = v * 10 + unsigned(*p - u'0');
  }
  if (*p == u'.') ++p;
  // Missing digits count as 0 and surplus ones are dropped without rounding: with 2 digits "2.5"
  // gives 250 and "2.567" gives 256. Empty text gives 0 and succeeds; a sign is bad text.
  for (int i = 0; i < fractionDigits; ++i) {
    unsigned d = 0;
    if (*p) {
      if (!IsDigit(*p)) return 1;
      d = unsigned(*p - u'0');
      ++p;
    }
    v = v * 10 + d;
  }
  if (strictTail) {
    for (; *p; ++p) {
      if (!IsDigit(*p)) return 1;
    }
  }
  *out = v;
  return 0;
}

}  // namespace

int IntToStringW(int value, WCHAR* out) {
  // Negating as unsigned avoids signed overflow for the lowest int, whose magnitude does not fit
  // an int.
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  int n = 0;
  // Digits come out lowest first and are reversed at the end, sign included. The loop runs at
  // least once, so 0 gives "0".
  do {
    out[n++] = WCHAR(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) out[n++] = u'-';
  out[n] = 0;
  ReverseStringW(out);
  return n;
}

void ReverseStringW(WCHAR* text) {
  if (!text) return;
  size_t n = 0;
  while (text[n]) ++n;
  for (size_t i = 0; i < n / 2; ++i) {
    WCHAR t = text[i];
    text[i] = text[n - 1 - i];
    text[n - 1 - i] = t;
  }
}

int StringToIntW(const WCHAR* text) {
  if (!text) return 0;
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  unsigned v = 0;
  for (; IsDigit(*text); ++text) v = v * 10 + unsigned(*text - u'0');
  return int(negative ? 0u - v : v);
}

void FixedToStringW(WCHAR* out, int value, int fractionDigits) {
  const int scale = Pow10(fractionDigits);
  int n = 0;
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  // The sign is written apart because the whole part may be 0: -25 with 2 digits becomes "-0.25".
  if (value < 0) out[n++] = u'-';
  n += IntToStringW(int(magnitude / unsigned(scale)), out + n);
  out[n++] = u'.';
  unsigned frac = magnitude % unsigned(scale);
  // Fills from the right so that leading zeros stay: 105 with 2 digits gives "1.05".
  for (int i = fractionDigits - 1; i >= 0; --i) {
    out[n + i] = WCHAR(u'0' + frac % 10);
    frac /= 10;
  }
  out[n + fractionDigits] = 0;
}

int StringToFixed(const WCHAR* text, int fractionDigits, int* value) {
  unsigned v = 0;
  if (!text || ReadFixed(text, fractionDigits, true, &v)) return 1;
  *value = int(v);
  return 0;
}

int StringToFixedShort(const WCHAR* text, int fractionDigits, short* value) {
  unsigned v = 0;
  if (!text || ReadFixed(text, fractionDigits, false, &v)) return 1;
  *value = short(v);
  return 0;
}
