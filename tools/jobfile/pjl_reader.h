// Reads one PJL block: the UEL line and the "@PJL" lines of a job header and
// its settings, of a RESET settings block, or of the end of job.
#pragma once

#include "tools/jobfile/byte_reader.h"

namespace vl::jobfile::detail {

// pos is at the UEL and moves past the block; jobStarted tells whether a job
// header came before.
PjlBlock readPjlBlock(const ByteReader& r, size_t& pos, bool jobStarted);

}  // namespace vl::jobfile::detail
