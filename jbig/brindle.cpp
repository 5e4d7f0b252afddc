// Stripe coding: typical prediction, the two-line template with an adaptive
// pixel and the QM arithmetic coder of T.82, one stripe data entity per call.
#include "jbig/brindle.h"

#include <array>
#include <cstdint>
#include <cstring>

std::atomic<ULONG> errorstatus{0};

namespace {

// The probability estimation table: Qe, next state after an LPS, next state
// after an MPS, and whether an LPS swaps the MPS sense.
struct QeRow {
  WORD qe;
  BYTE nlps;
  BYTE nmps;
  BYTE swap;
};

constexpr QeRow kQe[113] = {
    {0x5A1D, 1, 1, 1},     {0x2586, 14, 2, 0},    {0x1114, 16, 3, 0},    {0x080B, 18, 4, 0},
    {0x03D8, 20, 5, 0},    {0x01DA, 23, 6, 0},    {0x00E5, 25, 7, 0},    {0x006F, 28, 8, 0},
    {0x0036, 30, 9, 0},    {0x001A, 33, 10, 0},   {0x000D, 35, 11, 0},   {0x0006, 9, 12, 0},
    {0x0003, 10, 13, 0},   {0x0001, 12, 13, 0},   {0x5A7F, 15, 15, 1},   {0x3F25, 36, 16, 0},
    {0x2CF2, 38, 17, 0},   {0x207C, 39, 18, 0},   {0x17B9, 40, 19, 0},   {0x1182, 42, 20, 0},
    {0x0CEF, 43, 21, 0},   {0x09A1, 45, 22, 0},   {0x072F, 46, 23, 0},   {0x055C, 48, 24, 0},
    {0x0406, 49, 25, 0},   {0x0303, 51, 26, 0},   {0x0240, 52, 27, 0},   {0x01B1, 54, 28, 0},
    {0x0144, 56, 29, 0},   {0x00F5, 57, 30, 0},   {0x00B7, 59, 31, 0},   {0x008A, 60, 32, 0},
    {0x0068, 62, 33, 0},   {0x004E, 63, 34, 0},   {0x003B, 32, 35, 0},   {0x002C, 33, 9, 0},
    {0x5AE1, 37, 37, 1},   {0x484C, 64, 38, 0},   {0x3A0D, 65, 39, 0},   {0x2EF1, 67, 40, 0},
    {0x261F, 68, 41, 0},   {0x1F33, 69, 42, 0},   {0x19A8, 70, 43, 0},   {0x1518, 72, 44, 0},
    {0x1177, 73, 45, 0},   {0x0E74, 74, 46, 0},   {0x0BFB, 75, 47, 0},   {0x09F8, 77, 48, 0},
    {0x0861, 78, 49, 0},   {0x0706, 79, 50, 0},   {0x05CD, 48, 51, 0},   {0x04DE, 50, 52, 0},
    {0x040F, 50, 53, 0},   {0x0363, 51, 54, 0},   {0x02D4, 52, 55, 0},   {0x025C, 53, 56, 0},
    {0x01F8, 54, 57, 0},   {0x01A4, 55, 58, 0},   {0x0160, 56, 59, 0},   {0x0125, 57, 60, 0},
    {0x00F6, 58, 61, 0},   {0x00CB, 59, 62, 0},   {0x00AB, 61, 63, 0},   {0x008F, 61, 32, 0},
    {0x5B12, 65, 65, 1},   {0x4D04, 80, 66, 0},   {0x412C, 81, 67, 0},   {0x37D8, 82, 68, 0},
    {0x2FE8, 83, 69, 0},   {0x293C, 84, 70, 0},   {0x2379, 86, 71, 0},   {0x1EDF, 87, 72, 0},
    {0x1AA9, 87, 73, 0},   {0x174E, 72, 74, 0},   {0x1424, 72, 75, 0},   {0x119C, 74, 76, 0},
    {0x0F6B, 74, 77, 0},   {0x0D51, 75, 78, 0},   {0x0BB6, 77, 79, 0},   {0x0A40, 77, 48, 0},
    {0x5832, 80, 81, 1},   {0x4D1C, 88, 82, 0},   {0x438E, 89, 83, 0},   {0x3BDD, 90, 84, 0},
    {0x34EE, 91, 85, 0},   {0x2EAE, 92, 86, 0},   {0x299A, 93, 87, 0},   {0x2516, 86, 71, 0},
    {0x5570, 88, 89, 1},   {0x4CA9, 95, 90, 0},   {0x44D9, 96, 91, 0},   {0x3E22, 97, 92, 0},
    {0x3824, 99, 93, 0},   {0x32B4, 99, 94, 0},   {0x2E17, 93, 86, 0},   {0x56A8, 95, 96, 1},
    {0x4F46, 101, 97, 0},  {0x47E5, 102, 98, 0},  {0x41CF, 103, 99, 0},  {0x3C3D, 104, 100, 0},
    {0x375E, 99, 93, 0},   {0x5231, 105, 102, 0}, {0x4C0F, 106, 103, 0}, {0x4639, 107, 104, 0},
    {0x415E, 103, 99, 0},  {0x5627, 105, 106, 1}, {0x50E7, 108, 107, 0}, {0x4B85, 109, 103, 0},
    {0x5597, 110, 109, 0}, {0x504F, 111, 107, 0}, {0x5A10, 110, 111, 1}, {0x5522, 112, 109, 0},
    {0x59EB, 112, 111, 1},
};

// The same table by index 2 x state + MPS, so that a context byte selects
// its row directly.
struct Prob {
  WORD lsz;
  BYTE nmps;
  BYTE nlps;
};

constexpr std::array<Prob, 226> makeProbs() {
  std::array<Prob, 226> t{};
  for (int i = 0; i < 113; ++i)
    for (int mps = 0; mps < 2; ++mps) {
      Prob& p = t[2 * i + mps];
      p.lsz = kQe[i].qe;
      p.nmps = BYTE(2 * kQe[i].nmps + mps);
      p.nlps = BYTE(2 * kQe[i].nlps + (kQe[i].swap ? 1 - mps : mps));
    }
  return t;
}

constexpr std::array<Prob, 226> kProb = makeProbs();

constexpr ULONG kTpContext = 0x195;

// A new chunk linked after the chain's last one. When memory runs out the
// failure is recorded and the last chunk is reused, so coding can go on
// safely; the stripe is not delivered.
brindle_buffer* growChain(brindle_buffer* chain) {
  brindle_buffer* last = chain->last;
  brindle_buffer* n = brindle_buffer_init();
  if (!n) {
    last->length = 0;
    return last;
  }
  n->priv = last;
  last->next = n;
  chain->last = n;
  return n;
}

inline void chainPut(brindle_buffer* chain, brindle_buffer*& out, BYTE b) {
  if (out->length == kChunkFill) out = growChain(chain);
  out->data[out->length++] = b;
}

// The output side of the coder: the byte that waits for a carry, the 0xFF
// bytes behind it (SC) and the chain. It lives apart from A, C and CT, so
// that those stay in registers while context bytes are written.
struct Sink {
  LONG sc;
  LONG buffer;
  brindle_buffer* chain;
  brindle_buffer* out;
  ULONG bytesOut = 0;  // bytes that left C, a measure of how noisy the data is

