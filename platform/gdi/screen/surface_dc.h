// The record behind a window or memory DC: the surface it draws on, what of
// it the DC may touch, the selected objects and the drawing attributes.
#pragma once

#include <optional>
#include <vector>

#include "platform/eng/objects.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/screen/region.h"

namespace gdi::screen {

enum class DcKind { Window, Memory };

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
  Dc::Selected brush, pen, font;
  HBITMAP bitmap = nullptr;  // memory DCs
  HPALETTE palette = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_TOP;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINTL brushOrg{0, 0};
  POINTL current{0, 0};
  std::optional<rgn::Rects> clip;  // device coordinates
};

struct SurfaceDc {
  ULONG magic;
  DcKind kind;
  SURFOBJ* pso = nullptr;  // window: the target surface; memory: the selected bitmap's
  POINTL origin{0, 0};     // surface position of the DC's (0, 0)
  rgn::Rects visible;      // surface pixels the DC may touch (window DCs)
  DcState st;
  std::vector<DcState> saved;
};

// The DC behind a handle, or NULL (no last error set: the caller tries the
// printer DCs next).
SurfaceDc* Find(HDC hdc);
// The same, with ERROR_INVALID_HANDLE for a bad handle.
SurfaceDc* Lookup(HDC hdc);

// The surface pixels a call may touch: visible part and clip, surface
// coordinates, disjoint.
rgn::Rects ClipRects(const SurfaceDc& dc);

// Colours: a COLORREF (or PALETTEINDEX) as the colour the DC draws, then
// as an index of the surface's format.
COLORREF Resolve(const SurfaceDc& dc, COLORREF c);
ULONG ColorIndex(const SurfaceDc& dc, COLORREF c);
// The palette of the DC's surface (a DIB section's colours, else the
// format's default).
const eng::Palette& SurfacePal(const SURFOBJ* pso);

}  // namespace gdi::screen
