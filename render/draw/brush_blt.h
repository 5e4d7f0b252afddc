// Brush fills into the page planes: finding the realised brush, checking the
// operation code pair and stamping it with a fill kernel.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// With prclDst NULL only the checks are made. prclDst is mapped in place to
// plane coordinates.
BOOL RasPnBrushBlt_Color(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                         POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair,
                         ULONG reserved);
BOOL RasPnBrushBlt_Mono(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                        POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair,
                        ULONG reserved);
// The colour or monochrome routine by the device's output.
BOOL RasPnBrushBlt2(SURFOBJ* psoDst, SURFOBJ* psoMask, XLATEOBJ* pxlo, RECTL* prclDst,
                    POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair,
                    ULONG reserved);
// One target rectangle of the plane pipeline: brush fills to the brush
// routines, sources to the image path (a 1:1 stretch). With prclDst NULL
// only the checks are made. invert is the image path's flags word (2 when
// 24-bit pixels are stored R, G, B).
BOOL RasPnBitBlt2(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                  RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ULONG pair, ULONG reserved, ULONG invert);
// Plane-pipeline bit-block transfer: ROP translation and the clip walk.
BOOL RasBitBlt2(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pcoConverted,
                CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, POINTL* pptlSrc, POINTL* pptlMask,
                BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
// Intersection of prclIn with the clip rectangle; the points move with the
// clip's near edges. FALSE (and an empty rectangle) when nothing is left.
BOOL PnIntersectRect(RECTL* prclOut, const RECTL* prclIn, LONG left, LONG top, LONG right,
                     LONG bottom, POINTL* pptlSrc, POINTL* pptlMask);