  explicit Sink(brindle_qm_state* q)
      : sc(q->sc), buffer(q->buffer), chain(q->csde), out(q->csde->last) {}

  void store(brindle_qm_state* q) const {
    q->sc = sc;
    q->buffer = buffer;
  }

  void put(BYTE b) { chainPut(chain, out, b); }

  // One byte of C leaves the register (temp = C >> 19, bit 8 the carry);
  // 0xFF bytes wait in SC until a carry decides them, and every 0xFF written
  // is followed by 0x00. The usual case, a plain byte with room in the
  // chunk, is inline; the rest is not.
  __attribute__((always_inline)) void byteout(ULONG temp) {
    if (temp < 0xFF && sc == 0 && buffer >= 0 && out->length < kChunkFill) {
      ++bytesOut;
      out->data[out->length++] = BYTE(buffer);
      buffer = LONG(temp);
      return;
    }
    byteoutAny(temp);
  }

  __attribute__((noinline)) void byteoutAny(ULONG temp) {
    ++bytesOut;
    if (temp > 0xFF) {
      if (buffer >= 0) {
        BYTE b = BYTE(buffer + 1);
        put(b);
        if (b == 0xFF) put(0x00);
      }
      for (; sc; --sc) put(0x00);
      buffer = LONG(temp & 0xFF);
    } else if (temp == 0xFF) {
      ++sc;
    } else {
      if (buffer >= 0) put(BYTE(buffer));
      for (; sc; --sc) {
        put(0xFF);
        put(0x00);
      }
      buffer = LONG(temp);
    }
  }
};

// The coder registers. Line coders take and return it by value, so A, C and
// CT never live in memory that a context-byte store might alias.
struct Coder {
  BYTE* st;
  ULONG a;
  ULONG c;
  LONG ct;
  Sink* sink;

