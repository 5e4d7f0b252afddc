// The colour adjustment of the bitmap control: brightness and contrast per
// channel and a saturation shift, applied to a picture's colour table.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

struct MemBmpColorAdjust {
  int16_t brightness[3];  // red, green, blue: -255..255
  int16_t contrast[3];    // red, green, blue: -128..128
  int16_t saturation;     // shift in percent points
  uint16_t reserved;
};
static_assert(sizeof(MemBmpColorAdjust) == 16);

namespace controls {

// True when the record changes nothing (all fields zero).
bool IsNoAdjustment(const MemBmpColorAdjust& adjust);
// One colour table entry adjusted as the record says.
RGBQUAD AdjustColor(const MemBmpColorAdjust& adjust, RGBQUAD colour);

}  // namespace controls
