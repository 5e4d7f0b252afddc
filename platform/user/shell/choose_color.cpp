// ChooseColorW: a hook's answer, or the stand-in's colour dialog: sixteen
// basic colours and the caller's sixteen custom colours as swatches, a
// preview of the choice, OK and Cancel.
#include <array>

#include "platform/user/controls/button.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/controls/static.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/dialog/template.h"
#include "platform/user/draw/draw.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"

using namespace user;

namespace {

// Runs a modal colour picker and returns the choice through the caller's structure. ChooseColorW
// hands the call to a hook if one is set; otherwise it keeps a Picker on its stack and passes its
// address to the dialog, where proc stores it as window data. Swatches are tied to their colours
// only by control ID, so clicks and repaints both go through colourOf. A click changes just the
// Picker, and rgbResult is written only after OK, so Cancel leaves it as it was.
constexpr int kBasicId = 100;
constexpr int kCustomId = 200;
constexpr int kPreviewId = 300;
constexpr int kSwatch = 22;
constexpr int kGap = 4;
constexpr int kMargin = 10;

// The position fixes both the control ID and the place in the grid: entry 9, red, is control 109,
// second in the second row.
constexpr std::array<COLORREF, 16> kBasic = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

struct Picker {
  CHOOSECOLORW* cc;
  COLORREF chosen;
};

// Maps 109 to kBasic[9] and 203 to the caller's fourth custom colour. Without a custom array, or
// for an ID outside both blocks, the answer is white.
COLORREF colourOf(const Picker* p, int id) {
  if (id >= kBasicId && id < kBasicId + 16) return kBasic[size_t(id - kBasicId)];
  if (id >= kCustomId && id < kCustomId + 16 && p->cc->lpCustColors)
    return p->cc->lpCustColors[id - kCustomId];
  return RGB(255, 255, 255);
}

HWND make(HWND dlg, LPCWSTR cls, LPCWSTR text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg,
                           reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(draw::DialogFont()), FALSE);
  return c;
}

void drawSwatch(const DRAWITEMSTRUCT* di, COLORREF colour, bool chosen) {
  RECT r = di->rcItem;
  // Clearing the whole item first removes the frame of an earlier choice, which lies in the
  // two-pixel border outside the colour. A swatch of 22 pixels leaves 18 for the colour and its
  // shadow frame.
  FillRect(di->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(di->hDC, &inner, b);
  DeleteObject(b);
  FrameRect(di->hDC, &inner, GetSysColorBrush(COLOR_BTNSHADOW));
  if (chosen) {
    FrameRect(di->hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    RECT second{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FrameRect(di->hDC, &second, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  if (di->itemState & ODS_FOCUS) {
    RECT f{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
    DrawFocusRect(di->hDC, &f);
  }
}

INT_PTR proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<Picker*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      p = reinterpret_cast<Picker*>(lParam);
      int y = kMargin;
      make(dlg, WC_STATICW, u"&Basic colours:", SS_LEFT, kMargin, y, 200, 14, -1);
      y += 18;
      // Only the first swatch of a block is a tab stop and starts a group, so Tab enters the block
      // once and the arrow keys move inside it.
      for (int i = 0; i < 16; ++i)
        make(dlg, WC_BUTTONW, u"", BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
             kMargin + (i % 8) * (kSwatch + kGap), y + (i / 8) * (kSwatch + kGap), kSwatch, kSwatch,
             kBasicId + i);
      y += 2 * (kSwatch + kGap) + 6;
      make(dlg, WC_STATICW, u"&Custom colours:", SS_LEFT, kMargin, y, 200, 14, -1);
      y += 18;
      for (int i = 0; i < 16; ++i)
        make(dlg, WC_BUTTONW, u"", BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
             kMargin + (i % 8) * (kSwatch + kGap), y + (i / 8) * (kSwatch + kGap), kSwatch, kSwatch,
             kCustomId + i);
      y += 2 * (kSwatch + kGap) + 6;
      int width = 8 * (kSwatch + kGap) - kGap;
      make(dlg, WC_STATICW, u"", SS_OWNERDRAW, kMargin, y, 60, 23, kPreviewId);
      make(dlg, WC_BUTTONW, u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
           kMargin + width - 2 * 75 - 6, y, 75, 23, IDOK);
      make(dlg, WC_BUTTONW, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, kMargin + width - 75, y, 75, 23,
           IDCANCEL);
      SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
      // The client area follows from the running y: 10 + 204 + 10 = 224 wide and 162 + 23 + 10 =
      // 195 high. It replaces the template's placeholder size.
      RECT win{0, 0, kMargin + width + kMargin, y + 23 + kMargin};
      AdjustWindowRectEx(&win, DWORD(GetWindowLongPtrW(dlg, GWL_STYLE)), FALSE,
                         DWORD(GetWindowLongPtrW(dlg, GWL_EXSTYLE)));
      MoveWindow(dlg, 120, 80, win.right - win.left, win.bottom - win.top, FALSE);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Messages can arrive before WM_INITDIALOG has stored the Picker, so p may still be null.
      if (!p || !di) return FALSE;
      if (int(di->CtlID) == kPreviewId) {
        RECT r = di->rcItem;
        HBRUSH b = CreateSolidBrush(p->chosen);
        FillRect(di->hDC, &r, b);
        DeleteObject(b);
        FrameRect(di->hDC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      } else {
        COLORREF c = colourOf(p, int(di->CtlID));
        // The mark goes by colour, not by control: a custom colour equal to a basic one is marked
        // along with it.
        drawSwatch(di, c, c == p->chosen);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      if (!p || HIWORD(DWORD(wParam)) != BN_CLICKED) return FALSE;
      int id = LOWORD(DWORD(wParam));
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dlg, id);
        return TRUE;
      }
      p->chosen = colourOf(p, id);
      // The preview, the old mark and the new mark all change, so the whole dialog is repainted.
      InvalidateRect(dlg, nullptr, TRUE);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

extern "C" BOOL ChooseColorW(CHOOSECOLORW* cc) {
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW)) return FALSE;
  if (Shell().chooseColor) return Shell().chooseColor(cc);
  // Without CC_RGBINIT the choice starts as black. A starting colour that no swatch has shows only
  // in the preview, and OK still returns it.
  Picker p{cc, (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0)};
  auto bytes = EmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 100, 100,
                                   u"Colour");
  INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                      cc->hwndOwner, proc, reinterpret_cast<LPARAM>(&p));
  if (r != IDOK) return FALSE;
  cc->rgbResult = p.chosen;
  return TRUE;
}
