/*
 * Converts paper sizes between 0.1 mm, hundredths of an inch and text, and fetches the model's
 * custom-size limits. ShowSizeLimits goes from SizeLimitsOf through InchText or MmText to the
 * controls, while ReadSizeText goes back from typed text. Both use the same rounding, so that a
 * limit typed as it is shown in inches is accepted.
 */
#include "ui/paperdlg/sizetext.h"

#include "model/modeltable.h"
#include "model/textnum.h"
#include "platform/user/dialog/dialog.h"
#include "ui/common/context.h"

namespace vl::ui {

SizeLimits SizeLimitsOf(const PRINFO* info) {
  // Without free-paper information all four limits stay 0.
  SizeLimits l{0, 0, 0, 0, false};
  if (const FREESIZEINFO* f = GetFreePaperInfo(info)) {
    l.minWidth = f->minWidth;
    l.maxWidth = f->maxWidth;
    l.minLength = f->minLength;
    l.maxLength = f->maxLength;
  }
  l.wideAllowed = info && (info->flags & PI_WIDEUSERDEFINEPAPER);
  return l;
}

int TenthsMmToInch(int tenthsMm) {
  // 2540 tenths of a millimetre are 1000 hundredths of an inch; adding half the divisor rounds to
  // nearest, so 2100 gives 827.
  return int((long(tenthsMm) * 1000 + 1270) / 2540);
}

int InchToTenthsMm(int hundredths) {
  return int((long(hundredths) * 2540 + 500) / 1000);
}

void MmText(int tenthsMm, WCHAR* out) {
  FixedToStringW(out, tenthsMm, 1);
}

void InchText(int tenthsMm, WCHAR* out) {
  FixedToStringW(out, TenthsMmToInch(tenthsMm), 2);
}

int ReadSizeText(const WCHAR* text, bool inch, int minimum, int maximum) {
  int v = 0;
  if (StringToFixed(text, inch ? 2 : 1, &v) != 0 || v < 0) return 0;
  // Capped so that callers can store the result in a WORD.
  if (!inch) return v > 0xFFFF ? 0xFFFF : v;
  if (v > 0xFFFFFF) return 0xFFFF;
  const int mm = InchToTenthsMm(v);
  // Outside the shown limits the value is not pulled in, so that the caller's range check can
  // refuse it.
  if (v < TenthsMmToInch(minimum) || v > TenthsMmToInch(maximum)) return mm > 0xFFFF ? 0xFFFF : mm;
  // 8.27 in converts to 2101; with a maximum of 2100, itself shown as 8.27, it becomes 2100.
  return mm < minimum ? minimum : mm > maximum ? maximum : mm;
}

}  // namespace vl::ui

void ShowSizeLimits(HWND dialog, int firstId, BOOL inch, const SheetContext* context) {
  using namespace vl::ui;
  const SizeLimits l = SizeLimitsOf(context ? &context->printerInfo : nullptr);
  const int values[4] = {l.maxLength, l.minLength, l.maxWidth, l.minWidth};
  for (int i = 0; i < 4; ++i) {
    WCHAR text[VL_SIZE_TEXT] = {};
    if (inch)
      InchText(values[i], text);
    else
      MmText(values[i], text);
    SetDlgItemTextW(dialog, firstId + i, text);
  }
}
