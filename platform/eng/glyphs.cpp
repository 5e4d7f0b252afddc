#include "platform/eng/glyphs.h"

#include <algorithm>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/eng/pixels.h"
#include "platform/eng/reference_path.h"

namespace eng {
namespace {

// A 1-bit engine surface over rows of bits the caller owns.
SURFOBJ maskSurface(const BYTE* bits, SIZEL size, LONG delta) {
  SURFOBJ so{};
  so.sizlBitmap = size;
  so.pvBits = so.pvScan0 = const_cast<BYTE*>(bits);
  so.lDelta = delta;
  so.cjBits = ULONG(delta) * ULONG(size.cy);
  so.iBitmapFormat = BMF_1BPP;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = BMF_TOPDOWN;
  return so;
}

// True when applying rop3 (which reads no source) a second time to a pixel
// changes nothing, whatever the pattern.
bool sameWhenRepeated(ULONG rop3) {
  if (RopUsesSource(rop3)) return false;
  for (ULONG p : {0u, ~0u}) {
    for (ULONG d : {0u, ~0u}) {
      const ULONG once = Rop3(rop3, p, 0, d) & 1 ? ~0u : 0u;
      if ((Rop3(rop3, p, 0, once) & 1) != (once & 1)) return false;
    }
  }
  return true;
}

RECTL glyphRect(const PlacedGlyph& g) {
  return RECTL{g.at.x, g.at.y, g.at.x + g.gb->sizlBitmap.cx, g.at.y + g.gb->sizlBitmap.cy};
}

// ORs the glyph's ink into a mask whose pixel (0, 0) is box's top-left.
void layGlyph(const PlacedGlyph& g, const RECTL& box, BYTE* mask, size_t delta) {
  const LONG cx = g.gb->sizlBitmap.cx;
  const size_t stride = size_t(cx + 7) / 8;
  const RECTL r = Intersect(glyphRect(g), box);
  if (RectEmpty(r)) return;
  const LONG ox = g.at.x - box.left;
  const bool whole = r.left == g.at.x && r.right == g.at.x + cx;
  const BYTE last = BYTE(0xFF00 >> ((cx & 7) ? (cx & 7) : 8));  // the ink bits of a row's last byte
  for (LONG y = r.top; y < r.bottom; ++y) {
    const BYTE* from = g.gb->aj + size_t(y - g.at.y) * stride;
    BYTE* to = mask + size_t(y - box.top) * delta;
    if (!whole) {
      for (LONG x = r.left; x < r.right; ++x) {
        const LONG gx = x - g.at.x, mx = x - box.left;
        if ((from[gx >> 3] >> (7 - (gx & 7))) & 1) to[mx >> 3] |= BYTE(0x80 >> (mx & 7));
      }
      continue;
    }
    to += ox >> 3;
    const unsigned sh = unsigned(ox & 7);
    for (size_t j = 0; j < stride; ++j) {
      const BYTE v = j + 1 == stride ? BYTE(from[j] & last) : from[j];
      if (!v) continue;
      to[j] |= BYTE(v >> sh);
      // Nonzero only for ink, which lies inside the box's row.
      if (const BYTE lo = BYTE(v << (8 - sh)); sh && lo) to[j + 1] |= lo;
    }
  }
}

// The largest mask laid over a string; longer strings draw glyph by glyph.
constexpr size_t kMaxMaskBytes = size_t(16) << 20;

}  // namespace

BOOL DrawGlyphs(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<PlacedGlyph>& glyphs, BRUSHOBJ* pbo,
                POINTL org, ROP4 rop4) {
  if (glyphs.empty()) return TRUE;
  if (glyphs.size() > 1 && !UseReferencePath(FastPath::BltRuns) && ((rop4 >> 8) & 0xFF) == 0xAA &&
      sameWhenRepeated(rop4 & 0xFF)) {
    RECTL box = glyphRect(glyphs[0]);
    for (const PlacedGlyph& g : glyphs) {
      const RECTL r = glyphRect(g);
      box = RECTL{std::min(box.left, r.left), std::min(box.top, r.top),
                  std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    }
    box = Intersect(box, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
    if (pco && pco->iDComplexity != DC_TRIVIAL) box = Intersect(box, pco->rclBounds);
    if (RectEmpty(box)) return TRUE;
    const SIZEL size{box.right - box.left, box.bottom - box.top};
    const size_t delta = size_t(DibStride(ULONGLONG(size.cx), 1));
    if (delta * size_t(size.cy) <= kMaxMaskBytes) {
      std::vector<BYTE> mask(delta * size_t(size.cy), 0);
      for (const PlacedGlyph& g : glyphs) layGlyph(g, box, mask.data(), delta);
      SURFOBJ m = maskSurface(mask.data(), size, LONG(delta));
      return MaskFill(pso, pco, box, &m, POINTL{0, 0}, pbo, org, rop4);
    }
  }
  for (const PlacedGlyph& g : glyphs) {
    SURFOBJ m = maskSurface(g.gb->aj, g.gb->sizlBitmap, (g.gb->sizlBitmap.cx + 7) / 8);
    if (!MaskFill(pso, pco, glyphRect(g), &m, POINTL{0, 0}, pbo, org, rop4)) return FALSE;
  }
  return TRUE;
}

}  // namespace eng
