#include "colour/dot_row.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::array<BYTE, 256> kReversed = [] {
  std::array<BYTE, 256> r{};
  for (ULONG b = 0; b < 256; ++b)
    for (ULONG k = 0; k < 8; ++k)
      if (b & (1u << k)) r[b] = BYTE(r[b] | (0x80u >> k));
  return r;
}();

// The dots of 16 values against 16 thresholds: bit 15 is pixel 0.
inline ULONG Dots16(const BYTE* v, const BYTE* t) {
#if defined(__SSE2__)
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
  // v > t exactly where the saturated difference is not 0.
  const __m128i none = _mm_cmpeq_epi8(_mm_subs_epu8(a, b), _mm_setzero_si128());
  const ULONG m = ~ULONG(_mm_movemask_epi8(none)) & 0xFFFF;  // bit k: pixel k
  return ULONG(kReversed[m & 0xFF]) << 8 | kReversed[m >> 8];
#else
  ULONG bits = 0;
  for (int k = 0; k < 16; ++k) bits |= ULONG(v[k] > t[k]) << (15 - k);
  return bits;
#endif
}

// The bits of each byte of x in reverse order.
inline ULONGLONG ReverseBitsOfBytes(ULONGLONG x) {
  x = (x >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (x & 0x0F0F0F0F0F0F0F0FULL) << 4;
  x = (x >> 2 & 0x3333333333333333ULL) | (x & 0x3333333333333333ULL) << 2;
  return (x >> 1 & 0x5555555555555555ULL) | (x & 0x5555555555555555ULL) << 1;
}

// The dots of 64 values against 64 thresholds: bit 63 is pixel 0. The
// compares give pixel k in bit k; reversing the bits of each byte and then
// the bytes puts the pixels in the row's order, without a table.
inline ULONGLONG Dots64(const BYTE* v, const BYTE* t) {
#if defined(__SSE2__)
  ULONGLONG m = 0;
  for (int q = 0; q < 4; ++q) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 16 * q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * q));
    const __m128i none = _mm_cmpeq_epi8(_mm_subs_epu8(a, b), _mm_setzero_si128());
    m |= ULONGLONG(~ULONG(_mm_movemask_epi8(none)) & 0xFFFF) << (16 * q);
  }
  return __builtin_bswap64(ReverseBitsOfBytes(m));
#else
  ULONGLONG bits = 0;
  for (int k = 0; k < 64; ++k) bits |= ULONGLONG(v[k] > t[k]) << (63 - k);
  return bits;
#endif
}

// Writes bits most significant first into consecutive bytes.
struct BitSink {
  BYTE* at;
  ULONG acc;
  ULONG pending;  // bits in acc not yet written
  BYTE flip;
  void Put(ULONG bits, ULONG count) {
    acc = acc << count | bits;
    pending += count;
    while (pending >= 8) {
      pending -= 8;
      *at++ = BYTE(BYTE(acc >> pending) ^ flip);
    }
  }
  void Flush() {
    if (pending) *at = BYTE(BYTE(acc << (8 - pending)) ^ flip);
  }
};

// Matrix rows up to this width are repeated into a buffer that can be read 64
// entries at a time from any column.
constexpr ULONG kRepeatWidth = 1024;

}  // namespace

