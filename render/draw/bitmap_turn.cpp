#include "render/draw/bitmap_turn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/eng/pixels.h"
#include "platform/win/cpu.h"
#include "render/draw/pixel_write.h"
#include "render/draw/surface_pixels.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

LONG Abs(LONG v) {
  return v < 0 ? -v : v;
}

struct Turned {
  PVOID bits;
  LONG stride;
};

// Turned pixel (xo, yo) is source pixel (x, y) of the turn's point map.
void SourceOf(LONG kind, const RECTL& r, LONG xo, LONG yo, LONG* x, LONG* y) {
  if (kind == 1) {
    *x = r.left + yo;
    *y = r.bottom - 1 - xo;
  } else if (kind == 2) {
    *x = r.right - 1 - xo;
    *y = r.bottom - 1 - yo;
  } else {
    *x = r.right - 1 - yo;
    *y = r.top + xo;
  }
}

// Sub-byte pixels one at a time, the depth fixed at compile time.
template <ULONG Bpp>
void TurnPixels(const SURFOBJ* so, const RECTL& r, LONG kind, BYTE* out, ULONG stride, LONG outW,
                LONG outH) {
  for (LONG yo = 0; yo < outH; ++yo) {
    BYTE* dst = out + int64_t(yo) * stride;
    for (LONG xo = 0; xo < outW; ++xo) {
      LONG sx, sy;
      SourceOf(kind, r, xo, yo, &sx, &sy);
      WritePixel(dst, xo, Bpp, RowPixel(eng::RowPointer(so, sy), sx, Bpp));
    }
  }
}

#if defined(__x86_64__)
// Five 24-bit pixels a shuffle, taken from the n pixels that end at src,
// last first, to dst. Each step loads the five with the last byte of the
// pixel before them, and stores sixteen bytes, the last of which the next
// pixel written replaces: so a step needs six pixels left. Returns the
// pixels still to turn.
__attribute__((target("ssse3"))) LONG HalfTurnShuffled24(const BYTE*& src, BYTE*& dst, LONG n) {
  // Loaded bytes 1-15 are the five pixels in order; they leave last first,
  // each keeping the order of its bytes.
  const __m128i order = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
  for (; n >= 6; n -= 5, src -= 15, dst += 15) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
  }
  return n;
}
#endif

// The n pixels of B bytes that end at src, last first, to dst (a row that
// does not overlap them), each pixel keeping the order of its bytes.
template <int B>
void ReversePixels(const BYTE* src, BYTE* dst, LONG n) {
#if defined(__x86_64__)
  if (B == 3 && HaveByteShuffle()) n = HalfTurnShuffled24(src, dst, n);
#endif
  if constexpr (B == 3) {
    // Four pixels (12 bytes) at a time through three words.
    for (; n >= 4; n -= 4, src -= 12, dst += 12) {
      uint32_t a, b, c;
      std::memcpy(&a, src - 12, 4);
      std::memcpy(&b, src - 8, 4);
      std::memcpy(&c, src - 4, 4);
      // Source pixels p0..p3 in a, b, c; the output holds p3, p2, p1, p0.
      const uint32_t p0 = a & 0xFFFFFF;
      const uint32_t p1 = (a >> 24) | ((b & 0xFFFF) << 8);
      const uint32_t p2 = (b >> 16) | ((c & 0xFF) << 16);
      const uint32_t p3 = c >> 8;
      const uint32_t oa = p3 | (p2 << 24);
      const uint32_t ob = (p2 >> 8) | (p1 << 16);
      const uint32_t oc = (p1 >> 16) | (p0 << 8);
      std::memcpy(dst, &oa, 4);
      std::memcpy(dst + 4, &ob, 4);
      std::memcpy(dst + 8, &oc, 4);
    }
  }
  for (; n > 0; --n, src -= B, dst += B) std::memcpy(dst, src - B, B);
}

// Half turn of whole-byte pixels: each output row is a source row read
// backwards.
template <int B>
void HalfTurnRows(const SURFOBJ* so, const RECTL& r, BYTE* out, ULONG stride) {
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  for (LONG yo = 0; yo < h; ++yo)
    ReversePixels<B>(eng::RowPointer(so, r.bottom - 1 - yo) + int64_t(r.right) * B,
                     out + int64_t(yo) * stride, w);
}

