// The spooler's settings calls: document properties, printer properties,
// device capabilities and DEVMODE conversion. Each loads the printer's
// interface DLL (its driver's configuration file) and calls its export.
#pragma once

#include "platform/spool/props/driver_ui.h"

extern "C" {

// fMode 0 (or no output DEVMODE with fMode 0): the DEVMODE size the driver
// needs. Otherwise IDOK, or IDCANCEL when the user cancelled the sheet
// (DM_IN_PROMPT), and a negative value on failure (last error set).
// DM_IN_PROMPT shows the document sheet owned by window (which may be NULL);
// DM_OUT_BUFFER writes the result to out, which must hold the driver's size.
// A NULL printer opens the one named by deviceName for the call. Without an
// input DEVMODE (or DM_IN_BUFFER) the user's defaults (level 9) are the input.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                         PDEVMODEW in, DWORD fMode);
// The device sheet: the driver's pages, then the system's Sharing page of
// the printer; TRUE when it was shown and closed, FALSE when it could not
// be shown.
BOOL PrinterPropertiesW(HWND window, HANDLE printer);
// The device sheet with the header's Flags (DPS_NOPERMISSION for a user who
// may not change the printer); the sheet's result, or -1.
LONG PrinterPropertiesFlagsW(HWND window, HANDLE printer, WORD flags);
// The driver's answer for the capability, -1 when the printer or its
// driver cannot be reached. port is not used.
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                        const DEVMODEW* devMode);
// DrvConvertDevMode of the printer's driver; FALSE when the driver is not
// reachable (last error set) or refuses.
BOOL ConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG cbNeeded, DWORD fMode);

}  // extern "C"
