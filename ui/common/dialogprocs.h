// The dialogs that the pages open. Each runs through LangDialogBox with the
// sheet's SheetContext as its parameter, except the custom size dialog,
// which takes a CustomSizeRequest.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/exports.h"

struct SheetContext;

// What the Setup page hands the custom size dialog and gets back on IDOK.
struct CustomSizeRequest {
  WORD width;   // 0.1 mm
  WORD length;  // 0.1 mm
  WORD kind;    // 0 normal, 1 envelope
  SheetContext* context;
};

// Setup page: paper feed (600), layout options (700), custom poster grid.
INT_PTR PaperFeedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LayoutOptionsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CustomPosterDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Job options page: advanced (1201), watermarks (901, 1000), overlays
// (1300, 1400), TrueType fonts (1600), private job (1100; 1101 at print time).
INT_PTR AdvancedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR WatermarkDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR WatermarkEditDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR OverlayDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR OverlayDefinitionDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR FontDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR JobDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Paper dialogs: custom size (1900, 1901), user-defined papers (2000),
// custom pages per sheet.
VL_PROP_EXPORT INT_PTR DialogDm_FreeSize(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR DialogDm_UdefPaper(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR DialogDm_POSCustom(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the user-defined paper dialog over the sheet and, when it ends with
// IDOK, writes the edited list to the settings INI and the shared user-paper
// list and updates the owner's paper fields; the dialog's result.
INT_PTR RunUserPaperDialog(HWND owner, SheetContext* context);

// Device options page: About (1800), spool environment (1700).
VL_PROP_EXPORT INT_PTR AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SpoolEnvDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
