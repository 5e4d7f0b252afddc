// Bringing source bitmaps, halftoned planes and pattern brushes into device
// orientation, converting any source depth to 24-bit rows, and the pattern
// surfaces that repeat a brush pattern for the pattern blits.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;

// How the page lies on the sheet, as the turning routines count it:
// 0 upright, 1 a quarter turn clockwise (turned by 90 and by 180 degrees),
// 2 a half turn (180 only), 3 a quarter turn counter-clockwise (90 only).
LONG BitmapTurnKind(const PDEV* pdev);

// DIB row stride of n pixels at a BMF_* format; 0 for other formats.
ULONG TurnedRowStride(ULONG iFormat, LONG n);

// Three 16-bit channels from the bytes of rgb, byte 0 first, each x 257.
void MakeWordToByte_RGBColor(ULONG rgb, USHORT out[3]);
// The low bytes of four 16-bit channels.
void MakeByteToWord_CMYKColor(BYTE out[4], const USHORT in[4]);

// Converts size.cx x size.cy pixels of psoSrc from ptlSrc into 24-bit rows
// at dst (rows (3w + 3) & ~3 bytes apart), each value translated by pxlo
// when one is given. iBpp is the source's bits per pixel.
void Make24BPPBitmapFromOtherBPPSurfobj(const SURFOBJ* psoSrc, BYTE* dst, XLATEOBJ* pxlo,
                                        POINTL ptlSrc, ULONG iBpp, SIZEL size);

// The part prcl of the source, turned as the page lies: pTempBuf when it is
// large enough, else a new user-memory block (the caller frees it with
// EngFreeUserMem unless it is pTempBuf). NULL without a turn, for an unknown
// format, a rectangle outside the bitmap, or without memory. *plStride gets
// the turned rows' stride.
PVOID RotateSrcBitmap(PDEV* pdev, const SURFOBJ* psoSrc, const RECTL* prcl, LONG* plStride);

// nPlanes 1-bit planes of w x h pixels (rows of (w + 7) / 8 bytes, one plane
// after the other, user memory) turned as the page lies; prclDev is the
// device rectangle they cover. Returns a new zero-based block and frees the
// old one, the same block without a turn, or NULL without memory (the old
// block is then freed too).
BYTE* Rotate1BPPNPlaneBitmap(PDEV* pdev, BYTE* pPlanes, LONG w, LONG h, const RECTL* prclDev,
                             LONG nPlanes);

// A surface of the pattern's format, repeated nx times across and ny times
// down (NULL prepeat: once). Kernel memory; free with FreePatternBitmapSurface.
SURFOBJ* CreatePatternBitmapSurface(const SURFOBJ* psoPattern, const SIZEL* prepeat);
void FreePatternBitmapSurface(SURFOBJ* pso);

struct RealizedBrush;

// The brush's pattern turned as the page lies, scaled for bitmap brushes
// (dpi / 300 x the brush scale, lines doubled in 600 x 1200 mode) and shifted
// so that its phase follows the brush origin pptlBrush (NULL: none). Without
// memory for the bits it describes the brush's own pattern. NULL when the
// description cannot be made. Free with FreeRotatedPatternBrushSrcSurface.
SURFOBJ* CreateRotatedPatternBrushSrcSurface(PDEV* pdev, const RealizedBrush* rb,
                                             const POINTL* pptlBrush);
// The same for the brush's 1-bit mask; NULL for a brush without one.
SURFOBJ* CreateRotatedPatternBrushMaskSurface(PDEV* pdev, const RealizedBrush* rb,
                                              const POINTL* pptlBrush);
void FreeRotatedPatternBrushSrcSurface(PDEV* pdev, const RealizedBrush* rb, SURFOBJ* pso);
void FreeRotatedPatternBrushMaskSurface(PDEV* pdev, const RealizedBrush* rb, SURFOBJ* pso);
