// The Advanced dialog's working copies, kept in the sheet's advanced work
// area: the check boxes change only these, and OK writes them back.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"

struct AdvancedWork {
  WORD driverOption;
  WORD driverOption2;
  WORD overPrint;
  SHORT reserved848;
  WORD hbrMode;            // fHbrMode - 1
  WORD color;              // bit 0 of fColor
  SHORT densityMagnitude;  // |PrDensity|
  DWORD densityPositive;   // 1 when PrDensity is 0 or more
  // The fields the sliders and the defaults write at once, as the dialog
  // found them, for Cancel to put back.
  SHORT thinOutBefore;
  SHORT tonerSaveBefore;
};

inline AdvancedWork* AdvancedWorkOf(SheetContext* c) {
  return WorkAreaAs<AdvancedWork>(c->work.advanced);
}

// The three sliders: density, toner save and thin-out.
void RefreshAdvancedSliders(HWND dialog, SheetContext* c);
// WM_HSCROLL from one of them.
void OnAdvancedSlider(HWND dialog, SheetContext* c, WPARAM wParam, HWND slider);
