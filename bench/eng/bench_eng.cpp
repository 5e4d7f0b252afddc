// The engine's drawing into a 24-bit band of an A4 page at 600 dpi
// (4960 x 1024 pixels), the work of the banded pipeline.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/eng/blt.h"
#include "platform/eng/brush.h"
#include "platform/eng/font.h"
#include "platform/eng/path.h"
#include "platform/eng/xlate.h"

namespace {

// Times single drawing calls into an in-memory bitmap: erasing, solid, hatched and masked fills,
// copying, stretching, text and a filled path. Each benchmark makes its band, brushes, strings and
// paths before the timed loop and deletes them after it, so setup stays out of the measured time.
// The loop draws over the same band again and again without clearing it. Throughput is in pixels,
// except that text counts glyphs and the circle reports time alone.
constexpr LONG kW = 4960, kH = 1024;

// Owns one bitmap and keeps it locked for its whole lifetime, so that so can be passed straight to
// the drawing calls.
struct Band {
  HSURF h;
  SURFOBJ* so;
  Band(LONG w = kW, LONG h2 = kH, ULONG format = BMF_24BPP) {
    // A stride of 0 and null bits leave both the row size and the pixel memory to the engine.
    h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h2}, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(h);
  }
  ~Band() {
    // The lock is given back before the handle it came from is deleted.
    EngUnlockSurface(so);
    EngDeleteSurface(h);
  }
};

void BM_Erase(benchmark::State& state) {
  Band band;
  for (auto _ : state) EngEraseSurface(band.so, nullptr, 0xFFFFFF);
  // The 64-bit iteration count comes first, so the whole product is 64-bit. At 5,079,040 pixels a
  // band, a 32-bit product would overflow after 423 iterations.
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Erase)->Unit(benchmark::kMillisecond);

void BM_SolidFill(benchmark::State& state) {
  Band band;
  BRUSHOBJ* pbo = eng::CreateSolidBrush(band.so, 0x3366CC);
  RECTL all{0, 0, kW, kH};
  for (auto _ : state)
    eng::FillRect(band.so, nullptr, all, pbo, POINTL{0, 0}, ROP4(state.range(0)));
  state.SetItemsProcessed(state.iterations() * kW * kH);
  eng::DeleteBrush(pbo);
}
// 0xF0F0 just writes the brush. 0x5A5A XORs it with the band, so the destination must be read too,
// and every second iteration restores the earlier pixels.
BENCHMARK(BM_SolidFill)->Arg(0xF0F0)->Arg(0x5A5A)->Unit(benchmark::kMillisecond);

void BM_HatchFill(benchmark::State& state) {
  Band band;
  BRUSHOBJ* pbo = eng::CreateHatchBrush(band.so, HS_DIAGCROSS, 0x0000FF, 0xFFFFFF);
  RECTL all{0, 0, kW, kH};
  for (auto _ : state) eng::FillRect(band.so, nullptr, all, pbo, POINTL{0, 0}, 0xF0F0);
  state.SetItemsProcessed(state.iterations() * kW * kH);
  eng::DeleteBrush(pbo);
}
BENCHMARK(BM_HatchFill)->Unit(benchmark::kMillisecond);

// A band's text blit: a solid colour through a 1-bit mask of short ink runs
// on a mostly blank line (0xAAF0: the colour where the mask is set).
void BM_MaskedFill(benchmark::State& state) {
  Band band;
  Band mask(kW, kH, BMF_1BPP);
  for (LONG y = 0; y < kH; ++y) {
    // lDelta is a signed stride in bytes; widening y first does the multiplication at pointer
    // width.
    BYTE* row = static_cast<BYTE*>(mask.so->pvScan0) + LONG_PTR(y) * mask.so->lDelta;
    // Of each 64 rows the first 40 get ink; the other 24 stay as the bitmap was created.
    if (y % 64 >= 40) continue;  // the space between lines
    // One byte in seven along a row is blank; the others hold a run of four set bits. In row 0,
    // byte 0 gives 0, byte 1 gives 37 % 7 = 2 and so 0x3C >> 1 = 0x1E, and byte 2 gives 0x0F.
    for (LONG x = 0; x < kW / 8; ++x)
      row[x] = BYTE((x * 37 + y * 11) % 7 == 0 ? 0 : 0x3C >> (x % 3));
  }
  BRUSHOBJ* pbo = eng::CreateSolidBrush(band.so, 0);
  RECTL all{0, 0, kW, kH};
  for (auto _ : state)
    eng::MaskFill(band.so, nullptr, all, mask.so, POINTL{0, 0}, pbo, POINTL{0, 0}, 0xAAF0);
  state.SetItemsProcessed(state.iterations() * kW * kH);
  eng::DeleteBrush(pbo);
}
BENCHMARK(BM_MaskedFill)->Unit(benchmark::kMillisecond);

