// The bridge to the image-enhancement module: the enhancement export found
// by name in the module the driver hands in, and one cached result per
// transform so the same image drawn again is enhanced once.
#pragma once

#include "colour/transform.h"

// biSize plus the colour table or masks that follow the header; 0 when that
// would not fit the cache's 1064-byte headers.
ULONG HeaderAndTableSize(const BITMAPINFOHEADER* h);

// Bytes of the image rows the header describes (0 for unknown depths or
// sizes past 32 bits).
ULONG ImageBytes(const BITMAPINFOHEADER* h);

// Copies the caller's header with its table or masks into the scratch header
// and sets biSizeImage to the bytes of its rows. FALSE when it does not fit.
BOOL CopySourceHeader(EnhancementCache* cache, const BITMAPINFOHEADER* h);

// A top-down header for scanlines of a layout (1 R,G,B; 2 R,G,B,x; 3 x,R,G,B)
// in the scratch header; an unknown layout zeroes its size fields.
void BuildScanlineHeader(EnhancementCache* cache, LONG width, LONG lines, ULONG layout);

// Enhanced bits in the input's format and size, or NULL. Valid until the
// next enhancement through the same cache or until it is dropped.
BYTE* EnhanceBitmapCached(EnhancementCache* cache, HANDLE module, const BITMAPINFOHEADER* h,
                          const BYTE* bits, ULONG keep);
BYTE* EnhanceBitmap(EnhancementCache* cache, HANDLE module, const BITMAPINFOHEADER* h,
                    const BYTE* bits, ULONG keep);

// For the scanline exports: enhanced bits of width x lines scanlines that lie
// `stride` apart, or NULL (no module, a stride that is not the rows' aligned
// size, or any failure).
const BYTE* EnhanceScanlines(ColorTransformObject* xform, HANDLE module, const BYTE* bits,
                             ULONG layout, LONG width, LONG lines, LONG stride);
