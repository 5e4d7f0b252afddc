// The warning a page or dialog shows when a number it was given lies outside
// its range.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"

// "The <item> must lie between <minimum> and <maximum>": IDS_NUMBER_RANGE
// with the item string and the two limits, caption IDS_WARNING_CAPTION. With
// inches (unit 1) the limits, given in 0.1 mm, are shown as value x 100 /
// 254; fractionDigits places of the value are written after the decimal
// point.
void ShowNumberError(const SheetContext* context, HWND owner, UINT itemString, int minimum,
                     int maximum, int unit, int fractionDigits);