bool ThresholdRow(const BYTE* values, LONG n, const BYTE* matrix, ULONG width, ULONG xPhase,
                  bool invertThreshold, bool invertOutput, BYTE* line, LONG left) {
  if (n <= 0 || width == 0) return false;
  BYTE* first = line + left / 8;
  BYTE* last = line + (left + n - 1) / 8;
  const ULONG lead = ULONG(left % 8), tail = ULONG((left + n) % 8);
  const BYTE keepFirst = BYTE(0xFF00 >> lead);  // bits left of the row
  const BYTE keepLast = tail ? BYTE(0xFF >> tail) : 0;
  const BYTE firstWas = *first, lastWas = *last;

  // v + t > 255 is v > 255 - t: the inverted thresholds are complemented once.
  const BYTE inv = invertThreshold ? 0xFF : 0;
  BYTE repeated[kRepeatWidth + 63];
  const bool direct = width <= kRepeatWidth;
  if (direct) {
    for (ULONG j = 0; j < width; ++j) repeated[j] = BYTE(matrix[j] ^ inv);
    for (ULONG j = width; j < width + 63; ++j) repeated[j] = repeated[j - width];
  }
  BYTE gathered[64];
  auto thresholds = [&](ULONG col, int count) -> const BYTE* {
    if (direct) return repeated + col;
    for (int k = 0; k < count; ++k) {
      gathered[k] = BYTE(matrix[col] ^ inv);
      if (++col == width) col = 0;
    }
    return gathered;
  };

  ULONG any = 0, col = xPhase;
  auto advance = [&](ULONG by) {  // col moves by dots along the matrix row
    col += by;
    if (width >= by) {
      if (col >= width) col -= width;
    } else {
      col %= width;
    }
  };
  auto next16 = [&](LONG i) {
    const ULONG bits = Dots16(values + i, thresholds(col, 16));
    advance(16);
    return bits;
  };
  // Sixty-four, then thirty-two dots at a time: each group of them puts the
  // lead bits of the row's first byte ahead of itself, so the bytes it
  // completes are the word that holds them, the last lead bits staying
  // behind.
  const ULONG flip = invertOutput ? 0xFFFFFFFFu : 0;
  const ULONGLONG flip64 = invertOutput ? ~0ULL : 0;
  BYTE* at = first;
  ULONGLONG acc = 0;  // the lead bits behind the bytes written
  LONG i = 0;
  for (; i + 64 <= n; i += 64) {
    const ULONGLONG bits = Dots64(values + i, thresholds(col, 64));
    advance(64);
    any |= ULONG(bits != 0);
    const ULONGLONG word = (lead ? acc << (64 - lead) | bits >> lead : bits) ^ flip64;
    acc = bits;
    const ULONGLONG out8 = __builtin_bswap64(word);
    std::memcpy(at, &out8, 8);
    at += 8;
  }
  for (; i + 32 <= n; i += 32) {
    const ULONG hi = next16(i);
    const ULONG bits = hi << 16 | next16(i + 16);
    any |= bits;
    acc = acc << 32 | bits;
    const ULONG word = ULONG(acc >> lead) ^ flip;
    const BYTE out4[4] = {BYTE(word >> 24), BYTE(word >> 16), BYTE(word >> 8), BYTE(word)};
    std::memcpy(at, out4, 4);
    at += 4;
  }
  BitSink out{at, ULONG(acc), lead, BYTE(flip)};
  for (; i + 16 <= n; i += 16) {
    const ULONG bits = next16(i);
    any |= bits;
    out.Put(bits, 16);
  }
  if (i < n) {
    const ULONG k = ULONG(n - i);
    BYTE v[16] = {};
    std::memcpy(v, values + i, k);
    const ULONG bits = Dots16(v, thresholds(col, 16)) >> (16 - k);
    any |= bits;
    out.Put(bits, k);
  }
  out.Flush();

  if (first == last) {
    const BYTE keep = BYTE(keepFirst | keepLast);
    *first = BYTE((firstWas & keep) | (*first & ~keep));
  } else {
    *first = BYTE((firstWas & keepFirst) | (*first & ~keepFirst));
    *last = BYTE((lastWas & keepLast) | (*last & ~keepLast));
  }
  return any != 0;
}

void FillRow(BYTE* line, LONG left, LONG n, BYTE fill) {
  if (n <= 0) return;
  BYTE* first = line + left / 8;
  BYTE* last = line + (left + n - 1) / 8;
  const ULONG lead = ULONG(left % 8), tail = ULONG((left + n) % 8);
  const BYTE keepFirst = BYTE(0xFF00 >> lead);
  const BYTE keepLast = tail ? BYTE(0xFF >> tail) : 0;
  if (first == last) {
    const BYTE keep = BYTE(keepFirst | keepLast);
    *first = BYTE((*first & keep) | (fill & ~keep));
    return;
  }
  *first = BYTE((*first & keepFirst) | (fill & ~keepFirst));
  if (last > first + 1) std::memset(first + 1, fill, SIZE_T(last - first - 1));
  *last = BYTE((*last & keepLast) | (fill & ~keepLast));
}
