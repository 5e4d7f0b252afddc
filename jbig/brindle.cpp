// Stripe coding: typical prediction and the two-line template with an
// adaptive pixel of T.82 (the context model, with its runs of bytes in one
// context), one stripe data entity per call through the QM coder.
#include "jbig/brindle.h"

#include <cstdint>
#include <cstring>

#include "jbig/chunk_chain.h"
#include "jbig/qm_coder.h"

std::atomic<ULONG> errorstatus{0};

namespace {

using qm::Coder;
using qm::kProb;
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

// The eight adaptive-pixel values for byte b: pixels 8b - tx .. 8b + 7 - tx of
// the current line, the first in bit 7; pixels left of the line are 0.
inline ULONG atWindow(const BYTE* cur, ULONG b, ULONG tx) {
  const std::int64_t t = 8 * std::int64_t(b) - std::int64_t(tx);
  const std::int64_t j = t >> 3;
  const int r = int(t & 7);
  const ULONG hi = j >= 0 ? cur[j] : 0;
  const ULONG lo = j + 1 >= 0 ? cur[j + 1] : 0;
  return ((hi << 8 | lo) >> (8 - r)) & 0xFF;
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

// Byte b of the line has context 0 (fill 0x00) or 1023 (fill 0xFF) at every
// pixel. The end of the run of bytes from b on that keep that context: the
// byte and the bytes above it and after it hold fill, and the adaptive pixel
// lies on fill. The run stops short of the line's last two bytes (the last
// one's end bits are not the caller's pixels); bytes past it go one by one.
ULONG runEnd(const BYTE* up, const BYTE* cur, ULONG b, ULONG last, ULONG tx, ULONG fill) {
  ULONG e = b + 1;
  if (last < 2) return e;
  const ULONG end = last - 1;
  if (tx > 8 && !pixelsAre(cur, 8 * std::int64_t(b) + 8 - tx, 8 * std::int64_t(b), fill)) return e;
  const std::uint64_t word = fill ? ~std::uint64_t(0) : 0;
  if (!up) {  // above the image: white
    for (; e + 8 <= end && load64(cur + e) == 0; e += 8) {
    }
    while (e < end && cur[e] == 0) ++e;
    return e;
  }
  for (; e + 8 <= end && load64(cur + e) == word && load64(up + e) == word && up[e + 8] == fill;
       e += 8) {
  }
  while (e < end && cur[e] == fill && up[e] == fill && up[e + 1] == fill) ++e;
  return e;
}

// Context of pixel i of a byte. upw holds the line above from 8 pixels left
// of the byte to 8 right of it (bit 23 first), curw the current line from 8
// pixels left of the byte to its end (bit 15 first).
template <bool kAt>
inline ULONG contextOf(ULONG upw, ULONG curw, ULONG atw, int i) {
  const ULONG above = (upw >> (13 - i)) & 0x3F;  // U(-3) .. U(+2)
  const ULONG left = (curw >> (8 - i)) & 0x0F;   // C(-4) .. C(-1)
  if (!kAt) return above << 4 | left;
  return (above & 0x3E) << 4 | ((atw >> (7 - i)) & 1) << 4 | left;
}

template <bool kAt, bool kRuns, bool kNoisy>
Coder codeLine(Coder q, const BYTE* up, const BYTE* cur, const LineShape& g) {
  if (g.bpl == 0) return q;
  const ULONG last = g.bpl - 1;
  auto above = [&](ULONG j) -> ULONG {
    if (!up || j > last) return 0;
    return j == last ? up[j] & g.lastMask : up[j];
  };
  ULONG u0 = 0, u1 = above(0), u2 = above(1), c0 = 0;
  ULONG b = 0;
  while (b < last) {
    const ULONG c1 = cur[b];
    const ULONG upw = u0 << 16 | u1 << 8 | u2;
    const ULONG curw = c0 << 8 | c1;
    const ULONG atw = kAt ? atWindow(cur, b, g.tx) : 0;
    if (kRuns) {
      // Every context of the byte is 0 (all white) or 1023 (all black):
      // the byte and the bytes after it that keep that context are one run.
      const ULONG ring = (upw >> 6) & 0x1FFF;  // U(-3) of the first pixel .. U(+2) of the last
      const ULONG line = curw & 0x0FFF;        // C(-4) of the first pixel .. the last pixel
      ULONG fill = 1;
      if (ring == 0 && line == 0 && (!kAt || atw == 0))
        fill = 0x00;
      else if (ring == 0x1FFF && line == 0x0FFF && (!kAt || atw == 0xFF))
        fill = 0xFF;
      if (fill != 1) {
        const ULONG e = runEnd(up, cur, b, last, kAt ? g.tx : 0, fill);
        q.codeRun(fill ? 1023 : 0, fill & 1, 8 * std::uint64_t(e - b));
        b = e;
        u0 = above(b - 1);
        u1 = above(b);
        u2 = above(b + 1);
        c0 = cur[b - 1];
        continue;
      }
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
      q.code<kNoisy>(contextOf<kAt>(upw, curw, atw, i), (curw >> (7 - i)) & 1);
    u0 = u1;
    u1 = u2;
    u2 = above(b + 2);
    c0 = c1;
    ++b;
  }
  const ULONG upw = u0 << 16 | u1 << 8 | u2;
  const ULONG curw = c0 << 8 | cur[last];
  const ULONG atw = kAt ? atWindow(cur, last, g.tx) : 0;
  const int n = int(g.xd - 8 * last);
  for (int i = 0; i < n; ++i)
    q.code<kNoisy>(contextOf<kAt>(upw, curw, atw, i), (curw >> (7 - i)) & 1);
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
      q = codeLine<kAt, false, false>(q, up, cur, g);
    else if (noisy)
      q = codeLine<kAt, true, true>(q, up, cur, g);
    else
      q = codeLine<kAt, true, false>(q, up, cur, g);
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
  if (!state->sde || !state->s) {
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
