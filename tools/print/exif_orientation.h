// What a camera records in a JPEG picture's EXIF block that changes how the
// picture prints: its orientation, with the turn or mirroring that shows the
// picture the way up it was taken, and its resolution.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/print/images.h"

namespace vl::print {

// The first image's tags of an APP1 marker's data ("Exif\0\0" and a TIFF
// block) that printing uses; what the data lack or hold malformed keeps
// its default.
struct ExifFacts {
  int orientation = 1;        // 1-8
  double xDpi = 0, yDpi = 0;  // dots an inch; 0 when no resolution is named
};
ExifFacts ReadExif(const uint8_t* data, size_t size);

// The orientation tag (1-8); 1 when the data hold none or are malformed.
int ExifOrientation(const uint8_t* data, size_t size);

// Turns and mirrors the picture as the orientation says (1 leaves it); a
// quarter turn exchanges its two resolutions too.
void Orient(Image* image, int orientation);

}  // namespace vl::print
