// The QM arithmetic coder of T.82: the probability estimation table, the
// coder's registers and its output side, which writes the coded bytes into
// a chunk chain. Inline, so that the line coders keep the registers in
// registers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "jbig/chunk_chain.h"
#include "platform/win/types.h"

// Per context its state, kept as two views (see qm::viewOf), one for each
// value of the pixel: view 2 x context + pixel tells the coder in one load
// Qe and whether that pixel is the LPS.
struct brindle_qm_state {
  ULONG st[2048];
  ULONG a;
  ULONG c;
  LONG ct;
  LONG sc;
  LONG buffer;
  brindle_buffer* csde;  // chain receiving the output
};

void qm_init(brindle_qm_state* qm, BOOL keepContexts);
void qm_encode(brindle_qm_state* qm, ULONG context, ULONG pixel);
void qm_flush(brindle_qm_state* qm);

namespace qm {

// The probability estimation table: Qe, next state after an LPS, next state
// after an MPS, and whether an LPS swaps the MPS sense.
struct QeRow {
  WORD qe;
  BYTE nlps;
  BYTE nmps;
  BYTE swap;
};

inline constexpr QeRow kQe[113] = {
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

// A context's state seen from one value of the pixel, its view: Qe in bits
// 0-15, whether the pixel is the LPS in bit 17 and again in bit 31, the
// index 2 x state + MPS in bits 18-25 (so bits 16-25 are 4 x index + 2 x LPS,
// the view's place in the transition table), in bits 26-29 the shifts that
// renormalise Qe (for an interval exchange that leaves A = Qe). A context's
// two views are one 64-bit pair, pixel 0's view first, so a state change is
// one store.
inline constexpr ULONG kQeMask = 0xFFFF;
inline constexpr int kIndexShift = 18;
inline constexpr int kQeShiftShift = 26;
inline constexpr int kLpsShift = 31;
inline constexpr int kLpsPlaceShift = 17;

constexpr ULONG viewOf(ULONG index, ULONG pixel) {
  const ULONG qe = kQe[index / 2].qe;
  ULONG shifts = 0;
  while ((qe << shifts) < 0x8000) ++shifts;
  const ULONG lps = pixel ^ (index & 1);
  return qe | lps << kLpsPlaceShift | index << kIndexShift | shifts << kQeShiftShift |
         lps << kLpsShift;
}

constexpr ULONGLONG pairOf(ULONG index) {
  return viewOf(index, 0) | ULONGLONG(viewOf(index, 1)) << 32;
}

// The pair a context moves to, by 4 x index + 2 x LPS + kept (A stayed at
// 0x8000 or more): an LPS takes the next state after an LPS (the MPS
// inverted where the table says so), an MPS that renormalises the next
// state after an MPS, and an MPS that does not keeps its state.
constexpr std::array<ULONGLONG, 4 * 226> makeTransitions() {
  std::array<ULONGLONG, 4 * 226> t{};
  for (ULONG i = 0; i < 113; ++i)
    for (ULONG mps = 0; mps < 2; ++mps) {
      const ULONG index = 2 * i + mps;
      const ULONG nmps = 2 * kQe[i].nmps + mps;
      const ULONG nlps = 2 * kQe[i].nlps + (kQe[i].swap ? 1 - mps : mps);
      t[4 * index + 0] = pairOf(nmps);
      t[4 * index + 1] = pairOf(index);
      t[4 * index + 2] = t[4 * index + 3] = pairOf(nlps);
    }
  return t;
}

inline constexpr std::array<ULONGLONG, 4 * 226> kNext = makeTransitions();
inline constexpr ULONGLONG kFirstPair = pairOf(0);

inline ULONG qeOf(ULONG view) {
  return view & kQeMask;
}
inline ULONG lpsOf(ULONG view) {
  return view >> kLpsShift;
}
inline ULONG qeShiftsOf(ULONG view) {
  return (view >> kQeShiftShift) & 0xF;
}
// The pair after coding in a view; kept is 1 when A - Qe stayed at 0x8000
// or more (only an MPS can keep its state then).
inline ULONGLONG nextPair(ULONG view, ULONG kept) {
  return kNext[((view >> 16) & 0x3FE) | kept];
}

// When cond (0 or 1) is set, x, y and z replace a, b and c: conditional
// moves, never a branch, on one test.
inline void select3(ULONG cond, ULONG x, ULONG y, ULONG z, ULONG& a, ULONG& b, ULONG& c) {
#if defined(__x86_64__)
  __asm__("test %[s], %[s]\n\tcmovnz %[x], %[a]\n\tcmovnz %[y], %[b]\n\tcmovnz %[z], %[c]"
          : [a] "+r"(a), [b] "+r"(b), [c] "+r"(c)
          : [s] "r"(cond), [x] "r"(x), [y] "r"(y), [z] "r"(z)
          : "cc");
#else
  const ULONG m = 0u - cond;
  a ^= (a ^ x) & m;
  b ^= (b ^ y) & m;
  c ^= (c ^ z) & m;
#endif
}

// The shifts that bring A - Qe back to 0x8000 or more when there is no
// interval exchange: A is at least 0x8000 before every pixel and Qe below
// 0x6000, so A - Qe is at least 0x2000 and two shifts at most are needed.
constexpr bool qeBelow(ULONG limit) {
  for (const QeRow& r : kQe)
    if (r.qe >= limit) return false;
  return true;
}
static_assert(qeBelow(0x6000));
// The most shifts one pixel can take: those that renormalise the smallest Qe.
constexpr int maxShifts() {
  int most = 0;
  for (const QeRow& r : kQe) {
    int n = 0;
    while ((ULONG(r.qe) << n) < 0x8000) ++n;
    most = n > most ? n : most;
  }
  return most;
}
inline constexpr int kMaxShifts = maxShifts();
static_assert(kMaxShifts == 15);

inline ULONG shiftsOf(ULONG a1) {
  return ULONG(a1 < 0x8000) + ULONG(a1 < 0x4000);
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
//
// C is 64 bits wide and holds back the bytes that leave it: a byte is due
// whenever CT reaches 0, as in the 19-bit register of T.82, but due bytes
// stay in C above its low 19 bits until a third is due, and then leave
// together. Carries reach them inside C instead of through the waiting
// byte; the bytes written are the same, and the test of CT after a shift
// is seldom taken.
struct Coder {
  ULONG* st;  // the views, 2 x context + pixel
  ULONG a;
  std::uint64_t c;
  LONG ct;  // shifts to the next due byte; at or below 0, -ct / 8 + 1 bytes are due
  Sink* sink;

  // CT at or below which the due bytes leave. Before a shift CT is above it,
  // so C (below 2^28 in the 19-bit form) has been shifted by at most 15 bits
  // more, and a shift adds at most kMaxShifts: C stays below 2^58.
  static constexpr LONG kDueLimit = -16;
  static_assert(28 + -(kDueLimit + 1) + kMaxShifts <= 64);

  Coder(brindle_qm_state* q, Sink* s) : st(q->st), a(q->a), c(q->c), ct(q->ct), sink(s) {}

  // Into the 19-bit form of the state record, the due bytes written first.
  void store(brindle_qm_state* q) {
    writeDue();
    q->a = a;
    q->c = ULONG(c);
    q->ct = ct;
  }

  // Writes the due bytes, oldest first (its carry bit above it), each
  // taking its bits out of C.
  __attribute__((cold, noinline)) void writeDue() {
    while (ct <= 0) {
      const int low = 19 - ct;  // the due byte's lowest bit
      sink->byteout(ULONG(c >> low));
      c &= (std::uint64_t(1) << low) - 1;
      ct += 8;
    }
  }

  // Shifts C by the n bits that renormalised A.
  __attribute__((always_inline)) void shiftC(ULONG n) {
    c <<= n;
    ct -= LONG(n);
    if (__builtin_expect(ct <= kDueLimit, 0)) writeDue();
  }

  // A context's views after coding in it; entry is 2 x context + pixel.
  __attribute__((always_inline)) void setPair(ULONG entry, ULONGLONG pair) {
    std::memcpy(st + (entry & ~1u), &pair, sizeof pair);
  }

  // After A -= Qe (a1) with an interval exchange or not (swap): the new A,
  // renormalised, and C. With the exchange A is Qe, whose renormalisation
  // the view holds; without, a1. Both are worked out before the choice, so
  // the choice is the last step on the way to the next pixel's A. The
  // choice is made with conditional moves, for noise, where nothing
  // predicts it.
  __attribute__((always_inline)) void settleFlat(ULONG view, ULONG a1, ULONG swap) {
    const ULONG n1 = shiftsOf(a1);
    const ULONG nq = qeShiftsOf(view);
    ULONG na = a1 << n1, add = 0, n = n1;
    select3(swap, qeOf(view) << nq, a1, nq, na, add, n);
    a = na;
    c += add;
    shiftC(n);
  }

  // One pixel, entry = 2 x context + pixel (below 2048). Skewed data mostly
  // takes the early return of an MPS that needs no renormalisation.
  __attribute__((always_inline)) void encodeEntry(ULONG entry) {
    const ULONG view = st[entry];
    // A less Qe with the view's LPS bit (bit 31) kept: the bit makes the
    // difference negative, so the one test of the usual case, an MPS that
    // keeps A at 0x8000 or more, also sends every LPS the other way.
    const LONG kept = LONG(a - (view & (kQeMask | 1u << kLpsShift)));
    if (__builtin_expect(kept >= 0x8000, 1)) {
      a = ULONG(kept);
      return;
    }
    // An LPS or an MPS that renormalises: which of them, and whether the
    // interval is exchanged, is selected rather than branched on. An MPS
    // here has A - Qe below 0x8000, so the state it moves to is the one
    // after an MPS; an LPS moves the same whatever A is.
    const ULONG q = qeOf(view);
    const ULONG a1 = a - q;
    setPair(entry, nextPair(view, 0));
    settleFlat(view, a1, ULONG(a1 < q) ^ lpsOf(view));
  }

  // The same without data-dependent branches: the interval exchange, the
  // state change and the renormalisation are selected, so noisy data costs
  // no mispredictions.
  __attribute__((always_inline)) void encodeEntryFlat(ULONG entry) {
    const ULONG view = st[entry];
    const ULONG q = qeOf(view);
    const ULONG a1 = a - q;
    setPair(entry, nextPair(view, a1 >> 15));           // a1 < 0x10000
    settleFlat(view, a1, ULONG(a1 < q) ^ lpsOf(view));  // no shifts when A stays >= 0x8000
  }

  // Pixel pix (bit 0) in context cx.
  __attribute__((always_inline)) void encode(ULONG cx, ULONG pix) {
    encodeEntry(cx << 1 | (pix & 1));
  }

  template <bool kNoisy>
  __attribute__((always_inline)) void code(ULONG entry) {
    if (kNoisy)
      encodeEntryFlat(entry);
    else
      encodeEntry(entry);
  }

  // n pixels of value pix, all in context cx. While pix is the MPS and A
  // stays at or above 0x8000 coding a pixel only lowers A by Qe, so such
  // stretches take one step; the pixel that renormalises is coded as usual.
  // A is at least 0x8000 between pixels.
  void codeRun(ULONG cx, ULONG pix, std::uint64_t n) {
    const ULONG entry = cx << 1 | pix;
    while (n) {
      const ULONG view = st[entry];
      if (!lpsOf(view)) {
        const ULONG q = qeOf(view);
        const ULONG room = a - 0x8000;
        if (n * q <= room) {
          a -= ULONG(n * q);
          return;
        }
        const ULONG k = room / q;  // < n
        a -= k * q;
        n -= k;
      }
      encodeEntry(entry);
      --n;
    }
  }

  void flush() {
    writeDue();  // C is below 2^28 from here on, as in the 19-bit form
    const std::uint64_t temp = (a - 1 + c) & 0xFFFF0000;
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

}  // namespace qm
