/*
 * Handles help, reset and apply for the document pages. Apply's result goes through
 * DWLP_MSGRESULT, because a dialog procedure's TRUE only says that the message was handled.
 */
#include "ui/pages/shared/pagenotify.h"

#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "ui/common/sheetcontext.h"
#include "ui/pageutil/pagehelp.h"

BOOL OnPageNotify(HWND page, SheetContext* c, UINT code, DWORD helpTopic) {
  switch (code) {
    case PSN_HELP:
      ShowHelpTopic(page, helpTopic);
      return TRUE;
    case PSN_RESET:
      c->flags &= WORD(~SHEET_CHANGED);
      return TRUE;
    case PSN_APPLY:
      c->flags |= SHEET_CHANGED;
      c->calls->commit(c, TRUE);
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    default:
      return FALSE;
  }
}
