// The reference paths: the plain, per-pixel or per-byte way of drawing that
// each fast path of the engine and the drawing modules must match. Tests and
// benchmarks switch a fast path off here to compare the two; every fast path
// asks once per call which way to take.
#pragma once

#include "platform/win/types.h"

namespace eng {

enum class FastPath : ULONG {
  BltRuns,           // engine blits by runs (and text in one pass), else pixel by pixel
  StretchRuns,       // the colour module's stretched halftoning by runs, else pixel by pixel
  FillKernels,       // the rendering driver's fill loops, else every byte evaluated
  WholeByteCombine,  // stretched pieces laid on the page in whole bytes, else byte by byte
  Count
};

// True while the reference path is to be taken instead of the fast one.
bool UseReferencePath(FastPath path);
// Sends the fast path to its reference (on) or back (off), process-wide.
void SetReferencePath(FastPath path, bool on);

// The reference path of one fast path for as long as it lives; the setting
// it found comes back when it goes.
class ScopedReferencePath {
 public:
  explicit ScopedReferencePath(FastPath path, bool on = true)
      : path_(path), was_(UseReferencePath(path)) {
    SetReferencePath(path, on);
  }
  ~ScopedReferencePath() { SetReferencePath(path_, was_); }
  ScopedReferencePath(const ScopedReferencePath&) = delete;
  ScopedReferencePath& operator=(const ScopedReferencePath&) = delete;

 private:
  FastPath path_;
  bool was_;
};

}  // namespace eng
