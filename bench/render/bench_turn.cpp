// Turning band-sized source bitmaps into device orientation: the half turn
// of long-edge duplex back sides and the quarter turns of landscape pages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/eng/memory.h"
#include "render/draw/bitmap_turn.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

// A band of random pixels at a format, as a DIB-rowed bitmap.
struct Band {
  std::vector<BYTE> bits;
  SURFOBJ so{};
  Band(ULONG format, LONG cx, LONG cy) {
    const ULONG stride = TurnedRowStride(format, cx);
    bits.resize(size_t(stride) * cy);
    std::mt19937 rng(1);
    for (BYTE& b : bits) b = BYTE(rng());
    so.sizlBitmap = SIZEL{cx, cy};
    so.iBitmapFormat = format;
    so.lDelta = LONG(stride);
    so.pvBits = so.pvScan0 = bits.data();
    so.iType = STYPE_BITMAP;
  }
};

// A 600-dpi A4 band at the format of the first argument, turned by the kind
// of the second (1 and 3 quarter turns, 2 the half turn); the third picks a
// band across an upright page (4960 x 468) or one along a turned page
// (468 x 7016).
void BM_RotateSrcBitmap(benchmark::State& state) {
  const ULONG format = ULONG(state.range(0));
  const LONG kind = LONG(state.range(1));
  const bool along = state.range(2) != 0;
  const LONG cx = along ? 468 : 4960, cy = along ? 7016 : 468;
  Band band(format, cx, cy);
  static PDEV pdev{};
  pdev.device.sheetTurned = (kind == 1 || kind == 3) ? 1 : 0;
  pdev.dm.ex.flipFlags = (kind == 1 || kind == 2) ? 3 : 0;
  // The work buffer holds the turned band, as a reused buffer would.
  pdev.scratch.cbTempBuf = ULONG(band.bits.size() + 4 * size_t(cx));
  pdev.scratch.pTempBuf = EngAllocUserMem(pdev.scratch.cbTempBuf, RENDER_POOL_TAG);
  const RECTL r{0, 0, cx, cy};
  for (auto _ : state) {
    LONG out = 0;
    benchmark::DoNotOptimize(RotateSrcBitmap(&pdev, &band.so, &r, &out));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(band.bits.size()));
  EngFreeUserMem(pdev.scratch.pTempBuf);
  pdev.scratch.pTempBuf = nullptr;
  pdev.scratch.cbTempBuf = 0;
}
BENCHMARK(BM_RotateSrcBitmap)
    ->ArgsProduct({{BMF_1BPP, BMF_8BPP, BMF_24BPP, BMF_32BPP}, {1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The half turn of the same 24-bit band across an upright page where it
// lies, as the banded pipeline turns a long-edge back side; the band turns
// back and forth, so every pass reads and writes it once.
void BM_HalfTurnInPlace24(benchmark::State& state) {
  const LONG cx = 4960, cy = 468;
  Band band(BMF_24BPP, cx, cy);
  for (auto _ : state) benchmark::DoNotOptimize(HalfTurnInPlace24(&band.so, cx, cy));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(band.bits.size()));
}
BENCHMARK(BM_HalfTurnInPlace24)->Unit(benchmark::kMillisecond);

// One halftoned plane of an A4 page at 600 dpi (4960 x 7016 pixels) turned by
// the kind of the argument; the block handed in is made outside the timing.
void BM_Rotate1BPPNPlaneBitmap(benchmark::State& state) {
  const LONG kind = LONG(state.range(0));
  const LONG w = 4960, h = 7016, rowBytes = (w + 7) / 8;
  const size_t bytes = size_t(rowBytes) * h;
  std::vector<BYTE> plane(bytes);
  std::mt19937 rng(2);
  for (BYTE& b : plane) b = BYTE(rng());
  static PDEV pdev{};
  pdev.device.sheetTurned = (kind == 1 || kind == 3) ? 1 : 0;
  pdev.dm.ex.flipFlags = (kind == 1 || kind == 2) ? 3 : 0;
  const RECTL dev = kind == 2 ? RECTL{0, 0, w, h} : RECTL{0, 0, h, w};
  for (auto _ : state) {
    state.PauseTiming();
    auto* block = static_cast<BYTE*>(EngAllocUserMem(bytes, RENDER_POOL_TAG));
    std::memcpy(block, plane.data(), bytes);
    state.ResumeTiming();
    BYTE* out = Rotate1BPPNPlaneBitmap(&pdev, block, w, h, &dev, 1);
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    EngFreeUserMem(out);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Rotate1BPPNPlaneBitmap)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
