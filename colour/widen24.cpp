/*
 * Widens 24-bit pixels four at a time by byte shuffle, or returns 0 to leave them all to the
 * caller.
 */
#include "colour/widen24.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/win/cpu.h"

namespace {

#if defined(__x86_64__)
__attribute__((target("ssse3"))) LONG Shuffled(const BYTE* p, LONG n, bool inOrder, BYTE* words) {
  // Index -1 makes the shuffle write a zero, which becomes the word's fourth byte.
  const __m128i order = inOrder
                            ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                            : _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  // Sixteen bytes reach into the sixth pixel from i, so six must remain: n = 10 widens 8, n = 9
  // only 4.
  LONG i = 0;
  // Four pixels are twelve bytes; the load reads four more.
  for (; i + 6 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * SIZE_T(i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words + 4 * SIZE_T(i)), _mm_shuffle_epi8(v, order));
  }
  return i;
}
#endif

}  // namespace

LONG WidenPixels24(const BYTE* p, LONG n, bool inOrder, BYTE* words) {
#if defined(__x86_64__)
  return HaveByteShuffle() ? Shuffled(p, n, inOrder, words) : 0;
#else
  (void)p, (void)n, (void)inOrder, (void)words;
  return 0;
#endif
}
