/*
 * Converts runs of 4-byte pixels in place between colour spaces. ConvertPixels asks StepsFor which
 * steps a request needs and runs them in a fixed order: input curves, table stages, inversion,
 * black generation; a fitting request takes the fused kernel instead. Black generation picks a run
 * specialised for the transform's options, which derives K, removes under-colour, limits ink and
 * applies the output curves. The transform must have its evaluator set beforehand if its table
 * stages are on. Divisions in the pixel code go through a shared table of reciprocals.
 */
#include "colour/pipeline.h"

#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/fused_convert.h"
#include "colour/interp.h"

namespace {

// Entry n is 65536 / n rounded to nearest, so a product shifted right by 16 stands for a division:
// entry 200 is 328. Entries 0 and 1 are held at 65535, the largest WORD, so the code below handles
// a divisor of 1 apart.
constexpr std::array<WORD, 256> kReciprocal = [] {
  std::array<WORD, 256> r{};
  r[0] = r[1] = 65535;
  for (ULONG n = 2; n < 256; ++n) r[n] = WORD((65536 + n / 2) / n);
  return r;
}();

constexpr ULONG kStepCurves = 1, kStepChain = 2, kStepInvert = 4, kStepBlack = 8;

// Returns the steps as bits, or 0 when the request cannot be met. RGB and CMY are complements
// here, so a chain ending in the one serves the other by inversion. A chain with three output
// channels reaches CMYK only in black mode 3.
ULONG StepsFor(ULONG in, ULONG out, ULONG chainIn, ULONG chainOut, ULONG blackMode) {
  if (in != chainIn) return 0;
  if (out == chainOut)
    return out == SIG_CMYK ? kStepCurves | kStepChain | kStepBlack : kStepCurves | kStepChain;
  if ((out == SIG_RGB && chainOut == SIG_CMY) || (out == SIG_CMY && chainOut == SIG_RGB))
    return kStepCurves | kStepChain | kStepInvert;
  if (out == SIG_CMYK && blackMode == 3) {
    if (chainOut == SIG_RGB) return kStepCurves | kStepChain | kStepInvert | kStepBlack;
    if (chainOut == SIG_CMY) return kStepCurves | kStepChain | kStepBlack;
  }
  return 0;
}

// Black and white pass through a curve unchanged. The pixel is a word.
inline DWORD ApplyCurve(const BYTE* curve, DWORD v) {
  // The fourth byte takes no part in the test and is carried over as it is.
  const DWORD rgb = v & 0x00FFFFFFu;
  if (rgb == 0 || rgb == 0x00FFFFFFu) return v;
  return (v & 0xFF000000u) | DWORD(curve[BYTE(v)]) | DWORD(curve[BYTE(v >> 8)]) << 8 |
         DWORD(curve[BYTE(v >> 16)]) << 16;
}

// One pixel of black generation, specialised on the option bits so the
// per-pixel work has no option tests. The pixel comes and goes as one word:
// its bytes are worked on apart and written back in one store.
template <DWORD Opt>
inline DWORD BlackPixel(const ColorTransformObject* x, DWORD in) {
  constexpr bool full = (Opt & (BLACK_UCR | BLACK_FROM_TABLE)) != 0;
  BYTE p[4] = {BYTE(in), BYTE(in >> 8), BYTE(in >> 16), BYTE(in >> 24)};
  bool forced = false;
  const bool cmyFull = (p[0] & p[1] & p[2]) == 255;
  // The strict option wins when both bits are set. It asks for full C, M and Y with K still 0,
  // while the other accepts either full C, M and Y or a full K.
  if constexpr ((Opt & BLACK_FORCE_PURE_STRICT) != 0)
    forced = cmyFull && p[3] == 0;
  else if constexpr ((Opt & BLACK_FORCE_PURE) != 0)
    forced = cmyFull || p[3] == 255;
  if (forced) {
    p[0] = p[1] = p[2] = 0;
    p[3] = 255;
  } else {
    if constexpr (full && (Opt & BLACK_FROM_TABLE) != 0)
      p[3] = ComputeBlack(x->blackTable, p[0], p[1], p[2]);
    // Must follow ComputeBlack, which needs C, M and Y before the removal; LimitInk then sees the
    // final amounts of all four. Forced pixels skip these steps but still pass through the output
    // curves.
    if constexpr (full && (Opt & BLACK_UCR) != 0) RemoveUnderColour(p);
    LimitInk(x->inkTable, p);
  }
  return DWORD(x->outCurve[0][p[0]]) | DWORD(x->outCurve[1][p[1]]) << 8 |
         DWORD(x->outCurve[2][p[2]]) << 16 | DWORD(x->outCurve[3][p[3]]) << 24;
}

// The run: each pixel equal to the one before it takes that one's result.
// With clearK the black byte is taken as 0 first.
template <DWORD Opt>
void BlackRun(const ColorTransformObject* x, BYTE* px, ULONG count, bool clearK) {
  const DWORD mask = clearK ? 0x00FFFFFFu : 0xFFFFFFFFu;
  DWORD prevIn = 0, prevOut = 0;
  for (ULONG i = 0; i < count; ++i, px += 4) {
    DWORD in;
    std::memcpy(&in, px, 4);
    in &= mask;
    // The test on i is needed because prevIn starts at 0: a first pixel of 0 would otherwise take
    // the 0 in prevOut without being computed.
    if (i == 0 || in != prevIn) {
      prevIn = in;
      prevOut = BlackPixel<Opt>(x, in);
    }
    std::memcpy(px, &prevOut, 4);
  }
}

template <DWORD... Opts>
constexpr auto MakeRunTable(std::integer_sequence<DWORD, Opts...>) {
  return std::array<void (*)(const ColorTransformObject*, BYTE*, ULONG, bool), sizeof...(Opts)>{
      &BlackRun<Opts>...};
}
// Entry n is the run for option bits n, so the index must stay below 16.
constexpr auto kBlackRuns = MakeRunTable(std::make_integer_sequence<DWORD, 16>{});

}  // namespace

