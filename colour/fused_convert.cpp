#include "colour/fused_convert.h"

#include <array>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/interp.h"
#include "colour/pipeline.h"

namespace {

const ColorStage& FirstStage(const ColorTransformImage* img) {
  return *reinterpret_cast<const ColorStage*>(reinterpret_cast<const BYTE*>(img) +
                                              sizeof(ColorTransformImage));
}

ULONG Cube(ULONG g) {
  return g * g * g;
}

// The reduction of C, M and Y by the ink limit, by C + M + Y - room + 765
// (0 .. 1530): ((x >> 4) + (x >> 2)) mod 256 for an excess x above the room.
constexpr std::array<BYTE, 1531> kInkCut = [] {
  std::array<BYTE, 1531> t{};
  for (ULONG j = 766; j < t.size(); ++j) {
    const ULONG x = j - 765;
    t[j] = BYTE(((x >> 4) + (x >> 2)) & 0xFF);
  }
  return t;
}();

// The tetrahedra of a cell by its fractions fr, fg, fb (0 .. full, the
// first varying slowest): the corners after the base in nodes, the second
// in bits 16-31, and in bits 32-63 the weights of base, first, second and
// far corner, a byte each: full - hi, hi - mid, mid - lo and lo for the
// fractions sorted. Which of two equal fractions counts first does not
// matter: the step between them weighs 0.
template <ULONG kGrid>
constexpr auto MakeCells() {
  constexpr ULONG full = kGrid == 17 ? 16 : 8;
  constexpr ULONG n = full + 1;
  constexpr ULONG stride[3] = {kGrid * kGrid, kGrid, 1};  // nodes per step of R, G, B
  std::array<ULONGLONG, n * n * n> t{};
  for (ULONG fr = 0; fr < n; ++fr)
    for (ULONG fg = 0; fg < n; ++fg)
      for (ULONG fb = 0; fb < n; ++fb) {
        const ULONG f[3] = {fr, fg, fb};
        int order[3] = {0, 1, 2};  // decreasing fractions
        for (int i = 1; i < 3; ++i)
          for (int j = i; j > 0 && f[order[j]] > f[order[j - 1]]; --j) {
            const int tmp = order[j];
            order[j] = order[j - 1];
            order[j - 1] = tmp;
          }
        const ULONG hi = f[order[0]], mid = f[order[1]], lo = f[order[2]];
        const ULONG first = stride[order[0]], second = first + stride[order[1]];
        const ULONG w = (full - hi) | (hi - mid) << 8 | (mid - lo) << 16 | lo << 24;
        t[(fr * n + fg) * n + fb] = first | ULONGLONG(second) << 16 | ULONGLONG(w) << 32;
      }
  return t;
}

constexpr auto kCells17 = MakeCells<17>();
constexpr auto kCells33 = MakeCells<33>();

// Without branches: the orders of colour values are what photographs
// never predict.
inline ULONG Min(ULONG a, ULONG b) {
  return b < a ? b : a;
}
inline ULONG Max(ULONG a, ULONG b) {
  return b > a ? b : a;
}

// Black and white pass through an input curve unchanged.
inline DWORD InputCurve(const BYTE* curve, DWORD v) {
  if (v == 0 || v == 0x00FFFFFFu) return v;
  return DWORD(curve[BYTE(v)]) | DWORD(curve[BYTE(v >> 8)]) << 8 |
         DWORD(curve[BYTE(v >> 16)]) << 16;
}

// The table's nodes follow the tables of the fused conversion.
inline const ULONGLONG* NodesOf(const FusedConvert& f) {
  return reinterpret_cast<const ULONGLONG*>(&f + 1);
}

// What the kernel does after the table, fixed per transform.
enum class Black { None, Short, FromTable };

template <ULONG kGrid>
constexpr const auto& CellsOf() {
  if constexpr (kGrid == 17)
    return kCells17;
  else
    return kCells33;
}

template <ULONG kGrid, bool kCurves, Black kBlack, bool kClearK, DWORD kForce, bool kOut4>
struct Kernel {
  static constexpr int kShift = kGrid == 17 ? 4 : 3;
  static constexpr ULONG kFarCorner = kGrid * kGrid + kGrid + 1;  // in nodes

