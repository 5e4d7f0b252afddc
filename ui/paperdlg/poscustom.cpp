#include "ui/pages/dialogprocs.h"

// The custom pages-per-sheet dialog.
INT_PTR DialogDm_POSCustom(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
