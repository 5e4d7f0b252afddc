// The driver's own line drawing: stroked paths walked segment by segment,
// each segment clipped, thickened where the mode asks, styled, and drawn
// into the page planes with the realised brush's plane patterns.
#pragma once

#include "platform/eng/ddi.h"

struct PDEV;
struct RealizedBrush;

// Where a styled stroke stands in its style array, carried from segment to
// segment of one stroke call.
struct LineStyleState {
  ULONG index;      // current style element
  LONG left;        // style units left in the current element
  LONG unitPixels;  // pixels per style unit along the major axis of the segment
  LONG carry;       // part of the current unit used at the segment's end, in percent
};

BOOL RasStrokePath3(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);

// One segment (device pixels, both ends drawn) within an exclusive clip
// rectangle in device pixels.
BOOL VyrMyLineTo(PDEV* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, const RECTL* prclClip, POINTL start,
                 POINTL end, LINEATTRS* plineattrs, LineStyleState* style, MIX mix);
// One segment within every rectangle of a complex clip; prclScratch
// receives each device clip rectangle in turn.
BOOL VyrMyLineToComplexClip(PDEV* pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo,
                            RECTL* prclScratch, POINTL start, POINTL end, LINEATTRS* plineattrs,
                            LineStyleState* style, MIX mix);
// Cuts the segment to the rectangle (right and bottom exclusive); 1 when
// more than one point is left, the ends moved along the line to the edges.
int VyrMyLineTo_Check(const RECTL* prcl, POINTL* start, POINTL* end);
BOOL VyrMyLineTo_Draw(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb, BOOL xMajor,
                      BOOL vertical, BOOL horizontal, BOOL reversed, LINEATTRS* plineattrs,
                      LineStyleState* style, MIX mix);

// The drawers: colour planes or K only; the plain ones apply the mix's
// ROP2 in ink terms, the 0909 ones only add the pattern's ink.
BOOL VyrMyLineTo_Draw_Color(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                            BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                            LINEATTRS* plineattrs, LineStyleState* style, MIX mix);
BOOL VyrMyLineTo_Draw_Mono(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                           BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                           LINEATTRS* plineattrs, LineStyleState* style, MIX mix);
BOOL VyrMyLineTo_Draw_Color0909(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                                BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                                LINEATTRS* plineattrs, LineStyleState* style, MIX mix);
BOOL VyrMyLineTo_Draw_Mono0909(PDEV* pdev, POINTL start, POINTL end, const RealizedBrush* rb,
                               BOOL xMajor, BOOL vertical, BOOL horizontal, BOOL reversed,
                               LINEATTRS* plineattrs, LineStyleState* style, MIX mix);

// The ink a mix's foreground ROP2 leaves, as four bits indexed by
// (pattern ink << 1 | page ink).
ULONG LineInkTable(MIX mix);
