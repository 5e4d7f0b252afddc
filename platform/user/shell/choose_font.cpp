// ChooseFontW: a hook's answer, or the stand-in's font dialog: the engine's
// faces, the styles and the sizes as lists, a sample in the chosen font,
// OK and Cancel.
#include <array>
#include <cstring>

#include "platform/user/controls/button.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/static.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/dialog/template.h"
#include "platform/user/draw/draw.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/rect.h"

using namespace user;

namespace {

// Runs a modal font picker whose whole state is three list indices in a Picker on ChooseFontW's
// stack. initialChoice turns the caller's LOGFONTW into indices, list selections update them, and
// logFontOf turns them back into a LOGFONTW, both for the sample and for the final result. The
// sample's font handle belongs to the Picker: updateSample replaces it and WM_DESTROY frees it.
// The caller's structure is written only after OK, and a hook, if set, replaces the dialog
// altogether.
constexpr int kFaceId = 100;
constexpr int kStyleId = 101;
constexpr int kSizeId = 102;
constexpr int kSampleId = 103;

constexpr std::array<const char16_t*, 3> kFaces = {u"DejaVu Sans", u"DejaVu Serif",
                                                   u"DejaVu Sans Mono"};
// The index is a code that logFontOf and initialChoice both rely on: add 2 for bold and 1 for
// italic, so Bold Italic is 3. Reordering the names would break both.
constexpr std::array<const char16_t*, 4> kStyles = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};
// Must stay in ascending order, since initialChoice keeps the last size that is not above the
// wanted one.
constexpr std::array<int, 14> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};

struct Picker {
  CHOOSEFONTW* cf;
  int face = 0, style = 0, size = 2;
  HFONT sample = nullptr;
};

LOGFONTW logFontOf(const Picker* p) {
  LOGFONTW lf{};
  // Points become pixels at 96 per inch, and the minus sign asks for character height rather than
  // cell height: 10 points give MulDiv(10, 96, 72) = 13, so lfHeight is -13.
  lf.lfHeight = -MulDiv(kSizes[size_t(p->size)], 96, 72);
  lf.lfWeight = p->style >= 2 ? 700 : 400;
  lf.lfItalic = (p->style % 2) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = p->face == 2   ? FIXED_PITCH | FF_MODERN
                        : p->face == 1 ? VARIABLE_PITCH | FF_ROMAN
                                       : VARIABLE_PITCH | FF_SWISS;
  std::u16string face = kFaces[size_t(p->face)];
  // Copies no terminator; the zeroed structure supplies it. The longest name here has 16
  // characters, well within the field's 32.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return lf;
}

HWND make(HWND dlg, LPCWSTR cls, LPCWSTR text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg,
                           reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(draw::DialogFont()), FALSE);
  return c;
}