WORD Reciprocal(ULONG n) {
  return kReciprocal[n & 0xFF];
}

// A table entry holds K for a saturated colour in its low byte and for a neutral one in its high
// byte, chosen by the smallest channel. With smallest 55, largest 155, lo 0 and hi 80, n is 200
// and s is 100, so q = (80 * 100 * 328) >> 16 = 40.
BYTE ComputeBlack(const WORD* table, BYTE c, BYTE m, BYTE y) {
  const ULONG mn = c < m ? (c < y ? c : y) : (m < y ? m : y);
  const ULONG mx = c > m ? (c > y ? c : y) : (m > y ? m : y);
  if (mn == 255) return BYTE(table[255] >> 8);
  const ULONG lo = table[mn] & 0xFF, hi = table[mn] >> 8;
  const ULONG n = 255 - mn, s = 255 - mx;
  // Here s is 0 or 1, so the result is one end exactly; the reciprocal 65535 would fall one short
  // of hi.
  if (n == 1) return BYTE(mx == 255 ? lo : hi);
  // Linear from lo (most saturated) to hi (neutral) by s / n; a falling
  // table entry steps down instead of wrapping around.
  const ULONG d = hi >= lo ? hi - lo : lo - hi;
  const ULONG q = (d * s * kReciprocal[n]) >> 16;
  return BYTE(hi >= lo ? lo + q : lo - q);
}

