// The owner-drawn combo boxes of the layout options dialog: frame line
// styles (IDC_LAYOUT_FRAME_STYLE) and the page-order arrows
// (IDC_LAYOUT_PORTRAIT_ORDER, IDC_LAYOUT_LANDSCAPE_ORDER).
#include "platform/gdi/gdi.h"
#include "platform/gdi/screen.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/draw/draw.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/layout/layoutdialog.h"

namespace layoutdlg {

namespace {

struct Colours {
  COLORREF back, fore;
};

// Selection wins over the disabled state: a selected item takes the highlight pair even when
// disabled, and grey text is used only for a disabled item that is not selected.
Colours ItemColours(const DRAWITEMSTRUCT* d) {
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  const bool disabled = (d->itemState & ODS_DISABLED) != 0;
  Colours k;
  k.back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  k.fore = GetSysColor(selected   ? COLOR_HIGHLIGHTTEXT
                       : disabled ? COLOR_GRAYTEXT
                                  : COLOR_WINDOWTEXT);
  return k;
}

void Line(HDC dc, LONG x1, LONG y1, LONG x2, LONG y2) {
  MoveToEx(dc, int(x1), int(y1), nullptr);
  LineTo(dc, int(x2), int(y2));
}

// Two 2-pixel strokes back from the tip (x, y), against the direction (dx, dy).
void ArrowHead(HDC dc, LONG x, LONG y, int dx, int dy) {
  // A non-zero dx means a horizontal arrow. With dx = 1 the strokes aim at (x - 2, y - 2) and (x -
  // 2, y + 2); LineTo leaves its end point undrawn, so each covers two pixels.
  if (dx) {
    Line(dc, x, y, x - 2 * dx, y - 2);
    Line(dc, x, y, x - 2 * dx, y + 2);
  } else {
    Line(dc, x, y, x - 2, y - 2 * dy);
    Line(dc, x, y, x + 2, y - 2 * dy);
  }
}

// Draws the page order as three joined strokes through the corners of an inset box, with an arrow
// head at the last corner. In an item 24 pixels high, h / 4 is 6, so T lies 6 below the top and B
// 8 above the bottom. The value is one order bit, 1, 2, 4 or 8; anything else draws nothing.
void DrawOrderPath(HDC dc, const RECT& r, int value) {
  const LONG h = r.bottom - r.top;
  const LONG L = r.left + 8, R = r.right - 8, T = r.top + h / 4, B = r.bottom - h / 4 - 2;
  switch (value) {
    case 1:  // rows, left to right
      Line(dc, L, T, R, T);
      Line(dc, R, T, L, B);
      Line(dc, L, B, R, B);
      ArrowHead(dc, R, B, 1, 0);
      break;
    case 2:  // columns, top to bottom, left first
      Line(dc, L, T, L, B);
      Line(dc, L, B, R, T);
      Line(dc, R, T, R, B);
      ArrowHead(dc, R, B, 0, 1);
      break;
    case 4:  // rows, right to left
      Line(dc, R, T, L, T);
      Line(dc, L, T, R, B);
      Line(dc, R, B, L, B);
      ArrowHead(dc, L, B, -1, 0);
      break;
    case 8:  // columns, right first
      Line(dc, R, T, R, B);
      Line(dc, R, B, L, T);
      Line(dc, L, T, L, B);
      ArrowHead(dc, L, B, 0, 1);
      break;
    default:
      break;
  }
}

// With two pages one straight arrow is enough. The landscape combo has a single order, so its
// arrow points down whatever the value; in the portrait combo 1 points right and any other value
// left.
void DrawTwoUpArrow(HDC dc, const RECT& r, int control, int value) {
  const LONG h = r.bottom - r.top;
  const LONG L = r.left + 8, R = r.right - 8, T = r.top + h / 4, B = r.bottom - h / 4 - 2;
  if (control == IDC_LAYOUT_LANDSCAPE_ORDER) {
    const LONG x = (r.left + r.right) / 2;
    Line(dc, x, T, x, B);
    ArrowHead(dc, x, B, 0, 1);
    return;
  }
  const LONG y = (r.top + r.bottom) / 2;
  if (value == 1) {
    Line(dc, L, y, R, y);
    ArrowHead(dc, R, y, 1, 0);
  } else {
    Line(dc, R, y, L, y);
    ArrowHead(dc, L, y, -1, 0);
  }
}

}  // namespace

// Paints one item, in the list or in the closed combo, and returns FALSE for any other control so
// that the dialog procedure reports the message as not handled.
BOOL DrawLayoutItem(const SheetContext* c, const DRAWITEMSTRUCT* d) {
  if (!d ||
      (d->CtlID != UINT(IDC_LAYOUT_FRAME_STYLE) && d->CtlID != UINT(IDC_LAYOUT_PORTRAIT_ORDER) &&
       d->CtlID != UINT(IDC_LAYOUT_LANDSCAPE_ORDER)))
    return FALSE;
  HDC dc = d->hDC;
  const RECT& r = d->rcItem;
  const Colours k = ItemColours(d);
  HBRUSH back = CreateSolidBrush(k.back);
  FillRect(dc, &r, back);
  DeleteObject(back);
  // An empty combo is drawn with item ID -1: it gets the background and perhaps the focus
  // rectangle, but its itemData is not read.
  if (int(d->itemID) >= 0) {
    const int value = int(d->itemData);
    if (d->CtlID == UINT(IDC_LAYOUT_FRAME_STYLE) && value == 0) {
      // The item's text is string 1100; the item may be drawn by the
      // combo's list, so it is not read back from the combo.
      WCHAR text[128] = {};
      // Without a context, or when the string does not load, n stays 0 and only the background is
      // left.
      const int n = c ? LoadLangString(c->strings, IDS_FRAME_NONE, text, 128) : 0;
      SetTextColor(dc, k.fore);
      SetBkColor(dc, k.back);
      RECTL box{r.left, r.top, r.right, r.bottom};
      if (n > 0)
        ExtTextOutW(dc, int(r.left + 4), int(r.top + 2), ETO_OPAQUE, &box, text, UINT(n), nullptr);
    } else {
      // Indexed by the item data, so frame style 2 gives PS_DASH. Entry 0 only keeps the
      // numbering, as value 0 of the frame list is drawn as text above.
      static constexpr int kStyles[] = {PS_SOLID, PS_SOLID,   PS_DASH,
                                        PS_DOT,   PS_DASHDOT, PS_DASHDOTDOT};
      const int style = d->CtlID == UINT(IDC_LAYOUT_FRAME_STYLE) && value >= 1 && value <= 5
                            ? kStyles[value]
                            : PS_SOLID;
      // The dashed and dotted styles work only with a pen one unit wide.
      HPEN pen = CreatePen(style, 1, k.fore);
      HGDIOBJ old = SelectObject(dc, pen);
      if (d->CtlID == UINT(IDC_LAYOUT_FRAME_STYLE)) {
        const LONG y = (r.top + r.bottom) / 2;
        Line(dc, r.left + 4, y, r.right - 4, y);
      } else if (c && c->ex->nupPages == 2) {
        DrawTwoUpArrow(dc, r, int(d->CtlID), value);
      } else {
        DrawOrderPath(dc, r, value);
      }
      // The pen has to leave the DC before it can be deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  if (d->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  return TRUE;
}

}  // namespace layoutdlg
