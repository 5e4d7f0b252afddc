// One print job: the files (or the sample) drawn page by page through a
// printer DC into a temporary job file, checked, then renamed into place.
#pragma once

#include <string>

#include "tools/print/options.h"

namespace vl::print {

// Runs the whole command; returns the exit code. Messages go to stderr,
// progress and results to stdout.
int RunPrint(const Options& options);
int ListModels();
int ListPapers(const std::string& model);

}  // namespace vl::print