  // The table at one pixel, R, G, B in bits 0-23 (after the input curves):
  // C, M, Y, K in 16-bit lanes, the low 8 bits of each.
  static ULONGLONG Interpolate(const FusedConvert& f, DWORD rgb) {
    // The cell and its tetrahedron: the sum of the channels' splits gives
    // the base node and the place of the fractions in the cell table, whose
    // entry holds the two corners between the base and the far corner and
    // the four corners' weights.
    const ULONGLONG at =
        f.split[0][rgb & 0xFF] + f.split[1][(rgb >> 8) & 0xFF] + f.split[2][rgb >> 16];
    const ULONGLONG* base = NodesOf(f) + ULONG(at);
    const ULONGLONG cell = CellsOf<kGrid>()[at >> 32];
    const ULONG w = ULONG(cell >> 32);
    // All four channels at once, a 16-bit lane each (at most 255 x 16).
    const ULONGLONG acc = base[0] * (w & 0xFF) + base[cell & 0xFFFF] * ((w >> 8) & 0xFF) +
                          base[(cell >> 16) & 0xFFFF] * ((w >> 16) & 0xFF) +
                          base[kFarCorner] * (w >> 24);
    return acc >> kShift;
  }

  // Black generation, ink limit and output curves on the table's result.
  static DWORD Finish(const FusedConvert& f, ULONGLONG acc) {
    const ULONG c = ULONG(acc) & 0xFF, m = ULONG(acc >> 16) & 0xFF, y = ULONG(acc >> 32) & 0xFF;
    const ULONG stageK = kOut4 ? ULONG(acc >> 48) & 0xFF : 0;
    if (kBlack == Black::None) return DWORD(c | m << 8 | y << 16 | stageK << 24);
    ULONG k = kClearK ? 0 : stageK;
    const bool cmyFull = (c & m & y) == 255;
    if ((kForce == BLACK_FORCE_PURE_STRICT && cmyFull && k == 0) ||
        (kForce == BLACK_FORCE_PURE && (cmyFull || k == 255)))
      return f.forced;
    if (kBlack == Black::FromTable) k = f.black[Min(Min(c, m), y)][Max(Max(c, m), y)];
    const ULONG ink = f.ink[k];
    const ULONG cut = kInkCut[c + m + y - (ink & 0xFFFF) + 765];
    return DWORD(f.curve3[0][c - cut + 255]) | DWORD(f.curve3[1][m - cut + 255]) << 8 |
           DWORD(f.curve3[2][y - cut + 255]) << 16 | (ink >> 16) << 24;
  }

  // The input curves, curve 2 first.
  static DWORD Curves(const FusedConvert& f, DWORD rgb) {
    if (f.curve[0]) rgb = InputCurve(f.curve[0], rgb);
    if (f.curve[1]) rgb = InputCurve(f.curve[1], rgb);
    return rgb;
  }

  // One pixel, R, G, B in bits 0-23.
  static DWORD Pixel(const FusedConvert& f, DWORD rgb) {
    if (kCurves) rgb = Curves(f, rgb);
    return Finish(f, Interpolate(f, rgb));
  }

#if defined(__SSE2__)
  // Eight pixels' cells at once, a 16-bit lane each: the grid index and
  // fraction of every channel, the base node, the corners of the
  // tetrahedron (the first step along the channel of the largest fraction,
  // the second leaving out the channel of the smallest) and the weights, the
  // steps between the sorted fractions. Where fractions are equal the
  // corners may differ from the cell table's, but only corners weighing 0.
  struct Cells8 {
    alignas(16) WORD base[8], first[8], second[8], weight[4][8];
  };

