// Stroked lines in the driver-drawn pipeline: whole paths through
// DrvStrokePath onto a colour A4 page at 600 dpi, by kind of line.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/eng/memory.h"
#include "platform/eng/path.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "render/driver/ddi_entry.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

// Times DrvStrokePath on a path of 100 separate lines. Page fills in by hand the device fields,
// dither sets and planes of a colour page and ties a device surface to them. The path and line
// attributes are built once, then the same path is stroked over the same planes in each iteration.
constexpr LONG kWidth = 4960, kHeight = 7016;

// The surface handles hold the address of p, so a Page must stay where it was constructed.
struct Page {
  PDEV p{};
  SURFOBJ so{};
  Page() {
    p.signature = p.signature2 = PDEV_SIGNATURE;
    p.device.dpi = 600;
    p.dm.ex.colorOutput = 1;
    p.scratch.brushCacheKey = -1;
    p.device.planeWidth = kWidth;
    // 4960 divides evenly by 8, giving 620 bytes a row; another width might need rounding up.
    p.device.planeBytes = kWidth / 8;
    p.device.planeHeight = kHeight;
    p.device.pageSize = SIZEL{kWidth, kHeight};
    // Runs after the resolution and colour mode are set, since it is given the PDEV that holds
    // them.
    BuildDitherSets(&p, DITHER_NO_GAMMA);
    for (BYTE*& pl : p.sheet.plane)
      pl = static_cast<BYTE*>(
          EngAllocMem(FL_ZERO_MEMORY, p.device.planeBytes * p.device.planeHeight, RENDER_POOL_TAG));
    so.iType = STYPE_DEVICE;
    so.dhsurf = reinterpret_cast<DHSURF>(&p);
    so.dhpdev = reinterpret_cast<DHPDEV>(&p);
    so.sizlBitmap = SIZEL{kWidth, kHeight};
  }
  ~Page() {
    FreeBrushCache(&p);
    for (BYTE* pl : p.sheet.plane) EngFreeMem(pl);
    EngFreeMem(p.threshold.DitherPar);
    DeleteDitherSets(&p);
  }
};

// 100 lines of one kind across the page: 0 horizontal, 1 vertical,
// 2 diagonal, 3 dashed diagonal.
void BM_DrvStrokePath(benchmark::State& state) {
  Page page;
  const int kind = int(state.range(0));
  PATHOBJ* ppo = eng::CreatePath();
  int64_t pixels = 0;
  for (LONG i = 0; i < 100; ++i) {
    const POINTL a = kind == 0 ? POINTL{0, 60 * i} : POINTL{45 * i, 0};
    const POINTL b = kind == 0   ? POINTL{kWidth - 1, 60 * i}
                     : kind == 1 ? POINTL{45 * i, kHeight - 1}
                                 : POINTL{kWidth - 1 - 45 * i, kHeight - 1};
    eng::PathMoveTo(ppo, eng::Fix(a.x, a.y));
    const POINTFIX to = eng::Fix(b.x, b.y);
    eng::PathLineTo(ppo, &to, 1);
    // Counts one pixel for each step along the longer axis, which for the diagonals is the height.
    // Dashed lines count in full, gaps included.
    pixels += kind == 0 ? kWidth : kHeight;
  }
  FLOAT_LONG dash[2];
  dash[0].l = 3;
  dash[1].l = 1;
  LINEATTRS la{};
  if (kind == 3) {
    la.fl = LA_STYLED;
    la.cstyle = 2;
    la.pstyle = dash;
  }
  BRUSHOBJ brush{};
  brush.iSolidColor = 0x1E80FF;
  for (auto _ : state) DrvStrokePath(&page.so, ppo, nullptr, nullptr, &brush, nullptr, &la, 0x0D0D);
  state.counters["px/s"] =
      benchmark::Counter(double(pixels * int64_t(state.iterations())), benchmark::Counter::kIsRate);
  eng::DeletePath(ppo);
}
BENCHMARK(BM_DrvStrokePath)->DenseRange(0, 3);

}  // namespace
BENCHMARK_MAIN();
