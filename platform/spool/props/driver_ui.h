// What the spooler hands a printer driver's interface DLL and the exports it
// reaches there by name: the property-sheet functions, the capability query
// and the DEVMODE conversion.
#pragma once

#include "platform/user/sheetui/compstui.h"
#include "platform/win/devmode.h"

// DocumentProperties modes the interface DLL sees beside DM_UPDATE, DM_COPY,
// DM_PROMPT and DM_MODIFY.
inline constexpr DWORD DM_ADVANCED = 0x10;
inline constexpr DWORD DM_NOPERMISSION = 0x20;
inline constexpr DWORD DM_USER_DEFAULT = 0x40;

// The lParamInit of the document sheet (and the lParam of the call without one).
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;  // the DEVMODE size; set by the driver on every call
  DWORD fMode;
};
using PDOCUMENTPROPERTYHEADER = DOCUMENTPROPERTYHEADER*;

// DEVICEPROPERTYHEADER Flags.
inline constexpr WORD DPS_NOPERMISSION = 0x0001;

struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
using PDEVICEPROPERTYHEADER = DEVICEPROPERTYHEADER*;

// Capability indices of DrvDeviceCapabilities and DeviceCapabilitiesW.
inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_MINEXTENT = 4;
inline constexpr WORD DC_MAXEXTENT = 5;
inline constexpr WORD DC_BINS = 6;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_VERSION = 10;
inline constexpr WORD DC_DRIVER = 11;
inline constexpr WORD DC_BINNAMES = 12;
inline constexpr WORD DC_ENUMRESOLUTIONS = 13;
inline constexpr WORD DC_FILEDEPENDENCIES = 14;
inline constexpr WORD DC_TRUETYPE = 15;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
inline constexpr WORD DC_BINADJUST = 19;
inline constexpr WORD DC_EMF_COMPLIANT = 20;
inline constexpr WORD DC_DATATYPE_PRODUCED = 21;
inline constexpr WORD DC_COLLATE = 22;
inline constexpr WORD DC_MANUFACTURER = 23;
inline constexpr WORD DC_MODEL = 24;
inline constexpr WORD DC_PERSONALITY = 25;
inline constexpr WORD DC_PRINTRATE = 26;
inline constexpr WORD DC_PRINTRATEUNIT = 27;
inline constexpr WORD DC_PRINTERMEM = 28;
inline constexpr WORD DC_MEDIAREADY = 29;
inline constexpr WORD DC_STAPLE = 30;
inline constexpr WORD DC_PRINTRATEPPM = 31;
inline constexpr WORD DC_COLORDEVICE = 32;
inline constexpr WORD DC_NUP = 33;

inline constexpr DWORD PRINTRATEUNIT_PPM = 1;
inline constexpr DWORD PRINTRATEUNIT_CPS = 2;
inline constexpr DWORD PRINTRATEUNIT_LPM = 3;
inline constexpr DWORD PRINTRATEUNIT_IPM = 4;

// Entry widths of the name answers, in characters.
inline constexpr int CCHBINNAME = 24;
inline constexpr int CCHPAPERNAME = 64;

// The interface DLL's exports (extern "C", found with GetProcAddress).
using PFN_DrvDocumentPropertySheets = LONG (*)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
using PFN_DrvDevicePropertySheets = LONG (*)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
using PFN_DrvDeviceCapabilities = DWORD (*)(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap,
                                            PVOID pvOutput, PDEVMODEW pDevMode);
using PFN_DrvConvertDevMode = BOOL (*)(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut,
                                       PLONG pcbNeeded, DWORD fMode);

extern "C" {

LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
DWORD DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                            PDEVMODEW pDevMode);
BOOL DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                       DWORD fMode);

}  // extern "C"
