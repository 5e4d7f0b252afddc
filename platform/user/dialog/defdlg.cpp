// The dialog class and the default dialog procedure: the dialog procedure
// first, then the dialog manager's own handling.
#include "platform/user/dialog/dialog_state.h"
#include "platform/user/dialog/item_messages.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/system_class.h"

namespace user {
namespace {

bool returnsValueItself(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
  }
  return false;
}

void restoreFocus(HWND dialog, DialogState* s) {
  HWND target = s->lastFocus;
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) SetDialogFocus(dialog, target);
}

void setDefault(HWND dialog, DialogState* s, WORD id) {
  if (s->defId && s->defId != id)
    if (HWND old = GetDlgItem(dialog, s->defId);
        old && (SendMessageW(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  s->defId = id;
  if (HWND now = GetDlgItem(dialog, id);
      now && (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT defaultHandling(HWND dialog, DialogState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(hdc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID:
      return s && s->defId ? LRESULT(MAKELONG(s->defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      if (s) setDefault(dialog, s, WORD(wParam));
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(DWORD(lParam)))
        target = reinterpret_cast<HWND>(wParam);
      else
        target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_SETFOCUS:
      if (s) restoreFocus(dialog, s);
      return 0;
    case WM_ACTIVATE:
      if (!s) break;
      if (LOWORD(DWORD(wParam)) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) s->lastFocus = f;
      } else {
        HWND f = GetFocus();
        if (!f || !IsChild(dialog, f)) restoreFocus(dialog, s);
      }
      return 0;
    case WM_GETFONT:
      return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_SETFONT:
    case WM_INITDIALOG:
    case WM_COMMAND:
      return 0;
    case WM_NCDESTROY:
      ReleaseDialog(dialog);
      return DefWindowProcW(dialog, msg, wParam, lParam);
  }
  return DefWindowProcW(dialog, msg, wParam, lParam);
}

const SystemClassRegistrar dialogClass{
    SystemClass{u"#32770", DefDlgProcW, DLGWINDOWEXTRA, CS_DBLCLKS | CS_SAVEBITS, nullptr}};

}  // namespace
}  // namespace user

using namespace user;

extern "C" LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (msg == WM_NCCREATE) AdoptPendingDialog(dialog);
  DialogState* s = DialogOf(dialog);
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  INT_PTR handled = FALSE;
  if (proc) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    handled = proc(dialog, msg, wParam, lParam);
  }
  if (!IsWindow(dialog)) return handled;
  if (msg == WM_NCDESTROY) return defaultHandling(dialog, s, msg, wParam, lParam);
  if (handled) {
    if (returnsValueItself(msg)) return handled;
    return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  }
  return defaultHandling(dialog, DialogOf(dialog), msg, wParam, lParam);
}
