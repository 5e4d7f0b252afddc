// The common property-sheet UI: the host between a caller and the
// functions that add pages to one sheet (a printer driver's interface DLL).
//
// CommonPropertySheetUIW calls the function with PROPSHEETUI_INFO reasons
// in this order: INIT (the function adds its pages through pfnComPropSheet
// and keeps its context in UserData), GET_INFO_HEADER (title, icon, flags),
// then shows the sheet; when the user confirms it, SET_RESULT with a
// SETRESULT_INFO whose Result is CPSUI_OK, before the pages are released;
// last DESTROY (lParam TRUE when the sheet was confirmed).
#pragma once

#include "platform/user/propsheet/propsheet.h"

using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                                     LPARAM lParam2);

// Functions of pfnComPropSheet.
inline constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE =
    0;  // lParam1 the page; returns its handle, 0 on failure
inline constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;  // lParam1 a PROPSHEETPAGEW
inline constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
inline constexpr UINT CPSFUNC_SET_RESULT = 9;  // lParam2 the result the caller gets

inline constexpr WORD PROPSHEETUI_REASON_INIT = 0;
inline constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
inline constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
inline constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;

inline constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;
inline constexpr WORD PSUIINFO_UNICODE = 0x0001;

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;

// PROPSHEETUI_INFO_HEADER Flags.
inline constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002;
inline constexpr WORD PSUIHDRF_PROPTITLE = 0x0004;
inline constexpr WORD PSUIHDRF_USEHICON = 0x0008;
inline constexpr WORD PSUIHDRF_DEFTITLE = 0x0010;
inline constexpr WORD PSUIHDRF_EXACT_PTITLE = 0x0020;

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};
using PPROPSHEETUI_INFO_HEADER = PROPSHEETUI_INFO_HEADER*;

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
using PSETRESULT_INFO = SETRESULT_INFO*;

// Results of CommonPropertySheetUIW.
inline constexpr LONG CPSUI_CANCEL = 0;
inline constexpr LONG CPSUI_OK = 1;
inline constexpr LONG ERR_CPSUI_GETLASTERROR = -1;
inline constexpr LONG ERR_CPSUI_NO_PROPSHEETPAGE = -16;

using PFNPROPSHEETUI = LONG (*)(PPROPSHEETUI_INFO info, LPARAM lParam);

extern "C" {

// Shows the sheet that pfn builds (lParam becomes lParamInit). CPSUI_OK or
// CPSUI_CANCEL, or a negative ERR_CPSUI_* when INIT fails or adds no page;
// *result (when given) gets the last CPSFUNC_SET_RESULT value.
LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI pfn, LPARAM lParam, LPDWORD result);

}  // extern "C"

namespace user {

// The printer properties: the sheet of CommonPropertySheetUIW with the
// system's own Sharing page of the printer after the caller's pages
// (read-only unless mayChange).
LONG PrinterPropertySheetUI(HWND owner, PFNPROPSHEETUI pfn, LPARAM lParam, LPDWORD result,
                            HANDLE printer, bool mayChange);

}  // namespace user
