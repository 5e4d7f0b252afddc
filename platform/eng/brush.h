// Brushes behind BRUSHOBJ: a solid colour, a pattern bitmap (with an
// optional mask) or one of the six hatches, made for one target surface,
// whose driver realises it on demand through DrvRealizeBrush.
#pragma once

#include "platform/eng/objects.h"

namespace eng {

// A solid colour, given as an index of the target's format.
BRUSHOBJ* CreateSolidBrush(SURFOBJ* target, ULONG iColor);
// A pattern brush from a bitmap whose colours are of palette pal (NULL: the
// format's default palette); the engine keeps its own copy of the bits.
BRUSHOBJ* CreatePatternBrush(SURFOBJ* target, const SURFOBJ* pattern, const Palette* pal,
                             const SURFOBJ* mask = nullptr);
// An 8 x 8 hatch (HS_HORIZONTAL .. HS_DIAGCROSS): lines in fore, the rest in
// back, both indexes of the target's format.
BRUSHOBJ* CreateHatchBrush(SURFOBJ* target, ULONG iHatch, ULONG fore, ULONG back);
void DeleteBrush(BRUSHOBJ* pbo);

// What the engine's drawing needs of a brush.
struct BrushView {
  bool solid = false;
  ULONG color = 0;             // solid colour, an index of the target's format
  SURFOBJ* pattern = nullptr;  // otherwise the pattern
  XLATEOBJ* xlo = nullptr;     // pattern colours to the target's format
  SURFOBJ* mask = nullptr;     // the pattern brush's mask, or NULL
};
// FALSE for a brush the engine cannot draw (a pattern brush it did not make).
bool ViewBrush(BRUSHOBJ* pbo, BrushView* view);
// The 8 x 8 bits of a hatch, row by row, bit 7 the left pixel; 0 bits are lines.
const BYTE* HatchBits(ULONG iHatch);

}  // namespace eng