// Lowers the three channels while keeping their differences, up to rounding: 155, 105, 55 become
// 128, 78, 28. Equal channels all become 0.
void RemoveUnderColour(BYTE* p) {
  // Order the channels; equal values give the same result whichever is taken.
  BYTE *mx = &p[0], *md = &p[1], *mn = &p[2];
  if (*mx < *md) std::swap(mx, md);
  if (*md < *mn) std::swap(md, mn);
  if (*mx < *md) std::swap(mx, md);
  const ULONG max = *mx, mid = *md, min = *mn;
  ULONG mid2;
  if (max == min) {
    mid2 = min;
  } else {
    // Stretches the middle value as if the largest were moved to 255. In the example it is 55 + 50
    // * 200 / 100 = 155, then scaled by d / b = 100 / 200 to 78. For n = 1 the middle equals one
    // of its neighbours, so no division is needed.
    const ULONG n = max - min;
    if (n >= 2)
      mid2 = (min + ((((mid - min) * (255 - min)) * kReciprocal[n] + 32768) >> 16)) & 0xFF;
    else
      mid2 = mid > min ? 255 : min;
  }
  // Also keeps a divisor of 0 away from the code below.
  if (min == 255) {
    p[0] = p[1] = p[2] = 0;
    return;
  }
  const ULONG d = max - min, b = 255 - min;
  if (b >= 2) {
    const ULONG r = kReciprocal[b];
    *mx = BYTE(((d * 255) * r + 32768) >> 16);
    *md = BYTE(((mid2 * d) * r + 32768) >> 16);
    *mn = BYTE(((d * min) * r + 32768) >> 16);
  } else if (d != 0) {
    *mx = 255;
    *md = BYTE(mid2);
  } else {
    p[0] = p[1] = p[2] = 0;
  }
}

void LimitInk(const WORD* table, BYTE* p) {
  const ULONG k = p[3];
  // The table holds the total allowed at this K; less K itself, that is the room for C + M + Y.
  const ULONG d = (ULONG(table[k]) - k) & 0xFFFF;
  const ULONG s = ULONG(p[0]) + p[1] + p[2];
  if (s <= d) return;
  const ULONG x = s - d;
  // Each channel gives up about 5/16 of the excess, slightly under a third. With room 300 and a
  // sum of 460, x is 160 and r is 10 + 40 = 50, leaving 310, so the sum may end a little above the
  // room.
  const ULONG r = ((x >> 4) + (x >> 2)) & 0xFF;
  for (int c = 0; c < 3; ++c) p[c] = p[c] < r ? 0 : BYTE(p[c] - r);
}

void ApplyInputCurves(const ColorTransformObject* x, BYTE* px, ULONG count) {
  const ColorTransformImage* img = x->image;
  const bool c2 = img->curve2On != 0, c1 = img->curve1On != 0;
  if (!c1 && !c2) return;
  for (ULONG i = 0; i < count; ++i, px += 4) {
    DWORD v;
    std::memcpy(&v, px, 4);
    // Curve 2 comes before curve 1; swapping them would change the result when both are on.
    if (c2) v = ApplyCurve(img->curve2, v);
    if (c1) v = ApplyCurve(img->curve1, v);
    std::memcpy(px, &v, 4);
  }
}

void GrayFromRgb(BYTE* px, ULONG count) {
  ULONG i = 0;
#if defined(__SSE2__)
  // Four pixels at a time. A weighted channel fits the low half of its
  // 32-bit lane, and so does their sum: the weights add up to 256.
  const __m128i low = _mm_set1_epi32(0xFF);
  for (; i + 4 <= count; i += 4, px += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    const __m128i r = _mm_mullo_epi16(_mm_and_si128(v, low), _mm_set1_epi32(77));
    const __m128i g =
        _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(v, 8), low), _mm_set1_epi32(151));
    const __m128i b =
        _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_set1_epi32(28));
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(r, g), b);
    const __m128i k = _mm_sub_epi32(low, _mm_srli_epi32(sum, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_slli_epi32(k, 24));
  }
#endif
  for (; i < count; ++i, px += 4) {
    // The weights add up to 256, so white gives K 0 and black 255. For 200, 100, 50 the sum is
    // 31900, its shift gives 124 and K is 131. This loop also finishes the pixels left over from
    // the groups of four, with the same arithmetic.
    const ULONG k = 255 - ((77 * ULONG(px[0]) + 151 * ULONG(px[1]) + 28 * ULONG(px[2])) >> 8);
    const DWORD v = DWORD(k) << 24;  // C, M, Y 0
    std::memcpy(px, &v, 4);
  }
}

