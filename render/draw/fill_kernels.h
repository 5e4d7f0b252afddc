// Stamping a realised solid brush into the page planes over one rectangle
// in plane coordinates, byte by byte under an operation code pair, with or
// without a 1-bit mask. Colour members draw C, M, Y, K; _Mono members K.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;
struct RealizedBrush;

BOOL PnBrushBltByteLoop(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG reserved);
BOOL PnBrushBltByteLoopMask(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                            RealizedBrush* rb, ULONG ropPair, ULONG reserved);
BOOL PnBrushBltByteLoopMaskForStrings(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                                      RealizedBrush* rb, ULONG ropPair, ULONG reserved);
BOOL PnBrushBltByte(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG reserved);
BOOL PnBrushBltByteMask(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                        RealizedBrush* rb, ULONG ropPair, ULONG reserved);

BOOL PnBrushBltByteLoop_Mono(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair,
                             ULONG reserved);
BOOL PnBrushBltByteLoopMask_Mono(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                                 RealizedBrush* rb, ULONG ropPair, ULONG reserved);
BOOL PnBrushBltByteLoopMaskForStrings_Mono(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask,
                                           RECTL* prcl, RealizedBrush* rb, ULONG ropPair,
                                           ULONG reserved);
BOOL PnBrushBltByte_Mono(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG reserved);
BOOL PnBrushBltByteMask_Mono(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                             RealizedBrush* rb, ULONG ropPair, ULONG reserved);

// Moves the page's mask point by the edges the clip cut off the device
// rectangle whole (cut is what is left), each along the page axis that edge
// comes from under turn kind `kind` (PageTurnKind). Both rectangles are in
// mask rows (halved in 600 x 1200 mode).
void MoveMaskPoint(LONG kind, const RECTL& whole, const RECTL& cut, POINTL* pt);
