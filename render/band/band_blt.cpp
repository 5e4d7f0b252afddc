// Bit-block transfers into the band bitmap: the engine draws them, blits and
// stretches cut into tiles of at most `Division` destination pixels, with
// the solid-brush phase set per tile; a 1-bit copy into the 24-bit band is
// turned into black and white afterwards.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "render/band/band.h"
#include "render/draw/brush_blt.h"
#include "render/draw/clip_walk.h"
#include "render/draw/realized_brush.h"
#include "render/draw/rop.h"
#include "render/draw/surface_pixels.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/trace.h"

namespace {

PDEV* PdevOf(SURFOBJ* pso) {
  if (!pso) return nullptr;
  PDEV* pdev = reinterpret_cast<PDEV*>(pso->dhpdev);
  if (!pdev && pso->iType == STYPE_DEVICE) pdev = reinterpret_cast<PDEV*>(pso->dhsurf);
  return bValidatePDEV(pdev) ? pdev : nullptr;
}

bool IsDevice(const SURFOBJ* pso) {
  return pso && pso->iType == STYPE_DEVICE;
}

bool Trivial(const CLIPOBJ* pco) {
  return !pco || pco->iDComplexity == DC_TRIVIAL;
}

RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
bool Empty(const RECTL& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

LONG Map(LONG v, LONG origin, LONG scale) {
  return LONG(origin + int64_t(v) * scale / 1000);
}
LONG Unmap(LONG d, LONG scale) {
  return LONG(int64_t(d) * 1000 / scale);
}

ULONG RopPair(const PDEV* pdev, ROP4 rop4) {
  if (pdev->fState & PDEV_OVERPRINT) return 0xA0A0;
  return ulOurRop[rop4 & 0xFF] << 8 | ulOurRop[(rop4 >> 8) & 0xFF];
}

// The clip's rectangles, cut to its bounds (its bounds for a rectangle clip,
// everything for a trivial one).
template <typename Fn>
void ForEachClipRect(CLIPOBJ* pco, const RECTL& within, Fn fn) {
  if (Trivial(pco)) {
    fn(within);
    return;
  }
  const RECTL bounds = Intersect(within, pco->rclBounds);
  if (pco->iDComplexity != DC_COMPLEX) {
    if (!Empty(bounds)) fn(bounds);
    return;
  }
  WalkClipRects(
      pco, CD_ANY,
      [&](const RECTL& c) {
        const RECTL r = Intersect(c, bounds);
        if (!Empty(r)) fn(r);
        return true;
      },
      CLIP_WALK_BATCH);
}

// After a copy of a 1-bit source into a 24-bit bitmap without translation,
// each copied pixel holds the source index: 1 becomes black, 0 white. Only
// pixels the copy wrote are changed: inside the target, the clip and the part
// whose source lies in its bitmap.
void FixOneToTwentyFour(SURFOBJ* dst, const SURFOBJ* src, CLIPOBJ* pco, const RECTL& trg,
                        POINTL srcAt) {
  RECTL r = trg;
  // Where the source exists.
  r = Intersect(
      r, RECTL{trg.left - srcAt.x, trg.top - srcAt.y, trg.left - srcAt.x + src->sizlBitmap.cx,
               trg.top - srcAt.y + std::abs(src->sizlBitmap.cy)});
  r = Intersect(r, RECTL{0, 0, dst->sizlBitmap.cx, std::abs(dst->sizlBitmap.cy)});
  if (Empty(r)) return;
  ForEachClipRect(pco, r, [&](const RECTL& c) {
    for (LONG y = c.top; y < c.bottom; ++y)
      IndexRowToBlackWhite(static_cast<BYTE*>(dst->pvScan0) + int64_t(y) * dst->lDelta, c.left,
                           c.right);
  });
}

// The driver's own 1-bit rendering of a call it accepted, piece by piece of
// the clip; the source and mask points move with each piece.
BOOL PnBitBltThroughClip(SURFOBJ* band, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask,
                         BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG pair) {
  if (!prclDst) return FALSE;
  if (pxlo && (pxlo->flXlate & XO_TRIVIAL)) pxlo = nullptr;
  if (!psoMask) pptlMask = nullptr;
  const ULONG complexity = pco ? pco->iDComplexity : DC_TRIVIAL;
  DbgPrintMask(DEBUG_BLT, "    DrvBitBlt: pco->iDComplexity = %d\n", int(complexity));
  const RECTL keptDst = *prclDst;
  const POINTL keptSrc = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const POINTL keptMask = pptlMask ? *pptlMask : POINTL{0, 0};
  auto piece = [&](const RECTL& r) {
    RECTL out;
    POINTL src = keptSrc, mask = keptMask;
    if (!PnIntersectRect(&out, &keptDst, r.left, r.top, r.right, r.bottom, &src, &mask))
      return TRUE;
    return RasPnBitBlt(band, psoSrc, psoMask, pxlo, &out, pptlSrc ? &src : nullptr,
                       pptlMask ? &mask : nullptr, pbo, pptlBrush, pair);
  };
  BOOL ok = TRUE;
  if (complexity == DC_TRIVIAL) {
    ok = RasPnBitBlt(band, psoSrc, psoMask, pxlo, prclDst, pptlSrc, pptlMask, pbo, pptlBrush, pair);
  } else if (complexity == DC_RECT) {
    ok = piece(pco->rclBounds);
  } else if (complexity == DC_COMPLEX) {
    ForEachClipRect(pco, keptDst, [&](const RECTL& r) {
      if (ok) ok = piece(r);
    });
  } else {
    ok = FALSE;
  }
  *prclDst = keptDst;
  return ok;
}

}  // namespace

void BltTileCounts(LONG width, LONG height, ULONG budget, LONG* nx, LONG* ny) {
  *nx = *ny = 1;
  if (width <= 0 || height <= 0) return;
  int64_t area = int64_t(width) * height;
  while (int64_t(budget) < area) {
    if (height / *ny < width / *nx)
      ++*nx;
    else
      ++*ny;
    area = int64_t(height) * (width / *nx) / *ny;
  }
}

LONG TileEdge(LONG from, LONG to, LONG i, LONG n) {
  return LONG(from + int64_t(to - from) * i / n);
}

LONG StretchMap(LONG x, LONG dFrom, LONG dExt, LONG sFrom, LONG sExt) {
  if (dExt == 0) return sFrom;
  return LONG(sFrom + ((int64_t(dExt) + 1) / 2 + int64_t(x - dFrom) * sExt) / dExt);
}

CLIPOBJ* ConvertClipObj(PDEV* pdev, const RECTL* prclDst, CLIPOBJ* pco, CLIPOBJ* pcoConverted,
                        RECTL* saved) {
  if (pcoConverted) {
    if (pcoConverted != pco)
      EngDeleteClip(pcoConverted);
    else if (saved)
      pco->rclBounds = *saved;
    return nullptr;
  }
  CLIPOBJ* c;
  if (!Trivial(pco)) {
    if (saved) *saved = pco->rclBounds;
    c = pco;
  } else {
    if (!prclDst) return nullptr;
    c = EngCreateClip();
    if (!c) return nullptr;
    c->iDComplexity = DC_RECT;
    c->rclBounds = RECTL{std::min(prclDst->left, prclDst->right), prclDst->top,
                         std::max(prclDst->left, prclDst->right), prclDst->bottom};
  }
  const LONG scale = pdev->device.scale > 0 ? pdev->device.scale : 1000;
  const POINTL o = pdev->band.clipOrigin, lim = pdev->band.clipLimit;
  RECTL& b = c->rclBounds;
  const LONG l = Map(b.left, o.x, scale), t = Map(b.top, o.y, scale);
  const LONG r = Map(b.right, o.x, scale), btm = Map(b.bottom, o.y, scale);
  if (l > lim.x || t > lim.y || r <= 0 || btm <= 0) {
    if (c != pco) EngDeleteClip(c);
    return nullptr;
  }
  if (l < 0) b.left += Unmap(-l, scale);
  if (t < 0) b.top += Unmap(-t, scale);
  if (r > lim.x) b.right += Unmap(lim.x - r, scale);
  if (btm > lim.y) b.bottom += Unmap(lim.y - btm, scale);
  return c;
}

BOOL RasCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pcoConverted, CLIPOBJ* pco,
                 XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc) {
  PDEV* pdev = IsDevice(psoDst) ? PdevOf(psoDst) : PdevOf(psoSrc);
  if (!pdev || !pdev->band.pso) return FALSE;
  if (!IsDevice(psoDst) && IsColorPage(pdev))
    return EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
  const bool destinationWasDevice = IsDevice(psoDst);
  if (IsDevice(psoDst)) psoDst = pdev->band.pso;
  if (IsDevice(psoSrc)) psoSrc = pdev->band.pso;
  for (auto [so, name] : {std::pair{psoDst, "psoDst"}, std::pair{psoSrc, "psoSrc"}}) {
    if (!so) continue;
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: %s->dhsurf = 0x%.8x\n", name,
                 unsigned(reinterpret_cast<uintptr_t>(so->dhsurf)));
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: %s->iBitmapFormat = %d\n", name,
                 int(so->iBitmapFormat));
  }
  if (pxlo) {
    DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: pxlo->flXlate = %d%s\n", int(pxlo->flXlate),
                 (pxlo->flXlate & XO_TRIVIAL) ? ":XO_TRIVIAL" : "");
    if (pxlo->flXlate & XO_TRIVIAL) pxlo = nullptr;
  }
  if (!prclDst || !pptlSrc || !psoSrc) return FALSE;
  if (destinationWasDevice && RasPnBitBlt(psoDst, psoSrc, nullptr, pxlo, nullptr, pptlSrc, nullptr,
                                          nullptr, nullptr, 0x0404))
    return PnBitBltThroughClip(psoDst, psoSrc, nullptr, pcoConverted ? pcoConverted : pco, pxlo,
                               prclDst, pptlSrc, nullptr, nullptr, nullptr, 0x0404);
  DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: pco=0x%.8x, prclDst=(%d,%d,%d,%d), pptlsrc=(%d,%d)\n",
               unsigned(reinterpret_cast<uintptr_t>(pco)), int(prclDst->left), int(prclDst->top),
               int(prclDst->right), int(prclDst->bottom), int(pptlSrc->x), int(pptlSrc->y));
  DbgPrintMask(DEBUG_BLT, "    DrvCopyBits: EngCopyBits(...)\n");
  const RECTL trg = *prclDst;
  const POINTL at = *pptlSrc;
  if (!EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc)) return FALSE;
  if (psoDst->iBitmapFormat == BMF_24BPP && psoSrc->iBitmapFormat == BMF_1BPP && !pxlo)
    FixOneToTwentyFour(psoDst, psoSrc, pco, trg, at);
  return TRUE;
}

