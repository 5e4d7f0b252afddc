#include "ui/pages/dialogprocs.h"

// The TrueType font dialog.
INT_PTR FontDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