void updateSample(HWND dlg, Picker* p) {
  LOGFONTW lf = logFontOf(p);
  HFONT font = CreateFontIndirectW(&lf);
  // The control gets the new font before the old one is deleted, so it never holds a deleted
  // handle.
  SendDlgItemMessageW(dlg, kSampleId, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (p->sample) DeleteObject(p->sample);
  p->sample = font;
}

// Leaves the Picker's defaults, the first face in Regular at 10 points, unless the caller asks for
// its own font. A face that is not in the list also keeps the default.
void initialChoice(Picker* p) {
  const CHOOSEFONTW* cf = p->cf;
  if (!(cf->Flags & CF_INITTOLOGFONTSTRUCT) || !cf->lpLogFont) return;
  const LOGFONTW& lf = *cf->lpLogFont;
  std::u16string face(lf.lfFaceName);
  for (size_t i = 0; i < kFaces.size(); ++i)
    if (face == kFaces[i]) p->face = int(i);
  p->style = (lf.lfWeight >= 600 ? 2 : 0) + (lf.lfItalic ? 1 : 0);
  // A negative height is converted back to points, so -13 gives 10; otherwise iPointSize counts,
  // in tenths of a point.
  int points = lf.lfHeight < 0 ? MulDiv(-lf.lfHeight, 72, 96) : cf->iPointSize / 10;
  // Rounds down to a listed size: 13 points select 12, and 100 select 72. Below 8 nothing matches
  // and the default of 10 stays.
  for (size_t i = 0; i < kSizes.size(); ++i)
    if (kSizes[i] <= points) p->size = int(i);
}

INT_PTR proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<Picker*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      p = reinterpret_cast<Picker*>(lParam);
      make(dlg, WC_STATICW, u"&Font:", SS_LEFT, 10, 10, 140, 14, -1);
      make(dlg, WC_STATICW, u"Font st&yle:", SS_LEFT, 160, 10, 100, 14, -1);
      make(dlg, WC_STATICW, u"&Size:", SS_LEFT, 270, 10, 60, 14, -1);
      HWND faces = make(dlg, WC_LISTBOXW, u"", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10,
                        26, 140, 110, kFaceId);
      HWND styles = make(dlg, WC_LISTBOXW, u"", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                         160, 26, 100, 110, kStyleId);
      HWND sizes = make(dlg, WC_LISTBOXW, u"", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                        270, 26, 60, 110, kSizeId);
      // The lists have no LBS_SORT, so row numbers equal array indices. Sorting them would make
      // each selection pick the wrong entry.
      for (auto f : kFaces) SendMessageW(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
      for (auto s : kStyles) SendMessageW(styles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      for (int s : kSizes) {
        std::string n = std::to_string(s);
        std::u16string t(n.begin(), n.end());
        SendMessageW(sizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
      }
      // Has to come before the selections and the first sample, which both read the indices it
      // sets.
      initialChoice(p);
      SendMessageW(faces, LB_SETCURSEL, WPARAM(p->face), 0);
      SendMessageW(styles, LB_SETCURSEL, WPARAM(p->style), 0);
      SendMessageW(sizes, LB_SETCURSEL, WPARAM(p->size), 0);
      make(dlg, WC_BUTTONW, u"Sample", BS_GROUPBOX, 10, 142, 320, 70, -1);
      make(dlg, WC_STATICW, u"AaBbYyZz", SS_CENTER | SS_CENTERIMAGE, 18, 158, 304, 48, kSampleId);
      make(dlg, WC_BUTTONW, u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 174, 222, 75, 23, IDOK);
      make(dlg, WC_BUTTONW, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 255, 222, 75, 23, IDCANCEL);
      SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
      // LB_SETCURSEL sends no LBN_SELCHANGE, so the first sample must be made explicitly.
      updateSample(dlg, p);
      RECT win{0, 0, 340, 255};
      AdjustWindowRectEx(&win, DWORD(GetWindowLongPtrW(dlg, GWL_STYLE)), FALSE,
                         DWORD(GetWindowLongPtrW(dlg, GWL_EXSTYLE)));
      MoveWindow(dlg, 120, 80, win.right - win.left, win.bottom - win.top, FALSE);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!p) return FALSE;
      int id = LOWORD(DWORD(wParam));
      WORD code = HIWORD(DWORD(wParam));
      if (code == BN_CLICKED && (id == IDOK || id == IDCANCEL)) {
        EndDialog(dlg, id);
        return TRUE;
      }
      if (code == LBN_SELCHANGE) {
        int sel = int(SendDlgItemMessageW(dlg, id, LB_GETCURSEL, 0, 0));
        // LB_GETCURSEL gives -1 when no row is selected; storing that would index outside the
        // arrays.
        if (sel < 0) return TRUE;
        if (id == kFaceId) p->face = sel;
        if (id == kStyleId) p->style = sel;
        if (id == kSizeId) p->size = sel;
        updateSample(dlg, p);
      }
      return TRUE;
    }
    case WM_DESTROY:
      if (p && p->sample) {
        // The children still exist during WM_DESTROY, so the sample lets go of the font before it
        // is deleted.
        SendDlgItemMessageW(dlg, kSampleId, WM_SETFONT, 0, FALSE);
        DeleteObject(p->sample);
        p->sample = nullptr;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

extern "C" BOOL ChooseFontW(CHOOSEFONTW* cf) {
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONTW) || !cf->lpLogFont) return FALSE;
  if (Shell().chooseFont) return Shell().chooseFont(cf);
  Picker p{cf};
  auto bytes =
      EmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 100, 100, u"Font");
  INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                      cf->hwndOwner, proc, reinterpret_cast<LPARAM>(&p));
  if (r != IDOK) return FALSE;
  *cf->lpLogFont = logFontOf(&p);
  // iPointSize is in tenths of a point, so 12 points are returned as 120.
  cf->iPointSize = kSizes[size_t(p.size)] * 10;
  return TRUE;
}
