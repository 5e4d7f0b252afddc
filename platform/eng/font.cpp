#include "platform/eng/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/eng/font_lookup.h"

namespace eng {
namespace {

constexpr ULONG kFontMagic = 0x746E6F46;  // "Font"
constexpr ULONG kStrMagic = 0x6F727453;   // "Stro"

std::mutex& ftLock() {
  static auto* m = new std::mutex;
  return *m;
}

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return lib;
}

struct Glyph {
  GLYPHDATA data{};
  std::vector<BYTE> bits;  // a GLYPHBITS record
};

// A glyph handle names its face in the high half (0 the font's own face,
// n the fallback face of rank n - 1) and the glyph's index in the low half.
constexpr unsigned kFaceShift = 16;
constexpr HGLYPH kIndexMask = 0xFFFF;

struct Font {
  FONTOBJ fo;  // first, so a FONTOBJ* leads back to its record
  ULONG magic;
  FT_Face face;
  LONG pixelHeight;
  LONG ascent, descent;
  std::string file;
  FaceStyle style;
  std::map<HGLYPH, std::unique_ptr<Glyph>> glyphs;  // kept for the font's life
  std::map<ULONG, FT_Face> fallbacks;               // by face number, opened when first used
  std::map<char32_t, HGLYPH> fallbackGlyphs;        // characters its own face lacks
};

Font* fontOf(FONTOBJ* pfo) {
  auto* f = reinterpret_cast<Font*>(pfo);
  return f && f->magic == kFontMagic ? f : nullptr;
}

// The face a glyph handle names; NULL for one the font has not opened.
FT_Face faceOf(Font* f, HGLYPH hg) {
  const ULONG n = ULONG(hg >> kFaceShift);
  if (n == 0) return f->face;
  auto it = f->fallbacks.find(n);
  return it == f->fallbacks.end() ? nullptr : it->second;
}

// Rasterises a glyph as 1-bit rows of (width + 7) / 8 bytes, bit 7 the left
// pixel, 1 for ink; a glyph without ink is one blank pixel.
Glyph* glyphOf(Font* f, HGLYPH hg) {
  auto it = f->glyphs.find(hg);
  if (it != f->glyphs.end()) return it->second.get();
  std::lock_guard g(ftLock());
  FT_Face face = faceOf(f, hg);
  if (!face || FT_Load_Glyph(face, hg & kIndexMask,
                             FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
    return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO))
    return nullptr;
  const FT_Bitmap& bm = slot->bitmap;
  LONG cx = LONG(bm.width), cy = LONG(bm.rows);
  LONG left = slot->bitmap_left, top = -slot->bitmap_top;
  bool blank = cx == 0 || cy == 0;
  if (blank) {
    cx = cy = 1;
    left = top = 0;
  }
  auto glyph = std::make_unique<Glyph>();
  size_t row = size_t(cx + 7) / 8;
  glyph->bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(row * size_t(cy), 1), 0);
  auto* gb = reinterpret_cast<GLYPHBITS*>(glyph->bits.data());
  gb->ptlOrigin = POINTL{left, top};
  gb->sizlBitmap = SIZEL{cx, cy};
  if (!blank) {
    for (LONG y = 0; y < cy; ++y) {
      const BYTE* from = bm.buffer + LONG_PTR(y) * bm.pitch;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::memcpy(gb->aj + y * row, from, row);
      } else {
        for (LONG x = 0; x < cx; ++x)
          if (from[x] >= 128) gb->aj[y * row + x / 8] |= BYTE(0x80 >> (x & 7));
      }
    }
  }
  glyph->data.gdf.pgb = gb;
  glyph->data.hg = hg;
  glyph->data.fxD = FIX((slot->advance.x + 2) >> 2);  // 26.6 to 28.4
  glyph->data.fxA = FIX(left * 16);
  glyph->data.fxAB = FIX((left + cx) * 16);
  glyph->data.fxInkTop = FIX(-top * 16);
  glyph->data.fxInkBottom = FIX(-(top + cy) * 16);
  glyph->data.rclInk = RECTL{left, top, left + cx, top + cy};
  glyph->data.ptqD.x = LONGLONG(slot->advance.x) << 26;  // 26.6 to 32.32
  Glyph* p = glyph.get();
  f->glyphs[hg] = std::move(glyph);
  return p;
}

struct Str {
  STROBJ so;  // first, so a STROBJ* leads back to its record
  ULONG magic;
  std::u16string text;
  std::vector<GLYPHPOS> pos;
  ULONG batch;
  size_t next;
};

Str* strOf(STROBJ* pstro) {
  auto* s = reinterpret_cast<Str*>(pstro);
  return s && s->magic == kStrMagic ? s : nullptr;
}

}  // namespace

std::string DefaultFontFile() {
  return FontFileFor(0, 400, false);
}

std::string FontFileFor(BYTE pitchAndFamily, LONG weight, bool italic) {
  FaceStyle style;
  const BYTE family = pitchAndFamily & 0xF0;
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
    style.family = "DejaVu Sans Mono";
  else if (family == FF_ROMAN)
    style.family = "DejaVu Serif";
  else
    style.family = "DejaVu Sans";
  style.bold = weight >= 600;
  style.italic = italic;
  FaceFile face;
  return MatchFace(style, &face) ? face.file : std::string();
}

namespace {

FT_Face openFace(const std::string& file, int index, LONG pixelHeight) {
  FT_Library lib = library();
  FT_Face face = nullptr;
  if (!lib || FT_New_Face(lib, file.c_str(), index, &face)) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight))) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// Characters no face draws: controls, halves of a surrogate pair and
// numbers beyond the last character.
bool printable(char32_t ch) {
  return ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0) && !(ch >= 0xD800 && ch <= 0xDFFF) &&
         ch <= 0x10FFFF;
}

