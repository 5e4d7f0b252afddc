// The run finder of the stretched halftoning: a row of pixels collapsed into
// runs of equal pixels, so that only the runs are converted.
#pragma once

#include "colour/pixel_words.h"
#include "platform/win/types.h"

namespace stretch {

// Collapses the pixels of the n clip columns, get(i) being column i's pixel
// (called in order), into runs: vals[k] the pixel of run k, ends[k] the column
// after it. get may read the vals buffer at or after the run being written.
template <typename Get>
LONG BuildRuns(LONG n, BYTE* vals, LONG* ends, Get get) {
  DWORD prev = get(0);
  Store32(vals, prev);
  LONG k = 0;
  // Without branches: every column ends the current run and rewrites its
  // pixel; only a new pixel moves on to the next run.
  for (LONG i = 1; i < n; ++i) {
    const DWORD px = get(i);
    ends[k] = i;
    k += LONG(px != prev);
    Store32(vals + 4 * SIZE_T(k), px);
    prev = px;
  }
  ends[k] = n;
  return k + 1;
}

// BuildRuns over n 24-bit pixels of one image line read straight (swapped
// from B, G, R unless bgr): only the pixel that starts a run is read.
LONG BuildRuns24(const BYTE* p, LONG n, bool bgr, BYTE* vals, LONG* ends);

// BuildRuns of an enlarged row from its span of spanW pixels (in vals, read
// in place): with at most one span column per clip column, every span column
// has clip columns, firstOut[c] the first, and the clip row's runs end where
// the span's do.
LONG SourceRuns(BYTE* vals, LONG spanW, const LONG* firstOut, LONG n, LONG* ends);

// The runs of a row read right to left from the runs (or, with runs == n,
// the pixels) of the row read left to right.
void ReverseRuns(BYTE* vals, LONG* ends, LONG runs, LONG n);

}  // namespace stretch
