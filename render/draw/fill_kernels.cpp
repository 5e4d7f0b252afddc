#include "render/draw/fill_kernels.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/eng/reference_path.h"
#include "render/draw/realized_brush.h"
#include "render/draw/rop.h"
#include "render/draw/rotate.h"
#include "render/geometry/translate.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

LONG Mod(LONG v, LONG m) {
  LONG r = v % m;
  return r < 0 ? r + m : r;
}
LONG FloorDiv(LONG v, LONG m) {
  return (v - Mod(v, m)) / m;
}

// The mask rows a masked fill reads, arranged like the page.
struct MaskRows {
  const BYTE* bits = nullptr;
  LONG stride = 0;
  LONG rows = 0;
  LONG bitWidth = 0;  // bits past it count as 0
  LONG x = 0;         // mask pixel under the target's first pixel
  LONG y = 0;

  // Eight mask bits from bit offset q of row r; bits outside the mask are 0.
  BYTE Byte(LONG r, LONG q) const {
    if (r < 0 || r >= rows) return 0;
    const BYTE* row = bits + int64_t(r) * stride;
    const LONG rowBytes = (bitWidth + 7) >> 3;
    const LONG k = q >> 3, s = q & 7;
    const unsigned hi = (k >= 0 && k < rowBytes) ? row[k] : 0;
    const unsigned lo = (k + 1 >= 0 && k + 1 < rowBytes) ? row[k + 1] : 0;
    BYTE b = s ? BYTE(hi << s | lo >> (8 - s)) : BYTE(hi);
    const LONG past = q + 8 - bitWidth;  // trailing bits beyond the width
    if (past > 0) b = past >= 8 ? 0 : BYTE(b & (0xFF << past));
    return b;
  }
};

// Unmasked middle bytes of one row, with dedicated loops for the common codes.
void FillRun(BYTE* d, LONG count, const BYTE* pat, LONG patBytes, LONG phase, ULONG code,
             bool ink) {
  switch (code) {
    case 0x0A:
      return;
    case 0x08:
      std::memset(d, 0xFF, size_t(count));
      return;
    case 0x0C:
      std::memset(d, 0, size_t(count));
      return;
    case 0x04:
    case 0x84:
      if (!ink) {
        std::memset(d, 0, size_t(count));
        return;
      }
      for (LONG i = 0; i < count;) {
        LONG run = patBytes - phase < count - i ? patBytes - phase : count - i;
        std::memcpy(d + i, pat + phase, size_t(run));
        i += run;
        phase = 0;
      }
      return;
    case 0xA0:
      if (!ink) return;
      for (LONG i = 0; i < count; ++i, phase = phase + 1 == patBytes ? 0 : phase + 1)
        d[i] |= pat[phase];
      return;
    case 0xB6:
      for (LONG i = 0; i < count; ++i, phase = phase + 1 == patBytes ? 0 : phase + 1)
        d[i] ^= BYTE(~(ink ? pat[phase] : 0));
      return;
    default:
      for (LONG i = 0; i < count; ++i, phase = phase + 1 == patBytes ? 0 : phase + 1)
        d[i] = EvalOurRop(code, d[i], ink ? pat[phase] : 0);
      return;
  }
}

uint64_t Load64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
void Store64(BYTE* p, uint64_t v) {
  std::memcpy(p, &v, 8);
}
// Eight bytes as one number, p[0] in the high byte, and back.
uint64_t BigEndian64(uint64_t memory) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(memory);
  return memory;
}

// The longest pattern row the word loop of a text row takes; longer rows
// go byte by byte.
constexpr LONG kWordPatternBytes = 256;

