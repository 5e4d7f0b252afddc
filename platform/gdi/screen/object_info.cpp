// GetObjectW, what an object was made from, for every kind of GDI object;
// and stock brushes made on demand.
#include <cstring>

#include "platform/eng/objects.h"
#include "platform/gdi/screen/bitmap.h"
#include "platform/gdi/screen/entry.h"

namespace gdi {

HBRUSH CreateStockSolidBrush(COLORREF color) {
  HBRUSH h = CreateSolidBrush(color);
  if (Object* o = LookupObject(h)) o->stock = true;
  return h;
}

}  // namespace gdi

extern "C" {

int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  if (c < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (gdi::screen::FindBitmap(static_cast<HBITMAP>(h)))
    return gdi::screen::BitmapObject(static_cast<HBITMAP>(h), c, pv);
  if (eng::LookupPalette(static_cast<HPALETTE>(h)))
    return gdi::screen::PaletteObject(static_cast<HPALETTE>(h), c, pv);
  gdi::Object* o = gdi::LookupObject(h);
  if (!o) return 0;
  auto put = [&](const auto& v) -> int {
    if (!pv) return int(sizeof v);
    if (c < int(sizeof v)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::memcpy(pv, &v, sizeof v);
    return int(sizeof v);
  };
  switch (o->kind) {
    case gdi::ObjKind::Pen:
      return put(LOGPEN{UINT(o->style), POINTL{o->width, 0}, o->color});
    case gdi::ObjKind::Brush:
      return put(LOGBRUSH{UINT(o->style), o->color, ULONG_PTR(o->hatch)});
    case gdi::ObjKind::Font:
      return put(o->font);
    case gdi::ObjKind::Region:
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
  }
  return 0;
}

}  // extern "C"
