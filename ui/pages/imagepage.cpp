#include "ui/pages/pageprocs.h"

// The Image page: its template with its controls and the dialog
// manager's default handling.
INT_PTR ImageDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
