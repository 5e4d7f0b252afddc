#include <cstring>

#include "model/ccmtables.h"
#include "model/devmode_convert.h"
#include "platform/spool/publish.h"
#include "platform/spool/spool.h"
#include "ui/common/sheetcontext.h"
#include "ui/printer/printerdata.h"

LONG CommitSheet(SheetContext* c, BOOL saveWorking) {
  if (!c || !c->active) return -1;
  if (saveWorking) std::memcpy(&c->initial, &c->working, sizeof c->initial);
  const bool changed = (c->flags & SHEET_CHANGED) != 0;
  if ((c->fMode & DM_PROMPT) && !changed) {
    c->current = &c->initial;
    c->ex = &c->initial.ex;
  }
  if ((c->fMode & (DM_UPDATE | DM_COPY)) && c->pdmOut)
    CopyDevModeBySize(&c->current->dm, c->pdmIn, c->pdmOut);
  if (changed) {
    if (c->flags & SHEET_DEVICE) {
      SetRegDevOption(c->printer, c->current);
      PRINTER_INFO_7W publish{nullptr, DSPRINT_UPDATE};
      SetPrinterW(c->printer, 7, reinterpret_cast<LPBYTE>(&publish), 0);
    } else {
      LoadCCMTable(c->printer, c->current);
    }
    if (c->pfnComPropSheet) c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
  }
  return 1;
}
