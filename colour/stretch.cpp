// Stretched halftoning: a device-independent bitmap of any depth, sampled at
// the centre of each destination pixel, converted and thresholded into the
// clip rectangle of four 1-bit planes (or the black plane alone).
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/convert_memo.h"
#include "colour/dot_row.h"
#include "colour/exports.h"
#include "colour/halftone.h"
#include "colour/pixel_words.h"
#include "colour/widen24.h"

namespace {

// Shift and width of a bitfield mask, for reading a channel as 8 bits.
struct Field {
  DWORD mask;
  ULONG shift;
  ULONG bits;  // consecutive set bits from the lowest one
};

Field MakeField(DWORD mask) {
  Field f{mask, 0, 0};
  if (!mask) return f;
  while (!(mask & (1u << f.shift))) ++f.shift;
  while (f.shift + f.bits < 32 && (mask & (1u << (f.shift + f.bits)))) ++f.bits;
  return f;
}

// A zero mask gives 0; wider fields keep their top 8 bits; set bits above the
// first run are dropped.
inline BYTE FieldValue(DWORD px, const Field& f) {
  if (!f.bits) return 0;
  ULONGLONG v = (ULONGLONG(px & f.mask) >> f.shift) & ((1ull << f.bits) - 1);
  return BYTE(f.bits > 8 ? v >> (f.bits - 8) : v << (8 - f.bits));
}

ULONGLONG DibRowBytes(ULONG bits, ULONG w) {
  switch (bits) {
    case 1:
      return (ULONGLONG(w) + 31) / 32 * 4;
    case 4:
      return (ULONGLONG(w) + 7) / 8 * 4;
    case 8:
      return (ULONGLONG(w) + 3) / 4 * 4;
    case 16:
      return (2ull * w + 3) / 4 * 4;
    case 24:
      return (3ull * w + 3) / 4 * 4;
    case 32:
      return 4ull * w;
    default:
      return 0;
  }
}

struct Source {
  const BYTE* bits;
  LONGLONG rowStep;  // bytes from one image row to the next (negative bottom-up)
  const BYTE* row0;  // image row 0
  ULONG bitCount;
  DWORD compression;
  BYTE table[256 * 4];  // converted colour table of indexed sources
  Field field[3];
};

// Calls read(x, out) for source columns [c0, c1] of the normalised rectangle,
// x being the image column; a mirrored source fills the span right to left.
template <typename Read>
inline void ForSpan(LONG left, LONG sw, bool mirror, LONG c0, LONG c1, BYTE* out, Read read) {
  if (mirror)
    for (LONG c = c0; c <= c1; ++c) read(ULONG(left + sw - 1 - c), out + 4 * (c - c0));
  else
    for (LONG c = c0; c <= c1; ++c) read(ULONG(left + c), out + 4 * (c - c0));
}

// Reads a span of one image row into 4-byte pixels.
void ReadSpan(const Source& s, const BYTE* line, LONG left, LONG sw, bool mirror, LONG c0, LONG c1,
              BYTE* out) {
  auto span = [&](auto read) { ForSpan(left, sw, mirror, c0, c1, out, read); };
  const bool fields = s.compression == BI_BITFIELDS;
  auto masked = [&s](DWORD px, BYTE* q) {
    q[0] = FieldValue(px, s.field[0]);
    q[1] = FieldValue(px, s.field[1]);
    q[2] = FieldValue(px, s.field[2]);
    q[3] = 0;
  };
  switch (s.bitCount) {
    case 1:
      span([&](ULONG x, BYTE* q) {
        std::memcpy(q, s.table + 4 * ((line[x / 8] >> (7 - x % 8)) & 1), 4);
      });
      break;
    case 4:
      span([&](ULONG x, BYTE* q) {
        std::memcpy(q, s.table + 4 * ((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF), 4);
      });
      break;
    case 8:
      span([&](ULONG x, BYTE* q) { std::memcpy(q, s.table + 4 * line[x], 4); });
      break;
    case 16:
      if (fields) {
        span(
            [&](ULONG x, BYTE* q) { masked(DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8, q); });
      } else {
        span([&](ULONG x, BYTE* q) {
          const DWORD px = DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8;
          q[0] = BYTE((px & 0x7C00) >> 7);
          q[1] = BYTE((px & 0x3E0) >> 2);
          q[2] = BYTE((px & 0x1F) << 3);
          q[3] = 0;
        });
      }
      break;
    case 24:
      if (s.compression == BI_BGR) {
        span([&](ULONG x, BYTE* q) {
          const BYTE* p = line + 3 * x;
          q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
        });
      } else {
        span([&](ULONG x, BYTE* q) {
          const BYTE* p = line + 3 * x;
          q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
        });
      }
      break;
    default:  // 32
      if (fields) {
        span([&](ULONG x, BYTE* q) {
          DWORD px;
          std::memcpy(&px, line + 4 * x, 4);
          masked(px, q);
        });
      } else {
        span([&](ULONG x, BYTE* q) {
          DWORD px;
          std::memcpy(&px, line + 4 * x, 4);
          q[0] = BYTE(px >> 16), q[1] = BYTE(px >> 8), q[2] = BYTE(px), q[3] = 0;
        });
      }
      break;
  }
}

// Threshold polarity and output inversion from the set's mode word and flag 0x02.
struct Mode {
  bool invertThreshold;
  bool invertOutput;
};

Mode ModeOf(ULONG polarity, ULONG flags) {
  const bool inv = (flags & COLOR_FLAG_INVERT) != 0;
  if (polarity == 1) return {false, inv};
  if (polarity == 0) return {true, inv};
  return {true, false};
}

// Stores one plane byte: the bits in `keep` stay as the plane had them.
inline void PutByte(BYTE* at, BYTE dots, BYTE keep, bool invert) {
  const BYTE v = invert ? BYTE(~dots) : dots;
  *at = BYTE((*at & keep) | (v & ~keep));
}

// One output row of plane p: dots of the clip columns from the converted span.
template <bool InvertThreshold>
BYTE HalftoneRow(const BYTE* span, const LONG* column, LONG n, int channel, DitherWalk& d,
                 BYTE* line, LONG left, bool invertOut) {
  const BYTE* m = d.row;
  ULONG col = d.xPhase;
  const ULONG w = d.width;
  BYTE* at = line + left / 8;
  LONG bit = left % 8;
  BYTE keep = BYTE(0xFF00 >> bit);  // bits left of the clip
  BYTE acc = 0, used = 0;
  for (LONG i = 0; i < n; ++i) {
    const ULONG v = span[4 * column[i] + channel];
    const ULONG t = m[col];
    const bool dot = InvertThreshold ? v + t > 255 : v > t;
    acc |= BYTE(dot << (7 - bit));
    if (++col == w) col = 0;
    if (++bit == 8) {
      PutByte(at++, acc, keep, invertOut);
      used |= acc;
      acc = 0, bit = 0, keep = 0;
    }
  }
  if (bit) {
    keep |= BYTE(0xFF >> bit);  // bits right of the clip
    PutByte(at, acc, keep, invertOut);
    used |= acc;
  }
  return used;
}

// What the row loops share.
struct Rows {
  ColorTransformObject* x;
  const Source* s;
  RECTL src, dst, clip;
  bool mirrorX, mirrorY, flipOut, device;
  ULONG convFlags;
  LONGLONG sw, sh, xStep, xHalf, yStep, yHalf;
  LONG n, c0, c1;
  BYTE* plane[4];
  const CMYKPlaneDesc* desc;
  LONGLONG planeH;
  Mode mode;
  DitherWalk walk[4];
  int first;
  BYTE used[4];

  // The plane line of clip row k, and the image row it samples.
  LONG OutRow(LONG k) const { return flipOut ? clip.bottom - 1 - k : clip.top + k; }
  LONGLONG SourceRow(LONG y) const {
    const LONGLONG j = flipOut ? LONGLONG(dst.bottom) - 1 - y : LONGLONG(y) - dst.top;
    return (yHalf + j * yStep) >> 32;
  }
  const BYTE* ImageLine(LONGLONG r) const {
    const LONGLONG imageRow = src.top + (mirrorY ? sh - 1 - r : r);
    return s->row0 + imageRow * s->rowStep;
  }
  BYTE* PlaneLine(int p, LONG y) const {
    const LONGLONG lineAt = desc->lines < 0 ? planeH - 1 - y : y;
    return plane[p] + lineAt * desc->bytesPerLine;
  }
};

// Every clip pixel read through its column, converted and thresholded on its own.
void GeneralRows(Rows& w, BYTE* span, LONG* column) {
  const LONG spanW = w.c1 - w.c0 + 1;
  LONGLONG acc = w.xHalf + (LONGLONG(w.clip.left) - w.dst.left) * w.xStep;
  for (LONG i = 0; i < w.n; ++i, acc += w.xStep) column[i] = LONG(acc >> 32) - w.c0;
  LONGLONG fetched = -1;
  for (LONG k = 0; k < w.clip.bottom - w.clip.top; ++k) {
    const LONG y = w.OutRow(k);
    const LONGLONG r = w.SourceRow(y);
    if (r != fetched) {
      ReadSpan(*w.s, w.ImageLine(r), w.src.left, LONG(w.sw), w.mirrorX, w.c0, w.c1, span);
      if (w.s->bitCount > 8 && !w.device)
        ConvertPixels(w.x, SIG_RGB, span, ULONG(spanW), SIG_CMYK, w.convFlags);
      fetched = r;
    }
    for (int p = w.first; p < 4; ++p) {
      BYTE* line = w.PlaneLine(p, y);
      w.used[p] |= w.mode.invertThreshold
                       ? HalftoneRow<true>(span, column, w.n, p, w.walk[p], line, w.clip.left,
                                           w.mode.invertOutput)
                       : HalftoneRow<false>(span, column, w.n, p, w.walk[p], line, w.clip.left,
                                            w.mode.invertOutput);
      w.walk[p].NextRow();
    }
  }
}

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

// BuildRuns over n 24-bit pixels of one image line read straight (swapped
// from B, G, R unless bgr): only the pixel that starts a run is read.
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

// BuildRuns of an enlarged row from its span of spanW pixels (in vals, read
// in place): with at most one span column per clip column, every span column
// has clip columns, firstOut[c] the first, and the clip row's runs end where
// the span's do.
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

// The runs of a row read right to left from the runs (or, with runs == n,
// the pixels) of the row read left to right.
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

// The bytes of the image line that hold the pixels the span reads.
void SpanBytes(const Rows& w, ULONGLONG* from, ULONGLONG* to) {
  const LONGLONG x0 = w.mirrorX ? w.src.left + w.sw - 1 - w.c1 : w.src.left + w.c0;
  const LONGLONG x1 = w.mirrorX ? w.src.left + w.sw - 1 - w.c0 : w.src.left + w.c1;
  const ULONG bits = w.s->bitCount;
  *from = ULONGLONG(x0) * bits / 8;
  *to = (ULONGLONG(x1) * bits + bits - 1) / 8 + 1;
}

// Splits n converted pixels, one per clip column, into the plane rows (the
// black row alone for gray). Returns the OR of the pixels.
DWORD Deinterleave(const BYTE* vals, LONG n, BYTE* const* rowOf, bool gray) {
  LONG i = 0;
  DWORD ink = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0xFF);
  __m128i any = _mm_setzero_si128();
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
  return gray ? ink & 0xFF000000u : ink;
}

// Spreads the converted runs over their columns of the plane rows. Returns
// the OR of the runs' pixels. A short run that has sixteen columns of its
// row ahead of it is stored as sixteen bytes (with SSE2): the bytes past its
// end belong to the runs after it, which are stored later.
DWORD SpreadRuns(const BYTE* vals, const LONG* ends, LONG runs, LONG n, BYTE* const* rowOf,
                 bool gray) {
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

// Pictures of this many pixels or more look their colours up in a memo;
// for fewer its making would cost more than it saves.
constexpr LONGLONG kMemoPixels = LONGLONG(1) << 18;

// Fast rows: each source row is collapsed into runs of equal pixels, only the
// runs are converted, and the ink values are spread into one byte row per
// plane; a source row with the bytes of the one before reuses them. Planes
// with no ink on a row are filled without thresholding: a value of 0 is never
// above a threshold (nor is 0 + t above 255), in every polarity.
void FastRows(Rows& w, BYTE* vals, LONG* ends, BYTE* planeRows) {
  const LONG n = w.n;
  const bool sameWidth = w.sw == LONGLONG(w.dst.right) - w.dst.left;
  const bool oneToOne = sameWidth && !w.mirrorX;
  // 24-bit rows at 1:1 are read straight, a mirrored row left to right too
  // and its runs then reversed.
  const bool straight24 = sameWidth && w.s->bitCount == 24;
  const LONG spanW = w.c1 - w.c0 + 1;
  // An enlarged row has the runs of its span: each span column's first clip
  // column is found once for the call (without the memory, every clip column
  // is compared).
  LONG* firstOut = nullptr;
  if (!oneToOne && !straight24 && w.xStep <= (LONGLONG(1) << 32) && spanW > 1) {
    firstOut = static_cast<LONG*>(ColourAlloc(SIZE_T(spanW) * sizeof(LONG)));
    if (firstOut) {
      LONGLONG acc = w.xHalf + (LONGLONG(w.clip.left) - w.dst.left) * w.xStep;
      LONG seen = -1;
      for (LONG i = 0; i < n; ++i, acc += w.xStep) {
        const LONG c = LONG(acc >> 32) - w.c0;
        if (c != seen) firstOut[c] = i, seen = c;
      }
    }
  }
  const bool bgr = w.s->compression == BI_BGR;
  ULONGLONG byteFrom, byteTo;
  SpanBytes(w, &byteFrom, &byteTo);
  BYTE* rowOf[4] = {planeRows, planeRows + n, planeRows + 2 * SIZE_T(n), planeRows + 3 * SIZE_T(n)};
  if (w.first == 3) rowOf[3] = planeRows;
  DWORD ink = 0;  // byte p: the OR of plane p's values
  const BYTE fill = w.mode.invertOutput ? 0xFF : 0;

  // Rows with too few repeats cost more to collapse than they save: after
  // one, the next rows of a 1:1 call are read straight, then runs are tried
  // again. Where the conversion is cheap (gray, device colour, a converted
  // colour table) only long runs pay.
  const bool cheap = w.first == 3 || w.device || w.s->bitCount <= 8;
  const LONG straightAbove = cheap ? n / 8 : n - n / 4;
  LONG straightFor = 0;
  // Runs of a colour table or of device colour are already converted. A
  // large picture converted colour by colour looks its colours up first
  // (gray is cheaper to convert than to look up).
  const bool converts = w.s->bitCount > 8 && !w.device;
  ConvertMemo* memo = nullptr;
  if (converts && w.first == 0 &&
      LONGLONG(n) * (LONGLONG(w.clip.bottom) - w.clip.top) >= kMemoPixels)
    memo = ConvertMemo::Create(spanW > n ? spanW : n);
  auto fetch = [&](const BYTE* line) {
    const bool straight = straightFor > 0;
    if (straight) --straightFor;
    auto eachPixel = [&](LONG from, auto get) -> LONG {
      for (LONG i = from; i < n; ++i) Store32(vals + 4 * SIZE_T(i), get(i));
      return n;
    };
    LONG runs;
    if (straight24) {
      const BYTE* p = line + byteFrom;
      const LONG lastAt = n - 1;
      // Read straight, widened by shuffles as far as they go, then a word
      // load reads one byte of the next pixel; the last pixel is read bytewise.
      if (!straight)
        runs = BuildRuns24(p, n, bgr, vals, ends);
      else if (bgr)
        runs = eachPixel(WidenPixels24(p, n, true, vals), [p, lastAt](LONG i) {
          const BYTE* q = p + 3 * i;
          if (i < lastAt) return Load32(q) & 0x00FFFFFFu;
          return DWORD(q[0]) | DWORD(q[1]) << 8 | DWORD(q[2]) << 16;
        });
      else
        runs = eachPixel(WidenPixels24(p, n, false, vals), [p, lastAt](LONG i) {
          const BYTE* q = p + 3 * i;
          if (i < lastAt) {
            const DWORD v = Load32(q);
            return (v & 0xFFu) << 16 | (v & 0xFF00u) | (v >> 16 & 0xFFu);
          }
          return DWORD(q[2]) | DWORD(q[1]) << 8 | DWORD(q[0]) << 16;
        });
      if (w.mirrorX) ReverseRuns(vals, ends, runs, n);
    } else {
      ReadSpan(*w.s, line, w.src.left, LONG(w.sw), w.mirrorX, w.c0, w.c1, vals);
      if (oneToOne) {
        runs = straight ? n
                        : BuildRuns(n, vals, ends, [vals](LONG i) { return Load32(vals + 4 * i); });
      } else if (firstOut) {
        runs = SourceRuns(vals, spanW, firstOut, n, ends);
      } else {
        // Columns only move right, so a run's pixel never overwrites one still to be read.
        LONGLONG acc = w.xHalf + (LONGLONG(w.clip.left) - w.dst.left) * w.xStep;
        const LONG c0 = w.c0;
        const LONGLONG step = w.xStep;
        runs = BuildRuns(n, vals, ends, [&acc, vals, c0, step](LONG) {
          const DWORD px = Load32(vals + 4 * (LONG(acc >> 32) - c0));
          acc += step;
          return px;
        });
      }
    }
    if ((oneToOne || straight24) && !straight && runs > straightAbove) straightFor = 15;
    if (memo)
      memo->ConvertRow(w.x, vals, runs, w.convFlags);
    else if (converts)
      ConvertRgbToCmyk(w.x, vals, ULONG(runs), w.convFlags);
    ink = SpreadRuns(vals, ends, runs, n, rowOf, w.first == 3);
  };

  LONGLONG fetched = -1;
  const BYTE* fetchedLine = nullptr;
  for (LONG k = 0; k < w.clip.bottom - w.clip.top; ++k) {
    const LONG y = w.OutRow(k);
    const LONGLONG r = w.SourceRow(y);
    if (r != fetched) {
      const BYTE* line = w.ImageLine(r);
      if (!fetchedLine ||
          std::memcmp(line + byteFrom, fetchedLine + byteFrom, SIZE_T(byteTo - byteFrom)) != 0)
        fetch(line);
      fetched = r;
      fetchedLine = line;
    }
    for (int p = w.first; p < 4; ++p) {
      BYTE* line = w.PlaneLine(p, y);
      DitherWalk& d = w.walk[p];
      if (!BYTE(ink >> 8 * p))
        FillRow(line, w.clip.left, n, fill);
      else if (ThresholdRow(rowOf[p], n, d.row, d.width, d.xPhase, w.mode.invertThreshold,
                            w.mode.invertOutput, line, w.clip.left))
        w.used[p] = 1;
      d.NextRow();
    }
  }
  ColourFree(firstOut);
  ConvertMemo::Free(memo);
}

bool g_generalOnly = false;

}  // namespace

void ForceGeneralStretch(bool on) {
  g_generalOnly = on;
}

ULONG StretchHalftone(HCOLORXFORM x, const BYTE* bits, const BITMAPINFOHEADER* h, const RECTL* srcR,
                      const RECTL* dstR, const CMYKPlaneDesc* desc, const RECTL* clipR,
                      const ColorDither* setIn, ULONG flags, bool gray, bool checkOnly) {
  if (!bits || !h || !srcR || !dstR || !desc || !clipR || !setIn) return 0;
  BYTE* plane[4] = {desc->planeC, desc->planeM, desc->planeY, desc->planeK};
  ColorDither set = *setIn;
  if (gray) {
    flags = (flags & 3) | COLOR_FLAG_GRAY;
    plane[0] = plane[1] = plane[2] = plane[3];
    set.plane[0] = set.plane[1] = set.plane[2] = set.plane[3];
  }
  for (BYTE* p : plane)
    if (!p) return 0;
  if (!DitherUsable(&set)) return 0;
  if (h->biWidth <= 0 || h->biHeight == 0 || h->biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (desc->width <= 0 || desc->lines == 0) return 0;
  const LONGLONG imgH = h->biHeight < 0 ? -LONGLONG(h->biHeight) : h->biHeight;
  const LONGLONG planeH = desc->lines < 0 ? -LONGLONG(desc->lines) : desc->lines;
  if (LONGLONG(desc->bytesPerLine) < (LONGLONG(desc->width) + 7) / 8) return 0;

  RECTL src = *srcR, dst = *dstR;
  const RECTL clip = *clipR;
  if (src.left == src.right || src.top == src.bottom) return 0;
  const bool mirrorX = src.left > src.right, mirrorY = src.top > src.bottom;
  if (mirrorX) std::swap(src.left, src.right);
  if (mirrorY) std::swap(src.top, src.bottom);
  if (src.left < 0 || src.top < 0 || src.right > h->biWidth || src.bottom > imgH) return 0;
  if (dst.left >= dst.right || dst.top == dst.bottom) return 0;
  const bool flipOut = dst.top > dst.bottom;
  if (flipOut) std::swap(dst.top, dst.bottom);
  if (clip.left >= clip.right || clip.top >= clip.bottom) return 0;
  if (clip.left < dst.left || clip.right > dst.right || clip.top < dst.top ||
      clip.bottom > dst.bottom)
    return 0;
  if (clip.left < 0 || clip.top < 0 || clip.right > desc->width || clip.bottom > planeH) return 0;
  if (!x) return 0;
  const ULONG bitCount = h->biBitCount;
  const ULONGLONG rowBytes = DibRowBytes(bitCount, ULONG(h->biWidth));
  if (!rowBytes) return 0;
  // The image must lie within the size its header gives.
  if (h->biSizeImage && rowBytes * ULONGLONG(imgH) > h->biSizeImage) return 0;
  const bool device = !gray && (flags & COLOR_FLAG_DEVICE);
  const ULONG convFlags = flags & (COLOR_FLAG_BYPASS | COLOR_FLAG_GRAY);
  if (!device && !gray && !CanConvertToCmyk(x, convFlags)) return 0;
  if (checkOnly) return COLOR_DONE;

  SelectEvaluator(x);
  Source s;
  s.bitCount = bitCount;
  s.compression = h->biCompression;
  s.bits = bits;
  const BYTE* after = reinterpret_cast<const BYTE*>(h) + h->biSize;
  if (bitCount <= 8) {
    // Only the entries the header says are there; the others read as 0.
    const ULONG max = 1u << bitCount;
    const ULONG n = h->biClrUsed && h->biClrUsed < max ? h->biClrUsed : max;
    std::memset(s.table, 0, sizeof s.table);
    std::memcpy(s.table, after, SIZE_T(n) * 4);
    if (!device) ConvertPixels(x, SIG_RGB, s.table, max, SIG_CMYK, convFlags);
  } else if (s.compression == BI_BITFIELDS) {
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(h) + sizeof(BITMAPINFOHEADER), 12);
    for (int c = 0; c < 3; ++c) s.field[c] = MakeField(masks[c]);
  }
  if (h->biHeight > 0) {
    s.row0 = bits + LONGLONG(rowBytes) * (imgH - 1);
    s.rowStep = -LONGLONG(rowBytes);
  } else {
    s.row0 = bits;
    s.rowStep = LONGLONG(rowBytes);
  }

  Rows w;
  w.x = x;
  w.s = &s;
  w.src = src, w.dst = dst, w.clip = clip;
  w.mirrorX = mirrorX, w.mirrorY = mirrorY, w.flipOut = flipOut, w.device = device;
  w.convFlags = convFlags;
  w.sw = LONGLONG(src.right) - src.left, w.sh = LONGLONG(src.bottom) - src.top;
  const LONGLONG dw = LONGLONG(dst.right) - dst.left, dh = LONGLONG(dst.bottom) - dst.top;
  const LONGLONG i0 = LONGLONG(clip.left) - dst.left;
  w.xStep = (w.sw << 32) / dw, w.xHalf = (w.sw << 32) / (2 * dw);
  w.yStep = (w.sh << 32) / dh, w.yHalf = (w.sh << 32) / (2 * dh);
  w.n = clip.right - clip.left;
  w.c0 = LONG((w.xHalf + i0 * w.xStep) >> 32);
  w.c1 = LONG((w.xHalf + (i0 + w.n - 1) * w.xStep) >> 32);
  for (int p = 0; p < 4; ++p) w.plane[p] = plane[p];
  w.desc = desc;
  w.planeH = planeH;
  w.mode = ModeOf(set.mode, flags);
  for (int p = 0; p < 4; ++p) w.walk[p].Init(set.plane[p]);
  w.first = gray ? 3 : 0;
  for (BYTE& u : w.used) u = 0;
  const LONG spanW = w.c1 - w.c0 + 1;
  const LONG n = w.n;

  // Both loops work in the transform's rows while the span and the clip fit
  // them, else in one block of their own. The fast loop keeps its plane rows
  // in the scratch area, which the stage chain only uses inside a conversion
  // and which the loop refills after every conversion.
  const bool fits = ULONG(spanW) <= COLOR_ROW_PIXELS && ULONG(n) <= COLOR_ROW_PIXELS;
  BYTE* temp = nullptr;
  if (g_generalOnly) {
    BYTE* span = x->rowBuffer1;
    LONG* column = reinterpret_cast<LONG*>(x->rowBuffer2);
    if (!fits) {
      temp = static_cast<BYTE*>(ColourAlloc(SIZE_T(spanW) * 4 + SIZE_T(n) * 4));
      if (!temp) return 0;
      span = temp;
      column = reinterpret_cast<LONG*>(temp + SIZE_T(spanW) * 4);
    }
    GeneralRows(w, span, column);
  } else {
    const SIZE_T valsBytes = SIZE_T(spanW > n ? spanW : n) * 4;
    BYTE* vals = x->rowBuffer1;
    LONG* ends = reinterpret_cast<LONG*>(x->rowBuffer2);
    BYTE* planeRows = x->scratch;
    if (!fits) {
      temp = static_cast<BYTE*>(ColourAlloc(valsBytes + SIZE_T(n) * 8));
      if (!temp) return 0;
      vals = temp;
      ends = reinterpret_cast<LONG*>(temp + valsBytes);
      planeRows = temp + valsBytes + SIZE_T(n) * 4;
    }
    FastRows(w, vals, ends, planeRows);
  }
  ColourFree(temp);
  ULONG result = COLOR_DONE;
  for (int p = w.first; p < 4; ++p)
    if (w.used[p]) result |= COLOR_INKED_C << p;
  return result;
}

extern "C" {

ULONG TranslateStretchRGBBitmapToBinary(HCOLORXFORM x, const BYTE* bits,
                                        const BITMAPINFOHEADER* header, const RECTL* src,
                                        const RECTL* dst, const CMYKPlaneDesc* planes,
                                        const RECTL* clip, const ColorDither* set, ULONG flags) {
  return StretchHalftone(x, bits, header, src, dst, planes, clip, set, flags, false, false);
}

ULONG TranslateStretchRGBBitmapToGrayBinary(HCOLORXFORM x, const BYTE* bits,
                                            const BITMAPINFOHEADER* header, const RECTL* src,
                                            const RECTL* dst, const CMYKPlaneDesc* planes,
                                            const RECTL* clip, const ColorDither* set,
                                            ULONG flags) {
  return StretchHalftone(x, bits, header, src, dst, planes, clip, set, flags, true, false);
}
}
