#include "platform/gdi/dib_reader.h"

#include <cstring>

#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"

namespace gdi {
namespace {

// The header kinds there are: the basic one, the two that add the colour
// and alpha masks, and the two with colour-space fields after them.
bool knownHeaderSize(DWORD size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

ULONG BitmapFormatFor(UINT bitCount) {
  switch (bitCount) {
    case 1:
      return BMF_1BPP;
    case 4:
      return BMF_4BPP;
    case 8:
      return BMF_8BPP;
    case 16:
      return BMF_16BPP;
    case 24:
      return BMF_24BPP;
    case 32:
      return BMF_32BPP;
    default:
      return 0;
  }
}

namespace {

// Three colour masks a pixel of bitCount bits can hold: each a single run
// of at most 16 bits, none sharing a bit with another.
bool validMasks(const ULONG (&m)[3], WORD bitCount) {
  ULONG seen = 0;
  for (ULONG mask : m) {
    if (!mask || (bitCount == 16 && mask > 0xFFFF) || (mask & seen)) return false;
    ULONG run = mask >> __builtin_ctz(mask);
    if ((run & (run + 1)) != 0 || run > 0xFFFF) return false;
    seen |= mask;
  }
  return true;
}

}  // namespace

// A 16-bit BI_RGB DIB holds 5 bits of each colour (x-R-G-B from the top bit
// down), the engine's default for 16-bit bitmaps; BI_BITFIELDS names the
// masks of a 16- or 32-bit DIB: after a 40-byte header, or inside a larger
// header at the same place.
bool ReadDib(const BITMAPINFO* bmi, UINT usage, DibFormat* out) {
  if (!bmi || usage != DIB_RGB_COLORS) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, bmi, sizeof h);
  const bool fields = h.biCompression == BI_BITFIELDS;
  DibFormat d{};
  d.format = BitmapFormatFor(h.biBitCount);
  if (!knownHeaderSize(h.biSize) || h.biPlanes != 1 || !d.format ||
      (h.biCompression != BI_RGB && !(fields && (h.biBitCount == 16 || h.biBitCount == 32))) ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000))
    return false;
  d.bitCount = h.biBitCount;
  d.width = h.biWidth;
  d.topDown = h.biHeight < 0;
  d.height = d.topDown ? -h.biHeight : h.biHeight;
  const ULONGLONG stride = eng::DibStride(ULONGLONG(h.biWidth), h.biBitCount);
  const ULONGLONG bytes = stride * ULONGLONG(d.height);
  if (bytes > kMaxDibBytes || (h.biSizeImage != 0 && h.biSizeImage < bytes)) return false;
  d.stride = LONG(stride);
  const auto* after = reinterpret_cast<const BYTE*>(bmi) + sizeof(BITMAPINFOHEADER);
  if (fields) {
    ULONG masks[3];
    std::memcpy(masks, after, sizeof masks);
    if (!validMasks(masks, h.biBitCount)) return false;
    d.palette.iMode = PAL_BITFIELDS;
    d.palette.flRed = masks[0];
    d.palette.flGreen = masks[1];
    d.palette.flBlue = masks[2];
  } else if (h.biBitCount <= 8) {
    const ULONG max = 1u << h.biBitCount;
    const ULONG n = h.biClrUsed ? h.biClrUsed : max;
    if (n > max) return false;
    const auto* table = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
    d.palette.iMode = PAL_INDEXED;
    d.palette.colors.assign(max, 0);
    for (ULONG i = 0; i < n; ++i) {
      RGBQUAD q;
      std::memcpy(&q, table + i * sizeof q, sizeof q);
      d.palette.colors[i] = ULONG(q.rgbRed) | ULONG(q.rgbGreen) << 8 | ULONG(q.rgbBlue) << 16;
    }
  } else {
    d.palette = eng::DefaultPalette(d.format);
  }
  *out = std::move(d);
  return true;
}

bool ReadPackedDib(const void* data, size_t size, PackedDib* out) {
  if (!data || !out || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  // What lies between the header and the rows, checked to fit before
  // ReadDib reads the masks and the colour table.
  if (!knownHeaderSize(h.biSize) || h.biSize > size || !BitmapFormatFor(h.biBitCount)) return false;
  const ULONGLONG masks = h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0;
  const ULONGLONG entries =
      h.biBitCount <= 8 && h.biClrUsed == 0 ? 1ull << h.biBitCount : ULONGLONG(h.biClrUsed);
  const ULONGLONG offset = ULONGLONG(h.biSize) + masks + entries * sizeof(RGBQUAD);
  if (offset > size) return false;
  PackedDib d;
  d.info = static_cast<const BITMAPINFO*>(data);
  if (!ReadDib(d.info, DIB_RGB_COLORS, &d.format) || d.format.Bytes() > size - offset) return false;
  d.colourCount = h.biBitCount <= 8 ? ULONG(entries) : 0;
  d.bits = static_cast<const BYTE*>(data) + offset;
  *out = std::move(d);
  return true;
}

const BYTE* DibRow(const DibFormat& dib, const BYTE* bits, LONG y) {
  const LONG row = dib.topDown ? y : dib.height - 1 - y;
  return bits + size_t(row) * size_t(dib.stride);
}

ULONG DibIndex(const DibFormat& dib, const BYTE* row, LONG x) {
  return eng::RowPixel(dib.format, row, x);
}

ULONG DibColor(const DibFormat& dib, const BYTE* row, LONG x) {
  return eng::PaletteColor(dib.palette, DibIndex(dib, row, x));
}

}  // namespace gdi
