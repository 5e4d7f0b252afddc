// The dialog procedures of the sheets' pages, one file each. The page's
// PROPSHEETPAGE lParam is the sheet's SheetContext.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/exports.h"

VL_PROP_EXPORT INT_PTR SetupDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR JobOptionDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR ImageDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR DeviceOptionsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
VL_PROP_EXPORT INT_PTR WebSupportPageProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
