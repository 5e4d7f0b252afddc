// Paper sizes as the paper dialogs show and read them: 0.1 mm values as
// millimetres with one decimal or inches with two, and the model's
// custom-size limits.
#pragma once

#include "model/records.h"
#include "platform/user/wm/window.h"

struct SheetContext;

namespace vl::ui {

inline constexpr int VL_SIZE_TEXT = 16;

// The limits of a custom or user-defined paper (0.1 mm).
struct SizeLimits {
  int minWidth, maxWidth, minLength, maxLength;
  bool wideAllowed;  // a paper may be shorter than it is wide
};
SizeLimits SizeLimitsOf(const PRINFO* info);

// 0.1 mm to hundredths of an inch and back, rounded.
int TenthsMmToInch(int tenthsMm);
int InchToTenthsMm(int hundredths);
// The text of a 0.1 mm value in millimetres ("210.0") and in inches ("8.27").
void MmText(int tenthsMm, WCHAR* out);
void InchText(int tenthsMm, WCHAR* out);
// Reads a size typed in millimetres or inches as 0.1 mm; text that is no
// number reads as 0. An inch value that lies within the limits as shown in
// inches is kept within the millimetre limits, so that rounding never
// refuses a size the dialog shows as allowed.
int ReadSizeText(const WCHAR* text, bool inch, int minimum, int maximum);

}  // namespace vl::ui

// The four limits as text in the unit of inch: firstId the longest length,
// +1 the shortest length, +2 the widest width, +3 the narrowest width.
void ShowSizeLimits(HWND dialog, int firstId, BOOL inch, const SheetContext* context);
