// MessageBoxW: a hook's answer, or a modal dialog with the icon, the text
// and the buttons of the box's type, laid out to fit the text.
#include <algorithm>
#include <vector>

#include "platform/user/controls/button.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/controls/static.h"
#include "platform/user/controls/system_icon.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/dialog/template.h"
#include "platform/user/draw/draw.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/load_resource.h"
#include "platform/user/wm/message.h"

using namespace user;

namespace {

// Shows a modal message box and returns the ID of the button that closed it. MessageBoxW fills in
// missing strings, then either asks a hook or builds a Box on its stack and passes its address to
// the dialog. On WM_INITDIALOG proc measures the text, sizes and places the window around it and
// creates the controls. Box::buttons drives the rest: it gives the button row its order, picks the
// default and decides which commands may close the box.
constexpr int kIconId = 20;
constexpr int kTextId = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 7;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;

// Lives on MessageBoxW's stack; proc keeps a bare pointer to it, which holds because the dialog is
// modal.
struct Box {
  std::u16string text;
  UINT type;
  std::vector<int> buttons;
};

// The order is the order on screen, left to right, and the one the default button is counted in.
// An unlisted type gets a single OK.
std::vector<int> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
  }
  return {IDOK};
}

// A button added to buttonsOf needs its label here too, or it appears blank.
LPCWSTR labelOf(int id) {
  switch (id) {
    case IDOK:
      return u"OK";
    case IDCANCEL:
      return u"Cancel";
    case IDABORT:
      return u"&Abort";
    case IDRETRY:
      return u"&Retry";
    case IDIGNORE:
      return u"&Ignore";
    case IDYES:
      return u"&Yes";
    case IDNO:
      return u"&No";
  }
  return u"";
}

WORD iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return WORD(ULONG_PTR(IDI_HAND));
    case MB_ICONQUESTION:
      return WORD(ULONG_PTR(IDI_QUESTION));
    case MB_ICONEXCLAMATION:
      return WORD(ULONG_PTR(IDI_EXCLAMATION));
    case MB_ICONASTERISK:
      return WORD(ULONG_PTR(IDI_ASTERISK));
  }
  return 0;
}

