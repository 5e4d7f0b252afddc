// Window and memory DCs: creation, lookup, the selection of objects, the
// drawing attributes, saved states, the clip and the screen's capabilities.
#include "platform/gdi/screen/surface_dc.h"

#include <mutex>
#include <set>

#include "platform/eng/clip.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/screen/bitmap.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/palette.h"

namespace gdi::screen {
namespace {

constexpr ULONG kSurfaceDcMagic = 0x43447373;  // "ssDC"

std::mutex& dcLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::set<SurfaceDc*>& surfaceDcs() {
  static auto* s = new std::set<SurfaceDc*>;
  return *s;
}

HDC handleOf(SurfaceDc* dc) {
  return reinterpret_cast<HDC>(dc);
}

Dc::Selected stockSelected(int i) {
  HGDIOBJ h = GetStockObject(i);
  return Dc::Selected{h, *LookupObject(h)};
}

SurfaceDc* newDc(DcKind kind) {
  auto* dc = new SurfaceDc{};
  dc->magic = kSurfaceDcMagic;
  dc->kind = kind;
  dc->st.brush = stockSelected(WHITE_BRUSH);
  dc->st.pen = stockSelected(BLACK_PEN);
  dc->st.font = stockSelected(SYSTEM_FONT);
  dc->st.palette = DefaultPalette();
  std::lock_guard g(dcLock());
  surfaceDcs().insert(dc);
  return dc;
}

// The DC's own extent in device coordinates.
RECTL extent(const SurfaceDc& dc) {
  if (dc.kind == DcKind::Memory) return RECTL{0, 0, dc.pso->sizlBitmap.cx, dc.pso->sizlBitmap.cy};
  return rgn::Bounds(rgn::Offset(dc.visible, -dc.origin.x, -dc.origin.y));
}

int clipKind(const SurfaceDc& dc) {
  return dc.st.clip ? rgn::Kind(*dc.st.clip) : SIMPLEREGION;
}

}  // namespace

SurfaceDc* Find(HDC hdc) {
  auto* dc = reinterpret_cast<SurfaceDc*>(hdc);
  std::lock_guard g(dcLock());
  return dc && surfaceDcs().count(dc) && dc->magic == kSurfaceDcMagic ? dc : nullptr;
}

SurfaceDc* Lookup(HDC hdc) {
  SurfaceDc* dc = Find(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

rgn::Rects ClipRects(const SurfaceDc& dc) {
  rgn::Rects base = dc.kind == DcKind::Window
                        ? dc.visible
                        : rgn::Rects{RECTL{0, 0, dc.pso->sizlBitmap.cx, dc.pso->sizlBitmap.cy}};
  if (!dc.st.clip) return base;
  return rgn::Combine(base, rgn::Offset(*dc.st.clip, dc.origin.x, dc.origin.y), RGN_AND);
}

COLORREF Resolve(const SurfaceDc& dc, COLORREF c) {
  if ((c >> 24) == 0x01) c = PaletteEntryColor(dc.st.palette, c & 0xFFFF);
  c &= 0xFFFFFF;
  // On a palette screen windows show only the system palette's colours.
  if (dc.kind == DcKind::Window && ScreenBitsPerPixel() == 8) c = NearestSystemColor(c);
  return c;
}

ULONG ColorIndex(const SurfaceDc& dc, COLORREF c) {
  return eng::PaletteIndex(SurfacePal(dc.pso), Resolve(dc, c));
}

BOOL DeleteDC(SurfaceDc& dc) {
  {
    std::lock_guard g(dcLock());
    surfaceDcs().erase(&dc);
  }
  if (dc.kind == DcKind::Memory) {
    if (BitmapRecord* r = FindBitmap(dc.st.bitmap)) r->selectedIn = nullptr;
  }
  dc.magic = 0;
  delete &dc;
  return TRUE;
}

int GetDeviceCaps(SurfaceDc& dc, int index) {
  const bool palette = ScreenBitsPerPixel() == 8;
  switch (index) {
    case TECHNOLOGY:
      return 1;  // DT_RASDISPLAY
    case HORZSIZE:
      return 1024 * 254 / 960;
    case VERTSIZE:
      return 768 * 254 / 960;
    case HORZRES:
      return 1024;
    case VERTRES:
      return 768;
    case BITSPIXEL:
      return dc.kind == DcKind::Memory ? int(eng::BitsPerPixel(dc.pso->iBitmapFormat))
                                       : ScreenBitsPerPixel();
    case PLANES:
      return 1;
    case NUMCOLORS:
      return palette ? 20 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return palette ? 256 : 0;
    case NUMRESERVED:
      return palette ? 20 : 0;
    case COLORRES:
      return palette ? 18 : 24;
    default:
      return 0;
  }
}

HGDIOBJ SelectObject(SurfaceDc& dc, HGDIOBJ h) {
  auto* hbm = static_cast<HBITMAP>(h);
  if (BitmapRecord* r = FindBitmap(hbm)) {
    if (dc.kind != DcKind::Memory) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (r->selectedIn && r->selectedIn != handleOf(&dc) && hbm != StockBitmap()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    HBITMAP old = dc.st.bitmap;
    if (BitmapRecord* o = FindBitmap(old)) o->selectedIn = nullptr;
    r->selectedIn = handleOf(&dc);
    dc.st.bitmap = hbm;
    dc.pso = r->pso;
    dc.st.clip.reset();
    return old;
  }
  Object* o = LookupObject(h);
  if (!o) return nullptr;
  Dc::Selected* slot = nullptr;
  switch (o->kind) {
    case ObjKind::Brush:
      slot = &dc.st.brush;
      break;
    case ObjKind::Pen:
      slot = &dc.st.pen;
      break;
    case ObjKind::Font:
      slot = &dc.st.font;
      break;
    case ObjKind::Region:
      return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(dc, h)));
  }
  HGDIOBJ old = slot->handle;
  slot->handle = h;
  slot->obj = *o;
  return old;
}

COLORREF SetTextColor(SurfaceDc& dc, COLORREF color) {
  COLORREF old = dc.st.textColor;
  dc.st.textColor = color;
  return old;
}

COLORREF SetBkColor(SurfaceDc& dc, COLORREF color) {
  COLORREF old = dc.st.bkColor;
  dc.st.bkColor = color;
  return old;
}

int SetBkMode(SurfaceDc& dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc.st.bkMode;
  dc.st.bkMode = mode;
  return old;
}

UINT SetTextAlign(SurfaceDc& dc, UINT align) {
  if (align & ~UINT(TA_BASELINE | TA_CENTER | 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return GDI_ERROR;
  }
  UINT old = dc.st.textAlign;
  dc.st.textAlign = align;
  return old;
}

int SelectClipRgn(SurfaceDc& dc, HRGN hrgn) {
  if (!hrgn) {
    dc.st.clip.reset();
    return SIMPLEREGION;
  }
  Object* o = LookupRegion(hrgn);
  if (!o) return RGN_ERROR;
  dc.st.clip = o->rects;
  return clipKind(dc);
}

int IntersectClipRect(SurfaceDc& dc, int left, int top, int right, int bottom) {
  rgn::Rects r = rgn::Normalize({eng::Ordered(RECTL{left, top, right, bottom})});
  dc.st.clip = dc.st.clip ? rgn::Combine(*dc.st.clip, r, RGN_AND) : r;
  return clipKind(dc);
}

BOOL MoveToEx(SurfaceDc& dc, int x, int y, POINTL* pptOld) {
  if (pptOld) *pptOld = dc.st.current;
  dc.st.current = POINTL{x, y};
  return TRUE;
}

}  // namespace gdi::screen

using gdi::screen::DcKind;
using gdi::screen::SurfaceDc;

namespace gdi {

HDC CreateSurfaceDc(SURFOBJ* surface, POINTL origin, const RECTL* visible, size_t count) {
  if (!surface || (count && !visible)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SurfaceDc* dc = screen::newDc(DcKind::Window);
  dc->pso = surface;
  dc->origin = origin;
  RECTL whole{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  dc->visible =
      rgn::Combine(rgn::Normalize(rgn::Rects(visible, visible + count)), {whole}, RGN_AND);
  return screen::handleOf(dc);
}

BOOL DeleteSurfaceDc(HDC hdc) {
  SurfaceDc* dc = screen::Find(hdc);
  if (!dc || dc->kind != DcKind::Window) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return screen::DeleteDC(*dc);
}

SURFOBJ* DcSurface(HDC hdc) {
  SurfaceDc* dc = screen::Find(hdc);
  return dc ? dc->pso : nullptr;
}

SURFOBJ* BitmapSurface(HBITMAP hbm) {
  screen::BitmapRecord* r = screen::FindBitmap(hbm);
  return r ? r->pso : nullptr;
}

std::vector<RECTL> RegionRects(HRGN hrgn) {
  Object* o = screen::LookupRegion(hrgn);
  return o ? o->rects : std::vector<RECTL>{};
}

}  // namespace gdi

extern "C" {

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !gdi::screen::Find(hdc) && !gdi::LookupDc(hdc)) return nullptr;
  SurfaceDc* dc = gdi::screen::newDc(DcKind::Memory);
  HBITMAP stock = gdi::screen::StockBitmap();
  dc->st.bitmap = stock;
  dc->pso = gdi::screen::FindBitmap(stock)->pso;
  return gdi::screen::handleOf(dc);
}

int SaveDC(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > n) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  gdi::screen::DcState st = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  if (dc->kind == DcKind::Memory && st.bitmap != dc->st.bitmap) {
    // The saved bitmap comes back only while it still exists and is free.
    if (gdi::screen::FindBitmap(st.bitmap)) gdi::screen::SelectObject(*dc, st.bitmap);
    st.bitmap = dc->st.bitmap;
  }
  dc->st = st;
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->st.pen.handle;
    case OBJ_BRUSH:
      return dc->st.brush.handle;
    case OBJ_FONT:
      return dc->st.font.handle;
    case OBJ_PAL:
      return dc->st.palette;
    case OBJ_BITMAP:
      return dc->st.bitmap;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

int SetROP2(HDC hdc, int rop2) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return 0;
  if (rop2 < int(R2_BLACK) || rop2 > int(R2_WHITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->st.rop2;
  dc->st.rop2 = rop2;
  return old;
}

int GetROP2(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  return dc ? dc->st.rop2 : 0;
}

COLORREF GetTextColor(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  return dc ? dc->st.textColor : CLR_INVALID;
}

COLORREF GetBkColor(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  return dc ? dc->st.bkColor : CLR_INVALID;
}

int GetBkMode(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  return dc ? dc->st.bkMode : 0;
}

UINT GetTextAlign(HDC hdc) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  return dc ? dc->st.textAlign : GDI_ERROR;
}

int SetPolyFillMode(HDC hdc, int mode) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return 0;
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->st.polyFillMode;
  dc->st.polyFillMode = mode;
  return old;
}

int SetStretchBltMode(HDC hdc, int mode) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return 0;
  if (mode < int(BLACKONWHITE) || mode > int(HALFTONE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->st.stretchMode;
  dc->st.stretchMode = mode;
  return old;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINTL* lppt) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->st.brushOrg;
  dc->st.brushOrg = POINTL{x, y};
  return TRUE;
}

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return RGN_ERROR;
  if (mode == RGN_COPY) return gdi::screen::SelectClipRgn(*dc, hrgn);
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!o || mode < RGN_AND || mode > RGN_DIFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  gdi::rgn::Rects cur = dc->st.clip ? *dc->st.clip : gdi::rgn::Rects{gdi::screen::extent(*dc)};
  dc->st.clip = gdi::rgn::Combine(cur, o->rects, mode);
  return gdi::screen::clipKind(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return RGN_ERROR;
  gdi::rgn::Rects cur = dc->st.clip ? *dc->st.clip : gdi::rgn::Rects{gdi::screen::extent(*dc)};
  dc->st.clip = gdi::rgn::Combine(
      cur, gdi::rgn::Normalize({eng::Ordered(RECTL{left, top, right, bottom})}), RGN_DIFF);
  return gdi::screen::clipKind(*dc);
}

int GetClipBox(HDC hdc, RECTL* lprect) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc || !lprect) return RGN_ERROR;
  gdi::rgn::Rects r = gdi::rgn::Offset(gdi::screen::ClipRects(*dc), -dc->origin.x, -dc->origin.y);
  *lprect = gdi::rgn::Bounds(r);
  return gdi::rgn::Kind(r);
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  gdi::Object* o = gdi::screen::LookupRegion(hrgn);
  if (!dc || !o) return -1;
  if (!dc->st.clip) return 0;
  o->rects = *dc->st.clip;
  o->rect = gdi::rgn::Bounds(o->rects);
  return 1;
}

}  // extern "C"
