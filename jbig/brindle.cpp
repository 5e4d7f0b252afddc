// Stripe coding: typical prediction and the two-line template with an
// adaptive pixel of T.82 (the context model, with its runs of bytes in one
// context), one stripe data entity per call through the QM coder.
#include "jbig/brindle.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "jbig/chunk_chain.h"
#include "jbig/qm_coder.h"

std::atomic<ULONG> errorstatus{0};

namespace {

using qm::Coder;
using qm::Sink;

constexpr ULONG kTpContext = 0x195;

// The geometry of one line.
struct LineShape {
  ULONG bpl;       // bytes per line
  ULONG xd;        // pixels per line
  ULONG lastMask;  // the pixels of the last byte that lie inside the line
  ULONG tx;
};

LineShape shapeOf(const brindle_state* state) {
  LineShape g;
  g.xd = state->xd;
  g.bpl = ULONG((std::uint64_t(state->xd) + 7) / 8);
  g.lastMask = (0xFF00u >> (state->xd & 7 ? state->xd & 7 : 8)) & 0xFF;
  g.tx = state->tx;
  return g;
}

inline std::uint64_t load64(const BYTE* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

bool allZero(const BYTE* p, ULONG n) {
  std::uint64_t acc = 0;
  ULONG i = 0;
  for (; i + 32 <= n; i += 32)
    if ((load64(p + i) | load64(p + i + 8) | load64(p + i + 16) | load64(p + i + 24)) != 0)
      return false;
  for (; i + 8 <= n; i += 8) acc |= load64(p + i);
  for (; i < n; ++i) acc |= p[i];
  return acc == 0;
}

// A line is typical when its pixels equal those of the line above (NULL:
// above the image, all white). Bits past the line's end do not count.
bool sameLine(const BYTE* up, const BYTE* cur, const LineShape& g) {
  if (g.bpl == 0) return true;
  const ULONG last = g.bpl - 1;
  if (!up) return allZero(cur, last) && (cur[last] & g.lastMask) == 0;
  return std::memcmp(up, cur, last) == 0 && ((up[last] ^ cur[last]) & g.lastMask) == 0;
}

// Whether pixels x0 .. x1 - 1 of a line all have the value of fill (0x00 or
// 0xFF); pixels left of the line are white.
bool pixelsAre(const BYTE* line, std::int64_t x0, std::int64_t x1, ULONG fill) {
  for (std::int64_t x = x0; x < x1; ++x) {
    const ULONG v = x < 0 ? 0 : (line[x >> 3] >> (7 - (x & 7))) & 1;
    if (v != (fill & 1)) return false;
  }
  return true;
}

// The work rows of the byte coder, made once for each coded line. Row
// byte b + 1 is line byte b: each row has a white byte before the line and
// white after it.
struct LineRows {
  BYTE* above;    // the line above, its bits past the last pixel cleared
  BYTE* current;  // the line being coded
  BYTE* at;       // per byte of the line (from row byte 1), its adaptive-pixel byte
};

// Bytes the work rows take: each row the line's bytes and 16 more.
std::uint64_t lineRowBytes(ULONG bpl) {
  return 3 * (std::uint64_t(bpl) + 16);
}

LineRows rowsOf(BYTE* lines, ULONG bpl) {
  const std::size_t n = std::size_t(bpl) + 16;
  return {lines, lines + n, lines + 2 * n};
}

// The adaptive-pixel bytes of a line: byte b holds pixels 8b - tx ..
// 8b + 7 - tx, the line shifted right by tx pixels, white coming in.
void formAtBytes(const BYTE* cur, const LineShape& g, BYTE* at) {
  const std::uint64_t k = g.tx >> 3;  // whole bytes of the shift
  const ULONG r = g.tx & 7;
  const ULONG n = g.bpl;
  ULONG b = 0;
  for (; b < n && b <= k; ++b) {  // the bytes that start left of the line
    const ULONG lo = b >= k ? cur[b - k] : 0;
    at[b] = BYTE(r ? lo >> r : lo);
  }
  if (b == n) return;
  const BYTE* hi = cur + (b - k - 1);
  const BYTE* lo = cur + (b - k);
  const ULONG count = n - b;
  BYTE* out = at + b;
  if (!r) {
    std::memcpy(out, lo, count);
    return;
  }
  ULONG i = 0;
#if defined(__SSE2__)
  // Sixteen at a time: each byte with the one before it as a 16-bit lane,
  // shifted right by r.
  const __m128i shift = _mm_cvtsi32_si128(int(r));
  const __m128i low = _mm_set1_epi16(0xFF);
  for (; i + 16 <= count; i += 16) {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + i));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + i));
    const __m128i a = _mm_and_si128(_mm_srl_epi16(_mm_unpacklo_epi8(l, h), shift), low);
    const __m128i z = _mm_and_si128(_mm_srl_epi16(_mm_unpackhi_epi8(l, h), shift), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, z));
  }
