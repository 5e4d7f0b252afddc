/*
 * Translates colour values between palettes by way of a common 0x00BBGGRR colour: PaletteColor
 * goes from an index to the colour, PaletteIndex from the colour to the nearest index. CreateXlate
 * copies both palettes into a record and, for an indexed source, works out all answers in advance.
 * XLATEOBJ_iXlate then takes the cheapest route the flags allow: unchanged, by table, or through
 * both functions. The record owns its table, so pulXlate is good only until DeleteXlate.
 */
#include "platform/eng/xlate.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

constexpr ULONG kXlateMagic = 0x74616C58;  // "Xlat"

struct Xlate {
  XLATEOBJ xo;  // first, so an XLATEOBJ* leads back to its record
  ULONG magic;
  Palette src, dst;
  std::vector<ULONG> table;
};

Xlate* xlateOf(XLATEOBJ* pxlo) {
  auto* x = reinterpret_cast<Xlate*>(pxlo);
  return x && x->magic == kXlateMagic ? x : nullptr;
}

// Scales a bit field to 0..255, rounding down. With mask 0x7C00, value 0x4000 is 16 of 31 and
// gives 16 * 255 / 31 = 131. A zero mask must leave early, as __builtin_ctz is undefined for 0.
ULONG channel(ULONG v, ULONG mask) {
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  ULONG max = mask >> shift;
  return ((v & mask) >> shift) * 255 / max;
}

// The reverse of channel, rounded to nearest so that the loss there is made good: 131 gives (131 *
// 31 + 127) / 255 = 16, which is 0x4000 again under mask 0x7C00.
ULONG toMask(ULONG c8, ULONG mask) {
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  ULONG max = mask >> shift;
  return ((c8 * max + 127) / 255) << shift;
}

Palette rgbPalette() {
  Palette p{};
  p.iMode = PAL_RGB;
  return p;
}

// Colours or masks are compared only in the modes that use them; for the others the mode says it
// all.
bool samePalette(const Palette& a, const Palette& b) {
  if (a.iMode != b.iMode) return false;
  if (a.iMode == PAL_INDEXED) return a.colors == b.colors;
  if (a.iMode == PAL_BITFIELDS)
    return a.flRed == b.flRed && a.flGreen == b.flGreen && a.flBlue == b.flBlue;
  return true;
}

}  // namespace

ULONG PaletteColor(const Palette& pal, ULONG index) {
  switch (pal.iMode) {
    case PAL_INDEXED:
      // An index past the end takes the last colour, and an empty palette gives black.
      return pal.colors.empty()
                 ? 0
                 : pal.colors[std::min<size_t>(index, pal.colors.size() - 1)] & 0xFFFFFF;
    case PAL_BGR:
      return (index & 0xFF) << 16 | (index & 0xFF00) | ((index >> 16) & 0xFF);
    case PAL_BITFIELDS:
      return channel(index, pal.flRed) | channel(index, pal.flGreen) << 8 |
             channel(index, pal.flBlue) << 16;
    case PAL_CMYK: {
      // C, M, Y, K bytes from the low byte up; black removed from each ink.
      ULONG k = (index >> 24) & 0xFF;
      // The sum is capped at 255 before the subtraction, which would wrap below zero in unsigned
      // arithmetic. For 0x80000040, red is 255 - (64 + 128) = 63 and green and blue are 127.
      auto ink = [&](int sh) { return 255 - std::min<ULONG>(255, ((index >> sh) & 0xFF) + k); };
      return ink(0) | ink(8) << 8 | ink(16) << 16;
    }
    default:
      return index & 0xFFFFFF;
  }
}

ULONG PaletteIndex(const Palette& pal, ULONG rgb) {
  ULONG r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  switch (pal.iMode) {
    case PAL_INDEXED: {
      ULONG best = 0, bestD = ~0u;
      for (size_t i = 0; i < pal.colors.size(); ++i) {
        ULONG c = pal.colors[i];
        int dr = int(c & 0xFF) - int(r), dg = int((c >> 8) & 0xFF) - int(g),
            db = int((c >> 16) & 0xFF) - int(b);
        ULONG d = ULONG(dr * dr + dg * dg + db * db);
        // The strict comparison keeps the lowest index among equally near or duplicate entries. An
        // empty palette yields 0.
        if (d < bestD) {
          bestD = d;
          best = ULONG(i);
          if (d == 0) break;
        }
      }
      return best;
    }
    case PAL_BGR:
      return r << 16 | g << 8 | b;
    case PAL_BITFIELDS:
      return toMask(r, pal.flRed) | toMask(g, pal.flGreen) | toMask(b, pal.flBlue);
    case PAL_CMYK: {
      // The part common to all three inks moves into black. Red 63 with green and blue 127 gives
      // inks 192, 128, 128, so k is 128 and the result 0x80000040.
      ULONG c = 255 - r, m = 255 - g, y = 255 - b, k = std::min({c, m, y});
      return (c - k) | (m - k) << 8 | (y - k) << 16 | k << 24;
    }
    default:
      return rgb & 0xFFFFFF;
  }
}

