// Writes a decoded page as a 16-colour PNG: the C, M, Y and K dots on white.
#pragma once

#include <string>
#include <vector>

#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace vl::inspect {

// Returns an empty string on success, else what went wrong.
std::string writePagePng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes);

// The same drawing of a parsed page, read and written a band at a time, so
// that a page of any size holds one band of each plane. A page that does not
// decode sets *decodeFault and leaves no file; the reason is returned.
std::string writePagePng(const std::string& path, const jobfile::Job& job,
                         const jobfile::Page& page, bool* decodeFault = nullptr);

}  // namespace vl::inspect
