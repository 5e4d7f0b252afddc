// Documents of a device, for either pipeline.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// Document start: name, output buffer, stripe buffers (and, banded, the
// scanline buffers), modules; everything of the call released on failure.
BOOL StartDocument(PDEV* pdev, LPWSTR docName, bool banded);
// Document end: a partly filled N-up sheet, the end of job, and the release
// of the document's memory and modules.
BOOL EndDocument(PDEV* pdev, bool banded);
