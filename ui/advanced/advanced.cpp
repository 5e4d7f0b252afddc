#include "ui/pages/dialogprocs.h"

// The Advanced dialog of the Job options page.
INT_PTR AdvancedDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
