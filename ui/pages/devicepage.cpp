#include "ui/pages/pageprocs.h"

// The Device options page: its template with its controls and the dialog
// manager's default handling.
INT_PTR DeviceOptionsDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
