// Pattern fills into the page planes for brushes the engine realised (bitmap
// and hatch brushes): the pattern laid in tiles over the target, each tile
// halftoned with the dither phase of its page position and combined into the
// planes under the operation code pair.
#pragma once

#include "platform/eng/ddi.h"
#include "platform/win/types.h"

struct PDEV;
struct RealizedBrush;

// What a pattern fill prepares once: the pattern (and mask) turned for the
// page and the brush origin, the same repeated across the target, and the
// bitmap header the colour module reads. User memory; freed by its maker.
struct PatBltInfo {
  RealizedBrush* rb;
  SURFOBJ* psoPattern;     // turned pattern
  SURFOBJ* psoMask;        // turned mask, or NULL
  SURFOBJ* psoWide;        // widened pattern, or psoPattern
  SURFOBJ* psoWideMask;    // widened mask, or psoMask
  BITMAPINFOHEADER* pbmi;  // header and room for 256 colour entries
  ULONG iBpp;              // 1, 4, 8, 16, 24, 32 or 0
};

inline constexpr ULONG PATBLT_HEADER_BYTES = 1064;

// TRUE for a brush the engine realised as a pattern (bitmap or hatch).
BOOL isPatBlt(BRUSHOBJ* pbo);
// Checks the brush and the operation code pair; with a record, prepares it
// for fills within prclBounds (NULL: no widening).
BOOL MakePatBltInfo(PDEV* pdev, const RECTL* prclBounds, BRUSHOBJ* pbo, ULONG ropPair,
                    POINTL* pptlBrush, PatBltInfo* info);
// Frees what the record holds; the caller frees the record itself.
void FreePatBltInfo(PDEV* pdev, PatBltInfo* info);

// With prclDst NULL only the checks are made. prclDst is mapped in place to
// plane coordinates. info NULL: a record is made for this call.
BOOL RasPnPatBlt_Color(SURFOBJ* psoDst, XLATEOBJ* pxlo, RECTL* prclDst, BRUSHOBJ* pbo,
                       POINTL* pptlBrush, ULONG ropPair, PatBltInfo* info);
BOOL RasPnPatBlt_Mono(SURFOBJ* psoDst, XLATEOBJ* pxlo, RECTL* prclDst, BRUSHOBJ* pbo,
                      POINTL* pptlBrush, ULONG ropPair, PatBltInfo* info);
// A pattern fill under the blit's own 1-bit mask (the ROP4's high code where
// the mask is 1), the mask point under prclDst's top-left corner; color picks
// C, M, Y, K or K alone.
BOOL RasPnPatBltMask(SURFOBJ* psoDst, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prclDst,
                     BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG ropPair, BOOL color);
// The colour or monochrome routine by the device's output.
BOOL RasPnPatBlt2(SURFOBJ* psoDst, XLATEOBJ* pxlo, RECTL* prclDst, BRUSHOBJ* pbo, POINTL* pptlBrush,
                  ULONG ropPair, PatBltInfo* info);
