// Binding of the module DLLs by the file names held in printer data.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// The JBIG encoder module and its three exports. FALSE when the module or an
// export is missing (what was loaded stays for FreeVyrJBIG).
BOOL LoadVyrJBIG(PDEV* pdev);
void FreeVyrJBIG(PDEV* pdev);

// The colour module and its seven exports, and for colour pages with
// enhancement on the enhancement module with the colour module's three
// enhancement-aware exports (missing ones only turn enhancement off).
BOOL LoadVyrColor2(PDEV* pdev);
// Frees the colour transforms and kept images and unloads both modules.
void FreeVyrColor2(PDEV* pdev);
// Frees the four kept colour-transform images.
void FreeVyrColor2Mem(PDEV* pdev);

// Loads a module named by printer data: from the driver's directory, else
// by bare name (the system directory). A name that is not a plain file name
// (a path separator, "..", a drive or a root) is refused.
HANDLE LoadModuleByName(const WCHAR* name);
// True when name is a plain file name.
bool IsPlainModuleName(const WCHAR* name);
