// A readable account of a parsed job, one paragraph per PJL block and page.
#pragma once

#include <string>

#include "tools/jobfile/job.h"

namespace vl::jobfile {

std::string summarize(const Job& job);

}  // namespace vl::jobfile
