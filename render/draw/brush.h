// The monochrome threshold matrix of a device.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Builds DitherPar, ditherCx and ditherCy from the PDEV's dither table.
BOOL InitDitherPat(PDEV* pdev);