INT_PTR proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      HFONT font = draw::DialogFont();
      UINT icon = box->type & MB_ICONMASK;
      // The text wraps at 360 pixels.
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, font);
      RECT tr{0, 0, 0, 0};
      DrawTextW(dc, box->text.c_str(), int(box->text.size()), &tr,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
      // Single-line measuring ignores line breaks, so text with a newline is measured again with
      // wrapping, however short it is.
      bool oneLine = box->text.find(u'\n') == std::u16string::npos;
      if (!oneLine || tr.right - tr.left > 360) {
        tr = RECT{0, 0, 360, 0};
        DrawTextW(dc, box->text.c_str(), int(box->text.size()), &tr,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
      }
      // The font is taken out of the device context before that is deleted; it stays in use for
      // the controls below.
      SelectObject(dc, old);
      DeleteDC(dc);
      // Empty text measures as nothing, so these minimums keep the text control and the layout at
      // a usable size.
      int textW = std::max<int>(tr.right - tr.left, 1);
      int textH = std::max<int>(tr.bottom - tr.top, 13);
      int left = kMargin + (icon ? kIconSize + kMargin : 0);
      int top = kMargin;
      int bodyH = std::max(textH, icon ? kIconSize : 0);
      int n = int(box->buttons.size());
      int rowW = n * kButtonWidth + (n - 1) * kGap;
      // The wider of text and button row decides. With an icon, text of 200 by 13 and two buttons:
      // left is 12 + 32 + 12 = 56, the row 2 * 75 + 7 = 157, so the width is max(268, 181) = 268
      // and the height 12 + 32 + 12 + 23 + 12 = 91.
      int clientW = std::max(left + textW + kMargin, rowW + 2 * kMargin);
      int clientH = top + bodyH + kMargin + kButtonHeight + kMargin;
      RECT win{0, 0, clientW, clientH};
      DWORD style = DWORD(GetWindowLongPtrW(dlg, GWL_STYLE));
      DWORD ex = DWORD(GetWindowLongPtrW(dlg, GWL_EXSTYLE));
      AdjustWindowRectEx(&win, style, FALSE, ex);
      int w = win.right - win.left, h = win.bottom - win.top;
      HWND owner = GetWindow(dlg, GW_OWNER);
      RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (owner) GetWindowRect(owner, &area);
      // Centred over the owner, or over the screen when there is none.
      MoveWindow(dlg, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, w, h, FALSE);
      HINSTANCE inst = nullptr;
      if (icon) {
        CreateWindowExW(0, WC_STATICW, u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, kMargin,
                        top + (bodyH - kIconSize) / 2, kIconSize, kIconSize, dlg,
                        reinterpret_cast<HMENU>(UINT_PTR(kIconId)), inst, nullptr);
      }
      // SS_NOPREFIX matches DT_NOPREFIX in the measuring: an ampersand is shown as it is and takes
      // the width that was counted for it.
      HWND text = CreateWindowExW(0, WC_STATICW, box->text.c_str(),
                                  WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left,
                                  top + (bodyH - textH) / 2, textW + 2, textH, dlg,
                                  reinterpret_cast<HMENU>(UINT_PTR(kTextId)), inst, nullptr);
      SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      // The default button's index sits in bits 8 to 11: MB_DEFBUTTON2 is 0x100 and gives 1. An
      // index past the last button, such as MB_DEFBUTTON3 with Yes and No, falls back to the
      // first.
      int def = int((box->type & MB_DEFMASK) >> 8);
      if (def >= n) def = 0;
      int x = (clientW - rowW) / 2;
      int y = top + bodyH + kMargin;
      HWND focus = nullptr;
      for (int i = 0; i < n; ++i) {
        int id = box->buttons[size_t(i)];
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                   (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindowExW(0, WC_BUTTONW, labelOf(id), bs, x, y, kButtonWidth, kButtonHeight,
                                 dlg, reinterpret_cast<HMENU>(UINT_PTR(id)), inst, nullptr);
        SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (i == def) {
          focus = b;
          SendMessageW(dlg, DM_SETDEFID, WPARAM(id), 0);
        }
        x += kButtonWidth + kGap;
      }
      // Returning TRUE instead would let the dialog manager focus the first tab stop, which is the
      // wrong button whenever def is not 0.
      if (focus) SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
      return FALSE;  // the focus is set
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (box && di && di->CtlID == kIconId) {
        DrawSystemIcon(di->hDC, di->rcItem, iconOf(box->type));
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (!box || HIWORD(DWORD(wParam)) != BN_CLICKED) return FALSE;
      int id = LOWORD(DWORD(wParam));
      auto& b = box->buttons;
      // Escape and the caption's close button arrive as IDCANCEL even if the box has no such
      // button. With Yes and No the command is swallowed and the box stays open, so the caller
      // gets a real answer.
      if (id == IDCANCEL && std::find(b.begin(), b.end(), IDCANCEL) == b.end()) {
        // Escape closes a box without Cancel only when it has just OK.
        if (b.size() == 1 && b[0] == IDOK) EndDialog(dlg, IDOK);
        return TRUE;
      }
      // Only the box's own buttons end it, so the result is one of the IDs from buttonsOf.
      if (std::find(b.begin(), b.end(), id) != b.end()) EndDialog(dlg, id);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

extern "C" int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::u16string t = text ? text : u"";
  std::u16string c = caption ? caption : u"Error";
  // The hook is asked after the defaults are applied, so it gets strings even where the caller
  // passed null.
  if (Shell().messageBox) return Shell().messageBox(owner, t, c, type);
  Box box{t, type, buttonsOf(type)};
  auto bytes =
      EmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 100, 40, c);
  INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                      owner, proc, reinterpret_cast<LPARAM>(&box));
  // A dialog that could not be created gives -1, which becomes 0, MessageBoxW's value for failure.
  return r < 0 ? 0 : int(r);
}
