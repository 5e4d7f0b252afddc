#include "ui/pages/pageprocs.h"

// The Job options page: its template with its controls and the dialog
// manager's default handling.
INT_PTR JobOptionDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