  Coder(brindle_qm_state* q, Sink* s) : st(q->st), a(q->a), c(q->c), ct(q->ct), sink(s) {}

  void store(brindle_qm_state* q) const {
    q->a = a;
    q->c = c;
    q->ct = ct;
  }

  // Shifts A back to at least 0x8000 (n bits), a byte leaving C at every
  // eighth shift.
  __attribute__((always_inline)) void renorm(LONG n) {
    if (__builtin_expect(n >= ct, 0)) {
      do {
        a <<= ct;
        c <<= ct;
        n -= ct;
        sink->byteout(c >> 19);
        c &= 0x7FFFF;
        ct = 8;
      } while (n >= ct);
    }
    a <<= n;
    c <<= n;
    ct -= n;
  }

  // One pixel in context cx. Skewed data mostly takes the early return of
  // an MPS that needs no renormalisation.
  __attribute__((always_inline)) void encode(ULONG cx, ULONG pix) {
    const ULONG s = st[cx];
    const Prob p = kProb[s];
    const ULONG q = p.lsz;
    a -= q;
    // The interval exchange is selected rather than branched on: whether it
    // happens is as hard to predict as the pixel.
    if (__builtin_expect(pix != (s & 1), 0)) {
      const ULONG m = 0u - ULONG(a >= q);
      c += a & m;
      a ^= (a ^ q) & m;
      st[cx] = p.nlps;
    } else {
      if (__builtin_expect(a >= 0x8000, 1)) return;
      const ULONG m = 0u - ULONG(a < q);
      c += a & m;
      a ^= (a ^ q) & m;
      st[cx] = p.nmps;
    }
    renorm(__builtin_clz(a) - 16);
  }

  // The same without data-dependent branches: the interval exchange, the
  // state change and the renormalisation are selected, so noisy data costs
  // no mispredictions.
  __attribute__((always_inline)) void encodeFlat(ULONG cx, ULONG pix) {
    const ULONG s = st[cx];
    const Prob p = kProb[s];
    const ULONG q = p.lsz;
    a -= q;
    const ULONG lps = (pix ^ s) & 1;
    const ULONG low = a < 0x8000;  // an MPS renormalises and moves on only here
    const ULONG swap = ULONG(a < q) ^ lps;
    const ULONG m = 0u - swap;
    c += a & m;
    a ^= (a ^ q) & m;
    ULONG next = low ? p.nmps : s;
    next = lps ? p.nlps : next;
    st[cx] = BYTE(next);
    renorm(__builtin_clz(a) - 16);  // 0 when A is already >= 0x8000
  }

