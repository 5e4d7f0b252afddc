// Device-independent bitmaps as callers hand them to GDI, or packed in one
// block as a resource keeps them: the header read and checked before
// anything behind it is touched, the colour table or colour masks as an
// engine palette, and the pixels row by row. Every DIB reader of the system
// goes through here, so all of them take the same pictures.
#pragma once

#include "platform/eng/objects.h"
#include "platform/gdi/gdi.h"

namespace gdi {

// DIBs whose bits take more bytes than this are refused.
inline constexpr ULONGLONG kMaxDibBytes = 0x7FFFFFFF;

struct DibFormat {
  ULONG format;        // BMF_*
  WORD bitCount;       // bits per pixel
  LONG width, height;  // height positive; topDown tells the row order
  bool topDown;
  LONG stride;  // bytes between rows, rows padded to 32 bits
  // What a pixel's bits stand for: the colour table (0x00BBGGRR, padded
  // with black to 1 << bitCount entries) of a 1-, 4- or 8-bit DIB, the
  // colour masks of a 16- or 32-bit one, or blue, green, red bytes.
  eng::Palette palette;
  // Bytes of all rows.
  ULONGLONG Bytes() const { return ULONGLONG(stride) * ULONGLONG(height); }
};

// The engine format of pixels of this many bits, or 0 for none.
ULONG BitmapFormatFor(UINT bitCount);

// Reads a DIB's header and what follows it (the masks of BI_BITFIELDS, the
// colour table of 1-, 4- and 8-bit pixels). False, with nothing read past
// what the header's sizes allow, for anything that cannot be drawn: other
// usages than DIB_RGB_COLORS, headers of no known size, other planes,
// depths or compressions, empty or too large bitmaps, an image size short
// of the rows, more colours than the pixels can index, masks that are not
// three separate runs of at most 16 bits within the pixel.
bool ReadDib(const BITMAPINFO* bmi, UINT usage, DibFormat* out);

// A packed DIB: the header, the colour masks of BI_BITFIELDS after a
// 40-byte header, the colour table and the rows in one block.
struct PackedDib {
  const BITMAPINFO* info = nullptr;  // the block's start, for the DIB calls
  DibFormat format;
  // Entries the colour table holds (biClrUsed, or 2 to the bit count when
  // that is 0), the ones a palette of the picture is made of; 0 for
  // pictures of more than 8 bits, whose table (biClrUsed entries, when they
  // declare one) is skipped.
  ULONG colourCount = 0;
  const BYTE* bits = nullptr;  // the rows, after the table
};

// Reads a packed DIB by ReadDib's rules; false, with nothing read past the
// size bytes, for a picture ReadDib refuses or whose parts do not fit.
bool ReadPackedDib(const void* data, size_t size, PackedDib* out);

// Row y of the bits, counted from the top of the picture.
const BYTE* DibRow(const DibFormat& dib, const BYTE* bits, LONG y);
// The bits of pixel x of a row, as a palette index or packed colour.
ULONG DibIndex(const DibFormat& dib, const BYTE* row, LONG x);
// The colour (0x00BBGGRR) of pixel x of a row.
ULONG DibColor(const DibFormat& dib, const BYTE* row, LONG x);

}  // namespace gdi
