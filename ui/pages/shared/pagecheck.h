// The conflict check as every document page and dialog runs it: one set of
// inputs taken from the working settings, so that a combination one page
// accepts is never refused when another page checks it again.
#pragma once

#include "ui/common/context.h"
#include "ui/conflict/conflictcheck.h"

// The working settings as the check reads them, with paperId as the paper
// (the output paper instead while fit-to-page is on); a caller changes the
// one value its control proposes.
ConflictProposal SheetProposal(const SheetContext* context, SHORT paperId);
// Records the change as the last change (code low, value high) and runs the
// check; 1 accepts (the conflict dialog's changes made), 2 refuses.
int CheckSheetChange(HWND dlg, SheetContext* context, WORD code, WORD value,
                     const ConflictProposal& proposal);
