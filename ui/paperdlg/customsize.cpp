#include "ui/pages/dialogprocs.h"

// The custom paper size dialog.
INT_PTR DialogDm_FreeSize(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
