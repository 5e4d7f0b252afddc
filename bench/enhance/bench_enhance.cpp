// Megapixels per second of the image enhancement on a 2480 x 3508 24-bit page
// image: through the export (the reduced path: enhanced at 706 x 999, the
// change carried back) and enhanced at full size.
#include <benchmark/benchmark.h>

#include <vector>

#include "enhance/enhance.h"
#include "enhance/image_format.h"
#include "enhance/lightness.h"

namespace {

// Times the enhancement on synthetic 24-bit pages, through the exported call and by calling
// lightness_sigmoid directly. Page supplies the header, the input pixels and an output buffer of
// the same size, and megapixels turns the page size into a rate. The direct case unpacks the page
// into _bgr pixels once before its loop, so that conversion is not in its time, whereas the
// exported call starts from the packed bitmap in each iteration.
constexpr LONG kWidth = 2480, kHeight = 3508;

struct Page {
  BITMAPINFOHEADER hdr{};
  std::vector<BYTE> bits, out;

  explicit Page(LONG w, LONG h) {
    // DIB rows are padded to a multiple of 4 bytes: a width of 1001 needs 3003 bytes and gets
    // 3004.
    const size_t stride = (3 * size_t(w) + 3) / 4 * 4;
    // The negative height marks the rows as stored top-down.
    hdr = {40, w, -h, 1, 24, BI_RGB, DWORD(stride * h), 0, 0, 0, 0};
    bits.resize(stride * h);
    out.resize(bits.size());
    // The fixed seed gives the same noise in each run, so results can be compared.
    unsigned s = 1;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        BYTE* p = bits.data() + y * stride + 3 * x;
        s = s * 1103515245u + 12345u;
        // The top four bits give noise from 0 to 15; the low bits of such a generator repeat after
        // short periods.
        const int noise = int(s >> 28);
        // The ramp reaches 254 at the right edge, so with noise it can pass 255 and wrap: 254 + 15
        // = 269 becomes 13.
        p[0] = BYTE((x * 255 / w + noise) & 0xFF);
        p[1] = BYTE((y * 255 / h + noise) & 0xFF);
        p[2] = BYTE(((x + y) / 8 % 2 ? 200 : 60) + noise);
      }
  }
};

void megapixels(benchmark::State& state, double pixels) {
  // The library multiplies this by the iteration count itself, so pixels must be the figure for
  // one iteration.
  state.counters["MP/s"] =
      benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportReducedPath(benchmark::State& state) {
  Page page(kWidth, kHeight);
  for (auto _ : state) {
    INT ok = QTR_img_proc_ex(&page.hdr, page.bits.data(), nullptr, page.out.data());
    benchmark::DoNotOptimize(ok);
  }
  megapixels(state, double(kWidth) * kHeight);
}

void BM_FullSizePath(benchmark::State& state) {
  Page page(kWidth, kHeight);
  std::vector<enh::_bgr> src(size_t(kWidth) * kHeight), dst(src.size());
  enh::GetBGRValue(&page.hdr, page.bits.data(), src.data());
  for (auto _ : state) {
    int rc = enh::lightness_sigmoid(src.data(), dst.data(), kWidth, kHeight, 0, 1);
    benchmark::DoNotOptimize(rc);
  }
  megapixels(state, double(kWidth) * kHeight);
}

void BM_ExportFullPath1000(benchmark::State& state) {
  Page page(1000, 1000);
  for (auto _ : state) {
    INT ok = QTR_img_proc_ex(&page.hdr, page.bits.data(), nullptr, page.out.data());
    benchmark::DoNotOptimize(ok);
  }
  megapixels(state, 1e6);
}

BENCHMARK(BM_ExportReducedPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSizePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFullPath1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
