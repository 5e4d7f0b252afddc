// What each control of the Setup page does when the user works it.
#pragma once

#include "ui/common/context.h"

// WM_COMMAND of control id with its notification code; true when handled.
bool OnSetupCommand(HWND page, SheetContext* context, int id, int code, LPARAM lParam);
