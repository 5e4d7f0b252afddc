// Documents and pages of a device.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Writes the pending sheet of the driver-drawn pipeline.
BOOL RasWritePage2(PDEV* pdev);
// Writes the pending sheet of the banded pipeline; final on the job's last one.
BOOL RasWritePage(PDEV* pdev, BOOL final);
// Clears C, M and Y under black: where a pixel has ink in all four planes and
// is part of a run or has four-colour ink below it. `bytes` bytes at the same
// place in each plane; K is unchanged.
void CheckCMYKBlackAndCMYBitOFF(PDEV* pdev, BYTE* c, BYTE* m, BYTE* y, BYTE* k, ULONG bytes);
