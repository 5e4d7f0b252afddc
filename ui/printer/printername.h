// The sheet's printer name as the network extension and the document
// events take it: wide, and in the ANSI code page.
#pragma once

#include "platform/win/types.h"

// Copies pPrinterName of the printer's level-2 information into wide (260
// characters) and its ANSI form into ansi (at most 511 bytes and a NUL);
// FALSE, with both buffers left as they were, when the information cannot be read.
BOOL GetPrinterNameAnsi(HANDLE printer, WCHAR* wide, char* ansi);

inline constexpr int VL_PRINTERNAME_WIDE = 260;
inline constexpr int VL_PRINTERNAME_ANSI = 512;
