/*
 * Sends help requests to WinHelp with the driver's help file, either for a control looked up in
 * the caller's table or for a topic number.
 */
#include "ui/pageutil/pagehelp.h"

#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/pageutil/sheetresources.h"

BOOL ShowControlHelp(UINT message, WPARAM wParam, LPARAM lParam, const ControlHelp* table) {
  const std::u16string& file = vl::ui::HelpFilePath();
  const ULONG_PTR data = reinterpret_cast<ULONG_PTR>(table);
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    // A help request for a menu item counts as handled but opens nothing, since the table knows
    // just controls.
    if (!info || info->iContextType != HELPINFO_WINDOW) return TRUE;
    WinHelpW(static_cast<HWND>(info->hItemHandle), file.c_str(), HELP_WM_HELP, data);
    return TRUE;
  }
  if (message == WM_CONTEXTMENU) {
    WinHelpW(reinterpret_cast<HWND>(wParam), file.c_str(), HELP_CONTEXTMENU, data);
    return TRUE;
  }
  return FALSE;
}

void ShowHelpTopic(HWND owner, DWORD context) {
  WinHelpW(owner, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, context);
}
