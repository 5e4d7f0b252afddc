// Text output. The banded pipeline hands text to the engine; the
// driver-drawn pipeline ORs glyphs into a text bitmap.
#include "render/draw/text.h"

#include <algorithm>
#include <cstdint>

#include "render/draw/clip_walk.h"
#include "render/draw/mix.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/pdev.h"
#include "render/pool.h"
#include "render/trace.h"

namespace {

// Bits from the first pixel of a byte to its end, and from its start to a pixel.
constexpr BYTE startmaskdata[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr BYTE lastmaskdata[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

}  // namespace

BOOL CopyTextBmp4(const GLYPHBITS* pgb, const RECTL* prclPart, SURFOBJ* psoText,
                  const POINTL* pptlGlyph) {
  DbgPrintMask(DEBUG_BLT, "    DrvTextOut: CopyTextBmp2\n");
  const LONG gw = pgb->sizlBitmap.cx, gh = pgb->sizlBitmap.cy;
  const LONG left = std::max({prclPart->left, pptlGlyph->x, LONG(0)});
  const LONG top = std::max({prclPart->top, pptlGlyph->y, LONG(0)});
  const LONG right =
      std::min({prclPart->right, LONG(int64_t(pptlGlyph->x) + gw), psoText->sizlBitmap.cx});
  const LONG bottom =
      std::min({prclPart->bottom, LONG(int64_t(pptlGlyph->y) + gh), psoText->sizlBitmap.cy});
  if (left >= right || top >= bottom) return TRUE;
  const LONG glyphRow = (gw + 7) / 8;
  // Destination bytes first .. last; the glyph bit under the first one's
  // pixel 0 is q (possibly before the glyph), so each destination byte takes
  // the glyph bytes at q / 8 and the next, shifted by q mod 8.
  const LONG first = left >> 3, last = (right - 1) >> 3;
  const LONG q = (first << 3) - pptlGlyph->x;
  const LONG k0 = q >> 3, shift = q & 7;
  const BYTE mFirst = startmaskdata[left & 7], mLast = lastmaskdata[(right - 1) & 7];
  for (LONG y = top; y < bottom; ++y) {
    const BYTE* src = pgb->aj + int64_t(y - pptlGlyph->y) * glyphRow;
    BYTE* dst = static_cast<BYTE*>(psoText->pvScan0) + int64_t(y) * psoText->lDelta;
    auto at = [&](LONG k) -> unsigned { return k >= 0 && k < glyphRow ? src[k] : 0u; };
    auto bits = [&](LONG j) -> BYTE {
      const LONG k = k0 + (j - first);
      return shift ? BYTE(at(k) << shift | at(k + 1) >> (8 - shift)) : BYTE(at(k));
    };
    if (first == last) {
      dst[first] |= BYTE(bits(first) & mFirst & mLast);
      continue;
    }
    dst[first] |= BYTE(bits(first) & mFirst);
    // The middle bytes lie wholly inside the glyph row (k0 + 1 >= 0 and the
    // last middle byte's source ends before the row does), so no bounds checks.
    const BYTE* s = src + k0 + 1;
    if (shift == 0) {
      for (LONG j = first + 1; j < last; ++j) dst[j] |= *s++;
    } else {
      for (LONG j = first + 1; j < last; ++j, ++s)
        dst[j] |= BYTE(unsigned(s[0]) << shift | unsigned(s[1]) >> (8 - shift));
    }
    dst[last] |= BYTE(bits(last) & mLast);
  }
  return TRUE;
}

namespace {

RECTL Meet(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
bool Empty(const RECTL& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// The text bitmap over the clipped box: memory, engine bitmap, lock.
struct TextBitmap {
  BYTE* bits = nullptr;
  HBITMAP hbm = nullptr;
  SURFOBJ* pso = nullptr;
  LONG x0 = 0;
  ~TextBitmap() {
    if (pso) EngUnlockSurface(pso);
    if (hbm) EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
    if (bits) EngFreeMem(bits);
  }
};

BOOL MakeTextBitmap(PDEV* pdev, const RECTL& box, TextBitmap* tb) {
  tb->x0 = box.left & ~31;
  const int64_t right = (int64_t(box.right) + 31) & ~int64_t(31);
  const int64_t width = right - tb->x0, height = int64_t(box.bottom) - box.top;
  const int64_t cj = width / 8 * height;
  if (cj <= 0 || cj > 0x7FFFFFFF) return FALSE;
  tb->bits = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(cj), RENDER_POOL_TAG));
  if (!tb->bits) {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: Fail Allocate Memory\n");
    return FALSE;
  }
  tb->hbm = EngCreateBitmap(SIZEL{LONG(width), LONG(height)}, LONG(width / 8), BMF_1BPP,
                            BMF_TOPDOWN, tb->bits);
  if (!tb->hbm) {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: failed EngCreateDeviceSurface\n");
    return FALSE;
  }
  tb->pso = EngLockSurface(reinterpret_cast<HSURF>(tb->hbm));
  if (!tb->pso) {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: failed EngLockSurface\n");
    return FALSE;
  }
  tb->pso->dhpdev = reinterpret_cast<DHPDEV>(pdev);
  DbgPrintMask(DEBUG_BLT, "    DrvTextOut: Create surface\n");
  return TRUE;
}

// One pass over the string's glyphs for one clip rectangle; FALSE on an
// enumeration or glyph fetch error.
BOOL GlyphPass(STROBJ* pstro, FONTOBJ* pfo, const RECTL& clip, const TextBitmap& tb, LONG boxTop) {
  POINTL pen{};
  bool first = true;
  LONG dy = 0;
  auto one = [&](const GLYPHPOS& gp) -> BOOL {
    GLYPHBITS* pgb = nullptr;
    if (pfo) {
      HGLYPH hg = gp.hg;
      GLYPHDATA* pgd = nullptr;
      if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&pgd)) != 1 ||
          !pgd)
        return FALSE;
      pgb = pgd->gdf.pgb;
    } else if (gp.pgdf) {
      pgb = gp.pgdf->pgb;
    }
    if (!pgb) return FALSE;
    if (first) pen = gp.ptl;
    first = false;
    LONG dx;
    if (pstro->ulCharInc) {
      dx = dy = LONG(pstro->ulCharInc);
    } else if (pstro->flAccel & SO_CHAR_INC_EQUAL_BM_BASE) {
      dx = pgb->sizlBitmap.cx;
      dy = pgb->sizlBitmap.cy;
    } else {
      pen = gp.ptl;
      dx = 0;
    }
    if (!(pstro->flAccel & SO_HORIZONTAL)) dx = 0;
    if (!(pstro->flAccel & SO_VERTICAL)) dy = 0;
    if (pstro->flAccel & SO_REVERSED) {
      dx = -dx;
      dy = -dy;
    }
    const RECTL g{pen.x + pgb->ptlOrigin.x, pen.y + pgb->ptlOrigin.y,
                  pen.x + pgb->ptlOrigin.x + pgb->sizlBitmap.cx,
                  pen.y + pgb->ptlOrigin.y + pgb->sizlBitmap.cy};
    pen.x += dx;
    pen.y += dy;
    RECTL part = Meet(g, clip);
    if (!Empty(part)) {
      part = RECTL{part.left - tb.x0, part.top - boxTop, part.right - tb.x0, part.bottom - boxTop};
      const POINTL at{g.left - tb.x0, g.top - boxTop};
      CopyTextBmp4(pgb, &part, tb.pso, &at);
    }
    return TRUE;
  };
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i)
      if (!one(pstro->pgp[i])) return FALSE;
    return TRUE;
  }
  STROBJ_vEnumStart(pstro);
  for (;;) {
    ULONG c = 0;
    GLYPHPOS* pgp = nullptr;
    const BOOL more = STROBJ_bEnum(pstro, &c, &pgp);
    if (ULONG(more) == DDI_ERROR) return FALSE;
    for (ULONG i = 0; i < c && pgp; ++i)
      if (!one(pgp[i])) return FALSE;
    if (!more) return TRUE;
  }
}