// The middle bytes 1 .. n-2 of a masked text row: 0x840A puts the pattern
// where the mask is 1 (D = D & ~M | X & M), 0xA00A ORs it there
// (D |= X & M). Mask bytes wholly inside the mask row are read directly,
// eight at a time where eight follow (the text word loop), the rest
// through the bounds-checked reference; q0 is the mask bit under byte 0's
// first pixel.
template <class One>
void StringRun(BYTE* d, LONG n, const MaskRows* mask, LONG maskRow, LONG q0, const BYTE* pat,
               LONG pb, LONG phase0, bool copy, One& one) {
  if (n <= 2) return;
  if (maskRow < 0 || maskRow >= mask->rows) return;  // mask bits 0: both codes keep D
  const BYTE* row = mask->bits + int64_t(maskRow) * mask->stride;
  const LONG k0 = q0 >> 3, s = q0 & 7;
  // Byte i reads mask bytes k0 + i and k0 + i + 1 (when s > 0); direct
  // reads need k0 + i >= 0 and the eight bits inside the width.
  const LONG lo = std::max<LONG>(1, -k0);
  const LONG hi = std::min<LONG>(n - 2, FloorDiv(mask->bitWidth - 8 - q0, 8));
  LONG i = 1;
  for (; i < lo && i <= n - 2; ++i) one(i, 0xFF);
  LONG ph = (phase0 + i) % pb;
  if (hi - i >= 7 && pb <= kWordPatternBytes) {
    // The pattern row repeated so that any eight bytes from a phase lie in a row.
    BYTE ext[2 * kWordPatternBytes + 8];
    for (LONG j = 0; j < pb + 7; j += pb) std::memcpy(ext + j, pat, size_t(pb));
    const LONG step = 8 % pb;
    for (; i + 7 <= hi; i += 8) {
      const BYTE* m = row + k0 + i;
      uint64_t mb = BigEndian64(Load64(m));
      if (s) mb = mb << s | m[8] >> (8 - s);
      mb = BigEndian64(mb);
      if (mb) {  // text masks are mostly white
        const uint64_t x = Load64(ext + ph) & mb;
        const uint64_t dv = Load64(d + i);
        Store64(d + i, copy ? (dv & ~mb) | x : dv | x);
      }
      ph += step;
      if (ph >= pb) ph -= pb;
    }
  }
  for (; i <= hi; ++i) {
    const BYTE* m = row + k0 + i;
    const BYTE mb = s ? BYTE(m[0] << s | m[1] >> (8 - s)) : m[0];
    const BYTE x = BYTE(pat[ph] & mb);
    d[i] = copy ? BYTE((d[i] & ~mb) | x) : BYTE(d[i] | x);
    if (++ph == pb) ph = 0;
  }
  for (; i <= n - 2; ++i) one(i, 0xFF);
}

// One plane: the reference evaluation of every byte, the middle of
// unmasked rows through FillRun (unless reference, for every byte).
void FillPlane(PDEV* pdev, int p, const ColorDither& set, LONG times, const RECTL& r,
               const RealizedBrush* rb, ULONG pair, const MaskRows* mask, bool reference) {
  BYTE* base = pdev->sheet.plane[p];
  if (!base) return;
  const DitherPlane& dp = set.plane[p];
  const LONG patBytes = LONG((ULONG(times) * dp.width) >> 3);
  const LONG patRows = LONG(dp.height);
  const bool ink = rb->ajPlaneValue[p] != 0 && patBytes > 0 && patRows > 0;
  const BYTE* pattern = RbrushPlane(rb, p);
  const LONG n = ((r.right + 8) >> 3) - (r.left >> 3);
  const BYTE lm = BYTE(0xFF >> (r.left & 7));
  const BYTE rm = BYTE(0xFF << (8 - (r.right & 7)));
  if ((n == 1 ? (lm & rm) : lm) == 0) return;
  const ULONG lo = pair & 0xFF, hi = (pair >> 8) & 0xFF;
  // Text ORed under the mask (0xA00A) leaves a plane without ink as it is.
  if (!reference && !ink && pair == 0xA00A) return;
  const LONG phase0 = ink ? Mod(((r.left + pdev->band.bandPos.x) >> 3), patBytes) : 0;
  const bool half = Is600x1200(pdev);
  static const BYTE kZero[1] = {0};
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* d = base + int64_t(y) * pdev->device.planeBytes + (r.left >> 3);
    const BYTE* pat = ink ? pattern + Mod(y + pdev->band.bandPos.y, patRows) * patBytes : kZero;
    const LONG pb = ink ? patBytes : 1;
    LONG maskRow = 0;
    if (mask) maskRow = mask->y + (half ? (y >> 1) - (r.top >> 1) : y - r.top);
    auto one = [&](LONG i, BYTE m) {
      const BYTE x = ink ? pat[(phase0 + i) % pb] : 0;
      BYTE res = EvalOurRop(lo, d[i], x);
      if (mask) {
        const BYTE mb = mask->Byte(maskRow, mask->x - (r.left & 7) + 8 * i);
        res = BYTE((res & ~mb) | (EvalOurRop(hi, d[i], x) & mb));
      }
      d[i] = BYTE((d[i] & ~m) | (res & m));
    };
    if (n == 1) {
      one(0, BYTE(lm & rm));
      continue;
    }
    one(0, lm);
    if (reference) {
      for (LONG i = 1; i < n - 1; ++i) one(i, 0xFF);
      if (rm) one(n - 1, rm);
      continue;
    }
    if (mask && (pair == 0x840A || pair == 0xA00A)) {
      StringRun(d, n, mask, maskRow, mask->x - (r.left & 7), pat, pb, phase0, pair == 0x840A, one);
    } else if (mask) {
      for (LONG i = 1; i < n - 1; ++i) one(i, 0xFF);
    } else if (n > 2) {
      FillRun(d + 1, n - 2, pat, pb, (phase0 + 1) % pb, lo, ink);
    }
    if (rm) one(n - 1, rm);
  }
}

