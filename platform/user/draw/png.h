// Writes a 32-bpp engine surface (a window's pixels) as an RGB PNG file.
#pragma once

#include <string>

#include "platform/eng/ddi.h"

namespace draw {

// The part rect of the surface (whole surface when NULL); false with a
// message in *error on a bad rectangle or a file that cannot be written.
bool WriteSurfacePng(const SURFOBJ* surface, const RECTL* rect, const std::string& path,
                     std::string* error = nullptr);

}  // namespace draw
