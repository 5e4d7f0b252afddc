// Page geometry on the sheet: binding side and margin.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Sets bindingSide (1 left, 2 top, 3 right, 4 bottom, 0 none; swapped on the
// back of a duplex sheet when asked) and returns the binding margin in pixels.
LONG GetBandInfo(PDEV* pdev);
