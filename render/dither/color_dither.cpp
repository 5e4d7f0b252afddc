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
  const LONG w = t.width, h = t.height;
  const BYTE* T = t.pMatrix;
  BYTE* D = d.pMatrix;
  const LONG am = PosMod(a, w);
  const LONG x0 = w - 1 - am;
  const LONG y0 = h - 1 - PosMod(b, h);
  for (LONG k = 0; k < d.height; ++k) {
    for (LONG l = 0; l < d.width; ++l) {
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
      D[k * d.stride + l] = T[row * t.stride + col];
    }
  }
}

}  // namespace

void GammaAdjust(DitherPlane* plane, const BYTE* curve, LONG mode) {
  if (!plane || !plane->pMatrix || !curve) return;
  // Level reaching each threshold value, once per value.
  BYTE mapped[256];
  for (int t = 0; t < 256; ++t) {
    LONG k = 0;
    while (k < 256 && curve[k] < t) ++k;
    mapped[t] = Polarised(k, mode);
  }
  const LONG n = plane->stride * plane->height;
  for (LONG i = 0; i < n; ++i) plane->pMatrix[i] = mapped[plane->pMatrix[i]];
}

void NoGammaAdjust(DitherPlane* plane, LONG mode) {
  if (!plane || !plane->pMatrix) return;
  const LONG n = plane->stride * plane->height;
  for (LONG i = 0; i < n; ++i) plane->pMatrix[i] = Polarised(plane->pMatrix[i], mode);
}

void DeleteColorDither(ColorDither* set) {
  if (!set) return;
  for (DitherPlane& p : set->plane) {
    if (p.pMatrix) EngFreeMem(p.pMatrix);
    p.pMatrix = nullptr;
  }
}

bool ColorDitherReady(const ColorDither* set) {
  if (!set) return false;
  bool any = false;
  for (const DitherPlane& p : set->plane) {
    if (p.width > 0 && p.height > 0) {
      if (!p.pMatrix) return false;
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
    if (t.width <= 0 || t.height <= 0 || !t.pMatrix) continue;
    d.width = quarter ? t.height : t.width;
    d.height = quarter ? t.width : t.height;
    d.xPhase = t.xPhase;
    d.yPhase = t.yPhase;
    d.reserved = t.reserved;
    d.stride = d.width;
    d.pMatrix = static_cast<BYTE*>(
        EngAllocMem(FL_ZERO_MEMORY, ULONG(d.width) * ULONG(d.height), RENDER_POOL_TAG));
    if (!d.pMatrix) {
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
    p.xPhase = PosMod(x, p.width);
    p.yPhase = PosMod(y, p.height);
  }
}