#endif
  for (; i < count; ++i) out[i] = BYTE(hi[i] << (8 - r) | lo[i] >> r);
}

void prepareRows(const BYTE* up, const BYTE* cur, const LineShape& g, const LineRows& w) {
  w.above[0] = w.current[0] = 0;
  if (up) {
    std::memcpy(w.above + 1, up, g.bpl);
    w.above[g.bpl] &= BYTE(g.lastMask);
  } else {
    std::memset(w.above + 1, 0, g.bpl);
  }
  std::memcpy(w.current + 1, cur, g.bpl);
  // The bytes after the line stay white: nothing writes there.
  if (g.tx) formAtBytes(cur, g, w.at + 1);
}

// Bytes from b on that keep context 0 (fill 0x00) or 1023 (fill 0xFF) at
// every pixel, byte b being one: the end of the run. Such a byte holds fill,
// so do the bytes above it and beside those, and the adaptive pixel lies on
// fill. The run stops short of the line's last two bytes (the last one's end
// bits are not the caller's pixels); bytes past it go one by one.
ULONG runEnd(const LineRows& w, ULONG b, ULONG last, ULONG tx, ULONG fill) {
  ULONG e = b + 1;
  if (last < 2) return e;
  const ULONG end = last - 1;
  const BYTE* up = w.above + 1;
  const BYTE* cur = w.current + 1;
  if (tx > 8 && !pixelsAre(cur, 8 * std::int64_t(b) + 8 - tx, 8 * std::int64_t(b), fill)) return e;
  const std::uint64_t word = fill ? ~std::uint64_t(0) : 0;
  for (; e + 8 <= end && load64(cur + e) == word && load64(up + e) == word && up[e + 8] == fill;
       e += 8) {
  }
  while (e < end && cur[e] == fill && up[e] == fill && up[e + 1] == fill) ++e;
  return e;
}

// The contexts of eight bytes of a line, 64 pixels, formed at once.
struct Chunk {
  WORD entry[64];  // entry[8 i + j]: (context << 1) | pixel of pixel i of byte j
  ULONG white;     // bit j: every context of byte j is 0
  ULONG black;     // bit j: every context of byte j is 1023
};

// For byte j of a chunk the words its contexts come from, and entry i from
// them: with A the line above from 3 pixels left of the byte (its bit 12
// first), C the current line from 8 pixels left of the byte to its end
// (bit 15 first) and T its adaptive-pixel byte, each part of pixel i's
// context is (word << i) masked, one shift for every byte of the chunk. The
// vector former moves each part straight to its place in the entry: the
// line above and the adaptive pixel by i - 2, the current line right by
// 7 - i.
template <bool kAt>
inline constexpr ULONG kAboveMask = kAt ? 0x1F00 : 0x1F80;  // U(-3) .. U(+1) or U(+2)

template <bool kAt>
inline WORD entryOf(ULONG A, ULONG C, ULONG T, int i) {
  const ULONG above = ((A << i) & kAboveMask<kAt>) | (kAt ? (T << i) & 0x80 : 0);
  return WORD(above >> 2 | (((C << i) >> 7) & 0x1F));  // above to bits 5-10, C(-4) .. pixel to 0-4
}

