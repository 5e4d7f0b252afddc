// The engine's own bit-block drawing on engine bitmaps, shared by the
// blits, the fills and the text of the engine.
#pragma once

#include <vector>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"

namespace eng {

// The value of a raster operation of three operands (bit i of rop3 is the
// result for P = bit 2 of i, S = bit 1, D = bit 0), taken bitwise.
constexpr ULONG Rop3(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}
constexpr bool RopUsesSource(ULONG rop3) {
  return ((rop3 >> 2) ^ rop3) & 0x33;
}
constexpr bool RopUsesPattern(ULONG rop3) {
  return ((rop3 >> 4) ^ rop3) & 0x0F;
}
constexpr bool RopUsesDest(ULONG rop3) {
  return ((rop3 >> 1) ^ rop3) & 0x55;
}

// A binary mix (R2_* code 1..16, in the low byte; the background mix in
// the next byte is not used here) as the ROP4 of a brush fill.
constexpr ROP4 MixToRop4(MIX mix) {
  // R2 code k keeps P and D bits as the ROP3 whose two-operand table is k - 1.
  ULONG k = ((mix & 0xFF) - 1) & 0xF;
  ULONG rop3 = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    // R2 bit order: bit (p << 1 | d) of k.
    if ((k >> (p << 1 | d)) & 1) rop3 |= 1u << i;
  }
  return rop3 | rop3 << 8;
}

// A brush fill of a rectangle under a clip (brush origin org) with a ROP4
// that uses no source; the engine's own path for fills, text and lines.
BOOL FillRect(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rcl, BRUSHOBJ* pbo, POINTL org, ROP4 rop4);
// The same over a region of rectangles (which may touch but not overlap).
BOOL FillRects(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<RECTL>& rects, BRUSHOBJ* pbo,
               POINTL org, ROP4 rop4);
// A fill through a 1-bit mask (foreground where the mask is 1).
BOOL MaskFill(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rcl, SURFOBJ* mask, POINTL maskAt,
              BRUSHOBJ* pbo, POINTL org, ROP4 rop4);

}  // namespace eng
