/*
 * Checks an uncompressed bitmap held as header, colour table and rows in one block, then fills a
 * view of it. The view points into the caller's block, which must outlive it, and out stays
 * untouched when a check fails.
 */
#include "platform/gdi/packed_dib.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"

bool ViewDib(const void* data, size_t size, DibView* out) {
  if (!data || !out || size < sizeof(BITMAPINFOHEADER)) return false;
  const auto* h = static_cast<const BITMAPINFOHEADER*>(data);
  if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size || h->biPlanes != 1 ||
      h->biCompression != 0 || h->biWidth <= 0 || h->biHeight == 0)
    return false;
  const WORD bpp = h->biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  const uint64_t width = uint64_t(h->biWidth);
  // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart.
  const uint64_t height = h->biHeight < 0 ? uint64_t(-int64_t(h->biHeight)) : uint64_t(h->biHeight);
  // The table a palette is made of: only pictures of up to 8 bits per pixel
  // have one; a larger picture may still carry biClrUsed entries before its rows.
  const uint64_t tableEntries =
      bpp <= 8 ? (h->biClrUsed ? h->biClrUsed : (1u << bpp)) : h->biClrUsed;
  if (bpp <= 8 && tableEntries > (1u << bpp)) return false;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, giving 32 bytes.
  const uint64_t stride = ((width * bpp + 31) / 32) * 4;
  const uint64_t tableBytes = tableEntries * sizeof(RGBQUAD);
  const uint64_t need = uint64_t(h->biSize) + tableBytes + stride * height;
  // In 64 bits even the largest width and height can't wrap stride * height.
  if (tableEntries > 0x10000 || stride * height > (uint64_t(1) << 31) || need > size) return false;
  const auto* base = static_cast<const BYTE*>(data);
  out->info = reinterpret_cast<const BITMAPINFO*>(data);
  out->header = h;
  out->colours = bpp <= 8 ? reinterpret_cast<const RGBQUAD*>(base + h->biSize) : nullptr;
  out->colourCount = bpp <= 8 ? DWORD(tableEntries) : 0;
  out->bits = base + h->biSize + tableBytes;
  out->width = LONG(width);
  out->height = LONG(height);
  out->stride = DWORD(stride);
  return true;
}