// Clips the target to the planes.
bool ClipToPlanes(const PDEV* pdev, RECTL* r) {
  const RECTL b = PlaneBounds(pdev);
  if (r->left < b.left) r->left = b.left;
  if (r->top < b.top) r->top = b.top;
  if (r->right > b.right) r->right = b.right;
  if (r->bottom > b.bottom) r->bottom = b.bottom;
  return r->left < r->right && r->top < r->bottom;
}

BOOL Fill(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl, RealizedBrush* rb,
          ULONG pair, bool mono) {
  if (!pdev || !prcl || !rb) return TRUE;
  RECTL r = *prcl;
  if (!ClipToPlanes(pdev, &r)) return TRUE;
  MaskRows mask;
  BYTE* own = nullptr;
  if (psoMask) {
    if (!psoMask->pvScan0) return TRUE;
    RECTL mr = r, whole = *prcl;
    if (Is600x1200(pdev)) {
      for (RECTL* m : {&mr, &whole}) {
        m->top >>= 1;
        m->bottom = (m->bottom + 1) >> 1;
      }
    }
    POINTL mpt = pptlMask ? *pptlMask : POINTL{0, 0};
    MoveMaskPoint(PageTurnKind(pdev), whole, mr, &mpt);
    LONG stride = 0, rows = 0, bitWidth = 0;
    BYTE* bits = RotateMaskBitmap(pdev, psoMask, &stride, &mpt, &mr, &rows, &bitWidth);
    if (!bits) return FALSE;
    if (bits != psoMask->pvScan0) own = bits;
    mask.bits = bits;
    mask.stride = stride;
    mask.rows = rows;
    mask.bitWidth = bitWidth;
    mask.x = mpt.x;
    mask.y = mpt.y;
  }
  const MaskRows* pm = psoMask ? &mask : nullptr;
  const bool reference = eng::UseReferencePath(eng::FastPath::FillKernels);
  if (mono) {
    const LONG times = pdev->dither.pDitherTimesMono ? pdev->dither.pDitherTimesMono[3] : 1;
    FillPlane(pdev, 3, pdev->dither.ditherMono, times, r, rb, pair, pm, reference);
  } else {
    for (int p = 0; p < 4; ++p) {
      const LONG times = pdev->dither.pDitherTimesColor ? pdev->dither.pDitherTimesColor[p] : 1;
      FillPlane(pdev, p, pdev->dither.ditherColor, times, r, rb, pair, pm, reference);
    }
  }
  EngFreeMem(own);
  return TRUE;
}

}  // namespace

// The mask point is the page's (the mask is not turned yet), while the clip
// cut the device rectangle: each cut edge moves the mask point along the
// page axis that edge comes from. whole and cut are in mask rows (halved in
// 600 x 1200 mode).
void MoveMaskPoint(LONG kind, const RECTL& whole, const RECTL& cut, POINTL* pt) {
  const LONG dl = cut.left - whole.left, dt = cut.top - whole.top;
  const LONG dr = whole.right - cut.right, db = whole.bottom - cut.bottom;
  switch (kind) {
    case 0:  // upright
      pt->x += dl, pt->y += dt;
      break;
    case 1:  // quarter: device x from page y, device y from page x reversed
      pt->x += db, pt->y += dl;
      break;
    case 2:  // half: both reversed
      pt->x += dr, pt->y += db;
      break;
    default:  // quarter and half: device x from page y reversed, device y from page x
      pt->x += dt, pt->y += dr;
      break;
  }
}

BOOL PnBrushBltByteLoop(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, nullptr, nullptr, prcl, rb, ropPair, false);
}
BOOL PnBrushBltByteLoopMask(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                            RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, psoMask, pptlMask, prcl, rb, ropPair, false);
}
BOOL PnBrushBltByteLoopMaskForStrings(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                                      RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, psoMask, pptlMask, prcl, rb, ropPair, false);
}
BOOL PnBrushBltByte(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, nullptr, nullptr, prcl, rb, ropPair, false);
}
BOOL PnBrushBltByteMask(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                        RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, psoMask, pptlMask, prcl, rb, ropPair, false);
}
BOOL PnBrushBltByteLoop_Mono(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, nullptr, nullptr, prcl, rb, ropPair, true);
}
BOOL PnBrushBltByteLoopMask_Mono(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                                 RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, psoMask, pptlMask, prcl, rb, ropPair, true);
}
BOOL PnBrushBltByteLoopMaskForStrings_Mono(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask,
                                           RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, psoMask, pptlMask, prcl, rb, ropPair, true);
}
BOOL PnBrushBltByte_Mono(PDEV* pdev, RECTL* prcl, RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, nullptr, nullptr, prcl, rb, ropPair, true);
}
BOOL PnBrushBltByteMask_Mono(PDEV* pdev, SURFOBJ* psoMask, POINTL* pptlMask, RECTL* prcl,
                             RealizedBrush* rb, ULONG ropPair, ULONG) {
  return Fill(pdev, psoMask, pptlMask, prcl, rb, ropPair, true);
}