BOOL RasBitBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pcoConverted,
               CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask,
               BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  PDEV* pdev = PdevOf(psoDst);
  if (!pdev) return FALSE;
  if (!IsDevice(psoDst)) {
    DbgPrintMask(DEBUG_BLT, "   EngBitBlt - Not device surface.\n");
    if (IsColorPage(pdev) && (pdev->fState & PDEV_OVERPRINT)) rop4 = 0xA8A8;
    return EngBitBlt(psoDst, psoSrc, psoMask, pco, pxlo, prclDst, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
  }
  SURFOBJ* band = pdev->band.pso;
  if (!band) return FALSE;
  if (IsDevice(psoSrc)) psoSrc = band;
  const RealizedBrush* rb = nullptr;
  if (pbo) {
    DbgPrintMask(DEBUG_BLT, "    DrvBitBlt: pbo = %x, ->iSolidColor=%x, ->pvRbrush=%x\n",
                 unsigned(reinterpret_cast<uintptr_t>(pbo)), unsigned(pbo->iSolidColor),
                 unsigned(reinterpret_cast<uintptr_t>(pbo->pvRbrush)));
    if (pptlBrush)
      DbgPrintMask(DEBUG_BLT, "    DrvBitBlt: pptlBrush = (%d,%d)\n", int(pptlBrush->x),
                   int(pptlBrush->y));
    rb = static_cast<const RealizedBrush*>(pbo->pvRbrush);
    if (!rb && pbo->iSolidColor == 0xFFFFFFFF)
      rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  }
  const ULONG pair = RopPair(pdev, rop4);
  if (RasPnBitBlt(band, psoSrc, psoMask, pxlo, nullptr, pptlSrc, pptlMask, pbo, pptlBrush, pair))
    return PnBitBltThroughClip(band, psoSrc, psoMask, pcoConverted ? pcoConverted : pco, pxlo,
                               prclDst, pptlSrc, pptlMask, pbo, pptlBrush, pair);

  if (!prclDst) return FALSE;
  const RECTL keptDst = *prclDst;
  const POINTL keptSrc = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const POINTL keptMask = pptlMask ? *pptlMask : POINTL{0, 0};
  RECTL all = keptDst;
  CLIPOBJ* cut = pcoConverted ? pcoConverted : pco;
  if (!Trivial(cut)) all = Intersect(all, cut->rclBounds);
  if (Empty(all)) return TRUE;
  const LONG width = all.right - all.left, height = all.bottom - all.top;
  LONG nx, ny;
  BltTileCounts(width, height, Division, &nx, &ny);
  DbgPrintMask(DEBUG_BLT, "   DrvBitBlt : (idx, idy) = (%d, %d)\n", int(nx), int(ny));

  BOOL ok = TRUE;
  for (LONG r = 1; r <= ny && ok; ++r) {
    for (LONG c = 1; c <= nx && ok; ++c) {
      RECTL tile{TileEdge(all.left, all.right, c - 1, nx), TileEdge(all.top, all.bottom, r - 1, ny),
                 TileEdge(all.left, all.right, c, nx), TileEdge(all.top, all.bottom, r, ny)};
      if (Empty(tile)) continue;
      POINTL src{keptSrc.x + tile.left - keptDst.left, keptSrc.y + tile.top - keptDst.top};
      POINTL mask{keptMask.x + tile.left - keptDst.left, keptMask.y + tile.top - keptDst.top};
      POINTL org{};
      if (pptlBrush) org = *pptlBrush;
      if (rb && pptlBrush) {
        DbgPrintMask(DEBUG_FLOW, "&&BitBlt 1Org->x = %x\n", unsigned(org.x));
        DbgPrintMask(DEBUG_FLOW, "&&BitBlt 1Org->y = %x\n", unsigned(org.y));
        const bool pattern = rb->pbo && rb->iHatch >= HS_DDI_MAX;
        if (pattern) {
          if (pdev->band.lineByte)
            org = POINTL{org.x - pdev->band.bandPos.x, org.y - pdev->band.bandPos.y};
        } else if (pdev->threshold.ditherCx > 0 && pdev->threshold.ditherCy > 0) {
          org = POINTL{(tile.left + pdev->band.bandPos.x) % pdev->threshold.ditherCx,
                       (pdev->band.bandPos.y + tile.top) % pdev->threshold.ditherCy};
        }
        DbgPrintMask(DEBUG_FLOW, "&&BitBlt 2Org->x = %x\n", unsigned(org.x));
        DbgPrintMask(DEBUG_FLOW, "&&BitBlt 2Org->y = %x\n", unsigned(org.y));
      }
      DbgPrintMask(DEBUG_BLT, "   EngBitBlt : (jx, jy) = (%d,%d)\n", int(c), int(r));
      DbgPrintMask(DEBUG_BLT, "   EngBitBlt : prclDst = (%d,%d,%d,%d)\n", int(tile.left),
                   int(tile.top), int(tile.right), int(tile.bottom));
      DbgPrintMask(DEBUG_BLT, "   EngBitBlt : pptlSrc = (%d,%d)\n", int(src.x), int(src.y));
      DbgPrintMask(DEBUG_BLT, "   EngBitBlt : pptlMask = (%d,%d)\n", int(mask.x), int(mask.y));
      ok = EngBitBlt(band, psoSrc, psoMask, pco, pxlo, &tile, pptlSrc ? &src : nullptr,
                     pptlMask ? &mask : nullptr, pbo, pptlBrush ? &org : nullptr, rop4);
    }
  }
  *prclDst = keptDst;
  if (pptlSrc) *pptlSrc = keptSrc;
  if (pptlMask) *pptlMask = keptMask;
  return ok;
}