// Quarter turns of whole-byte pixels in square tiles, so that the source
// rows a tile reads stay in cache while its output rows are written.
template <int B>
void QuarterTurnTiles(const SURFOBJ* so, const RECTL& r, LONG kind, BYTE* out, ULONG stride,
                      LONG outW, LONG outH) {
  constexpr LONG kTile = B == 1 ? 32 : 16;
  const BYTE* rows[kTile];
  for (LONG x0 = 0; x0 < outW; x0 += kTile) {
    const LONG nx = std::min(kTile, outW - x0);
    // Output column xo reads source row bottom - 1 - xo (kind 1) or top + xo.
    for (LONG i = 0; i < nx; ++i)
      rows[i] = eng::RowPointer(so, kind == 1 ? r.bottom - 1 - (x0 + i) : r.top + x0 + i);
    for (LONG y0 = 0; y0 < outH; y0 += kTile) {
      const LONG ny = std::min(kTile, outH - y0);
      for (LONG yo = y0; yo < y0 + ny; ++yo) {
        // Output row yo reads source column left + yo (kind 1) or right - 1 - yo.
        const int64_t sx = (kind == 1 ? r.left + yo : r.right - 1 - yo) * int64_t(B);
        BYTE* dst = out + int64_t(yo) * stride + int64_t(x0) * B;
        LONG i = 0;
        if constexpr (B == 3) {
          // Four pixels gathered into three words.
          auto px = [&](LONG k) {
            const BYTE* p = rows[k] + sx;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
          };
          for (; i + 4 <= nx; i += 4, dst += 12) {
            const uint32_t p0 = px(i), p1 = px(i + 1), p2 = px(i + 2), p3 = px(i + 3);
            const uint32_t w0 = p0 | p1 << 24, w1 = p1 >> 8 | p2 << 16, w2 = p2 >> 16 | p3 << 8;
            std::memcpy(dst, &w0, 4);
            std::memcpy(dst + 4, &w1, 4);
            std::memcpy(dst + 8, &w2, 4);
          }
        }
        for (; i < nx; ++i, dst += B) std::memcpy(dst, rows[i] + sx, B);
      }
    }
  }
}

// Bit i (MSB first) of byte c of the result is bit c of row byte i: the
// 8 x 8 bit block of eight rows turned into eight columns.
uint64_t Transpose8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  x ^= t ^ (t << 28);
  return x;
}

