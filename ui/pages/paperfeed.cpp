#include "ui/pages/dialogprocs.h"

// The paper-feed dialog of the Setup page.
INT_PTR PaperFeedDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}
