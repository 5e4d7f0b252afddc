#include "ui/pages/pageprocs.h"

// The Web support page: its template with its controls and the dialog
// manager's default handling.
INT_PTR WebSupportPageProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
