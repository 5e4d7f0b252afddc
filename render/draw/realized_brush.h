// The realised brush: one block with a fixed header and, behind it, the
// pattern bits, the colour-index table, the four halftone plane patterns
// (C, M, Y, K), a copy of the mask surface header and the mask bits.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

struct RealizedBrush {
  BRUSHOBJ* pbo;  // NULL for a brush the driver realised for itself
  SURFOBJ* psoTarget;
  SURFOBJ* psoPattern;  // the engine's pattern surface, not owned
  SURFOBJ* psoMask;     // this record's copy of the mask header, or NULL
  // Engine brushes: hatch style or a larger value for a bitmap pattern.
  // The driver's own: RGB in bits 0-23, bit 31 solid, bit 30 composite black.
  ULONG iHatch;
  ULONG cjPatternDelta;  // bytes per stored pattern row, a multiple of 4
  LONG cxPattern;
  LONG cyPattern;
  ULONG iPatternFormat;
  ULONG fjPattern;
  ULONG cjMaskDelta;
  ULONG cXlate;
  ULONG offXlate;
  ULONG offPlane[4];
  ULONG offMaskBits;
  BYTE ajPlaneValue[4];
  ULONG flPlanes;  // PLANE_C .. PLANE_K the brush inks
  ULONG offPattern;
};

inline constexpr ULONG RBRUSH_SOLID = 0x80000000;
inline constexpr ULONG RBRUSH_COMPOSITE_BLACK = 0x40000000;

inline BYTE* RbrushPlane(const RealizedBrush* rb, int p) {
  return reinterpret_cast<BYTE*>(const_cast<RealizedBrush*>(rb)) + rb->offPlane[p];
}
inline BYTE* RbrushPattern(const RealizedBrush* rb) {
  return reinterpret_cast<BYTE*>(const_cast<RealizedBrush*>(rb)) + rb->offPattern;
}
inline ULONG* RbrushXlate(const RealizedBrush* rb) {
  return reinterpret_cast<ULONG*>(reinterpret_cast<BYTE*>(const_cast<RealizedBrush*>(rb)) +
                                  rb->offXlate);
}

// Frees the PDEV's cached solid brush; the key becomes -1.
void FreeBrushCache(PDEV* pdev);

// DDI entry points (function-table indexes 13 and 12).
ULONG DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                     XLATEOBJ* pxlo, ULONG iHatch);
// The driver's own realisation of a colour word (pbo NULL): the new record,
// owned by pBrushCache, or NULL.
RealizedBrush* RealizeOwnBrush(SURFOBJ* psoTarget, ULONG colorWord);