#if defined(__SSE2__)
// Moves each 16-bit lane left by kBy bits, right when kBy is negative.
template <int kBy>
inline __m128i shiftBy(__m128i v) {
  if constexpr (kBy >= 0)
    return _mm_slli_epi16(v, kBy);
  else
    return _mm_srli_epi16(v, -kBy);
}
#endif

template <bool kAt>
void formChunk(const LineRows& w, ULONG b0, Chunk& k) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  auto lanes = [&](const BYTE* p) {  // eight row bytes as 16-bit lanes
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  };
  const __m128i A = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(lanes(w.above + b0), 10),
                                              _mm_slli_epi16(lanes(w.above + b0 + 1), 2)),
                                 _mm_srli_epi16(lanes(w.above + b0 + 2), 6));
  const __m128i C =
      _mm_or_si128(_mm_slli_epi16(lanes(w.current + b0), 8), lanes(w.current + b0 + 1));
  const __m128i T = kAt ? lanes(w.at + 1 + b0) : zero;
  const __m128i ring = _mm_and_si128(A, _mm_set1_epi16(0x1FFF));  // U(-3) .. U(+9)
  const __m128i line = _mm_and_si128(C, _mm_set1_epi16(0x0FFF));  // C(-4) .. C(+7)
  __m128i white = _mm_and_si128(_mm_cmpeq_epi16(ring, zero), _mm_cmpeq_epi16(line, zero));
  __m128i black = _mm_and_si128(_mm_cmpeq_epi16(ring, _mm_set1_epi16(0x1FFF)),
                                _mm_cmpeq_epi16(line, _mm_set1_epi16(0x0FFF)));
  if (kAt) {
    white = _mm_and_si128(white, _mm_cmpeq_epi16(T, zero));
    black = _mm_and_si128(black, _mm_cmpeq_epi16(T, _mm_set1_epi16(0xFF)));
  }
  k.white = ULONG(_mm_movemask_epi8(_mm_packs_epi16(white, zero)));
  k.black = ULONG(_mm_movemask_epi8(_mm_packs_epi16(black, zero)));
  const __m128i aboveMask = _mm_set1_epi16(short(kAboveMask<kAt> >> 2));
  auto form = [&](auto i) {
    __m128i above = _mm_and_si128(shiftBy<decltype(i)::value - 2>(A), aboveMask);
    if (kAt)
      above = _mm_or_si128(above,
                           _mm_and_si128(shiftBy<decltype(i)::value - 2>(T), _mm_set1_epi16(0x20)));
    const __m128i left = _mm_and_si128(_mm_srli_epi16(C, 7 - i), _mm_set1_epi16(0x1F));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(k.entry + 8 * i), _mm_or_si128(above, left));
  };
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (form(std::integral_constant<int, I>{}), ...);
  }
  (std::make_integer_sequence<int, 8>{});
#else
  k.white = k.black = 0;
  for (int j = 0; j < 8; ++j) {
    const ULONG b = b0 + ULONG(j);
    const ULONG A =
        (ULONG(w.above[b]) << 10 | ULONG(w.above[b + 1]) << 2 | w.above[b + 2] >> 6) & 0xFFFF;
    const ULONG C = ULONG(w.current[b]) << 8 | w.current[b + 1];
    const ULONG T = kAt ? w.at[b + 1] : 0;
    if ((A & 0x1FFF) == 0 && (C & 0x0FFF) == 0 && T == 0) k.white |= 1u << j;
    if ((A & 0x1FFF) == 0x1FFF && (C & 0x0FFF) == 0x0FFF && (!kAt || T == 0xFF)) k.black |= 1u << j;
    for (int i = 0; i < 8; ++i) k.entry[8 * i + j] = entryOf<kAt>(A, C, T, i);
  }
#endif
}