// The bits of each byte of x in reverse order.
uint64_t ReverseBitsOfBytes(uint64_t x) {
  x = (x >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (x & 0x0F0F0F0F0F0F0F0FULL) << 4;
  x = (x >> 2 & 0x3333333333333333ULL) | (x & 0x3333333333333333ULL) << 2;
  return (x >> 1 & 0x5555555555555555ULL) | (x & 0x5555555555555555ULL) << 1;
}

// Half turn of 1-bit rows: output byte k holds the eight source pixels
// ending at right - 8k, bit-reversed. Only the rectangle's own bytes are
// read; bits past the row's end stay 0. Eight whole output bytes whose
// source bytes all lie inside the rectangle are made at once from the 64
// source pixels they hold; the others a byte at a time.
void HalfTurnBits(const SURFOBJ* so, const RECTL& r, BYTE* out, ULONG stride) {
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  const int64_t firstByte = r.left >> 3, lastByte = (r.right - 1) >> 3;
  const LONG outBytes = (w + 7) / 8;
  const int sh = int(r.right & 7);  // the same for every output byte
  for (LONG yo = 0; yo < h; ++yo) {
    const BYTE* src = eng::RowPointer(so, r.bottom - 1 - yo);
    auto byteAt = [&](int64_t q) -> unsigned {
      return q >= firstByte && q <= lastByte ? src[q] : 0u;
    };
    BYTE* dst = out + int64_t(yo) * stride;
    for (LONG k = 0; k < outBytes;) {
      // The 64 source bits [p, p + 64) that output bytes k .. k + 7 hold.
      const int64_t p = int64_t(r.right) - 8 * int64_t(k) - 64;
      const int64_t q = p >> 3;
      if (8 * int64_t(k + 8) <= w && q >= firstByte && q + (sh ? 8 : 7) <= lastByte) {
        uint64_t x;  // the 64 bits, the first source pixel in bit 63
        std::memcpy(&x, src + q, 8);
        x = __builtin_bswap64(x);
        if (sh) x = x << sh | src[q + 8] >> (8 - sh);
        // Output byte k + i is source byte 7 - i of x reversed: the reversed
        // bytes of x stored lowest first.
        const uint64_t turned = ReverseBitsOfBytes(x);
        std::memcpy(dst + k, &turned, 8);
        k += 8;
        continue;
      }
      // The eight source bits [p + 56, p + 64), MSB first.
      const int64_t b = q + 7;
      const unsigned v = sh ? ((byteAt(b) << 8 | byteAt(b + 1)) >> (8 - sh)) & 0xFF : byteAt(b);
      BYTE out8 = BYTE(ReverseBitsOfBytes(v));
      const LONG left = w - 8 * k;
      if (left < 8) out8 = BYTE(out8 & (0xFF << (8 - left)));
      dst[k] = out8;
      ++k;
    }
  }
}

// Quarter turns of 1-bit pixels in 8 x 8 blocks: eight source rows (the
// output byte's eight pixels) are read a source byte at a time and turned
// into the eight output rows that source byte's columns become.
void QuarterTurnBits(const SURFOBJ* so, const RECTL& r, LONG kind, BYTE* out, ULONG stride,
                     LONG outW) {
  const LONG firstByte = r.left >> 3, lastByte = (r.right - 1) >> 3;
  for (LONG k = 0; k * 8 < outW; ++k) {
    const LONG n = std::min<LONG>(8, outW - 8 * k);
    const BYTE* rows[8] = {};
    // Output pixel xo reads source row bottom - 1 - xo (kind 1) or top + xo.
    for (LONG i = 0; i < n; ++i)
      rows[i] = eng::RowPointer(so, kind == 1 ? r.bottom - 1 - (8 * k + i) : r.top + 8 * k + i);
    for (LONG q = firstByte; q <= lastByte; ++q) {
      uint64_t x = 0;
      for (LONG i = 0; i < n; ++i) x |= uint64_t(rows[i][q]) << (56 - 8 * i);
      x = Transpose8(x);
      const LONG c0 = std::max<LONG>(0, r.left - 8 * q), c1 = std::min<LONG>(8, r.right - 8 * q);
      for (LONG c = c0; c < c1; ++c) {
        // Source column 8q + c is output row (column - left) or (right - 1 - column).
        const LONG col = 8 * q + c;
        const LONG yo = kind == 1 ? col - r.left : r.right - 1 - col;
        out[int64_t(yo) * stride + k] = BYTE(x >> (56 - 8 * c));
      }
    }
  }
}

template <int B>
void TurnWholeBytes(const SURFOBJ* so, const RECTL& r, LONG kind, BYTE* out, ULONG stride,
                    LONG outW, LONG outH) {
  if (kind == 2)
    HalfTurnRows<B>(so, r, out, stride);
  else
    QuarterTurnTiles<B>(so, r, kind, out, stride, outW, outH);
}

// Writes the turned rectangle: output (x', y') takes the source pixel the
// page's turn maps onto it.
Turned RotateSrcPixels(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind, ULONG bpp) {
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  const LONG outW = kind == 2 ? w : h, outH = kind == 2 ? h : w;
  const ULONG stride = TurnedRowStride(so->iBitmapFormat, outW);
  const uint64_t need = uint64_t(stride) * uint64_t(outH);
  if (need == 0 || need > 0x7FFFFFFF) return {nullptr, 0};
  BYTE* out;
  if (pdev->scratch.pTempBuf && pdev->scratch.cbTempBuf >= need)
    out = static_cast<BYTE*>(pdev->scratch.pTempBuf);
  else
    out = static_cast<BYTE*>(EngAllocUserMem(SIZE_T(need), RENDER_POOL_TAG));
  if (!out) return {nullptr, 0};
  switch (bpp) {
    case 1:
      if (kind == 2)
        HalfTurnBits(so, r, out, stride);
      else
        QuarterTurnBits(so, r, kind, out, stride, outW);
      break;
    case 4:
      TurnPixels<4>(so, r, kind, out, stride, outW, outH);
      break;
    case 8:
      TurnWholeBytes<1>(so, r, kind, out, stride, outW, outH);
      break;
    case 16:
      TurnWholeBytes<2>(so, r, kind, out, stride, outW, outH);
      break;
    case 24:
      TurnWholeBytes<3>(so, r, kind, out, stride, outW, outH);
      break;
    default:
      TurnWholeBytes<4>(so, r, kind, out, stride, outW, outH);
      break;
  }
  return {out, LONG(stride)};
}

Turned Rotate1BPPSrcBitmap(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind) {
  return RotateSrcPixels(pdev, so, r, kind, 1);
}
Turned Rotate4BPPSrcBitmap(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind) {
  return RotateSrcPixels(pdev, so, r, kind, 4);
}
Turned Rotate8BPPSrcBitmap(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind) {
  return RotateSrcPixels(pdev, so, r, kind, 8);
}
Turned Rotate16BPPSrcBitmap(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind) {
  return RotateSrcPixels(pdev, so, r, kind, 16);
}
Turned Rotate24BPPSrcBitmap(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind) {
  return RotateSrcPixels(pdev, so, r, kind, 24);
}
Turned Rotate32BPPSrcBitmap(PDEV* pdev, const SURFOBJ* so, const RECTL& r, LONG kind) {
  return RotateSrcPixels(pdev, so, r, kind, 32);
}

}  // namespace

