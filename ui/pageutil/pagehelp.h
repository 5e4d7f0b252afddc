// Context help of the pages and dialogs: each keeps a {control ID, help
// context} table, ended by {0, 0}, for the driver's help file.
#pragma once

#include "platform/user/wm/window.h"

struct ControlHelp {
  DWORD control;
  DWORD context;
};

// WM_HELP (lParam a HELPINFO) and WM_CONTEXTMENU (wParam the window clicked)
// with the table; TRUE when the message was one of them.
BOOL ShowControlHelp(UINT message, WPARAM wParam, LPARAM lParam, const ControlHelp* table);
// The help file's topic of a help context (Help buttons, PSN_HELP).
void ShowHelpTopic(HWND owner, DWORD context);
