#include "ui/pages/dialogprocs.h"

// The layout options dialog.
INT_PTR LayoutOptionsDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
