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
};

}  // namespace gdi
