// Colour translation between palettes behind XLATEOBJ. Colours are kept
// as 0x00BBGGRR (red in the low byte), the layout of indexed palette
// entries and of PAL_RGB indexes.
#pragma once

#include "platform/eng/objects.h"

namespace eng {

// The colour of an index of the palette.
ULONG PaletteColor(const Palette& pal, ULONG index);
// The index of the palette nearest a colour.
ULONG PaletteIndex(const Palette& pal, ULONG rgb);
// The palette the engine assumes for a bitmap format without one: two
// entries black and white, the 16 VGA colours, a 3-3-2 colour cube, 5-5-5
// bit fields, or B, G, R bytes.
const Palette& DefaultPalette(ULONG iFormat);

// Translation from one palette to another: XO_TRIVIAL when they are the
// same, XO_TABLE (with the table) for an indexed source, else computed per
// colour. A NULL palette stands for PAL_RGB. Free with DeleteXlate.
XLATEOBJ* CreateXlate(const Palette* src, const Palette* dst);
XLATEOBJ* CreateXlate(HPALETTE src, HPALETTE dst);
// A translation by the given table of destination indexes.
XLATEOBJ* CreateTableXlate(const ULONG* table, ULONG count);
void DeleteXlate(XLATEOBJ* pxlo);
// True for an engine translation between R, G, B and B, G, R colours: its
// result is the colour with its low and third bytes exchanged (the top byte 0).
bool XlateSwapsRedAndBlue(XLATEOBJ* pxlo);

}  // namespace eng