void GenerateBlack(const ColorTransformObject* x, BYTE* px, ULONG count) {
  const ColorTransformImage* img = x->image;
  // The mask keeps the index inside the 16 runs. In mode 3 the fourth byte is taken as 0 on entry,
  // not as K.
  kBlackRuns[img->blackOptions & 0xF](x, px, count, img->blackMode == 3);
}

BOOL ConvertRgbToCmyk(ColorTransformObject* x, BYTE* px, ULONG count, ULONG flags) {
  BOOL ok = TRUE;
  // Pieces of at most COLOR_ROW_PIXELS let a chain of several stages use its scratch row instead
  // of allocating. A failed piece does not stop the later ones, but the result is FALSE.
  for (ULONG at = 0; at < count; at += COLOR_ROW_PIXELS) {
    const ULONG n = count - at < COLOR_ROW_PIXELS ? count - at : COLOR_ROW_PIXELS;
    if (!ConvertPixels(x, SIG_RGB, px + 4 * SIZE_T(at), n, SIG_CMYK, flags)) ok = FALSE;
  }
  return ok;
}

BOOL ConvertPixels(ColorTransformObject* x, ULONG inSpace, BYTE* px, ULONG count, ULONG outSpace,
                   ULONG flags) {
  const ColorTransformImage* img = x->image;
  // Gray output ignores both colour spaces and needs no table stages; bypass only leaves out the
  // input curves.
  if (flags & COLOR_FLAG_GRAY) {
    if (!(flags & COLOR_FLAG_BYPASS)) ApplyInputCurves(x, px, count);
    GrayFromRgb(px, count);
    return TRUE;
  }
  // With flags set the chain counts as RGB to RGB and is dropped from the steps below, so only
  // inversion and black generation can remain. RGB to CMYK then works only in black mode 3.
  ULONG chainIn = SIG_RGB, chainOut = SIG_RGB;
  if (flags == 0) {
    if (x->stageCount == 0 || !x->stages) return FALSE;
    chainIn = x->stages[0].rec->inSpace;
    chainOut = x->stages[x->stageCount - 1].rec->outSpace;
  }
  ULONG steps = StepsFor(inSpace, outSpace, chainIn, chainOut, img->blackMode);
  if (inSpace != SIG_RGB) steps &= ~kStepCurves;
  if (flags != 0) steps &= ~(kStepCurves | kStepChain);
  // Nothing has been changed yet at this point.
  if (steps == 0) return FALSE;
  // RGB to CMYK through the transform's one stage and black generation:
  // the same in one pass.
  if (x->fused && steps == (kStepCurves | kStepChain | kStepBlack) && img->cmmOn == 1 &&
      x->evaluator == EvaluateStages && flags == 0 && count <= 0x7FFFFFFFu) {
    RunFusedConvert(*x->fused, px, count);
    return TRUE;
  }
  if (steps & kStepCurves) ApplyInputCurves(x, px, count);
  if ((steps & kStepChain) && img->cmmOn == 1) {
    if (!x->evaluator || count > 0x7FFFFFFFu) return FALSE;
    // On failure the pixels may already have been through the input curves.
    if (x->evaluator(x->stages, x->stageCount, px, LONG(count)) == -1) return FALSE;
  }
  // The fourth byte is inverted too; when black generation follows, the mode is 3 and that byte is
  // taken as 0.
  if (steps & kStepInvert)
    for (ULONG i = 0; i < 4 * count; ++i) px[i] = BYTE(255 - px[i]);
  // Mode 0 leaves the chain's CMYK as it came out, without ink limit or output curves.
  if ((steps & kStepBlack) && img->blackMode != 0) GenerateBlack(x, px, count);
  return TRUE;
}
