// Logical palettes and the screen's system palette of 256-colour mode.
#pragma once

#include "platform/gdi/screen.h"

namespace gdi::screen {

// The colour of entry index of a logical palette (NULL: the default
// palette of 20 static colours); index beyond the palette gives entry 0.
COLORREF PaletteEntryColor(HPALETTE hpal, UINT index);
// The system palette colour nearest c (8-bit mode only).
COLORREF NearestSystemColor(COLORREF c);
// The stock default palette.
HPALETTE DefaultPalette();

}  // namespace gdi::screen
