// The open booklet: a stack of sheets, two pages tilted in perspective
// about the spine, the binding margin along it and the reading-order arrow.
#include <algorithm>

#include "ui/controls/layout_state.h"
#include "ui/controls/sine_table.h"

namespace controls {
namespace {

// Points are built with u across the spine and v along it, then placed:
// in portrait the spine stands upright, in landscape it lies across.
struct Frame {
  LONG cx, cy;
  bool landscape;
  POINTL at(LONG u, LONG v) const {
    return landscape ? POINTL{cx + v, cy + u} : POINTL{cx + u, cy + v};
  }
};

}  // namespace

// The tilt: the smallest whole degree whose sine reaches 720000 A / (141 B);
// pages too wide for any degree of the table stop at 89.
int BookletTilt(LONG a, LONG b) {
  if (b <= 0) return 0;
  int64_t need = int64_t(720000) * a / (int64_t(141) * b);
  for (int k = 0; k < 90; ++k)
    if (kSine[k] >= need) return k;
  return 89;
}

void PaintBooklet(const LayoutPaint& p, const LayoutState& s) {
  HDC dc = p.dc;
  bool landscape = s.orientation == 2;
  LONG w = s.sheetWidth, l = s.sheetLength;
  SheetScale k{};
  // Two pages side by side (portrait) or one above the other (landscape).
  if (!ScaleSheet(s, landscape ? w : 2 * w, landscape ? 2 * l : l, false, p.client, &k)) return;
  LONG pw = std::max<LONG>(1, ToPixels(k, w)), ph = std::max<LONG>(1, ToPixels(k, l));
  LONG across = landscape ? ph : pw,
       along = landscape ? pw : ph;  // page size across / along the spine
  int tilt = BookletTilt(across, along);
  LONG lift = LONG(int64_t(across) * kSine[tilt] / 40000);
  Frame f{(p.client.left + p.client.right) / 2, (p.client.top + p.client.bottom) / 2 - lift,
          landscape};
  LONG top = -along / 2, bottom = along - along / 2;
  auto pagePoly = [&](int side, LONG shift, POINTL* out) {
    out[0] = f.at(0, top + shift);
    out[1] = f.at(side * across, top + lift + shift);
    out[2] = f.at(side * across, bottom + lift + shift);
    out[3] = f.at(0, bottom + shift);
  };

  // The stack of sheets under the open pages.
  bool thin = s.bookletValue == -1;
  LONG sheets = thin ? 8 : std::clamp<LONG>(s.bookletValue, 1, 16);
  LONG step = thin ? 1 : 6;
  HGDIOBJ oldPen = SelectObject(dc, p.black);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (LONG i = sheets - 1; i >= 0; --i) {
    SelectObject(dc, thin && i > 0 && i < sheets - 1 ? p.shadow : p.black);
    for (int side : {-1, 1}) {
      POINTL poly[4];
      pagePoly(side, i * step, poly);
      Polygon(dc, poly, 4);
    }
  }
  // Page faces: the first page on the left (on top in landscape), on the
  // right for a right-to-left booklet; four per sheet shows two per page.
  int firstSide = s.bookletRtl ? 1 : -1;
  for (int side : {-1, 1}) {
    POINTL poly[4];
    pagePoly(side, 0, poly);
    HRGN clip = CreatePolygonRgn(poly, 4, WINDING);
    SaveDC(dc);
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
    LONG u0 = side < 0 ? -across : 0;
    int pages = s.bookletFour ? 2 : 1;
    for (int i = 0; i < pages; ++i) {
      LONG v0 = top + lift / 2 + (along - lift / 2) * i / pages;
      LONG v1 = top + lift / 2 + (along - lift / 2) * (i + 1) / pages;
      POINTL a = f.at(u0 + 2, v0 + 2), b = f.at(u0 + across - 2, v1 - 2);
      RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      int number = side == firstSide ? 1 + i : 2 + i;
      DrawPageFace(dc, s.resource, s.colour, s.orientation, number, r, SRCAND);
    }
    RestoreDC(dc, -1);
    SelectObject(dc, p.black);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Polygon(dc, poly, 4);
  }
  // The binding margin along the spine.
  if (s.bindingEdge) {
    LONG m = std::clamp<LONG>(ToPixels(k, s.bindingMargin), 2, across / 2);
    LONG dm = lift * m / std::max<LONG>(1, across);
    POINTL band[7] = {f.at(-m, top + dm),   f.at(0, top),    f.at(m, top + dm),
                      f.at(m, bottom + dm), f.at(0, bottom), f.at(-m, bottom + dm),
                      f.at(-m, top + dm)};
    HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SelectObject(dc, grey);
    SelectObject(dc, p.shadow);
    Polygon(dc, band, 7);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    DeleteObject(grey);
  }
  // Reading order: over the first page, then the second.
  LONG q = across / 4;
  int first = firstSide, second = -firstSide;
  POINTL a0 = f.at(first * 3 * q, top + lift / 2 + along / 4),
         a1 = f.at(first * q, bottom - along / 4);
  POINTL a2 = f.at(second * q, top + lift / 2 + along / 4),
         a3 = f.at(second * 3 * q, bottom - along / 4);
  POINT arrow[4] = {a0, a1, a2, a3};
  int dx = landscape ? 0 : (s.bookletRtl ? -1 : 1), dy = landscape ? 1 : 0;
  DrawOrderArrow(dc, arrow, 4, dx, dy);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

}  // namespace controls
