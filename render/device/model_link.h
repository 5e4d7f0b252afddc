// The model-layer routines the device set-up calls. Those a build may lack
// are bound weakly, so the driver still loads and refuses devices.
#pragma once

#include "model/devmode.h"
#include "model/modeltable.h"
#include "model/records.h"

#if __has_include("model/printerlookup.h")
#include "model/printerlookup.h"
#define VL_RENDER_PRINTER_LOOKUPS 1
#else
PRINFO* GetPrinterInfo(const WCHAR* model) __attribute__((weak));
int GetInternalDPI(const PRINFO* info, int quality) __attribute__((weak));
int GetInternalResOption(const PRINFO* info, int quality, BOOL true1200) __attribute__((weak));
#endif

BOOL SetDefaultVLDEVMODE(VLDEVMODE* dm, const WCHAR* deviceName, HANDLE printer)
    __attribute__((weak));
BOOL MergeEnvironment(VLDEVMODE* target, DEVMODEW* source) __attribute__((weak));

// True when every routine above is present.
bool ModelLayerLinked();
