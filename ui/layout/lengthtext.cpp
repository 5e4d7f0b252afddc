/*
 * Converts between the dialog's lengths in 0.1 mm and the text shown; both readers share
 * ReadShown, which refuses bad, negative or huge input, and differ only in how they turn inches
 * back.
 */
#include "ui/layout/lengthtext.h"

#include <cstdint>

#include "model/textnum.h"

namespace {

// Values beyond this are refused rather than scaled past the int range.
constexpr int kLargest = 100000000;

BOOL ReadShown(const WCHAR* text, DWORD measurement, int* shown) {
  int v = 0;
  if (StringToFixed(text, LengthDigits(measurement), &v) != 0 || v < 0 || v > kLargest)
    return FALSE;
  *shown = v;
  return TRUE;
}

}  // namespace

int LengthDigits(DWORD measurement) {
  return measurement == 1 ? 2 : 1;
}

int LengthInShownUnit(int tenthsMm, DWORD measurement) {
  if (measurement != 1) return tenthsMm;
  return int((int64_t(tenthsMm) * 1000 + 1270) / 2540);
}

void LengthToText(int tenthsMm, DWORD measurement, WCHAR* out) {
  FixedToStringW(out, LengthInShownUnit(tenthsMm, measurement), LengthDigits(measurement));
}

BOOL ReadTypedLength(const WCHAR* text, DWORD measurement, int* tenthsMm) {
  int v = 0;
  if (!ReadShown(text, measurement, &v)) return FALSE;
  *tenthsMm = measurement == 1 ? int((int64_t(v) * 2540 + 500) / 1000) : v;
  return TRUE;
}

// Truncates where ReadTypedLength rounds: "1.18" is read as 118, and 118 * 254 / 100 gives 299,
// while (118 * 2540 + 500) / 1000 gives 300.
BOOL ReadConfirmedLength(const WCHAR* text, DWORD measurement, int* tenthsMm) {
  int v = 0;
  if (!ReadShown(text, measurement, &v)) return FALSE;
  *tenthsMm = measurement == 1 ? int(int64_t(v) * 254 / 100) : v;
  return TRUE;
}
