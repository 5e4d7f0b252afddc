// The message that a typed number is outside its range.
#pragma once

#include "platform/user/wm/window.h"

struct SheetContext;

// Shows string 3804 with the item's text and the two limits: with unit 1
// the limits (0.1 mm) are shown as inches (x 100 / 254), and each is written
// with the given fraction digits (0 for a plain integer).
void ShowNumberError(SheetContext* context, HWND owner, UINT itemString, int minimum, int maximum,
                     int unit, int fractionDigits);
