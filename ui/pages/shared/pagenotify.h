// The sheet notifications that the document pages answer alike.
#pragma once

#include "platform/user/wm/window.h"
#include "ui/common/context.h"

// PSN_HELP opens the page's help topic; PSN_RESET clears the sheet's
// changed mark; PSN_APPLY sets it, commits the sheet and answers
// PSNRET_NOERROR. TRUE for these three, FALSE for any other code.
BOOL OnPageNotify(HWND page, SheetContext* c, UINT code, DWORD helpTopic);