LONG BitmapTurnKind(const PDEV* pdev) {
  const bool half = (pdev->dm.ex.flipFlags & 3) == 3;
  if (pdev->device.sheetTurned) return half ? 1 : 3;
  return half ? 2 : 0;
}

ULONG TurnedRowStride(ULONG iFormat, LONG n) {
  const uint64_t u = n > 0 ? uint64_t(n) : 0;
  uint64_t s;
  switch (iFormat) {
    case BMF_1BPP:
      s = ((u + 31) / 8) & ~uint64_t(3);
      break;
    case BMF_4BPP:
      s = ((u + 7) / 2) & ~uint64_t(3);
      break;
    case BMF_8BPP:
      s = (u + 3) & ~uint64_t(3);
      break;
    case BMF_16BPP:
      s = (2 * u + 2) & ~uint64_t(3);
      break;
    case BMF_24BPP:
      s = (3 * u + 3) & ~uint64_t(3);
      break;
    case BMF_32BPP:
      s = 4 * u;
      break;
    default:
      return 0;
  }
  return s > 0x7FFFFFFF ? 0 : ULONG(s);
}

PVOID RotateSrcBitmap(PDEV* pdev, const SURFOBJ* psoSrc, const RECTL* prcl, LONG* plStride) {
  const LONG kind = BitmapTurnKind(pdev);
  if (kind == 0 || !psoSrc || !prcl) return nullptr;
  const RECTL r = *prcl;
  // The rectangle must lie inside the bitmap: nothing is read outside it.
  if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top ||
      r.right > psoSrc->sizlBitmap.cx || r.bottom > Abs(psoSrc->sizlBitmap.cy))
    return nullptr;
  Turned t;
  switch (psoSrc->iBitmapFormat) {
    case BMF_1BPP:
      t = Rotate1BPPSrcBitmap(pdev, psoSrc, r, kind);
      break;
    case BMF_4BPP:
      t = Rotate4BPPSrcBitmap(pdev, psoSrc, r, kind);
      break;
    case BMF_8BPP:
      t = Rotate8BPPSrcBitmap(pdev, psoSrc, r, kind);
      break;
    case BMF_16BPP:
      t = Rotate16BPPSrcBitmap(pdev, psoSrc, r, kind);
      break;
    case BMF_24BPP:
      t = Rotate24BPPSrcBitmap(pdev, psoSrc, r, kind);
      break;
    case BMF_32BPP:
      t = Rotate32BPPSrcBitmap(pdev, psoSrc, r, kind);
      break;
    default:
      return nullptr;
  }
  if (t.bits && plStride) *plStride = t.stride;
  return t.bits;
}

