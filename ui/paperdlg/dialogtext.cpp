/*
 * Shows a modal warning with texts loaded from the string DLL; a caption string that loads empty
 * counts as no caption.
 */
#include "ui/paperdlg/dialogtext.h"

#include "platform/user/shell/shell.h"
#include "ui/lang/lang.h"

namespace vl::ui {

void WarnBox(HWND owner, HMODULE strings, UINT id, UINT caption) {
  const std::u16string text = LoadLangText(strings, id);
  const std::u16string title = caption ? LoadLangText(strings, caption) : u"";
  MessageBoxW(owner, text.c_str(), caption && !title.empty() ? title.c_str() : nullptr,
              MB_ICONWARNING);
}

}  // namespace vl::ui
