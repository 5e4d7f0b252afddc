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

// Setup page: paper feed (IDD_PAPER_FEED), layout options
// (IDD_LAYOUT_OPTIONS), custom poster grid (IDD_CUSTOM_POSTER).
INT_PTR PaperFeedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LayoutOptionsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CustomPosterDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Job options page: advanced (IDD_ADVANCED), watermarks (IDD_WATERMARKS,
// IDD_WATERMARK_EDIT), overlays (IDD_OVERLAYS, IDD_OVERLAY_DEFINITIONS),
// TrueType fonts (IDD_FONTS), private job (IDD_PRIVATE_JOB;
// IDD_PRIVATE_JOB_PROMPT at print time).
INT_PTR AdvancedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR WatermarkDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR WatermarkEditDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR OverlayDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR OverlayDefinitionDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR FontDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR JobDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Paper dialogs: custom size (IDD_CUSTOM_SIZE, IDD_CUSTOM_SIZE_ENVELOPE),
// user-defined papers (IDD_USER_PAPERS), custom pages per sheet
// (IDD_CUSTOM_NUP).
VL_PROP_EXPORT INT_PTR DialogDm_FreeSize(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR DialogDm_UdefPaper(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR DialogDm_POSCustom(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the user-defined paper dialog over the sheet and, when it ends with
// IDOK, writes the edited list to the settings INI and the shared user-paper
// list and updates the owner's paper fields; the dialog's result.
INT_PTR RunUserPaperDialog(HWND owner, SheetContext* context);

// Device options page: About (IDD_ABOUT), spool environment
// (IDD_SPOOL_ENVIRONMENT).
VL_PROP_EXPORT INT_PTR AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SpoolEnvDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
