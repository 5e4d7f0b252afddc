// Property sheets: pages made from dialog templates, shown one at a time
// in a tab control with the OK, Cancel, Apply and Help buttons.
//
// A page's dialog is created when its tab is first chosen (WM_INITDIALOG
// with the page's PROPSHEETPAGEW as lParam). Pages hear PSN_SETACTIVE when
// shown (then WM_CHILDACTIVATE), PSN_KILLACTIVE before they are left (a
// non-zero DWLP_MSGRESULT keeps the page), PSN_APPLY on OK and Apply (each
// created page; PSNRET_INVALID* in DWLP_MSGRESULT stops it), PSN_RESET on
// Cancel and PSN_HELP from the Help button. PSM_CHANGED enables Apply.
#pragma once

#include "platform/user/wm/message.h"
#include "platform/user/wm/user_types.h"

struct DLGTEMPLATE;
struct PROPSHEETPAGEW;
struct PSP__;
using HPROPSHEETPAGE = PSP__*;

using LPFNPSPCALLBACKW = UINT (*)(HWND hwnd, UINT msg, PROPSHEETPAGEW* page);

// PROPSHEETPAGEW dwFlags.
inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USEHICON = 0x0002;
inline constexpr DWORD PSP_USEICONID = 0x0004;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_RTLREADING = 0x0010;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USEREFPARENT = 0x0040;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
inline constexpr DWORD PSP_PREMATURE = 0x0400;

// Messages of a page's callback.
inline constexpr UINT PSPCB_ADDREF = 0;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    const DLGTEMPLATE* pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;

// PROPSHEETHEADERW dwFlags.
inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_PROPTITLE = 0x0001;
inline constexpr DWORD PSH_USEHICON = 0x0002;
inline constexpr DWORD PSH_USEICONID = 0x0004;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x0040;
inline constexpr DWORD PSH_HASHELP = 0x0200;
inline constexpr DWORD PSH_MODELESS = 0x0400;

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  void* pfnCallback;  // not used by this host
};

// Notifications to the pages (WM_NOTIFY, lParam a PSHNOTIFY).
inline constexpr UINT PSN_FIRST = UINT(-200);
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

// PSN_APPLY answers in DWLP_MSGRESULT.
inline constexpr LONG_PTR PSNRET_NOERROR = 0;
inline constexpr LONG_PTR PSNRET_INVALID = 1;
inline constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;  // PSN_APPLY and PSN_RESET: TRUE when the sheet closes
};

// Messages to the sheet window (a page's GetParent).
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;  // wParam index, lParam page handle
inline constexpr UINT PSM_CHANGED = WM_USER + 104;    // wParam the page
inline constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;  // wParam the page
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;  // wParam PSBTN_*
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_SETTITLEW = WM_USER + 120;

inline constexpr WPARAM PSBTN_OK = 3;
inline constexpr WPARAM PSBTN_APPLYNOW = 4;
inline constexpr WPARAM PSBTN_CANCEL = 5;
inline constexpr WPARAM PSBTN_HELP = 6;

// Control IDs of the sheet's own windows (IDOK, IDCANCEL and IDHELP besides).
inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int IDC_PS_TABCONTROL = 0x3020;

// PropertySheetW results beside the confirmed sheet's 1 and Cancel's 0.
inline constexpr INT_PTR ID_PSRESTARTWINDOWS = 2;
inline constexpr INT_PTR ID_PSREBOOTSYSTEM = 3;

extern "C" {

// A page handle owning a copy of the record (dwSize bytes, at least the
// record above). The callback, when PSP_USECALLBACK, is asked PSPCB_CREATE
// when the page's dialog is about to be made (0 refuses) and is told
// PSPCB_RELEASE once when the handle is destroyed. NULL for a damaged record.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);

// A modal sheet of the header's pages: 1 when confirmed with OK, 0 on
// Cancel, -1 when it cannot be shown. The handles in phpage are destroyed
// with the sheet, whatever the result.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);

}  // extern "C"