const Palette& DefaultPalette(ULONG iFormat) {
  // Built once on first use and never freed, so the references handed out stay good. Slot 0 serves
  // formats outside the table.
  static const Palette* palettes = [] {
    auto* p = new Palette[7]{};
    p[BMF_1BPP].iMode = PAL_INDEXED;
    p[BMF_1BPP].colors = {0x000000, 0xFFFFFF};
    p[BMF_4BPP].iMode = PAL_INDEXED;
    p[BMF_4BPP].colors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                          0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                          0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    p[BMF_8BPP].iMode = PAL_INDEXED;
    for (ULONG i = 0; i < 256; ++i) {
      // Index 0x49 splits into 2, 2 and 1, giving red and green 2 * 255 / 7 = 72 and blue 85.
      ULONG r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
      p[BMF_8BPP].colors.push_back(r | g << 8 | b << 16);
    }
    p[BMF_16BPP].iMode = PAL_BITFIELDS;
    p[BMF_16BPP].flRed = 0x7C00;
    p[BMF_16BPP].flGreen = 0x03E0;
    p[BMF_16BPP].flBlue = 0x001F;
    p[BMF_24BPP].iMode = PAL_BGR;
    p[BMF_32BPP].iMode = PAL_BGR;
    p[0].iMode = PAL_RGB;
    return p;
  }();
  return palettes[iFormat <= BMF_32BPP ? iFormat : 0];
}

XLATEOBJ* CreateXlate(const Palette* src, const Palette* dst) {
  auto* x = new Xlate{};
  x->magic = kXlateMagic;
  x->src = src ? *src : rgbPalette();
  x->dst = dst ? *dst : rgbPalette();
  x->xo.iSrcType = USHORT(x->src.iMode);
  x->xo.iDstType = USHORT(x->dst.iMode);
  // A trivial translation from an indexed palette gets a table too, but XLATEOBJ_iXlate tests
  // XO_TRIVIAL first. Indexes thus pass unchanged, where the table would merge duplicate colours
  // into their first entry.
  if (samePalette(x->src, x->dst)) x->xo.flXlate |= XO_TRIVIAL;
  if (x->src.iMode == PAL_INDEXED) {
    for (ULONG c : x->src.colors) x->table.push_back(PaletteIndex(x->dst, c & 0xFFFFFF));
    x->xo.flXlate |= XO_TABLE;
    x->xo.cEntries = ULONG(x->table.size());
    // The pointer is taken only after the last push_back, which may move the table.
    x->xo.pulXlate = x->table.data();
  }
  if (x->dst.iMode == PAL_INDEXED && x->dst.colors.size() == 2) x->xo.flXlate |= XO_TO_MONO;
  return &x->xo;
}

// A handle that finds no palette counts as PAL_RGB, like a null one.
XLATEOBJ* CreateXlate(HPALETTE src, HPALETTE dst) {
  return CreateXlate(LookupPalette(src), LookupPalette(dst));
}

// The table is copied. The source palette has a mode but no colours, so XLATEOBJ_cGetPalette
// reports 0 entries for it.
XLATEOBJ* CreateTableXlate(const ULONG* table, ULONG count) {
  auto* x = new Xlate{};
  x->magic = kXlateMagic;
  x->src.iMode = PAL_INDEXED;
  x->dst = rgbPalette();
  x->table.assign(table, table + count);
  x->xo.flXlate = XO_TABLE;
  x->xo.iSrcType = PAL_INDEXED;
  x->xo.cEntries = count;
  x->xo.pulXlate = x->table.data();
  return &x->xo;
}

void DeleteXlate(XLATEOBJ* pxlo) {
  if (Xlate* x = xlateOf(pxlo)) {
    x->magic = 0;
    delete x;
  }
}

bool XlateSwapsRedAndBlue(XLATEOBJ* pxlo) {
  const Xlate* x = xlateOf(pxlo);
  if (!x || (x->xo.flXlate & (XO_TRIVIAL | XO_TABLE))) return false;
  return (x->src.iMode == PAL_RGB && x->dst.iMode == PAL_BGR) ||
         (x->src.iMode == PAL_BGR && x->dst.iMode == PAL_RGB);
}

}  // namespace eng

extern "C" {

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  if (pxlo->flXlate & XO_TABLE) {
    // An index past the table maps like its last entry.
    if (!pxlo->pulXlate || pxlo->cEntries == 0) return 0;
    return pxlo->pulXlate[std::min(iColor, pxlo->cEntries - 1)];
  }
  // A translation without a table that is not the engine's own leaves the colour as it is.
  eng::Xlate* x = eng::xlateOf(pxlo);
  if (!x) return iColor;
  return eng::PaletteIndex(x->dst, eng::PaletteColor(x->src, iColor));
}

// Bit-field, RGB and BGR palettes report three masks in the order red, green, blue instead of
// colours. Without a buffer the result is the number of entries available, otherwise the number
// copied, at most cPal.
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  eng::Xlate* x = eng::xlateOf(pxlo);
  if (!x || (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE)) return 0;
  const eng::Palette& p = iPal == XO_SRCPALETTE ? x->src : x->dst;
  std::vector<ULONG> entries;
  if (p.iMode == PAL_INDEXED) {
    entries = p.colors;
  } else if (p.iMode == PAL_BITFIELDS) {
    entries = {p.flRed, p.flGreen, p.flBlue};
  } else if (p.iMode == PAL_BGR) {
    entries = {0xFF0000, 0x00FF00, 0x0000FF};
  } else {
    entries = {0x0000FF, 0x00FF00, 0xFF0000};
  }
  if (!pPal || cPal == 0) return ULONG(entries.size());
  ULONG n = std::min<ULONG>(cPal, ULONG(entries.size()));
  std::copy(entries.begin(), entries.begin() + n, pPal);
  return n;
}

}  // extern "C"