// Underline and strike-out rectangles go into the text bitmap, so they reach
// the page with the glyphs in the one masked blit.
void AddExtraRects(const RECTL* prclExtra, const RECTL& clip, const TextBitmap& tb, LONG boxTop) {
  for (const RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom); ++r) {
    const RECTL m = Meet(*r, clip);
    if (Empty(m)) continue;
    for (LONG y = m.top; y < m.bottom; ++y) {
      BYTE* row = static_cast<BYTE*>(tb.pso->pvScan0) + int64_t(y - boxTop) * tb.pso->lDelta;
      for (LONG x = m.left - tb.x0; x < m.right - tb.x0; ++x) row[x >> 3] |= BYTE(0x80 >> (x & 7));
    }
  }
}

BOOL RasTextOut2(PDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                 RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque,
                 POINTL* pptlOrg, MIX mix) {
  if (pso->iType != STYPE_DEVICE || !pstro) return FALSE;
  RECTL box = pstro->rclBkGround;
  for (const RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom); ++r)
    if (!Empty(*r))
      box = RECTL{std::min(box.left, r->left), std::min(box.top, r->top),
                  std::max(box.right, r->right), std::max(box.bottom, r->bottom)};
  if (pco) box = Meet(box, pco->rclBounds);
  if (Empty(box)) return FALSE;

  TextBitmap tb;
  if (!MakeTextBitmap(pdev, box, &tb)) return FALSE;

  // The clip rectangles, each cut to the box so glyph parts stay in the bitmap.
  auto pass = [&](const RECTL& r) -> BOOL {
    const RECTL clip = Meet(r, box);
    if (Empty(clip)) return TRUE;
    if (!GlyphPass(pstro, pfo, clip, tb, box.top)) return FALSE;
    AddExtraRects(prclExtra, clip, tb, box.top);
    return TRUE;
  };
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: pco=%s", pco ? "DC_TRIVIAL" : "NULL");
    if (!pass(box)) return FALSE;
  } else if (pco->iDComplexity == DC_RECT) {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: pco=DC_RECT");
    if (!pass(pco->rclBounds)) return FALSE;
  } else {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: pco=DC_COMPLEX, EnumRects now");
    // 0xFFFFFFFF only says the count is not known up front: the rectangles
    // are still fetched, in batches, so ink stays inside the region.
    if (!WalkClipRects(pco, CD_ANY, [&](const RECTL& r) { return pass(r) != FALSE; })) return FALSE;
  }

  if (prclOpaque && pboOpaque &&
      !DrvBitBlt(pso, nullptr, nullptr, pco, nullptr, prclOpaque, nullptr, nullptr, pboOpaque,
                 pptlOrg, MixToRop4(mix))) {
    DbgPrintMask(DEBUG_BLT, "    DrvTextOut: Fail DrvBitBlt\n");
    return FALSE;
  }
  // Black text in overprint ANDs into what lies under it; other text paints.
  const ROP4 rop4 =
      pboFore && pboFore->iSolidColor == 0 && (pdev->dm.ex.fOverPrint & 1) ? 0xAAA0 : 0xAAF0;
  POINTL ptlMask{box.left - tb.x0, 0};
  return DrvBitBlt(pso, nullptr, tb.pso, pco, nullptr, &box, nullptr, &ptlMask, pboFore, pptlOrg,
                   rop4);
}

}  // namespace

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix) {
  TraceEntry("DrvTextOut");
  DbgPrintMask(DEBUG_BLT, "DrvTextOut mix =%x\n ", unsigned(mix));
  PDEV* pdev = ValidPdev(pso);
  if (!pdev) return FALSE;
  if (pdev->dm.ex.fDriverOption2 & VLDRVOPT2_ROPMULTICOLOR)
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg,
                      mix);
  // Text on anything but the device surface is dropped in this pipeline.
  if (pso->iType != STYPE_DEVICE) return TRUE;
  DbgPrintMask(DEBUG_BLT, "    DrvTextOut: pso->dhSurf = %x\n ",
               unsigned(reinterpret_cast<uintptr_t>(pso->dhsurf)));
  return RasTextOut2(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg,
                     mix);
}