// The glyph of a character the font's own face lacks, from the first face
// of the desktop's fallback list that has it; 0 (the own face's box) when
// none has. Called with the FreeType lock held.
HGLYPH fallbackGlyph(Font* f, char32_t ch) {
  if (!printable(ch)) return 0;
  if (auto it = f->fallbackGlyphs.find(ch); it != f->fallbackGlyphs.end()) return it->second;
  HGLYPH hg = 0;
  FaceFile file;
  size_t rank = 0;
  if (FallbackFace(f->style, f->file, ch, &file, &rank) && rank + 1 <= kIndexMask) {
    const ULONG n = ULONG(rank + 1);
    FT_Face face = faceOf(f, HGLYPH(n) << kFaceShift);
    if (!face && (face = openFace(file.file, file.index, f->pixelHeight))) f->fallbacks[n] = face;
    const FT_UInt index = face ? FT_Get_Char_Index(face, FT_ULong(ch)) : 0;
    if (index && index <= kIndexMask) hg = HGLYPH(n) << kFaceShift | index;
  }
  if (!hg) SayNoGlyph(ch);
  f->fallbackGlyphs[ch] = hg;
  return hg;
}

}  // namespace

FONTOBJ* CreateFont(const std::string& file, LONG pixelHeight) {
  if (pixelHeight <= 0 || pixelHeight > 10000) return nullptr;
  FT_Face face = nullptr;
  {
    std::lock_guard g(ftLock());
    if (!(face = openFace(file, 0, pixelHeight))) return nullptr;
  }
  auto* f = new Font{};
  f->magic = kFontMagic;
  f->face = face;
  f->pixelHeight = pixelHeight;
  f->file = file;
  f->style.family = face->family_name ? face->family_name : "";
  f->style.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
  f->style.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
  f->ascent = LONG((face->size->metrics.ascender + 63) >> 6);
  f->descent = LONG((-face->size->metrics.descender + 63) >> 6);
  static std::atomic<ULONG> uniq{0};
  f->fo.iUniq = ++uniq;
  f->fo.flFontType = FO_TYPE_TRUETYPE;
  f->fo.cxMax = ULONG((face->size->metrics.max_advance + 63) >> 6);
  f->fo.sizLogResPpi = SIZEL{96, 96};
  return &f->fo;
}

void DeleteFont(FONTOBJ* pfo) {
  Font* f = fontOf(pfo);
  if (!f) return;
  {
    std::lock_guard g(ftLock());
    FT_Done_Face(f->face);
    for (auto& [n, face] : f->fallbacks) FT_Done_Face(face);
  }
  f->magic = 0;
  delete f;
}

HGLYPH GlyphOf(FONTOBJ* pfo, char32_t ch) {
  Font* f = fontOf(pfo);
  if (!f) return 0;
  std::lock_guard g(ftLock());
  const FT_UInt own = FT_Get_Char_Index(f->face, FT_ULong(ch));
  return own ? HGLYPH(own) : fallbackGlyph(f, ch);
}

void FontMetrics(FONTOBJ* pfo, LONG* ascent, LONG* descent) {
  Font* f = fontOf(pfo);
  *ascent = f ? f->ascent : 0;
  *descent = f ? f->descent : 0;
}

STROBJ* CreateString(FONTOBJ* pfo, const std::u16string& text, POINTL origin,
                     const StringOptions& options) {
  Font* f = fontOf(pfo);
  if (!f) return nullptr;
  auto* s = new Str{};
  s->magic = kStrMagic;
  s->text = text;
  s->batch = options.batch;
  LONG x = origin.x;
  for (size_t i = 0; i < text.size(); ++i) {
    // A character beyond the first 65536 comes in two halves and is one glyph.
    char32_t ch = text[i];
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[++i] - 0xDC00);
    HGLYPH hg = GlyphOf(pfo, ch);
    Glyph* g = glyphOf(f, hg);
    if (!g) {
      DeleteString(&s->so);
      return nullptr;
    }
    s->pos.push_back(GLYPHPOS{hg, &g->data.gdf, POINTL{x, origin.y}});
    x += options.charInc ? options.charInc : LONG((g->data.fxD + 8) >> 4);
  }
  s->so.cGlyphs = ULONG(s->pos.size());
  s->so.flAccel = SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT;
  s->so.ulCharInc = ULONG(options.charInc);
  s->so.rclBkGround = RECTL{origin.x, origin.y - f->ascent, x, origin.y + f->descent};
  s->so.pgp = options.withArray ? s->pos.data() : nullptr;
  s->so.pwszOrg = s->text.data();
  return &s->so;
}

void DeleteString(STROBJ* pstro) {
  if (Str* s = strOf(pstro)) {
    s->magic = 0;
    delete s;
  }
}

}  // namespace eng

extern "C" {

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (eng::Str* s = eng::strOf(pstro)) s->next = 0;
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  eng::Str* s = eng::strOf(pstro);
  if (!s || !pc || !ppgpos) return BOOL(DDI_ERROR);
  size_t left = s->pos.size() - s->next;
  size_t n = s->batch ? std::min<size_t>(s->batch, left) : left;
  *pc = ULONG(n);
  *ppgpos = n ? s->pos.data() + s->next : nullptr;
  s->next += n;
  return s->next < s->pos.size() ? TRUE : FALSE;
}

ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  eng::Font* f = eng::fontOf(pfo);
  if (!f || iMode != FO_GLYPHBITS || cGlyph != 1 || !phg || !ppvGlyph) return 0;
  eng::Glyph* g = eng::glyphOf(f, *phg);
  if (!g) return 0;
  *ppvGlyph = &g->data;
  return 1;
}

}  // extern "C"
