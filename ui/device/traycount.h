// The paper-tray rules of the device options page: how many trays a model
// may have, which count the finisher allows, and the printer picture of a
// configuration.
#pragma once

#include "model/records.h"

struct TrayLimits {
  int minimum;
  int maximum;
  bool finisherShown;  // the model may carry the finisher check box
};

// The tray-count row of the model.
TrayLimits TrayLimitsFor(WORD modelId);

// The count the page keeps when the user enters n after previous: with the
// finisher installed and a finisher type that names allowed counts (bits
// 8..14, bit 8 + n - 1 for n trays), a count it does not allow steps on in
// the direction of travel, wrapping at the limits, until an allowed count
// comes up. When no count inside the limits is allowed, n stays as entered.
int FixTrayCount(int n, int previous, const TrayLimits& limits, WORD installedOptions,
                 WORD finisherType);

// The next count of the spin control (up or down), wrapping at the limits.
int StepTrayCount(int n, bool up, const TrayLimits& limits);

// The bitmap of the dialog resource DLL that shows the configuration.
int PrinterPictureID(const PRINFO& info, int count, WORD installedOptions);
