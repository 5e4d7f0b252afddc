#include "ui/pages/dialogprocs.h"

// The spool-environment dialog.
INT_PTR SpoolEnvDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
