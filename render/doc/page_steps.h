// The steps of a page that both pipelines share.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

struct PDEV;

// The colour planes go out: the page is in colour and one of them has ink.
bool ColourPlanesDue(const PDEV* pdev);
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