  static void Locate8(const BYTE* px, Cells8& o) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 16));
    const __m128i byte = _mm_set1_epi32(0xFF);
    auto channel = [&](int shift) {
      return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, shift), byte),
                             _mm_and_si128(_mm_srli_epi32(b, shift), byte));
    };
    const __m128i top = _mm_set1_epi16(255), mask = _mm_set1_epi16((1 << kShift) - 1);
    __m128i index[3], frac[3];
    for (int c = 0; c < 3; ++c) {
      const __m128i v = channel(8 * c);
      index[c] = _mm_srli_epi16(v, kShift);
      // 255 takes the full fraction on the top index (v >> kShift is already
      // the last cell), so the last node is reached exactly.
      frac[c] = _mm_sub_epi16(_mm_and_si128(v, mask), _mm_cmpeq_epi16(v, top));
    }
    const __m128i sR = _mm_set1_epi16(short(kGrid * kGrid)), sG = _mm_set1_epi16(short(kGrid));
    const __m128i sB = _mm_set1_epi16(1);
    const __m128i base = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(index[0], sR), _mm_mullo_epi16(index[1], sG)), index[2]);
    const __m128i hi = _mm_max_epi16(_mm_max_epi16(frac[0], frac[1]), frac[2]);
    const __m128i lo = _mm_min_epi16(_mm_min_epi16(frac[0], frac[1]), frac[2]);
    const __m128i mid = _mm_sub_epi16(
        _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(frac[0], frac[1]), frac[2]), hi), lo);
    auto strideOf = [&](__m128i v) {  // the stride of the channel whose fraction is v
      const __m128i isR = _mm_cmpeq_epi16(v, frac[0]);
      const __m128i isG = _mm_andnot_si128(isR, _mm_cmpeq_epi16(v, frac[1]));
      const __m128i isB = _mm_andnot_si128(_mm_or_si128(isR, isG), _mm_set1_epi16(-1));
      return _mm_or_si128(_mm_or_si128(_mm_and_si128(isR, sR), _mm_and_si128(isG, sG)),
                          _mm_and_si128(isB, sB));
    };
    const __m128i far = _mm_set1_epi16(short(kFarCorner));
    auto put = [](WORD* at, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(at), v); };
    put(o.base, base);
    put(o.first, strideOf(hi));
    put(o.second, _mm_sub_epi16(far, strideOf(lo)));
    put(o.weight[0], _mm_sub_epi16(_mm_set1_epi16(1 << kShift), hi));
    put(o.weight[1], _mm_sub_epi16(hi, mid));
    put(o.weight[2], _mm_sub_epi16(mid, lo));
    put(o.weight[3], lo);
  }

  // Finish for eight pixels: their channels side by side, a 16-bit lane
  // each, for the smallest and largest of C, M, Y and their sum; the table
  // lookups stay one pixel at a time and write the output bytes.
  static void Finish8(const FusedConvert& f, const ULONGLONG* acc, BYTE* out) {
    auto pairOf = [&](int j) { return _mm_load_si128(reinterpret_cast<const __m128i*>(acc + j)); };
    const __m128i t0 = _mm_unpacklo_epi16(pairOf(0), pairOf(2));  // c0 c2 m0 m2 y0 y2 k0 k2
    const __m128i t1 = _mm_unpackhi_epi16(pairOf(0), pairOf(2));  // c1 c3 m1 m3 y1 y3 k1 k3
    const __m128i t2 = _mm_unpacklo_epi16(pairOf(4), pairOf(6));
    const __m128i t3 = _mm_unpackhi_epi16(pairOf(4), pairOf(6));
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1);  // c0 c1 c2 c3 m0 m1 m2 m3
    const __m128i u1 = _mm_unpackhi_epi16(t0, t1);  // y0 .. y3 k0 .. k3
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3);
    const __m128i u3 = _mm_unpackhi_epi16(t2, t3);
    const __m128i byte = _mm_set1_epi16(0xFF);
    const __m128i C = _mm_and_si128(_mm_unpacklo_epi64(u0, u2), byte);
    const __m128i M = _mm_and_si128(_mm_unpackhi_epi64(u0, u2), byte);
    const __m128i Y = _mm_and_si128(_mm_unpacklo_epi64(u1, u3), byte);
    const __m128i K = _mm_and_si128(_mm_unpackhi_epi64(u1, u3), byte);
    if (kBlack == Black::None) {
      // C, M, Y, K of each pixel back together.
      const __m128i cm = _mm_or_si128(C, _mm_slli_epi16(M, 8));
      const __m128i yk = _mm_or_si128(Y, _mm_slli_epi16(kOut4 ? K : _mm_setzero_si128(), 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(cm, yk));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(cm, yk));
      return;
    }
    const __m128i mn = _mm_min_epi16(_mm_min_epi16(C, M), Y);
    const __m128i mx = _mm_max_epi16(_mm_max_epi16(C, M), Y);
    alignas(16) WORD c[8], m[8], y[8], k[8], key[8], sum[8];
    auto put = [](WORD* at, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(at), v); };
    put(c, C);
    put(m, M);
    put(y, Y);
    put(k, K);
    put(key, _mm_or_si128(_mm_slli_epi16(mn, 8), mx));
    put(sum, _mm_add_epi16(_mm_add_epi16(C, M), Y));
    for (int j = 0; j < 8; ++j, out += 4) {
      ULONG kj = kClearK || !kOut4 ? 0 : k[j];
      if (kForce) {
        const bool cmyFull = (c[j] & m[j] & y[j]) == 255;
        if ((kForce == BLACK_FORCE_PURE_STRICT && cmyFull && kj == 0) ||
            (kForce == BLACK_FORCE_PURE && (cmyFull || kj == 255))) {
          std::memcpy(out, &f.forced, 4);
          continue;
        }
      }
      if (kBlack == Black::FromTable) kj = (&f.black[0][0])[key[j]];
      const ULONG ink = f.ink[kj];
      const ULONG cut = kInkCut[sum[j] - (ink & 0xFFFF) + 765];
      out[0] = f.curve3[0][c[j] - cut + 255];
      out[1] = f.curve3[1][m[j] - cut + 255];
      out[2] = f.curve3[2][y[j] - cut + 255];
      out[3] = BYTE(ink >> 16);
    }
  }
