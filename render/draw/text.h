// Text drawn from glyph bitmaps: glyphs are ORed into a 1-bit text bitmap
// that later masks one blit of the foreground brush.
#pragma once

#include "platform/eng/ddi.h"

// ORs the part prclPart of the glyph whose top-left lies at pptlGlyph (both
// in text-bitmap coordinates) into psoText. The part is cut to the glyph
// and to the text bitmap, so nothing is read or written outside either.
BOOL CopyTextBmp4(const GLYPHBITS* pgb, const RECTL* prclPart, SURFOBJ* psoText,
                  const POINTL* pptlGlyph);
