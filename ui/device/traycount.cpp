#include "ui/device/traycount.h"

#include "model/devmode.h"

namespace {

constexpr WORD kAllowedTrayBits = 0x7F00;  // bits 8..14: 1..7 trays with the finisher

bool Allowed(int n, WORD finisherType) {
  return n >= 1 && n <= 7 && (finisherType & (0x100 << (n - 1))) != 0;
}

}  // namespace

TrayLimits TrayLimitsFor(WORD modelId) {
  switch (modelId) {
    case 0:
    case 32:
      return {1, 3, false};
    case 16:
    case 17:
    case 18:
      return {1, 2, false};
    default:
      return {1, 5, true};
  }
}

int StepTrayCount(int n, bool up, const TrayLimits& limits) {
  if (up) return n >= limits.maximum ? limits.minimum : n + 1;
  return n <= limits.minimum ? limits.maximum : n - 1;
}

int FixTrayCount(int n, int previous, const TrayLimits& limits, WORD installedOptions,
                 WORD finisherType) {
  if (n < limits.minimum) n = limits.minimum;
  if (n > limits.maximum) n = limits.maximum;
  if (!(installedOptions & VLOPT_FINISHER) || !(finisherType & kAllowedTrayBits)) return n;
  if (Allowed(n, finisherType)) return n;
  bool up = n >= previous;
  if (previous == limits.minimum && n == limits.maximum) up = false;
  if (previous == limits.maximum && n == limits.minimum) up = true;
  // Every count of the row is tried once at most, so a finisher type that
  // allows none of them leaves the entry alone rather than stepping for ever.
  int candidate = n;
  for (int tries = limits.maximum - limits.minimum; tries > 0; --tries) {
    candidate = StepTrayCount(candidate, up, limits);
    if (Allowed(candidate, finisherType)) return candidate;
  }
  return n;
}

int PrinterPictureID(const PRINFO& info, int count, WORD) {
  const bool panel = (info.flags & PI_OPERATIONPANEL) != 0;
  int base;
  if (info.wModelID == 17)
    base = panel ? 400 : 410;
  else
    base = panel ? 320 : 390;
  return base + count;
}
