// Enlarging 24-bit rows with red and blue exchanged, sixteen output bytes
// at a time: every row of a stretch picks the same columns, so for each
// sixteen bytes of the output row the sixteen source bytes they come from
// and the place each byte takes are worked out once, and a row is then one
// byte shuffle per sixteen bytes (SSSE3, chosen when the processor has it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/eng/ddi.h"

namespace eng {

class SwapGatherPlan {
 public:
  // Plans rows of n pixels, pixel i from source pixel cols[i] - lo of a
  // span of source pixels lo .. hi. False (and no plan) where it cannot
  // serve: without SSSE3, with a column outside the span, with fewer than
  // sixteen bytes in the span or the output, or where sixteen output bytes
  // reach more than sixteen source bytes (a stretch of little enlargement).
  bool Make(const LONG* cols, size_t n, LONG lo, LONG hi);
  // GatherSwapped24 of one row through the plan: row addresses source
  // pixel lo, out the row's first output pixel.
  void Gather(BYTE* out, const BYTE* row) const;

 private:
  std::vector<std::uint32_t> base_;  // per sixteen output bytes, the first source byte
  std::vector<BYTE> pick_;           // per output byte, its source byte less that base
  std::vector<std::uint32_t> tail_;  // the source byte of each output byte after them
};

}  // namespace eng
