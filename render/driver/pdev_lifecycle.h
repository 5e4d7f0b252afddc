// Creation, hand-over and release of a device's PDEV.
#pragma once

#include "render/pdev.h"

// Frees what the PDEV owns (escape strings and blobs, kept colour images,
// dither sets) and the PDEV itself.
void FreePdevMemory(PDEV* pdev);

// Moves a job of the old PDEV to the new one at a ResetDC.
BOOL RasResetPDEV(PDEV* oldPdev, PDEV* newPdev);

// Moves one job-information string into the new PDEV's entry.
BOOL ResetJobInfoDataString(JobInfoString* newEntry, JobInfoString* oldEntry);
