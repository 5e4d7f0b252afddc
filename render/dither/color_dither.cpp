#include "render/dither/color_dither.h"

#include "platform/eng/memory.h"
#include "render/pool.h"

namespace {

LONG PosMod(LONG v, LONG n) {
  LONG r = v % n;
  return r < 0 ? r + n : r;
}

// Threshold as stored under polarity mode from the level k that reaches it.
BYTE Polarised(LONG k, LONG mode) {
  LONG level = k < 1 ? 1 : k;
  return mode == 1 ? BYTE((level - 1) & 0xFF) : BYTE((-level) & 0xFF);
}

void TurnPlane(const DitherPlane& t, DitherPlane& d, LONG rotation, LONG a, LONG b) {
  const LONG w = LONG(t.width), h = LONG(t.height);
  const BYTE* T = t.matrix;
  BYTE* D = d.matrix;
  const LONG am = PosMod(a, w);
  const LONG x0 = w - 1 - am;
  const LONG y0 = h - 1 - PosMod(b, h);
  const LONG dh = LONG(d.height), dw = LONG(d.width);
  for (LONG k = 0; k < dh; ++k) {
    for (LONG l = 0; l < dw; ++l) {
      LONG row, col;
      switch (rotation) {
        case 1:
          row = PosMod(l, h);
          col = PosMod(am - k, w);
          break;
        case 2:
          row = PosMod(y0 - k, h);
          col = PosMod(x0 - l, w);
          break;
        case 3:
          row = PosMod(y0 - l, h);
          col = PosMod(x0 - k, w);
          break;
        default:
          row = k;
          col = l;
          break;
      }
      D[k * LONG(d.stride) + l] = T[row * LONG(t.stride) + col];
    }
  }
}

}  // namespace

void GammaAdjust(DitherPlane* plane, const BYTE* curve, LONG mode) {
  if (!plane || !plane->matrix || !curve) return;
  // Level reaching each threshold value, once per value.
  BYTE mapped[256];
  for (int t = 0; t < 256; ++t) {
    LONG k = 0;
    while (k < 256 && curve[k] < t) ++k;
    mapped[t] = Polarised(k, mode);
  }
  const ULONG n = plane->stride * plane->height;
  for (ULONG i = 0; i < n; ++i) plane->matrix[i] = mapped[plane->matrix[i]];
}

void NoGammaAdjust(DitherPlane* plane, LONG mode) {
  if (!plane || !plane->matrix) return;
  const ULONG n = plane->stride * plane->height;
  for (ULONG i = 0; i < n; ++i) plane->matrix[i] = Polarised(plane->matrix[i], mode);
}

void DeleteColorDither(ColorDither* set) {
  if (!set) return;
  for (DitherPlane& p : set->plane) {
    if (p.matrix) EngFreeMem(p.matrix);
    p.matrix = nullptr;
  }
}

bool ColorDitherReady(const ColorDither* set) {
  if (!set) return false;
  bool any = false;
  for (const DitherPlane& p : set->plane) {
    if (p.width != 0 && p.height != 0) {
      if (!p.matrix) return false;
      any = true;
    }
  }
  return any;
}

BOOL MakeColorDither(ColorDither* set, const ColorDither* tmpl, const BYTE* curves, LONG rotation,
                     LONG xOffset, LONG yOffset) {
  if (!set || !tmpl) return FALSE;
  set->mode = tmpl->mode;
  const bool quarter = rotation == 1 || rotation == 3;
  for (int p = 0; p < 4; ++p) {
    const DitherPlane& t = tmpl->plane[p];
    DitherPlane& d = set->plane[p];
    d = DitherPlane{};
    if (t.width == 0 || t.height == 0 || !t.matrix) continue;
    d.width = quarter ? t.height : t.width;
    d.height = quarter ? t.width : t.height;
    d.xPhase = t.xPhase;
    d.yPhase = t.yPhase;
    d.reserved = t.reserved;
    d.stride = d.width;
    d.matrix = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, d.width * d.height, RENDER_POOL_TAG));
    if (!d.matrix) {
      // Leave no half-built set behind: nothing with a size and no matrix.
      DeleteColorDither(set);
      for (DitherPlane& q : set->plane) q = DitherPlane{};
      return FALSE;
    }
    TurnPlane(t, d, rotation, xOffset, yOffset);
    if (curves == DITHER_NO_GAMMA)
      NoGammaAdjust(&d, set->mode);
    else if (curves)
      GammaAdjust(&d, curves + 256 * p, set->mode);
  }
  return TRUE;
}

void SetColorDitherOffset(ColorDither* set, LONG x, LONG y) {
  if (!set) return;
  for (DitherPlane& p : set->plane) {
    if (p.width == 0 || p.height == 0) continue;
    p.xPhase = ULONG(PosMod(x, LONG(p.width)));
    p.yPhase = ULONG(PosMod(y, LONG(p.height)));
  }
}