// Codes one line a byte at a time: runs of all-white or all-black bytes in
// one step, the other bytes pixel by pixel from their formed contexts.
template <bool kAt, bool kNoisy>
Coder codeLineBytes(Coder q, const BYTE* up, const BYTE* cur, const LineShape& g,
                    const LineRows& w) {
  if (g.bpl == 0) return q;
  const ULONG last = g.bpl - 1;
  prepareRows(up, cur, g, w);
  Chunk k;
  ULONG formed = ~0u;  // the chunk in k, as byte index / 8
  auto chunkOf = [&](ULONG b) {
    if ((b >> 3) != formed) {
      formed = b >> 3;
      formChunk<kAt>(w, b & ~7u, k);
    }
    return b & 7;
  };
  ULONG b = 0;
  while (b < last) {
    const ULONG j = chunkOf(b);
    const ULONG bit = 1u << j;
    if ((k.white | k.black) & bit) {
      const ULONG fill = k.white & bit ? 0x00 : 0xFF;
      const ULONG e = runEnd(w, b, last, kAt ? g.tx : 0, fill);
      q.codeRun(fill ? 1023 : 0, fill & 1, 8 * std::uint64_t(e - b));
      b = e;
      continue;
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) q.code<kNoisy>(k.entry[8 * i + j]);
    ++b;
  }
  const ULONG j = chunkOf(last);
  const int n = int(g.xd - 8 * last);
  for (int i = 0; i < n; ++i) q.code<kNoisy>(k.entry[8 * i + j]);
  return q;
}

// The plain coder, the reference of the byte coder: every pixel on its own,
// its context gathered pixel by pixel.
Coder codeLinePlain(Coder q, const BYTE* up, const BYTE* cur, const LineShape& g) {
  const std::int64_t xd = g.xd;
  auto pixel = [](const BYTE* line, std::int64_t x) -> ULONG {
    return line && x >= 0 ? (line[x >> 3] >> (7 - (x & 7))) & 1 : 0;
  };
  for (std::int64_t x = 0; x < xd; ++x) {
    auto u = [&](int d) { return x + d < xd ? pixel(up, x + d) : 0; };
    auto c = [&](std::int64_t d) { return pixel(cur, x + d); };
    const ULONG at = g.tx ? c(-std::int64_t(g.tx)) : u(2);
    const ULONG cx = u(-3) << 9 | u(-2) << 8 | u(-1) << 7 | u(0) << 6 | u(1) << 5 | at << 4 |
                     c(-4) << 3 | c(-3) << 2 | c(-2) << 1 | c(-1);
    q.encode(cx, c(0));
  }
  return q;
}

// Codes the l0 lines of the stripe at state->p. The first stripe has white
// above it and starts with the previous line counted as not typical; later
// stripes continue the typical-prediction state from their history lines.
template <bool kAt>
void codeStripe(brindle_state* state, bool first) {
  const LineShape g = shapeOf(state);
  const BYTE* const* p = state->p;
  const bool tp = (state->options & JBIG_OPTION_TPBON) != 0;
  const LineRows rows = rowsOf(state->lines, g.bpl);
  Sink sink(state->s);
  Coder q(state->s, &sink);
  bool ltp = first ? false : sameLine(p[-2], p[-1], g);
  bool noisy = false;
  for (ULONG y = 0; y < state->l0; ++y) {
    const BYTE* up = (first && y == 0) ? nullptr : p[LONG(y) - 1];
    const BYTE* cur = p[y];
    if (tp) {
      const bool typical = sameLine(up, cur, g);
      q.encode(kTpContext, typical == ltp ? 1 : 0);
      ltp = typical;
      if (typical) continue;
    }
    // A line that coded to more than half a bit per pixel is taken as noise:
    // the next line goes through the branch-free coder.
    const ULONG before = sink.bytesOut;
    if (state->slow)
      q = codeLinePlain(q, up, cur, g);
    else if (noisy)
      q = codeLineBytes<kAt, true>(q, up, cur, g, rows);
    else
      q = codeLineBytes<kAt, false>(q, up, cur, g, rows);
    noisy = (sink.bytesOut - before) * 2 > g.bpl;
  }
  q.store(state->s);
  sink.store(state->s);
}

