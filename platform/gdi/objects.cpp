// GDI objects (brushes, pens, fonts, rectangle regions), the stock objects,
// and the DC's selection, colours, text alignment and clip.
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/eng/clip.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/screen/bitmap.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/palette.h"
#include "platform/win/wstr.h"

namespace gdi {
namespace {

constexpr ULONG kObjMagic = 0x6A624F67;  // "gObj"
// The table runs up to DEFAULT_GUI_FONT, the highest index served; anything beyond it gets a null
// handle.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

// Guards the set of live objects, not their fields. Like the set it is never freed, so handles can
// still be looked up or deleted during exit.
std::mutex& objLock() {
  static auto* m = new std::mutex;
  return *m;
}
// A handle is the object's address, and membership here is what makes it valid.
std::set<Object*>& objects() {
  static auto* s = new std::set<Object*>;
  return *s;
}

// Everything but magic and kind starts at zero. Callers fill in the rest without the lock, since
// nobody else has the handle yet.
Object* newObject(ObjKind kind) {
  auto* o = new Object{};
  o->magic = kObjMagic;
  o->kind = kind;
  std::lock_guard g(objLock());
  objects().insert(o);
  return o;
}

Object* makeStock(int i) {
  Object* o = nullptr;
  switch (i) {
    case WHITE_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      o = newObject(ObjKind::Brush);
      o->style = int(i == NULL_BRUSH ? BS_NULL : BS_SOLID);
      o->color = i == WHITE_BRUSH ? RGB(255, 255, 255) : RGB(0, 0, 0);
      break;
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
      o = newObject(ObjKind::Brush);
      // The style stays zero, which is BS_SOLID.
      o->color = i == LTGRAY_BRUSH ? RGB(192, 192, 192)
                 : i == GRAY_BRUSH ? RGB(128, 128, 128)
                                   : RGB(64, 64, 64);
      break;
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      o = newObject(ObjKind::Pen);
      o->style = i == NULL_PEN ? PS_NULL : PS_SOLID;
      o->width = 1;
      o->color = i == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
      break;
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FONT:
      o = newObject(ObjKind::Font);
      o->font.lfHeight = -12;
      o->font.lfWeight = 400;
      break;
    case DEFAULT_GUI_FONT:
      // The dialog font: 8 points at 96 dpi.
      o = newObject(ObjKind::Font);
      // 8 points at 96 dpi are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign asks for
      // character height rather than cell height.
      o->font.lfHeight = -11;
      o->font.lfWeight = 400;
      // 13 is the twelve characters and the terminator.
      std::copy_n(u"MS Shell Dlg", 13, o->font.lfFaceName);
      break;
    default:
      // An index without an object here leaves a null entry in the table, and GetStockObject then
      // answers null.
      return nullptr;
  }
  // Marks the object as shared by the process, which makes DeleteObject leave it alone.
  o->stock = true;
  return o;
}

Object* stock(int i) {
  static Object* table[kStockCount] = {};
  static std::once_flag once;
  // All stock objects are made together at the first request, once even with several threads, so
  // an index gives the same handle for the life of the process.
  std::call_once(once, [] {
    for (int k = 0; k < kStockCount; ++k) table[k] = makeStock(k);
  });
  return i >= 0 && i < kStockCount ? table[i] : nullptr;
}

Object* lookupKind(HGDIOBJ h, ObjKind kind) {
  Object* o = LookupObject(h);
  if (o && o->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return o;
}

}  // namespace

Object* LookupObject(HGDIOBJ h) {
  auto* o = reinterpret_cast<Object*>(h);
  std::lock_guard g(objLock());
  // Membership is tested before magic, so an unknown handle is refused without reading the memory
  // it points to. The lock covers the lookup only: the object must not be deleted while a caller
  // still uses the result.
  if (!o || !objects().count(o) || o->magic != kObjMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return o;
}

// 0x01000005, palette entry 5, is kept whole, while 0x02112233 loses its top byte and becomes
// 0x112233.
COLORREF ObjectColor(COLORREF c) {
  // A palette index keeps its flag; surface DCs look it up in their palette.
  return (c >> 24) == 0x01 ? c : c & 0xFFFFFF;
}

HGDIOBJ HandleOf(Object* o) {
  return reinterpret_cast<HGDIOBJ>(o);
}

}  // namespace gdi

using gdi::Object;
using gdi::ObjKind;

extern "C" {

HBRUSH CreateSolidBrush(COLORREF color) {
  Object* o = gdi::newObject(ObjKind::Brush);
  o->style = int(BS_SOLID);
  o->color = gdi::ObjectColor(color);
  return gdi::HandleOf(o);
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < 0 || iHatch >= int(HS_DDI_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Object* o = gdi::newObject(ObjKind::Brush);
  o->style = int(BS_HATCHED);
  o->hatch = iHatch;
  o->color = gdi::ObjectColor(color);
  return gdi::HandleOf(o);
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  if (iStyle < PS_SOLID || iStyle > PS_NULL || cWidth < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Object* o = gdi::newObject(ObjKind::Pen);
  o->style = iStyle;
  // Styles other than solid are drawn one pixel wide, as the system does.
  o->width = iStyle == PS_SOLID || iStyle == PS_NULL ? std::max(cWidth, 1) : 1;
  o->color = gdi::ObjectColor(color);
  return gdi::HandleOf(o);
}

HFONT CreateFontIndirectW(const LOGFONTW* plf) {
  if (!plf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Object* o = gdi::newObject(ObjKind::Font);
  o->font = *plf;
  // The caller's face name may fill the whole array; the last unit is forced to zero so that
  // reading it always ends.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return gdi::HandleOf(o);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Object* o = gdi::newObject(ObjKind::Region);
  // Ordered puts swapped corners right. An empty rectangle still makes a valid region, with its
  // list of rectangles left empty.
  o->rect = eng::Ordered(RECTL{left, top, right, bottom});
  if (!eng::RectEmpty(o->rect)) o->rects = {o->rect};
  return gdi::HandleOf(o);
}

HGDIOBJ GetStockObject(int i) {
  // The default palette belongs to the screen code and has no entry in the stock table.
  if (i == DEFAULT_PALETTE) return gdi::screen::DefaultPalette();
  return gdi::HandleOf(gdi::stock(i));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  // Screen surfaces keep their own DC records, so they are tried first here and in the setters
  // below; what follows serves the other DCs.
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::SelectObject(*sdc, h);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  Object* o = gdi::LookupObject(h);
  if (!dc || !o) return nullptr;
  // Brush, pen and font share the exchange at the end; only the slot differs.
  gdi::Dc::Selected* slot = nullptr;
  switch (o->kind) {
    case ObjKind::Brush:
      slot = &dc->brush;
      break;
    case ObjKind::Pen:
      slot = &dc->pen;
      break;
    case ObjKind::Font:
      slot = &dc->font;
      break;
    case ObjKind::Region:
      // Selecting a region sets the clip; the answer is its kind.
      return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, h)));
  }
  HGDIOBJ old = slot->handle;
  slot->handle = h;
  // The DC keeps a copy beside the handle, so it can go on drawing with the object after the
  // application deletes it. The old handle goes back to the caller, who can restore or delete it.
  slot->obj = *o;
  return old;
}

BOOL DeleteObject(HGDIOBJ h) {
  // Bitmaps and palettes are engine objects that GDI made.
  if (gdi::screen::FindBitmap(static_cast<HBITMAP>(h)))
    return gdi::screen::DeleteBitmap(static_cast<HBITMAP>(h));
  if (eng::LookupPalette(static_cast<HPALETTE>(h)))
    return gdi::screen::DeletePalette(static_cast<HPALETTE>(h));
  Object* o = gdi::LookupObject(h);
  if (!o) return FALSE;
  // Deleting a stock object succeeds without effect, as programs may do it freely.
  if (o->stock) return TRUE;
  {
    // Taken out of the set before it is freed, so a lookup that starts later refuses the handle.
    // The block ends the lock ahead of the delete.
    std::lock_guard g(gdi::objLock());
    gdi::objects().erase(o);
  }
  o->magic = 0;
  delete o;
  return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::SetTextColor(*sdc, color);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  // All bits set can't be a stored colour, since those have only 24 bits, so callers can tell
  // failure from white.
  if (!dc) return 0xFFFFFFFF;
  COLORREF old = dc->textColor;
  // Here the palette flag is dropped as well, unlike in ObjectColor: only the low 24 bits are
  // kept.
  dc->textColor = color & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::SetBkColor(*sdc, color);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::SetBkMode(*sdc, mode);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return 0;
  // Both modes are non-zero, which leaves 0 free as the failure answer.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::SetTextAlign(*sdc, align);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  // Only these two exact values are accepted; any added flag, such as centring, is refused and the
  // old alignment stays. TA_TOP is 0, so failure needs another answer.
  if (align != TA_TOP && align != TA_BASELINE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0xFFFFFFFF;
  }
  UINT old = dc->textAlign;
  dc->textAlign = align;
  return old;
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::SelectClipRgn(*sdc, hrgn);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return RGN_ERROR;
  if (!hrgn) {
    // No clip and an empty clip are different: without a value nothing is cut off, with an empty
    // rectangle everything is.
    dc->clip.reset();
    return SIMPLEREGION;
  }
  Object* o = gdi::lookupKind(hrgn, ObjKind::Region);
  if (!o) return RGN_ERROR;
  // The rectangle is copied, so the region may be deleted afterwards without changing the clip.
  dc->clip = o->rect;
  return eng::RectEmpty(o->rect) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::IntersectClipRect(*sdc, left, top, right, bottom);
  gdi::Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return RGN_ERROR;
  RECTL r = eng::Ordered(RECTL{left, top, right, bottom});
  // A clip can only shrink here: 0,0,100,100 met with 50,50,200,200 leaves 50,50,100,100. Without
  // a clip the whole surface is the starting area, so the result never reaches past it.
  if (dc->clip)
    r = eng::Intersect(*dc->clip, r);
  else
    r = eng::Intersect(RECTL{0, 0, gdi::SurfaceSize(dc).cx, gdi::SurfaceSize(dc).cy}, r);
  dc->clip = r;
  return eng::RectEmpty(r) ? NULLREGION : SIMPLEREGION;
}

}  // extern "C"
