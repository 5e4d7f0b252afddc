// The Web support page: the fourth page of the document sheet for models
// whose maker offers a support site. Its template, pictures and icon come
// from the model's web-support resource DLL; its button opens the site.
#include <string>
#include <vector>

#include "model/ccmtables.h"
#include "platform/gdi/dib_reader.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/screen.h"
#include "platform/res/res.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/owner_draw.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/draw/draw.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/paint.h"
#include "ui/common/context.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/websupport/webaddress.h"

namespace {

// Control IDs and bitmap IDs are separate numbers: control 1001 shows bitmap 1100, and control
// 1101 shows bitmap 1003.
constexpr int kPicture = 1001;
constexpr int kOpenSite = 1002;
constexpr int kMark = 1101;
constexpr WORD kPictureBitmap = 1100;
constexpr WORD kMarkBitmap = 1003;
constexpr DWORD kHelpTopic = 1000;
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// The pointer that WM_INITDIALOG stored in the page's DWLP_USER slot; null for messages that come
// before it.
SheetContext* Context(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

// The bitmap's bytes in the web-support DLL, checked; false when it is
// missing or malformed.
bool FindDib(HMODULE dll, WORD id, gdi::PackedDib* dib) {
  if (!dll) return false;
  // Resource memory belongs to the module, so nothing is freed here. The DLL must stay loaded
  // while the bitmap is in use.
  HRSRC found = FindResourceW(dll, MAKEINTRESOURCEW(id), RT_BITMAP);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(dll, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  return data && gdi::ReadPackedDib(data, SizeofResource(dll, found), dib);
}

// The picture at (2, 2) of the control, in a sunken frame, with its own
// palette selected and realised around the drawing.
void DrawPicture(HDC hdc, HMODULE dll) {
  gdi::PackedDib d;
  if (!FindDib(dll, kPictureBitmap, &d)) return;
  const LONG width = d.format.width, height = d.format.height;
  HPALETTE palette = nullptr, before = nullptr;
  // A bitmap without a colour table leaves palette null, which also skips the clean-up below.
  if (d.colourCount) {
    palette = gdi::CreatePaletteOf(d.format.palette.colors.data(), d.colourCount);
    if (palette) {
      before = SelectPalette(hdc, palette, FALSE);
      RealizePalette(hdc);
    }
  }
  // Copied one to one, without scaling: start scan 0 and height lines pass the whole bitmap in one
  // call.
  SetDIBitsToDevice(hdc, 2, 2, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), d.bits, d.info,
                    DIB_RGB_COLORS);
  if (palette) {
    // The old palette goes back first, because a palette still selected into a device context must
    // not be deleted.
    SelectPalette(hdc, before, FALSE);
    DeleteObject(palette);
  }
  // With a width of 100 the picture fills columns 2 to 101 and the right frame line falls on
  // column 103, leaving column 102 untouched between them.
  const int right = int(width) + 3, bottom = int(height) + 3;
  // LineTo leaves out the end point, which is why some calls below pass right + 1 to cover the
  // corner. The pen is deselected before it is deleted, as GDI requires.
  auto line = [&](COLORREF colour, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(0, 1, colour);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    SelectObject(hdc, old);
    DeleteObject(pen);
  };
  line(GetSysColor(COLOR_BTNSHADOW), 0, bottom, 0, 0);
  line(GetSysColor(COLOR_BTNSHADOW), 0, 0, right + 1, 0);
  line(GetSysColor(COLOR_BTNHIGHLIGHT), right, 1, right, bottom);
  line(GetSysColor(COLOR_BTNHIGHLIGHT), 0, bottom, right + 1, bottom);
  line(RGB(0, 0, 0), 1, bottom - 1, 1, 1);
  line(RGB(0, 0, 0), 1, 1, right, 1);
}

// The mark over the control, its magenta pixels left out.
void DrawMark(HDC hdc, HMODULE dll) {
  gdi::PackedDib d;
  if (!FindDib(dll, kMarkBitmap, &d)) return;
  // Pixels are set one by one, so a skipped one keeps whatever the control's background shows.
  // Only an exact match with kTransparent is skipped; a near shade is drawn.
  for (LONG y = 0; y < d.format.height; ++y) {
    const BYTE* row = gdi::DibRow(d.format, d.bits, y);
    for (LONG x = 0; x < d.format.width; ++x)
      if (const COLORREF c = gdi::DibColor(d.format, row, x); c != kTransparent)
        SetPixel(hdc, int(x), int(y), c);
  }
}

// Looked up under the model name in the working DEVMODE, so c->current must be set.
std::u16string SupportAddress(SheetContext* c) {
  return GetCapabilityString(c->printer, c->current->ex.modelName, u"AskVyrURL", 522);
}

void OpenSupportSite(HWND page, SheetContext* c) {
  const std::u16string url = SupportAddress(c);
  // Anything but a web address would have the shell run or open it.
  if (!IsWebAddress(url)) {
    MessageBeep(UINT(-1));
    return;
  }
  // A null verb asks the shell for its default action, which for a web address opens the user's
  // browser.
  ShellExecuteW(page, nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Redraw(HWND page) {
  // The check matters: InvalidateRect with a null window would repaint every window on the
  // desktop.
  if (HWND w = GetDlgItem(page, kPicture)) InvalidateRect(w, nullptr, TRUE);
}

INT_PTR OnNotify(HWND page, SheetContext* c, const NMHDR* nm) {
  switch (nm->code) {
    case PSN_SETACTIVE:
      Redraw(page);
      return FALSE;
    case PSN_HELP:
      WinHelpW(page, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, kHelpTopic);
      return TRUE;
    case PSN_RESET:
      c->flags &= WORD(~SHEET_CHANGED);
      return TRUE;
    case PSN_APPLY:
      c->flags |= SHEET_CHANGED;
      // The sheet reads the answer to PSN_APPLY from DWLP_MSGRESULT, and the dialog manager passes
      // it on only because TRUE is returned.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR WebSupportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    // Without a PROPSHEETPAGE the slot holds 0, and the page then leaves later messages to the
    // default handling.
    SetWindowLongPtrW(page, DWLP_USER, psp ? psp->lParam : 0);
    Redraw(page);
    return TRUE;
  }
  // A dialog gets messages such as WM_SETFONT before WM_INITDIALOG; they find no context and stop
  // here.
  SheetContext* c = Context(page);
  if (!c) return FALSE;
  switch (message) {
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!dis) return FALSE;
      if (dis->CtlID == UINT(kPicture))
        DrawPicture(dis->hDC, c->webSupport);
      else if (dis->CtlID == UINT(kMark))
        DrawMark(dis->hDC, c->webSupport);
      else
        return FALSE;
      return TRUE;
    }
    case WM_ACTIVATE:
      // The picture is drawn again through WM_DRAWITEM; FALSE lets the dialog manager do its own
      // work for the message too.
      Redraw(page);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kOpenSite && HIWORD(wParam) == BN_CLICKED) {
        OpenSupportSite(page, c);
        return TRUE;
      }
      return FALSE;
    case WM_CHILDACTIVATE:
      // When the sheet may not be changed, just the picture control is disabled; the button that
      // opens the site is not touched here.
      if (!c->mayChange)
        if (HWND w = GetDlgItem(page, kPicture)) EnableWindow(w, FALSE);
      return FALSE;
    case WM_NOTIFY:
      return lParam ? OnNotify(page, c, reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
    default:
      return FALSE;
  }
}
