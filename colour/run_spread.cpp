/*
 * Turns one converted row into a row of ink bytes per plane. With as many runs as columns, the
 * pixels already stand one per column and Deinterleave splits them apart; otherwise the bytes of a
 * run are repeated from the end of the run before it up to its own end. Byte 0 of a pixel goes to
 * rowOf[0] and so on up to byte 3, the top of the word, which is black. Both paths OR the pixels
 * together on the way, so a zero byte in the result means that channel is zero across the row.
 */
#include "colour/run_spread.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/pixel_words.h"

namespace stretch {
namespace {

// Splits n converted pixels, one per clip column, into the plane rows (the
// black row alone for gray). Returns the OR of the pixels.
DWORD Deinterleave(const BYTE* vals, LONG n, BYTE* const* rowOf, bool gray) {
  // Shared by both loops: the scalar loop takes over the last n % 16 columns, or all of them
  // without SSE2.
  LONG i = 0;
  DWORD ink = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0xFF);
  __m128i any = _mm_setzero_si128();
  // The lanes must hold 0 to 255, which is why callers mask or shift first: both packs saturate,
  // so leftover higher bits would clamp the value instead of being dropped.
  auto store = [](BYTE* at, __m128i a, __m128i b, __m128i c, __m128i d) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  };
  for (; i + 16 <= n; i += 16) {
    const BYTE* at = vals + 4 * SIZE_T(i);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48));
    any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
    if (!gray) {
      store(rowOf[0] + i, _mm_and_si128(a, low), _mm_and_si128(b, low), _mm_and_si128(c, low),
            _mm_and_si128(d, low));
      store(rowOf[1] + i, _mm_and_si128(_mm_srli_epi32(a, 8), low),
            _mm_and_si128(_mm_srli_epi32(b, 8), low), _mm_and_si128(_mm_srli_epi32(c, 8), low),
            _mm_and_si128(_mm_srli_epi32(d, 8), low));
      store(rowOf[2] + i, _mm_and_si128(_mm_srli_epi32(a, 16), low),
            _mm_and_si128(_mm_srli_epi32(b, 16), low), _mm_and_si128(_mm_srli_epi32(c, 16), low),
            _mm_and_si128(_mm_srli_epi32(d, 16), low));
    }
    // The logical shift clears the upper 24 bits itself, so black needs no mask.
    store(rowOf[3] + i, _mm_srli_epi32(a, 24), _mm_srli_epi32(b, 24), _mm_srli_epi32(c, 24),
          _mm_srli_epi32(d, 24));
  }
  DWORD lanes[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), any);
  ink = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
  for (; i < n; ++i) {
    const DWORD v = Load32(vals + 4 * SIZE_T(i));
    ink |= v;
    if (!gray) {
      rowOf[0][i] = BYTE(v);
      rowOf[1][i] = BYTE(v >> 8);
      rowOf[2][i] = BYTE(v >> 16);
    }
    rowOf[3][i] = BYTE(v >> 24);
  }
  // The low three bytes of a gray pixel are written to no row, so they must not count as ink.
  return gray ? ink & 0xFF000000u : ink;
}

}  // namespace

DWORD SpreadRuns(const BYTE* vals, const LONG* ends, LONG runs, LONG n, BYTE* const* rowOf,
                 bool gray) {
  // ends is not read on this path, which matters because ReverseRuns leaves it unreversed when
  // runs == n.
  if (runs == n) return Deinterleave(vals, n, rowOf, gray);
  DWORD ink = 0;
  LONG start = 0;
  if (gray) {
    BYTE* k = rowOf[3];
    for (LONG r = 0; r < runs; ++r) {
      const LONG end = ends[r];
      const BYTE v = vals[4 * SIZE_T(r) + 3];
      ink |= v;
#if defined(__SSE2__)
      // Runs must be stored left to right for this. With n = 40, a run over columns 10 to 12
      // writes 10 to 25 and the next run overwrites from 13; a short run starting at 30 would
      // reach 46, so it takes the exact loop below.
      if (end - start < 16 && start + 16 <= n) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(k + start), _mm_set1_epi8(char(v)));
        start = end;
        continue;
      }
#endif
      if (end - start >= 16)
        std::memset(k + start, v, SIZE_T(end - start));
      else
        for (LONG i = start; i < end; ++i) k[i] = v;
      start = end;
    }
    // Moved to the top byte, where the colour path also reports black.
    return ink << 24;
  }
  BYTE *c = rowOf[0], *m = rowOf[1], *y = rowOf[2], *k = rowOf[3];
  for (LONG r = 0; r < runs; ++r) {
    const LONG end = ends[r];
    const DWORD v = Load32(vals + 4 * SIZE_T(r));
    ink |= v;
#if defined(__SSE2__)
    if (end - start < 16 && start + 16 <= n) {
      // c c m m y y k k, then each channel's byte in all sixteen lanes.
      __m128i q = _mm_cvtsi32_si128(int(v));
      q = _mm_unpacklo_epi8(q, q);
      q = _mm_unpacklo_epi16(q, q);
      // Each shuffle constant repeats one 32-bit lane: 0x55 is lane 1 four times, the lane holding
      // four copies of m.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(c + start), _mm_shuffle_epi32(q, 0x00));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m + start), _mm_shuffle_epi32(q, 0x55));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(y + start), _mm_shuffle_epi32(q, 0xAA));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(k + start), _mm_shuffle_epi32(q, 0xFF));
      start = end;
      continue;
    }
#endif
    if (end - start >= 16) {
      std::memset(c + start, BYTE(v), SIZE_T(end - start));
      std::memset(m + start, BYTE(v >> 8), SIZE_T(end - start));
      std::memset(y + start, BYTE(v >> 16), SIZE_T(end - start));
      std::memset(k + start, BYTE(v >> 24), SIZE_T(end - start));
    } else {
      for (LONG i = start; i < end; ++i) {
        c[i] = BYTE(v);
        m[i] = BYTE(v >> 8);
        y[i] = BYTE(v >> 16);
        k[i] = BYTE(v >> 24);
      }
    }
    start = end;
  }
  return ink;
}

}  // namespace stretch
