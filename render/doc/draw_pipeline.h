// The driver-drawn pipeline's pages: drawn into the sheet's planes, sent
// when the sheet is full.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Page start; FALSE once a write has failed.
BOOL RasStartPage2(PDEV* pdev);
// Page end: the sheet goes out when its last N-up cell is drawn.
BOOL RasSendPage2(PDEV* pdev);
// The pending sheet, unless the job was aborted.
BOOL RasMySendPage2(PDEV* pdev);
// Writes the pending sheet of the driver-drawn pipeline.
BOOL RasWritePage2(PDEV* pdev);
// Clears C, M and Y under black: where a pixel has ink in all four planes and
// is part of a run or has four-colour ink below it. `bytes` bytes at the same
// place in each plane; K is unchanged.
void CheckCMYKBlackAndCMYBitOFF(PDEV* pdev, BYTE* c, BYTE* m, BYTE* y, BYTE* k, ULONG bytes);
