#include "ui/pages/dialogprocs.h"

// The user-defined paper dialog.
INT_PTR DialogDm_UdefPaper(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

INT_PTR RunUserPaperDialog(HWND, SheetContext*) {
  return 0;
}
