// Fonts and strings behind FONTOBJ and STROBJ: glyphs rasterised to 1-bit
// GLYPHBITS from a font file and the faces it falls back to, and the glyph
// positions of a string.
#pragma once

#include <string>

#include "platform/eng/ddi.h"

namespace eng {

// The font file the engine uses when none is named.
std::string DefaultFontFile();

// The engine's font file for a request in LOGFONT terms, the installed face
// fontconfig matches: fixed pitch or FF_MODERN ask for the monospaced
// family, FF_ROMAN the serif one, anything else the sans one; a weight of
// 600 or more is bold. Empty when no face is installed.
std::string FontFileFor(BYTE pitchAndFamily, LONG weight, bool italic);
// A font of the file at a pixel height (em size); NULL when it cannot be
// loaded. Free with DeleteFont.
FONTOBJ* CreateFont(const std::string& file, LONG pixelHeight);
void DeleteFont(FONTOBJ* pfo);
// The glyph of a character (a code point): the file's own, else that of the
// first face with one in the desktop's fallback list for the file's family
// and style (font_lookup.h); else 0, the file's box, said once on standard
// error for a character that is not a control.
HGLYPH GlyphOf(FONTOBJ* pfo, char32_t ch);
// The font's ascent and descent in pixels (both positive).
void FontMetrics(FONTOBJ* pfo, LONG* ascent, LONG* descent);

struct StringOptions {
  LONG charInc = 0;       // fixed advance in pixels, 0 for the font's advances
  bool withArray = true;  // the STROBJ carries pgp; otherwise only STROBJ_bEnum gives it
  ULONG batch = 0;        // glyphs per STROBJ_bEnum batch, 0 for all at once
};

// A horizontal string whose first glyph origin (on the baseline) is at
// origin; rclBkGround spans the advances from the ascent to the descent.
// Free with DeleteString.
STROBJ* CreateString(FONTOBJ* pfo, const std::u16string& text, POINTL origin,
                     const StringOptions& options = {});
void DeleteString(STROBJ* pstro);

}  // namespace eng
