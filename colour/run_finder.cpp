#include "colour/run_finder.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stretch {
namespace {

// The pixel of byte x (below 48) of a row of 24-bit pixels, x / 3, as a
// multiply: the compiler otherwise keeps the 3 in a register and divides.
constexpr unsigned PixelOfByte(unsigned x) {
  return x * 43 >> 7;
}
static_assert([] {
  for (unsigned x = 0; x < 48; ++x)
    if (PixelOfByte(x) != x / 3) return false;
  return true;
}());

// The first pixel at or after i (1 <= i <= n) of n 24-bit pixels at p that
// differs from the pixel before it, or n: pixel j repeats when its bytes equal
// the three bytes before them. Sixteen bytes are compared at once (with SSE2;
// else eight), the first differing byte telling the pixel; the bytes compared
// never reach past the n pixels.
inline LONG NextChange24(const BYTE* p, LONG i, LONG n) {
#if defined(__SSE2__)
  for (; 3 * SIZE_T(i) + 16 <= 3 * SIZE_T(n); i += 5) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * SIZE_T(i)));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * SIZE_T(i) - 3));
    const unsigned differ = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) ^ 0xFFFFu;
    if (differ) return i + LONG(PixelOfByte(unsigned(__builtin_ctz(differ))));
  }
#else
  // Bytes [3i, 3i + 8) stay inside the n pixels while i + 3 <= n.
  for (; i + 3 <= n; i += 2) {
    ULONGLONG a, b;
    std::memcpy(&a, p + 3 * SIZE_T(i), 8);
    std::memcpy(&b, p + 3 * SIZE_T(i) - 3, 8);
    if (a != b) break;
  }
#endif
  for (; i < n; ++i) {
    const BYTE* q = p + 3 * SIZE_T(i);
    if (q[0] != q[-3] || q[1] != q[-2] || q[2] != q[-1]) return i;
  }
  return n;
}

// The set bits of a mask whose bits lie at 3j (j below 16), by folding
// pairs of them into 6-bit fields and adding those in one multiply: the
// machine's population count is not in its base instruction set.
constexpr int StartCount(ULONGLONG starts) {
  const ULONGLONG pairs = (starts + (starts >> 3)) & 0x1C71C71C71C7ULL;
  return int((pairs * 0x041041041041ULL) >> 42 & 0x3F);
}
static_assert([] {
  // Every mask of sixteen starts, as two halves of eight.
  ULONGLONG half[256] = {};
  int count[256] = {};
  for (unsigned m = 0; m < 256; ++m)
    for (unsigned j = 0; j < 8; ++j)
      if (m >> j & 1) half[m] |= 1ULL << (3 * j), ++count[m];
  for (unsigned hi = 0; hi < 256; ++hi)
    for (unsigned lo = 0; lo < 256; ++lo)
      if (StartCount(half[hi] << 24 | half[lo]) != count[hi] + count[lo]) return false;
  return true;
}());

}  // namespace

LONG BuildRuns24(const BYTE* p, LONG n, bool bgr, BYTE* vals, LONG* ends) {
  auto pixel = [p, bgr](LONG i) {
    const BYTE* q = p + 3 * SIZE_T(i);
    return bgr ? DWORD(q[0]) | DWORD(q[1]) << 8 | DWORD(q[2]) << 16
               : DWORD(q[2]) | DWORD(q[1]) << 8 | DWORD(q[0]) << 16;
  };
  Store32(vals, pixel(0));
  LONG k = 0;
  LONG i = 1;
#if defined(__SSE2__)
  // Sixteen pixels (48 bytes) at a time, each byte compared with the byte
  // three before it: the pixels that start runs are the set bits of one
  // mask. Up to four are written without a branch each (always four, those
  // past the count overwritten later), since where a run ends is what
  // nothing predicts. With k <= i - 1 runs behind, no entry past i + 3 < n
  // is written.
  for (; i + 16 <= n; i += 16) {
    const BYTE* q = p + 3 * SIZE_T(i);
    auto differ = [q](int at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at - 3));
      return ULONGLONG(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) ^ 0xFFFFu);
    };
    const ULONGLONG bytes = differ(0) | differ(16) << 16 | differ(32) << 32;
    if (!bytes) continue;
    // Bit 3j: pixel i + j differs in one of its bytes.
    ULONGLONG starts = (bytes | bytes >> 1 | bytes >> 2) & 0x249249249249ULL;
    const int count = StartCount(starts);
    if (count <= 4) {
      for (int j = 0; j < 4; ++j) {
        // With no start left, bit 45 names the block's last pixel: a harmless read.
        const LONG at = i + LONG(PixelOfByte(unsigned(__builtin_ctzll(starts | 1ULL << 45))));
        ends[k + j] = at;
        Store32(vals + 4 * SIZE_T(k + j + 1), pixel(at));
        starts &= starts - 1;
      }
      k += count;
      continue;
    }
    for (; starts; starts &= starts - 1) {
      const LONG at = i + LONG(PixelOfByte(unsigned(__builtin_ctzll(starts))));
      ends[k++] = at;
      Store32(vals + 4 * SIZE_T(k), pixel(at));
    }
  }
#endif
  for (i = NextChange24(p, i, n); i < n; i = NextChange24(p, i + 1, n)) {
    ends[k++] = i;
    Store32(vals + 4 * SIZE_T(k), pixel(i));
  }
  ends[k] = n;
  return k + 1;
}

LONG SourceRuns(BYTE* vals, LONG spanW, const LONG* firstOut, LONG n, LONG* ends) {
  DWORD prev = Load32(vals);
  LONG k = 0;
  for (LONG c = 1; c < spanW; ++c) {
    const DWORD px = Load32(vals + 4 * SIZE_T(c));
    ends[k] = firstOut[c];
    k += LONG(px != prev);
    Store32(vals + 4 * SIZE_T(k), px);
    prev = px;
  }
  ends[k] = n;
  return k + 1;
}

void ReverseRuns(BYTE* vals, LONG* ends, LONG runs, LONG n) {
  for (LONG a = 0, b = runs - 1; a < b; ++a, --b) {
    const DWORD t = Load32(vals + 4 * SIZE_T(a));
    Store32(vals + 4 * SIZE_T(a), Load32(vals + 4 * SIZE_T(b)));
    Store32(vals + 4 * SIZE_T(b), t);
  }
  if (runs == n) return;
  // Run j backwards is run runs - 1 - j forwards: it ends where that one starts.
  std::reverse(ends, ends + runs - 1);
  for (LONG r = 0; r + 1 < runs; ++r) ends[r] = n - ends[r];  // the last still ends at n
}

}  // namespace stretch