#endif

  // The run, eight pixels at a time where SSE2 works on them together, else
  // two at a time so that the two conversions overlap: pixels with the
  // colour of the pixel before them take its result.
  static void Run(const FusedConvert& f, BYTE* px, ULONG count) {
    DWORD prevIn = ~0u, prevOut = 0;
    ULONG n = 0;
#if defined(__SSE2__)
    {
      const ULONGLONG* nodes = NodesOf(f);
      const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
      Cells8 cells;
      for (; n + 8 <= count; n += 8, px += 32) {
        const __m128i a =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px)), colour);
        const __m128i b =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 16)), colour);
        const __m128i prev = _mm_set1_epi32(int(prevIn));
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(a, prev), _mm_cmpeq_epi32(b, prev))) ==
            0xFFFF) {
          const __m128i out = _mm_set1_epi32(int(prevOut));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(px), out);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 16), out);
          continue;
        }
        if (kCurves) {
          DWORD curved[8];
          std::memcpy(curved, px, 32);
          for (DWORD& v : curved) v = Curves(f, v & 0x00FFFFFFu);
          Locate8(reinterpret_cast<const BYTE*>(curved), cells);
        } else {
          Locate8(px, cells);
        }
        alignas(16) ULONGLONG acc[8];
        for (int j = 0; j < 8; ++j) {
          const ULONGLONG* base = nodes + cells.base[j];
          acc[j] = (base[0] * cells.weight[0][j] + base[cells.first[j]] * cells.weight[1][j] +
                    base[cells.second[j]] * cells.weight[2][j] +
                    base[kFarCorner] * cells.weight[3][j]) >>
                   kShift;
        }
        Finish8(f, acc, px);
        prevIn = DWORD(_mm_cvtsi128_si32(_mm_shuffle_epi32(b, 3)));
        std::memcpy(&prevOut, px + 28, 4);
      }
    }
