#include "colour/interp.h"

#include <cstring>
#include <type_traits>

namespace {

// The cell of one pixel: offsets (in entries) of its vertices in path order
// from the base corner, and the fractions sorted in decreasing order.
template <int In>
struct Cell {
  ULONG base;
  ULONG vert[In];
  ULONG frac[In];
};

// Grid index and fraction of every input; full scale lands on the top node
// with the full fraction so the last grid point is reached exactly.
template <int In, typename InT>
inline void Split(const StageRt& st, const InT* in, ULONG& base, ULONG* f) {
  base = 0;
  if constexpr (std::is_same_v<InT, BYTE>) {
    for (int a = 0; a < In; ++a) {
      const GridStep& g = st.split8[a][in[a]];
      base += g.offset;
      f[a] = g.frac;
    }
  } else {
    const ULONG shift = st.grid == 17 ? 12 : 11;
    const ULONG mask = (1u << shift) - 1;
    for (int a = 0; a < In; ++a) {
      const ULONG v = in[a];
      ULONG idx = v >> shift, fr = v & mask;
      if (v == 0xFFFF) idx = st.grid - 2, fr = mask + 1;
      base += idx * st.corner[1u << a];
      f[a] = fr;
    }
  }
}

template <int In, typename InT>
inline void Locate(const StageRt& st, const InT* in, Cell<In>& c) {
  ULONG f[In];
  Split<In>(st, in, c.base, f);
  if constexpr (In == 3) {
    // The tetrahedron from three comparisons, without branches. Equal
    // fractions may take either path: the step between them weighs 0.
    static constexpr BYTE kOrder[8][3] = {{2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {0, 1, 2},
                                          {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    const ULONG i = ULONG(f[0] >= f[1]) | ULONG(f[1] >= f[2]) << 1 | ULONG(f[0] >= f[2]) << 2;
    for (int k = 0; k < 3; ++k) {
      c.vert[k] = st.tetra[i][k];
      c.frac[k] = f[kOrder[i][k]];
    }
  } else {
    // Inputs taken in decreasing order of their fractions.
    int order[4] = {0, 1, 2, 3};
    for (int i = 1; i < 4; ++i)
      for (int j = i; j > 0 && f[order[j]] > f[order[j - 1]]; --j) {
        const int t = order[j];
        order[j] = order[j - 1];
        order[j - 1] = t;
      }
    ULONG k = 0;
    for (int i = 0; i < 4; ++i) {
      k |= 1u << order[i];
      c.vert[i] = st.corner[k];
      c.frac[i] = f[order[i]];
    }
  }
}

// One output pixel: t0 << s plus each step's difference times its fraction, >> s.
template <int In, int Out, typename E, typename OutT>
inline void Kernel(const E* tab, const Cell<In>& c, int s, OutT* out) {
  const E* b = tab + c.base;
  for (int ch = 0; ch < Out; ++ch) {
    LONG prev = b[ch];
    LONG acc = prev << s;
    for (int k = 0; k < In; ++k) {
      const LONG t = b[c.vert[k] + ch];
      acc += (t - prev) * LONG(c.frac[k]);
      prev = t;
    }
    out[ch] = OutT(acc >> s);
  }
  if constexpr (Out == 3) out[3] = 0;
}

// The same for 8-bit entries and 8-bit output, all four channels at once:
// as a sum of non-negative weights (2^s in all) each channel fits a 16-bit
// lane (SpreadLanes).

template <int In, int Out>
inline void KernelBytes(const BYTE* tab, const Cell<In>& c, int s, BYTE* out) {
  const BYTE* b = tab + c.base;
  ULONG prev = ULONG(1) << s;
  ULONGLONG acc = 0;
  const BYTE* v = b;
  for (int k = 0; k < In; ++k) {
    acc += SpreadLanes(v) * (prev - c.frac[k]);
    prev = c.frac[k];
    v = b + c.vert[k];
  }
  acc += SpreadLanes(v) * prev;
  acc = (acc >> s) & 0x00FF00FF00FF00FFull;
  acc = (acc | (acc >> 8)) & 0x0000FFFF0000FFFFull;
  DWORD r = DWORD(acc | (acc >> 16));
  if constexpr (Out == 3) r &= 0x00FFFFFFu;
  std::memcpy(out, &r, 4);
}

// The lane kernel needs 8-bit entries, output and input (weights up to 16).
template <typename InT, typename E, typename OutT>
constexpr bool kLanes =
    std::is_same_v<InT, BYTE>&& std::is_same_v<E, BYTE>&& std::is_same_v<OutT, BYTE>;

template <typename T>
inline int Shift(const StageRt& st) {
  if constexpr (std::is_same_v<T, BYTE>)
    return st.grid == 17 ? 4 : 3;
  else
    return st.grid == 17 ? 12 : 11;
}

// One stage over a run: InT/OutT are the pixel widths of its position, E the
// width of its entries. The run cache reuses the previous pixel's output; the
// cached form also looks in the stage's five-entry cache.
template <typename InT, typename OutT, typename E, int In, int Out, bool Cached>
LONG RunStage(StageRt& st, const InT* in, OutT* out, LONG count) {
  constexpr SIZE_T inBytes = 4 * sizeof(InT), outBytes = 4 * sizeof(OutT);
  constexpr SIZE_T entryBytes = inBytes + outBytes;
  const E* tab = reinterpret_cast<const E*>(st.table);
  const int s = Shift<InT>(st);
  InT prevIn[4];
  OutT prevOut[4];
  BYTE* cache = st.cache;
  ULONG misses = 0;
  LONG i = 0;
  if constexpr (Cached) {
    std::memcpy(prevIn, cache, inBytes);
    std::memcpy(prevOut, cache + inBytes, outBytes);
  } else {
    // The first pixel is always computed.
    InT cur[4];
    std::memcpy(cur, in, inBytes);
    Cell<In> c;
    Locate<In>(st, cur, c);
    if constexpr (kLanes<InT, E, OutT>)
      KernelBytes<In, Out>(tab, c, s, prevOut);
    else
      Kernel<In, Out, E>(tab, c, s, prevOut);
    std::memcpy(prevIn, cur, inBytes);
    std::memcpy(out, prevOut, outBytes);
    i = 1;
  }
  for (; i < count; ++i) {
    const InT* p = in + 4 * i;
    OutT* q = out + 4 * i;
    if (std::memcmp(p, prevIn, inBytes) != 0) {
      std::memcpy(prevIn, p, inBytes);
      bool hit = false;
      if constexpr (Cached) {
        for (int e = 0; e < 5 && !hit; ++e) {
          const BYTE* ent = cache + e * entryBytes;
          if (std::memcmp(ent, prevIn, inBytes) == 0) {
            std::memcpy(prevOut, ent + inBytes, outBytes);
            hit = true;
          }
        }
      }
      if (!hit) {
        Cell<In> c;
        Locate<In>(st, prevIn, c);
        if constexpr (kLanes<InT, E, OutT>)
          KernelBytes<In, Out>(tab, c, s, prevOut);
        else
          Kernel<In, Out, E>(tab, c, s, prevOut);
        if constexpr (Cached) {
          BYTE* ent = cache + (2 + misses % 3) * entryBytes;
          std::memcpy(ent, prevIn, inBytes);
          std::memcpy(ent + inBytes, prevOut, outBytes);
          ++misses;
        }
      }
    }
    std::memcpy(q, prevOut, outBytes);
  }
  return count;
}

template <typename InT, typename OutT, typename E, bool Cached>
LONG Dispatch(StageRt& st, const InT* in, OutT* out, LONG count) {
  if (count < 0) return -1;
  if (count == 0) return 0;
  if (st.inputs == 3)
    return st.outputs == 3 ? RunStage<InT, OutT, E, 3, 3, Cached>(st, in, out, count)
                           : RunStage<InT, OutT, E, 3, 4, Cached>(st, in, out, count);
  return st.outputs == 3 ? RunStage<InT, OutT, E, 4, 3, Cached>(st, in, out, count)
                         : RunStage<InT, OutT, E, 4, 4, Cached>(st, in, out, count);
}

bool Usable(const StageRt* st, StagePos pos, bool cached) {
  if (!st || !st->table || !StageShapeFits(*st->rec, pos)) return false;
  return !cached || (st->cache && st->cacheSize >= 5 * CacheEntryBytes(pos));
}

template <bool Cached>
LONG Single(StageRt* st, BYTE* px, LONG count) {
  if (!Usable(st, StagePos::Single, Cached)) return -1;
  return Dispatch<BYTE, BYTE, BYTE, Cached>(*st, px, px, count);
}
template <bool Cached>
LONG First(StageRt* st, const BYTE* in, WORD* out, LONG count) {
  if (!Usable(st, StagePos::First, Cached)) return -1;
  return Dispatch<BYTE, WORD, WORD, Cached>(*st, in, out, count);
}
template <bool Cached>
LONG Middle(StageRt* st, WORD* px, LONG count) {
  if (!Usable(st, StagePos::Middle, Cached)) return -1;
  return Dispatch<WORD, WORD, WORD, Cached>(*st, px, px, count);
}
template <bool Cached>
LONG Last(StageRt* st, const WORD* in, BYTE* out, LONG count) {
  if (!Usable(st, StagePos::Last, Cached)) return -1;
  return Dispatch<WORD, BYTE, BYTE, Cached>(*st, in, out, count);
}

template <bool Cached>
LONG Chain(StageRt* stages, ULONG n, BYTE* px, LONG count) {
  if (count < 0) return -1;
  if (count == 0) return 0;
  if (!stages || !px || n == 0) return -1;
  for (ULONG i = 0; i < n; ++i)
    if (!stages[i].table) return -1;
  if (n == 1) return Single<Cached>(stages, px, count);

  WORD* buf = reinterpret_cast<WORD*>(stages[0].scratch);
  WORD* temp = nullptr;
  if (ULONG(count) > COLOR_ROW_PIXELS) {
    temp = static_cast<WORD*>(ColourAlloc(SIZE_T(count) * 8));
    if (!temp) return -1;
    buf = temp;
  }
  LONG r = First<Cached>(&stages[0], px, buf, count);
  for (ULONG i = 1; r >= 0 && i + 1 < n; ++i) r = Middle<Cached>(&stages[i], buf, count);
  if (r >= 0) r = Last<Cached>(&stages[n - 1], buf, px, count);
  ColourFree(temp);
  return r;
}

}  // namespace

LONG EvaluateStages(StageRt* stages, ULONG n, BYTE* px, LONG count) {
  return Chain<false>(stages, n, px, count);
}
LONG EvaluateStagesCached(StageRt* stages, ULONG n, BYTE* px, LONG count) {
  return Chain<true>(stages, n, px, count);
}

LONG EvalSingleStage(StageRt* st, BYTE* px, LONG n) {
  return Single<false>(st, px, n);
}
LONG EvalFirstStage(StageRt* st, const BYTE* in, WORD* out, LONG n) {
  return First<false>(st, in, out, n);
}
LONG EvalMiddleStage(StageRt* st, WORD* px, LONG n) {
  return Middle<false>(st, px, n);
}
LONG EvalLastStage(StageRt* st, const WORD* in, BYTE* out, LONG n) {
  return Last<false>(st, in, out, n);
}
LONG EvalSingleStageCached(StageRt* st, BYTE* px, LONG n) {
  return Single<true>(st, px, n);
}
LONG EvalFirstStageCached(StageRt* st, const BYTE* in, WORD* out, LONG n) {
  return First<true>(st, in, out, n);
}
LONG EvalMiddleStageCached(StageRt* st, WORD* px, LONG n) {
  return Middle<true>(st, px, n);
}
LONG EvalLastStageCached(StageRt* st, const WORD* in, BYTE* out, LONG n) {
  return Last<true>(st, in, out, n);
}
