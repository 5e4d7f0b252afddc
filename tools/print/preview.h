// Previews of a job's sheets at a screen resolution: each preview pixel is
// the mean colour of the printer's dots it covers, as the job's PNG of
// vl-inspect would show them at full size.
#pragma once

#include <string>
#include <vector>

#include "tools/jobfile/plane_decoder.h"

namespace vl::print {

// The size of a preview of width x height dots printed at xDpi x yDpi,
// shown at dpi: never larger than the dots themselves.
struct PreviewSize {
  uint32_t width = 0, height = 0;
};
PreviewSize PreviewSizeOf(uint32_t width, uint32_t height, int xDpi, int yDpi, int dpi);

// Writes the planes of a page, dots of xDpi x yDpi, as an RGB PNG at dpi.
// Returns an empty string on success, else what went wrong.
std::string WritePreviewPng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes,
                            int xDpi, int yDpi, int dpi);

// Removes the earlier previews of a folder: its files page-NNN.png.
void RemovePreviews(const std::string& dir);

}  // namespace vl::print