#endif
    for (; n + 2 <= count; n += 2, px += 8) {
      DWORD in[2];
      std::memcpy(in, px, 8);
      in[0] &= 0x00FFFFFFu;
      in[1] &= 0x00FFFFFFu;
      DWORD out[2] = {prevOut, prevOut};
      if (in[0] != prevIn || in[1] != prevIn) {
        out[0] = Pixel(f, in[0]);
        out[1] = Pixel(f, in[1]);
        prevIn = in[1];
        prevOut = out[1];
      }
      std::memcpy(px, out, 8);
    }
    if (n < count) {
      DWORD in;
      std::memcpy(&in, px, 4);
      in &= 0x00FFFFFFu;
      const DWORD out = in == prevIn ? prevOut : Pixel(f, in);
      std::memcpy(px, &out, 4);
    }
  }
};

template <bool kCurves, Black kBlack, bool kClearK, DWORD kForce, bool kOut4>
FusedConvert::RunFn Pick(ULONG grid) {
  return grid == 17 ? &Kernel<17, kCurves, kBlack, kClearK, kForce, kOut4>::Run
                    : &Kernel<33, kCurves, kBlack, kClearK, kForce, kOut4>::Run;
}

// The kernel for the options, each a template argument so the pixel loop
// tests none of them.
FusedConvert::RunFn PickRun(ULONG grid, bool curves, Black black, bool clearK, DWORD force,
                            bool out4) {
  auto byOut = [&](auto c, auto b, auto k, auto fo) -> FusedConvert::RunFn {
    constexpr bool kC = decltype(c)::value;
    constexpr Black kB = decltype(b)::value;
    constexpr bool kK = decltype(k)::value;
    constexpr DWORD kF = decltype(fo)::value;
    return out4 ? Pick<kC, kB, kK, kF, true>(grid) : Pick<kC, kB, kK, kF, false>(grid);
  };
  auto byForce = [&](auto c, auto b, auto k) -> FusedConvert::RunFn {
    using Strict = std::integral_constant<DWORD, BLACK_FORCE_PURE_STRICT>;
    using Pure = std::integral_constant<DWORD, BLACK_FORCE_PURE>;
    using None = std::integral_constant<DWORD, 0>;
    if (force == BLACK_FORCE_PURE_STRICT) return byOut(c, b, k, Strict{});
    if (force == BLACK_FORCE_PURE) return byOut(c, b, k, Pure{});
    return byOut(c, b, k, None{});
  };
  auto byClear = [&](auto c, auto b) -> FusedConvert::RunFn {
    return clearK ? byForce(c, b, std::true_type{}) : byForce(c, b, std::false_type{});
  };
  auto byBlack = [&](auto c) -> FusedConvert::RunFn {
    if (black == Black::None) return byClear(c, std::integral_constant<Black, Black::None>{});
    if (black == Black::Short) return byClear(c, std::integral_constant<Black, Black::Short>{});
    return byClear(c, std::integral_constant<Black, Black::FromTable>{});
  };
  return curves ? byBlack(std::true_type{}) : byBlack(std::false_type{});
}

