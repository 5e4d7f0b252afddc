// Spooler queries of the interface DLL that return an allocated information block.
#pragma once

#include "platform/win/types.h"

#ifndef VL_MODEL_KERNEL

// The printer's driver information of the level in one block the caller frees
// with std::free; NULL when it cannot be read. The size is asked first.
void* MyGetPrinterDriver(HANDLE printer, DWORD level);
// The help file of the printer's driver (level-3 information) in one
// process-wide buffer of MAX_PATH characters; empty when it cannot be read.
const WCHAR* GetHelpFileName(HANDLE printer);

#endif
