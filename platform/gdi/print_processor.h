// Print processors and the spooled pages they play. A printer whose print
// processor is a DLL, and whose driver lets the engine keep its pages
// (no GCAPS_DONTJOURNAL), has a document's pages recorded instead of drawn;
// at the end of the document the print processor opens the recorded pages
// and plays them through the GdiXxxEMF calls, in the order it chooses, into
// the driver. The document's start and its escapes reach the driver at once.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/devmode.h"
#include "platform/win/types.h"

// The datatype of recorded pages.
inline constexpr char16_t kEmfDatatype[] = u"NT EMF 1.008";

// What a print processor is opened with.
struct PRINTPROCESSOROPENDATA {
  DEVMODEW* pDevMode;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  LPWSTR pDocumentName;
  DWORD JobId;
  LPWSTR pOutputFile;
  LPWSTR pPrinterName;
};

struct DATATYPES_INFO_1W {
  LPWSTR pName;
};

// GdiGetPageHandle's page types.
inline constexpr DWORD EMF_PP_NORMAL = 1;

extern "C" {

// The exports a print processor DLL has. OpenPrintProcessor's printer name
// is the printer's; PrintDocumentOnPrintProcessor's document name is
// "<printer>, Job <id>", the name GdiGetSpoolFileHandle opens the pages by.
using PFN_OpenPrintProcessor = HANDLE (*)(LPWSTR pPrinterName, PRINTPROCESSOROPENDATA* pOpenData);
using PFN_PrintDocumentOnPrintProcessor = BOOL (*)(HANDLE hPrintProcessor, LPWSTR pDocumentName);
using PFN_ClosePrintProcessor = BOOL (*)(HANDLE hPrintProcessor);
using PFN_EnumPrintProcessorDatatypesW = BOOL (*)(LPWSTR pName, LPWSTR pPrintProcessorName,
                                                  DWORD Level, LPBYTE pDatatypes, DWORD cbBuf,
                                                  LPDWORD pcbNeeded, LPDWORD pcReturned);

// The recorded pages of the job named "<printer>, Job <id>" while its print
// processor runs; NULL (last error set) for any other name.
HANDLE GdiGetSpoolFileHandle(LPWSTR pwszPrinterName, DEVMODEW* pDevmode, LPWSTR pwszDocName);
BOOL GdiDeleteSpoolFileHandle(HANDLE hSpoolHandle);
DWORD GdiGetPageCount(HANDLE hSpoolHandle);
// Page numbers count from 1; NULL for a page the job does not have.
HANDLE GdiGetPageHandle(HANDLE hSpoolHandle, DWORD Page, LPDWORD pdwPageType);
BOOL GdiStartDocEMF(HANDLE hSpoolHandle, DOCINFOW* pDocInfo);
// One page of the driver: start it, play recorded pages into it (none
// leaves it blank), end it.
BOOL GdiStartPageEMF(HANDLE hSpoolHandle);
// Puts a recorded page on the open driver page: onto the whole page, or
// scaled into prectDocument (driver page coordinates; it may reach past the
// page) and cut to prectClip when given. prectBorder must be NULL. Pages and
// the processor's own drawing on the DC of GdiGetDC are drawn in the order
// they came when the page ends.
BOOL GdiPlayPageEMF(HANDLE hSpoolHandle, HANDLE hemf, RECTL* prectDocument, RECTL* prectBorder,
                    RECTL* prectClip);
BOOL GdiEndPageEMF(HANDLE hSpoolHandle, DWORD dwOptimization);
// The printer DC the pages play into; what the processor draws on it while
// a driver page is open goes on that page.
HDC GdiGetDC(HANDLE hSpoolHandle);
// Enables the driver with other settings between driver pages; the job
// goes on with them.
BOOL GdiResetDCEMF(HANDLE hSpoolHandle, DEVMODEW* pCurrDM);
BOOL GdiEndDocEMF(HANDLE hSpoolHandle);

}  // extern "C"
