#include "ui/pages/pageprocs.h"

// The Setup page: its template with its controls and the dialog
// manager's default handling.
INT_PTR SetupDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
