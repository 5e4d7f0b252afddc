#include "ui/paperdlg/dialogtext.h"

#include "platform/user/shell/shell.h"
#include "ui/lang/lang.h"

namespace vl::ui {

std::u16string LangText(HMODULE strings, UINT id) {
  WCHAR buf[512] = {};
  if (!strings || LoadLangString(strings, id, buf, 512) <= 0) return u"";
  return buf;
}

void WarnBox(HWND owner, HMODULE strings, UINT id, UINT caption) {
  const std::u16string text = LangText(strings, id);
  const std::u16string title = caption ? LangText(strings, caption) : u"";
  MessageBoxW(owner, text.c_str(), caption && !title.empty() ? title.c_str() : nullptr,
              MB_ICONWARNING);
}

}  // namespace vl::ui
