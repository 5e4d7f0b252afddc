// Documents and pages of a device.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Writes the pending sheet of the driver-drawn pipeline.
BOOL RasWritePage2(PDEV* pdev);
// Clears C, M and Y under black: where a pixel has ink in all four planes and
// is part of a run or has four-colour ink below it. `bytes` bytes at the same
// place in each plane; K is unchanged.
void CheckCMYKBlackAndCMYBitOFF(PDEV* pdev, BYTE* c, BYTE* m, BYTE* y, BYTE* k, ULONG bytes);

// Steps both pipelines share.
// Document start: name, output buffer, stripe buffers (and, banded, the
// scanline buffers), modules; everything of the call released on failure.
BOOL StartDocument(PDEV* pdev, LPWSTR docName, bool banded);
// Page start: first-page bits, N-up direction and binding, page placement.
void PageStartWork(PDEV* pdev);
// A first page pending: on the job's first sheet the job header is written
// and *firstPage set; the pending mark is cleared. FALSE when the header
// cannot be written.
BOOL TakeFirstPage(PDEV* pdev, BOOL* firstPage);
// PJL settings when due, the page header and the plane headers.
BOOL bRasOutputHeader(PDEV* pdev, BOOL firstPage);
// Pending stripe lines, the page footer and the page count.
BOOL bRasPageEnd(PDEV* pdev);
// Sends `lines` lines of plane i from line `first` as one raw 256-line stripe.
BOOL SendRawStep(PDEV* pdev, ULONG i, ULONG first, ULONG lines);
// Ends every encoder still open.
void EndEncoders(PDEV* pdev);
// After a sheet's stripes: clears the sheet planes (planeSize bytes each) and
// ends the page, or, when sending failed (ok FALSE), ends the encoders and
// marks the job failed.
BOOL FinishSheetPlanes(PDEV* pdev, size_t planeSize, BOOL ok);
// Document end: a partly filled N-up sheet, the end of job, and the release
// of the document's memory and modules.
BOOL EndDocument(PDEV* pdev, bool banded);