BOOL RasStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* /*pcoConverted*/,
                   CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                   RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask, ULONG /*iMode*/) {
  PDEV* pdev = PdevOf(psoDst);
  if (!pdev || !pdev->band.pso || !prclDst || !prclSrc) return FALSE;
  if (IsDevice(psoDst)) psoDst = pdev->band.pso;
  if (IsDevice(psoSrc)) psoSrc = pdev->band.pso;
  const RECTL d = *prclDst, s = *prclSrc;
  const LONG dw = d.right - d.left, dh = d.bottom - d.top;
  const LONG sw = s.right - s.left, sh = s.bottom - s.top;
  LONG nx, ny;
  BltTileCounts(std::abs(dw), std::abs(dh), Division, &nx, &ny);
  DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : (idx, idy) = (%d, %d)\n", int(nx), int(ny));
  if (nx == 1 && ny == 1)
    return EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDst, prclSrc,
                         pptlMask, HALFTONE);

  // Per axis the smaller side is cut evenly and the larger follows it.
  auto cuts = [](LONG n, LONG dFrom, LONG dExt, LONG sFrom, LONG sExt, LONG i, LONG* dOut,
                 LONG* sOut) {
    if (std::abs(sExt) >= std::abs(dExt)) {
      *dOut = TileEdge(dFrom, dFrom + dExt, i, n);
      *sOut = StretchMap(*dOut, dFrom, dExt, sFrom, sExt);
    } else {
      *sOut = TileEdge(sFrom, sFrom + sExt, i, n);
      *dOut = StretchMap(*sOut, sFrom, sExt, dFrom, dExt);
    }
  };
  // Keeps a tile's range inside the call's range, whichever way it runs.
  auto clamp = [](LONG* a, LONG* b, LONG from, LONG to) {
    const LONG lo = std::min(from, to), hi = std::max(from, to);
    *a = std::clamp(*a, lo, hi);
    *b = std::clamp(*b, lo, hi);
  };
  for (LONG r = 0; r < ny; ++r) {
    LONG dt, st, db, sb;
    cuts(ny, d.top, dh, s.top, sh, r, &dt, &st);
    cuts(ny, d.top, dh, s.top, sh, r + 1, &db, &sb);
    clamp(&dt, &db, d.top, d.bottom);
    clamp(&st, &sb, s.top, s.bottom);
    for (LONG c = 0; c < nx; ++c) {
      LONG dl, sl, dr, sr;
      cuts(nx, d.left, dw, s.left, sw, c, &dl, &sl);
      cuts(nx, d.left, dw, s.left, sw, c + 1, &dr, &sr);
      clamp(&dl, &dr, d.left, d.right);
      clamp(&sl, &sr, s.left, s.right);
      if (dl == dr || dt == db || sl == sr || st == sb) continue;
      RECTL dst{dl, dt, dr, db}, src{sl, st, sr, sb};
      POINTL mask{};
      if (pptlMask) mask = POINTL{pptlMask->x + sl - s.left, pptlMask->y + st - s.top};
      DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : (jx, jy) = (%d,%d)\n", int(c + 1), int(r + 1));
      DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : prclDst = (%d,%d,%d,%d)\n", int(dl), int(dt),
                   int(dr), int(db));
      DbgPrintMask(DEBUG_BLT, "   EngStretchBlt : pptlSrc = (%d,%d,%d,%d)\n", int(sl), int(st),
                   int(sr), int(sb));
      // A failing tile gives up the rest of its row only.
      if (!EngStretchBlt(psoDst, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, &dst, &src,
                         pptlMask ? &mask : nullptr, HALFTONE))
        break;
    }
  }
  return TRUE;
}
