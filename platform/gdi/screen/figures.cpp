// Figures on surface DCs: rectangles, ellipses, polygons and lines with the
// DC's pen, brush and binary raster mode; regions and their fills, which
// follow the raster mode too.
#include <cmath>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/paint.h"

namespace gdi::screen {
namespace {

// The pixels whose centres lie inside the ellipse that fills the box
// (right and bottom exclusive), row by row; symmetric in both directions.
rgn::Rects ellipseArea(const RECTL& r) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
  rgn::Rects rows;
  for (LONG y = r.top; y < r.bottom; ++y) {
    double dy = (y + 0.5 - cy) / b;
    if (dy * dy > 1) continue;
    double half = a * std::sqrt(1 - dy * dy);
    LONG x0 = LONG(std::ceil(cx - half - 0.5)), x1 = LONG(std::floor(cx + half - 0.5)) + 1;
    if (x1 > x0) rows.push_back(RECTL{x0, y, x1, y + 1});
  }
  return rgn::Normalize(rows);
}

}  // namespace

Object* LookupRegion(HRGN hrgn) {
  Object* o = LookupObject(hrgn);
  if (o && o->kind != ObjKind::Region) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return o;
}

BOOL Rectangle(SurfaceDc& dc, int left, int top, int right, int bottom) {
  RECTL r = eng::Ordered(RECTL{left, top, right, bottom});
  const bool pen = dc.st.pen.obj.style != PS_NULL;
  // The pen runs on the rectangle's outer pixels; the brush fills within it.
  // Without a pen the fill leaves out the right column and the bottom row.
  RECTL fill = pen ? RECTL{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                   : RECTL{r.left, r.top, r.right - 1, r.bottom - 1};
  BOOL ok = TRUE;
  if (!eng::RectEmpty(fill)) ok = FillArea(dc, {fill}, dc.st.brush.obj, BrushRop(dc));
  if (!pen || r.right - r.left < 1 || r.bottom - r.top < 1) return ok;
  std::vector<POINTL> edge{
      {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  return StrokePoints(dc, edge, true) && ok;
}

BOOL Polygon(SurfaceDc& dc, const POINTL* apt, int cpt) {
  if (!apt || cpt < 2 || cpt > 0x100000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINTL> pts(apt, apt + cpt);
  BOOL filled = FillPoints(dc, pts, dc.st.polyFillMode == WINDING);
  return StrokePoints(dc, pts, true) && filled;
}

BOOL LineTo(SurfaceDc& dc, int x, int y) {
  BOOL ok = StrokePoints(dc, {dc.st.current, POINTL{x, y}}, false);
  dc.st.current = POINTL{x, y};
  return ok;
}

BOOL Polyline(SurfaceDc& dc, const POINTL* apt, int cpt) {
  if (!apt || cpt < 2 || cpt > 0x100000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StrokePoints(dc, std::vector<POINTL>(apt, apt + cpt), false);
}

}  // namespace gdi::screen

using gdi::screen::SurfaceDc;
namespace rgn = gdi::rgn;

namespace {

HRGN newRegion(rgn::Rects rects) {
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  if (gdi::Object* o = gdi::LookupObject(h)) {
    o->rects = std::move(rects);
    o->rect = rgn::Bounds(o->rects);
  }
  return h;
}

void setRegion(gdi::Object* o, rgn::Rects rects) {
  o->rects = std::move(rects);
  o->rect = rgn::Bounds(o->rects);
}

}  // namespace

extern "C" {

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return FALSE;
  RECTL r = eng::Ordered(RECTL{left, top, right, bottom});
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  // The brush fills the area, the pen its outer ring of the pen's width.
  rgn::Rects area = gdi::screen::ellipseArea(r);
  const gdi::Object& pen = dc->st.pen.obj;
  rgn::Rects ring;
  if (pen.style != PS_NULL) ring = rgn::Frame(area, pen.width, pen.width);
  BOOL ok = gdi::screen::FillArea(*dc, rgn::Combine(area, ring, RGN_DIFF), dc->st.brush.obj,
                                  gdi::screen::BrushRop(*dc));
  if (ring.empty()) return ok;
  gdi::Object solid{};
  solid.color = pen.color;
  return gdi::screen::FillArea(*dc, ring, solid, gdi::screen::BrushRop(*dc)) && ok;
}

HRGN CreateRectRgnIndirect(const RECTL* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreatePolygonRgn(const POINTL* pptl, int cPoint, int iMode) {
  if (!pptl || cPoint < 3 || cPoint > 0x100000 || (iMode != ALTERNATE && iMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return newRegion(rgn::Polygon(pptl, size_t(cPoint), iMode == WINDING));
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!o) return FALSE;
  setRegion(o, rgn::Normalize({eng::Ordered(RECTL{left, top, right, bottom})}));
  return TRUE;
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  gdi::Object* d = gdi::screen::LookupRegion(hrgnDst);
  gdi::Object* a = gdi::screen::LookupRegion(hrgnSrc1);
  if (!d || !a || iMode < RGN_AND || iMode > RGN_COPY) {
    if (d && a) SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  if (iMode == RGN_COPY) {
    setRegion(d, rgn::Rects(a->rects));
    return rgn::Kind(d->rects);
  }
  gdi::Object* b = gdi::screen::LookupRegion(hrgnSrc2);
  if (!b) return RGN_ERROR;
  setRegion(d, rgn::Combine(a->rects, b->rects, iMode));
  return rgn::Kind(d->rects);
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!o) return RGN_ERROR;
  setRegion(o, rgn::Offset(o->rects, x, y));
  return rgn::Kind(o->rects);
}

int GetRgnBox(HRGN hrgn, RECTL* lprc) {
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!o || !lprc) return RGN_ERROR;
  *lprc = rgn::Bounds(o->rects);
  return rgn::Kind(o->rects);
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  return o && rgn::Contains(o->rects, x, y);
}

BOOL RectInRegion(HRGN hrgn, const RECTL* lprect) {
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!o || !lprect) return FALSE;
  return !rgn::Combine(o->rects, rgn::Normalize({eng::Ordered(*lprect)}), RGN_AND).empty();
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  gdi::Object* a = gdi::screen::LookupRegion(hrgn1);
  gdi::Object* b = gdi::screen::LookupRegion(hrgn2);
  if (!a || !b) return FALSE;
  return rgn::Combine(a->rects, b->rects, RGN_XOR).empty();
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  gdi::Object* b = gdi::LookupObject(hbr);
  if (!dc || !o || !b) return FALSE;
  if (b->kind != gdi::ObjKind::Brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return gdi::screen::FillArea(*dc, o->rects, *b, gdi::screen::BrushRop(*dc));
}

BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!dc || !o) return FALSE;
  return gdi::screen::FillArea(*dc, o->rects, dc->st.brush.obj, gdi::screen::BrushRop(*dc));
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  gdi::Object* b = gdi::LookupObject(hbr);
  if (!dc || !o || !b) return FALSE;
  if (b->kind != gdi::ObjKind::Brush || w < 0 || h < 0 || w > 0x10000 || h > 0x10000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return gdi::screen::FillArea(*dc, rgn::Frame(o->rects, w, h), *b, gdi::screen::BrushRop(*dc));
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!dc || !o) return FALSE;
  return gdi::screen::FillArea(*dc, o->rects, dc->st.brush.obj, eng::MixToRop4(R2_NOT));
}

}  // extern "C"
