// Run spreading of the stretched halftoning: converted runs (or pixels) of
// one row spread into one byte row of ink values per plane, for the
// thresholding.
#pragma once

#include "platform/win/types.h"

namespace stretch {

// Spreads the converted runs over their columns of the plane rows. Returns
// the OR of the runs' pixels. A short run that has sixteen columns of its
// row ahead of it is stored as sixteen bytes (with SSE2): the bytes past its
// end belong to the runs after it, which are stored later.
DWORD SpreadRuns(const BYTE* vals, const LONG* ends, LONG runs, LONG n, BYTE* const* rowOf,
                 bool gray);

}  // namespace stretch
