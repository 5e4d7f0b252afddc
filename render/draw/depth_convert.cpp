/*
 * Expands source pixels one at a time into padded 24-bit rows, through a colour translation when
 * one is given, and converts colour channels between 8 and 16 bits.
 */
#include "render/draw/depth_convert.h"

#include <cstdint>

#include "platform/eng/pixels.h"
#include "render/draw/bitmap_turn.h"
#include "render/draw/surface_pixels.h"

void MakeWordToByte_RGBColor(ULONG rgb, USHORT out[3]) {
  // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080, and 0xFF reaches the
  // full 0xFFFF.
  for (int i = 0; i < 3; ++i) out[i] = USHORT(((rgb >> (8 * i)) & 0xFF) * 257);
}

void MakeByteToWord_CMYKColor(BYTE out[4], const USHORT in[4]) {
  for (int i = 0; i < 4; ++i) out[i] = BYTE(in[i]);
}

void Make24BPPBitmapFromOtherBPPSurfobj(const SURFOBJ* psoSrc, BYTE* dst, XLATEOBJ* pxlo,
                                        POINTL ptlSrc, ULONG iBpp, SIZEL size) {
  const ULONG dstStride = TurnedRowStride(BMF_24BPP, size.cx);
  for (LONG y = 0; y < size.cy; ++y) {
    const BYTE* src = eng::RowPointer(psoSrc, ptlSrc.y + y);
    BYTE* out = dst + int64_t(y) * dstStride;
    for (LONG x = 0; x < size.cx; ++x) {
      ULONG v = RowPixel(src, ptlSrc.x + x, iBpp);
      if (pxlo) v = XLATEOBJ_iXlate(pxlo, v);
      out[3 * x] = BYTE(v);
      out[3 * x + 1] = BYTE(v >> 8);
      out[3 * x + 2] = BYTE(v >> 16);
    }
  }
}