  template <bool kNoisy>
  __attribute__((always_inline)) void code(ULONG cx, ULONG pix) {
    if (kNoisy)
      encodeFlat(cx, pix);
    else
      encode(cx, pix);
  }

  // n pixels of value pix, all in context cx. While pix is the MPS and A
  // stays at or above 0x8000 coding a pixel only lowers A by Qe, so such
  // stretches take one step; the pixel that renormalises is coded as usual.
  // A is at least 0x8000 between pixels.
  void codeRun(ULONG cx, ULONG pix, std::uint64_t n) {
    while (n) {
      const ULONG s = st[cx];
      if ((s & 1) == pix) {
        const ULONG q = kProb[s].lsz;
        const ULONG room = a - 0x8000;
        if (n * q <= room) {
          a -= ULONG(n * q);
          return;
        }
        const ULONG k = room / q;  // < n
        a -= k * q;
        n -= k;
      }
      encode(cx, pix);
      --n;
    }
  }

  void flush() {
    ULONG temp = (a - 1 + c) & 0xFFFF0000;
    c = temp < c ? temp + 0x8000 : temp;
    c <<= ct;
    Sink& o = *sink;
    if (c < 0x8000000) {
      if (o.buffer >= 0) o.put(BYTE(o.buffer));
      for (; o.sc; --o.sc) {
        o.put(0xFF);
        o.put(0x00);
      }
    } else {
      if (o.buffer >= 0) {
        BYTE b = BYTE(o.buffer + 1);
        o.put(b);
        if (b == 0xFF) o.put(0x00);
      }
      if (c & 0x7FFF800)
        for (; o.sc; --o.sc) o.put(0x00);
    }
    if (c & 0x7FFF800) {
      BYTE b = BYTE(c >> 19);
      o.put(b);
      if (b == 0xFF) o.put(0x00);
      if (c & 0x7F800) {
        b = BYTE(c >> 11);
        o.put(b);
        if (b != 0xFF) return;
      }
    }
    o.put(0x00);
  }
};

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

brindle_buffer* brindle_buffer_init() {
  auto* b = static_cast<brindle_buffer*>(EngAllocMem(0, sizeof(brindle_buffer), kJbigTag));
  if (!b) {
    errorstatus = 1;
    return nullptr;
  }
  b->length = 0;
  b->next = nullptr;
  b->priv = nullptr;
  b->last = b;
  return b;
}

void brindle_buffer_write(BYTE byte, brindle_buffer* chain) {
  brindle_buffer* out = chain->last;
  chainPut(chain, out, byte);
}

LONG brindle_buffer_remove_zeros(brindle_buffer* chain) {
  LONG n = 0;
  brindle_buffer* b = chain->last;
  for (;;) {
    while (b->length && b->data[b->length - 1] == 0x00) {
      --b->length;
      ++n;
    }
    if (b->length || b == chain) break;
    brindle_buffer* prev = b->priv;
    prev->next = nullptr;
    chain->last = prev;
    EngFreeMem(b);
    b = prev;
  }
  return n;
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

void brindle_buffer_free(brindle_buffer* chain) {
  while (chain) {
    brindle_buffer* next = chain->next;
    EngFreeMem(chain);
    chain = next;
  }
}

void qm_init(brindle_qm_state* qm, BOOL keepContexts) {
  if (!keepContexts) std::memset(qm->st, 0, sizeof qm->st);
  qm->a = 0x10000;
  qm->c = 0;
  qm->ct = 11;
  qm->sc = 0;
  qm->buffer = -1;
}

void qm_encode(brindle_qm_state* qm, ULONG context, ULONG pixel) {
  Sink sink(qm);
  Coder q(qm, &sink);
  q.encode(context & 0xFFF, pixel & 1);
  q.store(qm);
  sink.store(qm);
}

void qm_flush(brindle_qm_state* qm) {
  Sink sink(qm);
  Coder q(qm, &sink);
  q.flush();
  q.store(qm);
  sink.store(qm);
}
