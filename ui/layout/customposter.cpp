#include "ui/pages/dialogprocs.h"

// The custom poster grid dialog.
INT_PTR CustomPosterDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
