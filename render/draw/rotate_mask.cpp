/*
 * Turns a 1-bit mask so that its bits lie as the page does on the sheet, in one of three ways
 * picked by the page's turn kind. Kind 0 hands back the mask's own rows, kind 2 reverses whole
 * rows through a byte table, and the quarter turns fetch the needed rectangle bit by bit. The mask
 * origin is rewritten to match a new buffer, so callers must use the origin, stride and bits
 * together.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "render/draw/rotate.h"
#include "render/geometry/translate.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

bool MaskBit(const SURFOBJ* so, LONG x, LONG y) {
  // Outside the mask reads as 0, so a quarter turn may ask for pixels past its edges.
  if (x < 0 || y < 0 || x >= so->sizlBitmap.cx || y >= so->sizlBitmap.cy) return false;
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + int64_t(y) * so->lDelta;
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Swaps nibbles, then bit pairs, then single bits: 0x13 becomes 0x31, 0xC4, 0xC8.
constexpr BYTE Reverse(BYTE b) {
  b = BYTE((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = BYTE((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return BYTE((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Every byte with its bits in reverse order.
constexpr std::array<BYTE, 256> kReversed = [] {
  std::array<BYTE, 256> t{};
  for (int b = 0; b < 256; ++b) t[size_t(b)] = Reverse(BYTE(b));
  return t;
}();

}  // namespace

BYTE* RotateMaskBitmap(PDEV* pdev, SURFOBJ* psoMask, LONG* plStride, POINTL* pptlMask,
                       const RECTL* prcl, LONG* pcjRows, LONG* pcxBits) {
  const LONG kind = PageTurnKind(pdev);
  const LONG cy = psoMask->sizlBitmap.cy < 0 ? -psoMask->sizlBitmap.cy : psoMask->sizlBitmap.cy;
  const LONG absDelta = psoMask->lDelta < 0 ? -psoMask->lDelta : psoMask->lDelta;
  const LONG usedBytes =
      (psoMask->sizlBitmap.cx + 7) / 8 < absDelta ? (psoMask->sizlBitmap.cx + 7) / 8 : absDelta;
  // The stride keeps its sign here, so it is negative for a bottom-up mask; the turned buffers
  // always have positive strides.
  if (kind == 0) {
    *plStride = psoMask->lDelta;
    if (pcjRows) *pcjRows = cy;
    if (pcxBits)
      *pcxBits = psoMask->sizlBitmap.cx < 8 * usedBytes ? psoMask->sizlBitmap.cx : 8 * usedBytes;
    return static_cast<BYTE*>(psoMask->pvScan0);
  }
  const LONG w = prcl->right - prcl->left, h = prcl->bottom - prcl->top;
  if (kind == 2) {
    // Half turn: rows from the bottom, bytes and bits reversed.
    auto* out = static_cast<BYTE*>(
        EngAllocMem(FL_ZERO_MEMORY, ULONG(absDelta) * ULONG(cy ? cy : 1), RENDER_POOL_TAG));
    if (!out) return nullptr;
    for (LONG i = 0; i < cy; ++i) {
      const BYTE* src =
          static_cast<const BYTE*>(psoMask->pvScan0) + int64_t(cy - 1 - i) * psoMask->lDelta;
      BYTE* dst = out + i * absDelta;
      // Padding bits past the mask width are dropped before the turn.
      const LONG whole = std::min<LONG>(absDelta, std::max<LONG>(psoMask->sizlBitmap.cx, 0) / 8);
      // The full stride is mirrored, so padding moves to the left: with a 4-byte stride, pixel x
      // lands at 31 - x.
      for (LONG k = 0; k < whole; ++k) dst[absDelta - 1 - k] = kReversed[src[k]];
      for (LONG k = whole; k < absDelta; ++k) {
        // For a width of 10, byte 1 has 2 used bits and keep is 0xC0.
        const LONG used = psoMask->sizlBitmap.cx - 8 * k;
        const BYTE keep = used >= 8 ? 0xFF : used <= 0 ? 0 : BYTE(0xFF << (8 - used));
        dst[absDelta - 1 - k] = kReversed[BYTE(src[k] & keep)];
      }
    }
    *pptlMask = POINTL{8 * absDelta - pptlMask->x - w, cy - pptlMask->y - h};
    *plStride = absDelta;
    if (pcjRows) *pcjRows = cy;
    if (pcxBits) *pcxBits = 8 * absDelta;
    return out;
  }
  // Quarter turns: the bits covering the device rectangle, turned as the page.
  const LONG rowBytes = (prcl->right + 8) / 8 - prcl->left / 8;
  // An empty rectangle still gets one row, which leaves NULL to mean no memory.
  const LONG rows = h > 0 ? h : 1;
  auto* out = static_cast<BYTE*>(EngAllocMem(
      FL_ZERO_MEMORY, ULONG(rowBytes > 0 ? rowBytes : 1) * ULONG(rows), RENDER_POOL_TAG));
  if (!out) return nullptr;
  // Keeps the rectangle's bit position within its plane byte: left 13 starts at bit 5.
  const LONG x0 = prcl->left & 7;
  for (LONG dy = 0; dy < h; ++dy)
    for (LONG dx = 0; dx < w; ++dx) {
      // The mask area is h wide and w high. Kind 1 fills the top row from mask column h - 1
      // downwards, the other turn from column 0 upwards.
      const bool bit = kind == 1 ? MaskBit(psoMask, pptlMask->x + (h - 1 - dy), pptlMask->y + dx)
                                 : MaskBit(psoMask, pptlMask->x + dy, pptlMask->y + (w - 1 - dx));
      if (bit) out[dy * rowBytes + ((x0 + dx) >> 3)] |= BYTE(0x80 >> ((x0 + dx) & 7));
    }
  *pptlMask = POINTL{x0, 0};
  *plStride = rowBytes;
  if (pcjRows) *pcjRows = rows;
  if (pcxBits) *pcxBits = 8 * rowBytes;
  return out;
}
