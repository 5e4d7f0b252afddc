// Figures on surface DCs: rectangles, ellipses, polygons and lines planned by
// the figure core and drawn with the DC's pen, brush and binary raster mode;
// regions and their fills, which follow the raster mode too.
#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/paint.h"

namespace gdi::screen {

Object* LookupRegion(HRGN hrgn) {
  Object* o = LookupObject(hrgn);
  if (o && o->kind != ObjKind::Region) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return o;
}

BOOL Rectangle(SurfaceDc& dc, int left, int top, int right, int bottom) {
  return DrawPlan(
      dc, figure::RectanglePlan(RECTL{left, top, right, bottom}, dc.st.pen.obj, dc.st.brush.obj));
}

BOOL Ellipse(SurfaceDc& dc, int left, int top, int right, int bottom) {
  return DrawPlan(
      dc, figure::EllipsePlan(RECTL{left, top, right, bottom}, dc.st.pen.obj, dc.st.brush.obj));
}

BOOL Polygon(SurfaceDc& dc, const POINTL* apt, int cpt) {
  if (!figure::CheckPoints(apt, cpt)) return FALSE;
  return DrawPlan(dc,
                  figure::PolygonPlan(figure::Points(apt, apt + cpt), dc.st.polyFillMode == WINDING,
                                      dc.st.pen.obj, dc.st.brush.obj));
}

BOOL LineTo(SurfaceDc& dc, int x, int y) {
  BOOL ok = DrawPlan(dc, figure::LinePlan({dc.st.current, POINTL{x, y}}, dc.st.pen.obj));
  if (ok) dc.st.current = POINTL{x, y};
  return ok;
}

BOOL Polyline(SurfaceDc& dc, const POINTL* apt, int cpt) {
  if (!figure::CheckPoints(apt, cpt)) return FALSE;
  return DrawPlan(dc, figure::LinePlan(figure::Points(apt, apt + cpt), dc.st.pen.obj));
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
