// The printer-data values the driver reads at every device enable.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Reads "Banding", "Division", "DefaultFont", "FallDownType", "Speed",
// "DrvComp" and the three module names into the PDEV (and the global
// Division), applying each value's default and bounds.
void GetRegData(PDEV* pdev);
