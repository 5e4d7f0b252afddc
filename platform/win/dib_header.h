// The record level of a device-independent bitmap: what its header says
// about the rows and the colour table or masks after it, read once and
// checked before anything behind the header is touched. It allocates
// nothing, so the kernel-mode modules read their bitmaps through it; what
// each caller accepts beyond this (depths, compressions, size limits) stays
// with the caller.
#pragma once

#include <cstring>

#include "platform/win/types.h"

namespace dib {

// Bytes of a row of width pixels of bitCount bits, padded to 32 bits; 0 for a
// depth a bitmap cannot have (other than 1, 4, 8, 16, 24 and 32).
constexpr ULONGLONG RowBytes(ULONG bitCount, ULONGLONG width) {
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return (width * bitCount + 31) / 32 * 4;
    default:
      return 0;
  }
}

// Facts of a header that ReadHeader accepted.
struct Header {
  ULONG headerSize;  // biSize
  WORD bitCount;
  DWORD compression;
  ULONG width;           // |biWidth|
  ULONG height;          // |biHeight|
  bool bottomUp;         // biHeight > 0: the last row comes first in memory
  DWORD sizeImage;       // biSizeImage as stated, 0 for none
  ULONGLONG rowBytes;    // one row, padded to 32 bits
  ULONGLONG imageBytes;  // all rows
  // Entries of the colour table after the header of a 1-, 4- or 8-bit
  // bitmap: biClrUsed when it is below 2 to the bit count, else that many;
  // 0 for deeper pixels, whose table (if any) nothing reads.
  ULONG colourEntries;
  // Bytes between the header and the rows that belong to the picture: the
  // colour table, or the three masks of BI_BITFIELDS after a 40-byte header
  // (a larger header holds them at the same place, inside itself).
  ULONG tableBytes;

  // biSize and the table or masks after it.
  ULONGLONG HeaderAndTableBytes() const { return ULONGLONG(headerSize) + tableBytes; }
  // A stated image size covers the rows (none stated covers them too).
  bool SizeCoversRows() const { return sizeImage == 0 || sizeImage >= imageBytes; }
};

// Reads the 40 bytes of h. False for a header shorter than 40 bytes, a depth
// of no rows, or an empty picture; nothing past the 40 bytes is read.
inline bool ReadHeader(const BITMAPINFOHEADER* h, Header* out) {
  if (!h || !out) return false;
  BITMAPINFOHEADER b;
  std::memcpy(&b, h, sizeof b);
  if (b.biSize < sizeof(BITMAPINFOHEADER) || b.biWidth == 0 || b.biHeight == 0) return false;
  Header d{};
  d.headerSize = b.biSize;
  d.bitCount = b.biBitCount;
  d.compression = b.biCompression;
  d.width = ULONG(b.biWidth < 0 ? -LONGLONG(b.biWidth) : LONGLONG(b.biWidth));
  d.height = ULONG(b.biHeight < 0 ? -LONGLONG(b.biHeight) : LONGLONG(b.biHeight));
  d.bottomUp = b.biHeight > 0;
  d.sizeImage = b.biSizeImage;
  d.rowBytes = RowBytes(b.biBitCount, d.width);
  if (!d.rowBytes) return false;
  d.imageBytes = d.rowBytes * d.height;  // below 2^62: rows of 2^31 pixels of 32 bits
  if (b.biBitCount <= 8) {
    const ULONG max = 1u << b.biBitCount;
    d.colourEntries = b.biClrUsed && b.biClrUsed < max ? b.biClrUsed : max;
    d.tableBytes = 4 * d.colourEntries;
  } else if (b.biCompression == BI_BITFIELDS && b.biSize == sizeof(BITMAPINFOHEADER)) {
    d.tableBytes = 12;
  }
  *out = d;
  return true;
}

// The red, green and blue masks of a BI_BITFIELDS header: the 12 bytes at
// byte 40, after a 40-byte header or inside a larger one.
inline void ReadMasks(const BITMAPINFOHEADER* h, DWORD masks[3]) {
  std::memcpy(masks, reinterpret_cast<const BYTE*>(h) + sizeof(BITMAPINFOHEADER),
              3 * sizeof(DWORD));
}

}  // namespace dib
