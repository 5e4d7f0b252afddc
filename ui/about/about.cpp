#include "ui/pages/dialogprocs.h"

// The About box.
INT_PTR AboutDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
