// Text glyphs drawn as fills through their 1-bit bitmaps.
#pragma once

#include <vector>

#include "platform/eng/ddi.h"

namespace eng {

struct PlacedGlyph {
  POINTL at;  // the top-left pixel of the glyph's bitmap
  const GLYPHBITS* gb;
};

// Draws the glyphs in order with the brush under rop4 where their ink is
// (its high byte for the pixels around the ink). When drawing a pixel twice
// leaves what drawing it once does and the pixels around the ink are kept,
// the glyphs are laid into one mask over the string and drawn in one fill.
BOOL DrawGlyphs(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<PlacedGlyph>& glyphs, BRUSHOBJ* pbo,
                POINTL org, ROP4 rop4);

}  // namespace eng
