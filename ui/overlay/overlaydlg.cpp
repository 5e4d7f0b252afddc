#include "ui/pages/dialogprocs.h"

// The overlay dialog and the overlay definition dialog.
INT_PTR OverlayDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
INT_PTR OverlayDefinitionDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
