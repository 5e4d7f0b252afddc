#include "ui/pages/dialogprocs.h"

// The watermark list dialog and the watermark edit dialog.
INT_PTR WatermarkDlg(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
INT_PTR WatermarkEditDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
