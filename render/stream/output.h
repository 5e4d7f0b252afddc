// The PDEV's 4096-byte output buffer: the one path of buffered bytes to the spooler.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Appends count bytes; every time the buffer fills, its 4096 bytes go to the
// spooler in one write. A failed write marks the job failed (fState 0x2),
// empties the buffer and fails. Count 0 succeeds without a buffer.
BOOL WriteBuffer(PDEV* pdev, const void* data, ULONG count, ULONG* pWritten);

// Sends what the buffer holds; an empty buffer succeeds.
BOOL FlushBuffer(PDEV* pdev);

// Writes bytes straight to the spooler, past the buffer. A failed or short
// write marks the job failed.
BOOL WriteDirect(PDEV* pdev, const void* data, ULONG count);
