// The orientation a camera records in a JPEG picture's EXIF block, and the
// turn or mirroring that shows the picture the way up it was taken.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/print/images.h"

namespace vl::print {

// The orientation tag (1-8) of an APP1 marker's data ("Exif\0\0" and a TIFF
// block); 1 when the data hold none or are malformed.
int ExifOrientation(const uint8_t* data, size_t size);

// Turns and mirrors the picture as the orientation says (1 leaves it).
void Orient(Image* image, int orientation);

}  // namespace vl::print
