// A packed device-independent bitmap, as a resource keeps it: its header, colour table
// and rows, each checked to lie inside the resource's bytes.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

struct BITMAPINFO;

struct DibView {
  const BITMAPINFO* info = nullptr;
  const BITMAPINFOHEADER* header = nullptr;
  const RGBQUAD* colours = nullptr;
  DWORD colourCount = 0;  // entries of the colour table a palette is made of
  const BYTE* bits = nullptr;
  LONG width = 0;
  LONG height = 0;  // rows, whichever way they run
  DWORD stride = 0;
};

// The picture's parts; false when the header is not a plain uncompressed
// DIB of 1, 4, 8, 24 or 32 bits per pixel or the bytes are too few for
// what it declares. The colour table counts biClrUsed entries, or 2 to the
// bit count when biClrUsed is 0; a picture of more than 8 bits per pixel
// has no palette of its own (its table, when it declares one, is skipped).
bool ViewDib(const void* data, size_t size, DibView* out);
