// Writes a decoded page as an RGB PNG: the C, M, Y and K dots on white.
#pragma once

#include <string>
#include <vector>

#include "tools/jobfile/plane_decoder.h"

namespace vl::inspect {

// Returns an empty string on success, else what went wrong.
std::string writePagePng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes);

}  // namespace vl::inspect
