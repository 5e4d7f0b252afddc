// Previews of a job's sheets at a screen resolution: each preview pixel is
// the mean colour of the printer's dots it covers, as the job's PNG of
// vl-inspect would show them at full size.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/jobfile/job.h"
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

// Decodes one page of the job file at path, whose structure a check of the
// file gave (jobfile::checkJobFile): only the bytes of the page's stripes are
// read, so a long job is previewed holding one page at a time.
jobfile::DecodeResult DecodeCheckedPage(const std::string& path, const jobfile::Page& page);

// The sheets of the job file at path, whose check gave `checked`, as PNG
// files page-NNN.png of dir at dpi, after the folder's earlier previews go.
// Pages are of xDpi dots across (the 600 x 1200 mode doubles the lines); the
// backs of long-edge duplex sheets are turned upright. The job is read a page
// at a time. Returns an empty string on success, else what went wrong.
std::string WritePreviews(const std::string& path, const jobfile::Job& checked,
                          const std::string& dir, bool longEdgeDuplex, int xDpi, int dpi,
                          bool quiet, FILE* progress);

// Removes the earlier previews of a folder: its files page-NNN.png.
void RemovePreviews(const std::string& dir);

}  // namespace vl::print
