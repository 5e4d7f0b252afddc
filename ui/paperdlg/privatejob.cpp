#include "ui/pages/dialogprocs.h"

// The private job dialog.
INT_PTR JobDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