// The request 'RGB ' to 'CMYK' without flags runs the input curves, the
// stage and black generation, nothing else, when the stage makes CMYK, or
// CMY with black mode 3; under-colour removal is left to the steps.
bool ShapeFits(const ColorTransformImage* img, ULONG available) {
  if (img->cmmOn != 1 || img->evaluatorKind != 0 || img->stageCount != 1) return false;
  if (available < sizeof(ColorTransformImage) + sizeof(ColorStage)) return false;
  const ColorStage& s = FirstStage(img);
  if (s.precision != 1 || s.inputs != 3 || (s.outputs != 3 && s.outputs != 4)) return false;
  if (s.gridPoints != 17 && s.gridPoints != 33) return false;
  if (s.inSpace != SIG_RGB) return false;
  if (s.outSpace != SIG_CMYK && !(s.outSpace == SIG_CMY && img->blackMode == 3)) return false;
  if (img->blackMode != 0 && (img->blackOptions & BLACK_UCR)) return false;
  if (s.tableSize < 4 * Cube(s.gridPoints)) return false;
  // The corners as the table's layout places them, so no corner lies outside it.
  const ULONG g = s.gridPoints;
  for (ULONG k = 1; k < 8; ++k) {
    const ULONG want = (k & 1 ? 4 * g * g : 0) + (k & 2 ? 4 * g : 0) + (k & 4 ? 4 : 0);
    if (s.cornerOffset[k - 1] != want) return false;
  }
  return true;
}

}  // namespace

ULONG FusedConvertBytes(const ColorTransformImage* image) {
  if (!image || !ShapeFits(image, image->size)) return 0;
  return ULONG(sizeof(FusedConvert) + sizeof(ULONGLONG) * Cube(FirstStage(image).gridPoints));
}

const FusedConvert* BuildFusedConvert(const ColorTransformObject* x, void* at) {
  const ColorTransformImage* img = x->image;
  if (!at || x->stageCount != 1 || !x->stages || !ShapeFits(img, x->size)) return nullptr;
  const StageRt& st = x->stages[0];
  if (!st.table) return nullptr;
  auto* f = new (at) FusedConvert;  // the block is zero-filled
  auto* nodes = reinterpret_cast<ULONGLONG*>(f + 1);
  for (ULONG n = 0, count = Cube(st.grid); n < count; ++n) nodes[n] = SpreadLanes(st.table + 4 * n);
  f->curve[0] = img->curve2On ? img->curve2 : nullptr;
  f->curve[1] = img->curve1On ? img->curve1 : nullptr;
  const ULONG full = st.grid == 17 ? 16 : 8;
  for (int a = 0; a < 3; ++a) {
    const ULONG place = a == 0 ? (full + 1) * (full + 1) : a == 1 ? full + 1 : 1;
    for (int v = 0; v < 256; ++v) {
      const GridStep& g = st.split8[a][v];
      f->split[a][v] = g.offset / 4 | ULONGLONG(g.frac * place) << 32;
    }
  }
  const bool clearK = img->blackMode == 3;
  Black black = Black::None;
  if (img->blackMode != 0)
    black = img->blackOptions & BLACK_FROM_TABLE ? Black::FromTable : Black::Short;
  DWORD force = 0;
  if (img->blackOptions & BLACK_FORCE_PURE_STRICT)
    force = BLACK_FORCE_PURE_STRICT;
  else if (img->blackOptions & BLACK_FORCE_PURE)
    force = BLACK_FORCE_PURE;
  const BYTE* const* out = x->outCurve;
  f->forced =
      DWORD(out[0][0]) | DWORD(out[1][0]) << 8 | DWORD(out[2][0]) << 16 | DWORD(out[3][255]) << 24;
  for (ULONG k = 0; k < 256; ++k) {
    ULONG room = (ULONG(x->inkTable[k]) - k) & 0xFFFF;
    if (room > 765) room = 765;  // C + M + Y never exceeds it: no limit
    f->ink[k] = room | ULONG(out[3][k]) << 16;
  }
  for (int c = 0; c < 3; ++c)
    for (ULONG j = 0; j < 511; ++j) f->curve3[c][j] = out[c][j > 255 ? j - 255 : 0];
  if (black == Black::FromTable)
    for (ULONG mn = 0; mn < 256; ++mn)
      for (ULONG mx = mn; mx < 256; ++mx)
        f->black[mn][mx] = ComputeBlack(x->blackTable, BYTE(mn), BYTE(mx), BYTE(mx));
  f->run = PickRun(st.grid, f->curve[0] || f->curve[1], black, clearK, force,
                   FirstStage(img).outputs == 4);
  return f;
}
