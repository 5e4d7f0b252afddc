// Modal dialogs from the templates of a language resource DLL.
#pragma once

#include "platform/user/wm/window.h"

// Runs the dialog of template templateId of module (found with the module's
// language, as strings are) on instance; the dialog's result, 0 when the
// template is missing or damaged.
INT_PTR LangDialogBox(HINSTANCE instance, HMODULE module, WORD templateId, HWND parent,
                      DLGPROC dialogProc, LPARAM initParam);
