// Number and text conversions for the edit fields: integers, and sizes in
// 0.1 mm or 0.01 inch shown with one or two fraction digits.
#pragma once

#include "platform/win/types.h"

// Decimal text of value, '-' for negative values, terminated; returns its length.
int IntToStringW(int value, WCHAR* out);
void ReverseStringW(WCHAR* text);
// Skips blanks, takes an optional sign, then decimal digits up to the first other character.
int StringToIntW(const WCHAR* text);
// value / 10^fractionDigits with exactly fractionDigits digits behind a '.'
// (fractionDigits 1 or 2): 25 with 2 gives "0.25".
void FixedToStringW(WCHAR* out, int value, int fractionDigits);
// The number scaled by 10^fractionDigits; 0 success, 1 bad text.
int StringToFixed(const WCHAR* text, int fractionDigits, int* value);
// As StringToFixed into 16 bits; text behind the counted fraction digits is ignored.
int StringToFixedShort(const WCHAR* text, int fractionDigits, short* value);

// A system version word holds the major version in its low byte and the minor
// version in its high byte; versions compare as (major, minor).
constexpr int VersionMajor(WORD version) {
  return version & 0xFF;
}
constexpr int VersionMinor(WORD version) {
  return version >> 8;
}
constexpr bool WindowsVersionAtLeast(WORD version, int major, int minor) {
  return VersionMajor(version) > major ||
         (VersionMajor(version) == major && VersionMinor(version) >= minor);
}
