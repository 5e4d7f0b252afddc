// Helpers every standard control uses.
#include "platform/user/controls/control.h"

namespace user {

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

HBRUSH ControlBrush(HWND control, HDC hdc, UINT ctlColorMessage) {
  HWND parent = GetParent(control);
  LRESULT r = 0;
  if (parent)
    r = SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(hdc),
                     reinterpret_cast<LPARAM>(control));
  if (!r)
    r = DefWindowProcW(control, ctlColorMessage, reinterpret_cast<WPARAM>(hdc),
                       reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<HBRUSH>(r);
}

HFONT FontOr(HFONT font) {
  return font ? font : draw::DialogFont();
}

LONG TextWidth(HDC hdc, const std::u16string& text) {
  if (text.empty()) return 0;
  SIZE s{0, 0};
  GetTextExtentPoint32W(hdc, text.c_str(), int(text.size()), &s);
  return s.cx;
}

LONG LineHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

}  // namespace user