// Ends the stripe data entity: flush, trailing zero bytes trimmed to at most
// one (a trailing 0xFF keeps its 0x00), then ESC SDNORM.
void endSde(brindle_qm_state* s) {
  qm_flush(s);
  brindle_buffer* chain = s->csde;
  LONG n = brindle_buffer_remove_zeros(chain);
  const brindle_buffer* last = chain->last;
  if (last->length && last->data[last->length - 1] == 0xFF) {
    brindle_buffer_write(0x00, chain);
    --n;
  }
  if (n != 0) brindle_buffer_write(0x00, chain);
  brindle_buffer_write(0xFF, chain);
  brindle_buffer_write(0x02, chain);
}

}  // namespace

void brindle_init(brindle_state* state, const BYTE* const* p, ULONG xd, ULONG yd, ULONG l0) {
  *state = brindle_state{};
  state->p = p;
  state->xd = xd;
  state->yd = yd;
  state->l0 = l0;
  state->stripes = l0 ? yd / l0 : 0;
  state->options = JBIG_OPTIONS;
}

namespace {

void codeStripeAt(brindle_state* state, ULONG stripe) {
  if (stripe >= state->stripes) return;
  if (!state->sde) {
    const std::uint64_t bytes = std::uint64_t(state->stripes) * sizeof(brindle_buffer*);
    if (bytes <= 0xFFFFFFFFu)
      state->sde =
          static_cast<brindle_buffer**>(EngAllocMem(FL_ZERO_MEMORY, ULONG(bytes), kJbigTag));
  }
  if (!state->s)
    state->s = static_cast<brindle_qm_state*>(
        EngAllocMem(FL_ZERO_MEMORY, sizeof(brindle_qm_state), kJbigTag));
  if (!state->lines) {
    const std::uint64_t bytes = lineRowBytes(shapeOf(state).bpl);
    if (bytes <= 0xFFFFFFFFu)
      state->lines = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, ULONG(bytes), kJbigTag));
  }
  if (!state->sde || !state->s || !state->lines) {
    errorstatus = 1;
    return;
  }
  brindle_buffer* chain = brindle_buffer_init();
  if (!chain) return;
  brindle_buffer_free(state->sde[stripe]);
  state->sde[stripe] = chain;
  qm_init(state->s, stripe != 0);
  state->s->csde = chain;
  if (stripe == 0 || stripe == state->stripes - 1)
    encode_sde_last(state);
  else if (state->tx)
    encode_sde_tx(state);
  else
    encode_sde(state);
  endSde(state->s);
}

}  // namespace

void brindle_encode(brindle_state* state) {
  const ULONG stripe = state->cstripe;
  codeStripeAt(state, stripe);
  state->cstripe = stripe + 1;  // also after a failure, so the caller stays in step
}

void encode_sde(brindle_state* state) {
  codeStripe<false>(state, false);
}

void encode_sde_tx(brindle_state* state) {
  codeStripe<true>(state, false);
}

void encode_sde_last(brindle_state* state) {
  const bool first = state->cstripe == 0;
  if (state->tx)
    codeStripe<true>(state, first);
  else
    codeStripe<false>(state, first);
}

void brindle_free(brindle_state* state) {
  if (state->sde) {
    for (ULONG i = 0; i < state->stripes; ++i) brindle_buffer_free(state->sde[i]);
    EngFreeMem(state->sde);
    state->sde = nullptr;
  }
  EngFreeMem(state->s);
  state->s = nullptr;
  EngFreeMem(state->lines);
  state->lines = nullptr;
}

void brindle_buffer_output(brindle_state* state, ULONG stripe, PFN_JBIG_DATA_OUT data_out,
                           void* file) {
  brindle_buffer* chain = state->sde ? state->sde[stripe] : nullptr;
  if (!chain) return;
  std::uint64_t total = 0;
  for (const brindle_buffer* b = chain; b; b = b->next) total += b->length;
  if (total > 0xFFFFFFFFu)
    errorstatus = 1;  // the length cannot be told to the caller
  else
    data_out(chain, ULONG(total), file);
  brindle_buffer_free(chain);
  state->sde[stripe] = nullptr;
}