void BM_CopyImage(benchmark::State& state) {
  Band band, image(2000, kH);
  // With argument 0 the translation stays null and the pixels are copied as they are.
  XLATEOBJ* xlo =
      state.range(0) ? eng::CreateXlate(&eng::DefaultPalette(BMF_24BPP), nullptr) : nullptr;
  RECTL trg{100, 0, 2100, kH};
  POINTL at{0, 0};
  for (auto _ : state) EngCopyBits(band.so, image.so, nullptr, xlo, &trg, &at);
  state.SetItemsProcessed(state.iterations() * 2000 * kH);
  eng::DeleteXlate(xlo);
}
BENCHMARK(BM_CopyImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A picture enlarged four times; with the argument 1 through the translation
// of a DIB's B, G, R onto R, G, B, as pictures reach the banded pipeline's band.
void BM_StretchImage(benchmark::State& state) {
  Band band, image(500, 256);
  XLATEOBJ* xlo =
      state.range(0) ? eng::CreateXlate(&eng::DefaultPalette(BMF_24BPP), nullptr) : nullptr;
  RECTL d{0, 0, 2000, kH}, s{0, 0, 500, 256};
  for (auto _ : state)
    EngStretchBlt(band.so, image.so, nullptr, nullptr, xlo, nullptr, nullptr, &d, &s, nullptr,
                  COLORONCOLOR);
  // Counts pixels written, not read: 2,048,000 an iteration from a source of 128,000.
  state.SetItemsProcessed(state.iterations() * 2000 * kH);
  eng::DeleteXlate(xlo);
}
BENCHMARK(BM_StretchImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
  Band band;
  FONTOBJ* pfo = eng::CreateFont(eng::DefaultFontFile(), 50);
  STROBJ* str = eng::CreateString(pfo, u"The quick brown fox jumps over the lazy dog 0123456789",
                                  POINTL{100, 200});
  BRUSHOBJ* pbo = eng::CreateSolidBrush(band.so, 0);
  for (auto _ : state)
    EngTextOut(band.so, str, pfo, nullptr, nullptr, nullptr, pbo, nullptr, nullptr, R2_COPYPEN);
  // The glyph count is read from the string, so this must come before DeleteString.
  state.SetItemsProcessed(state.iterations() * str->cGlyphs);
  eng::DeleteBrush(pbo);
  eng::DeleteString(str);
  eng::DeleteFont(pfo);
}
BENCHMARK(BM_Text)->Unit(benchmark::kMicrosecond);

void BM_FillCircle(benchmark::State& state) {
  Band band;
  PATHOBJ* ppo = eng::CreatePath();
  // This is the point at angle 0, so the loop below starts at 1. A radius of 500 around row 512
  // keeps the circle within rows 12 to 1012 of the 1024.
  eng::PathMoveTo(ppo, eng::Fix(2500 + 500, 512));
  std::vector<POINTFIX> pts;
  for (int i = 1; i < 256; ++i) {
    double t = i * 2 * 3.14159265358979 / 256;
    // Path coordinates are in sixteenths of a pixel, hence the factor 16. At i = 64, a quarter
    // turn, the point is about (2500, 1012), stored as about (40000, 16192).
    pts.push_back(
        POINTFIX{FIX(16 * (2500 + 500 * std::cos(t))), FIX(16 * (512 + 500 * std::sin(t)))});
  }
  eng::PathLineTo(ppo, pts.data(), ULONG(pts.size()));
  // Closing adds the last edge, from point 255 back to the start, which makes a polygon of 256
  // sides.
  eng::PathClose(ppo);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(band.so, 0x0000FF);
  for (auto _ : state)
    EngFillPath(band.so, ppo, nullptr, pbo, nullptr, R2_COPYPEN, FP_ALTERNATEMODE);
  eng::DeleteBrush(pbo);
  eng::DeletePath(ppo);
}
BENCHMARK(BM_FillCircle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
