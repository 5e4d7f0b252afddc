// The bits a pattern brush keeps of its bitmap, taken when the brush is made.
#pragma once

#include <vector>

#include "platform/win/types.h"

namespace gdi {

struct PatternBitmap {
  SIZEL size;
  ULONG format;  // BMF_*
  LONG stride;   // top-down rows
  std::vector<BYTE> bits;
  // Colours of an indexed pattern (0x00BBGGRR); empty for a monochrome
  // bitmap, whose 0 bits take the DC's text colour and 1 bits its background.
  std::vector<ULONG> colors;
  // Red, green and blue masks of a 16- or 32-bit pattern that has its own;
  // all 0 for the format's default colours.
  ULONG masks[3] = {};
};

}  // namespace gdi