BOOL HalfTurnInPlace24(SURFOBJ* pso, LONG w, LONG h) {
  if (!pso || pso->iBitmapFormat != BMF_24BPP || w <= 0 || h <= 0 || w > pso->sizlBitmap.cx ||
      h > Abs(pso->sizlBitmap.cy))
    return FALSE;
  const SIZE_T rowBytes = SIZE_T(w) * 3;
  if (rowBytes > 0xFFFFFFFFu) return FALSE;
  BYTE* spare = static_cast<BYTE*>(EngAllocMem(0, ULONG(rowBytes), RENDER_POOL_TAG));
  if (!spare) return FALSE;
  // Rows a and b trade places, each read backwards; the row in the middle of
  // an odd count turns through the spare row alone.
  for (LONG a = 0, b = h - 1; a <= b; ++a, --b) {
    BYTE* rowA = eng::RowPointer(pso, a);
    BYTE* rowB = eng::RowPointer(pso, b);
    ReversePixels<3>(rowB + rowBytes, spare, w);
    if (a != b) ReversePixels<3>(rowA + rowBytes, rowB, w);
    std::memcpy(rowA, spare, rowBytes);
  }
  EngFreeMem(spare);
  return TRUE;
}

BYTE* Rotate1BPPNPlaneBitmap(PDEV* pdev, BYTE* pPlanes, LONG w, LONG h, const RECTL* prclDev,
                             LONG nPlanes) {
  const LONG kind = BitmapTurnKind(pdev);
  if (kind == 0 || !pPlanes) return pPlanes;
  if (w <= 0 || h <= 0 || nPlanes <= 0) return pPlanes;
  const LONG srcRow = (w + 7) / 8;
  const uint64_t srcPlane = uint64_t(srcRow) * uint64_t(h);
  // Meaningful pixels: the device rectangle's extent, never past the planes.
  const LONG devW = prclDev ? Abs(prclDev->right - prclDev->left) : 0;
  const LONG devH = prclDev ? Abs(prclDev->bottom - prclDev->top) : 0;
  LONG outRow, outRows;
  if (kind == 2) {
    outRow = srcRow;
    outRows = h;
  } else {
    outRow = (h + 7) / 8;
    outRows = (w + 3) & ~3;
  }
  const uint64_t outPlane = uint64_t(outRow) * uint64_t(outRows);
  const uint64_t total = outPlane * uint64_t(nPlanes);
  BYTE* out = total && total <= 0x7FFFFFFF
                  ? static_cast<BYTE*>(EngAllocUserMem(SIZE_T(total), RENDER_POOL_TAG))
                  : nullptr;
  if (!out) {
    EngFreeUserMem(pPlanes);
    return nullptr;
  }
  for (LONG p = 0; p < nPlanes; ++p) {
    // The plane as a 1-bit bitmap; the turns write whole output bytes, the
    // bits past a row's meaningful pixels and the rows past them staying 0.
    SURFOBJ plane{};
    plane.sizlBitmap = SIZEL{w, h};
    plane.iBitmapFormat = BMF_1BPP;
    plane.lDelta = srcRow;
    plane.pvBits = plane.pvScan0 = pPlanes + srcPlane * p;
    BYTE* dst = out + outPlane * p;
    if (kind == 2) {
      // Row r is source row h - 1 - r backwards, its last meaningful pixel first.
      const LONG n = devW > 0 && devW < w ? devW : w;
      HalfTurnBits(&plane, RECTL{0, 0, n, h}, dst, ULONG(outRow));
    } else if (kind == 3) {
      // Row j is source column n - 1 - j read top to bottom.
      const LONG n = devH > 0 && devH < w ? devH : w;
      QuarterTurnBits(&plane, RECTL{0, 0, n, h}, 3, dst, ULONG(outRow), h);
    } else {
      // Row j is source column j read bottom to top from the last meaningful row.
      const LONG m = devW > 0 && devW < h ? devW : h;
      QuarterTurnBits(&plane, RECTL{0, 0, w, m}, 1, dst, ULONG(outRow), m);
    }
  }
  EngFreeUserMem(pPlanes);
  return out;
}
