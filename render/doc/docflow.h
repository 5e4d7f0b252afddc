// Documents and pages of a device.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Writes the pending sheet of the driver-drawn pipeline.
BOOL RasWritePage2(PDEV* pdev);
// Writes the pending sheet of the banded pipeline; final on the job's last one.
BOOL RasWritePage(PDEV* pdev, BOOL final);
