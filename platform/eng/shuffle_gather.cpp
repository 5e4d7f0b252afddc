/*
 * Works out once which source bytes feed each sixteen output bytes of a red-blue swapped stretch,
 * then replays that for every row. Make turns the column list into a load offset and sixteen
 * shuffle indexes per block, with a plain byte list for the remainder; Gather applies both and
 * needs a row covering the same span lo .. hi. A failed Make leaves the plan empty.
 */
#include "platform/eng/shuffle_gather.h"

#include <algorithm>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/win/cpu.h"

namespace eng {

namespace {

#if defined(__x86_64__)
__attribute__((target("ssse3"))) void ShuffleBlocks(BYTE* out, const BYTE* row,
                                                    const std::uint32_t* base, const BYTE* pick,
                                                    size_t blocks) {
  for (size_t g = 0; g < blocks; ++g) {
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + base[g]));
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pick + 16 * g));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * g), _mm_shuffle_epi8(from, at));
  }
}
#else
void ShuffleBlocks(BYTE*, const BYTE*, const std::uint32_t*, const BYTE*, size_t) {}
#endif

}  // namespace

bool SwapGatherPlan::Make(const LONG* cols, size_t n, LONG lo, LONG hi) {
  auto fail = [this] {
    base_.clear();
    pick_.clear();
    tail_.clear();
    return false;
  };
  fail();
  if (!HaveByteShuffle() || hi < lo) return false;
  const size_t spanBytes = 3 * (size_t(hi) - size_t(lo) + 1);
  const size_t outBytes = 3 * n;
  if (spanBytes < 16 || outBytes < 16) return false;
  // Output byte j is byte 2 - j % 3 of its pixel's source pixel.
  auto sourceByte = [&](size_t j) -> std::int64_t {
    const LONG c = cols[j / 3];
    if (c < lo || c > hi) return -1;
    // With lo = 10 and cols[0] = 12, output bytes 0, 1 and 2 come from span bytes 8, 7 and 6.
    return 3 * std::int64_t(c - lo) + 2 - std::int64_t(j % 3);
  };
  const size_t blocks = outBytes / 16;
  base_.resize(blocks);
  pick_.resize(16 * blocks);
  for (size_t g = 0; g < blocks; ++g) {
    std::int64_t first = std::int64_t(spanBytes), last = -1;
    for (size_t t = 0; t < 16; ++t) {
      const std::int64_t b = sourceByte(16 * g + t);
      if (b < 0) return fail();
      first = std::min(first, b);
      last = std::max(last, b);
    }
    // The sixteen bytes read stay inside the span.
    const std::int64_t from = std::min(first, std::int64_t(spanBytes) - 16);
    // from is pulled back near the span's end: in 30 bytes a first byte of 20 gives 14. Shuffle
    // indexes reach only 0 to 15, so a wider spread has no plan.
    if (last - from >= 16) return fail();
    base_[g] = std::uint32_t(from);
    for (size_t t = 0; t < 16; ++t) pick_[16 * g + t] = BYTE(sourceByte(16 * g + t) - from);
  }
  // At most 15 bytes are left here, and they may begin in the middle of a pixel.
  for (size_t j = 16 * blocks; j < outBytes; ++j) {
    const std::int64_t b = sourceByte(j);
    if (b < 0) return fail();
    tail_.push_back(std::uint32_t(b));
  }
  return true;
}

void SwapGatherPlan::Gather(BYTE* out, const BYTE* row) const {
  const size_t blocks = base_.size();
  ShuffleBlocks(out, row, base_.data(), pick_.data(), blocks);
  BYTE* rest = out + 16 * blocks;
  for (size_t k = 0; k < tail_.size(); ++k) rest[k] = row[tail_[k]];
}

}  // namespace eng
