// Text in the driver-drawn pipeline: glyphs ORed into the text bitmap, and
// whole lines through DrvTextOut onto a colour page at 600 dpi.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/eng/font.h"
#include "platform/eng/memory.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "render/draw/text.h"
#include "render/driver/ddi_entry.h"
#include "render/pdev.h"
#include "render/pool.h"

namespace {

const std::u16string kLine = u"The quick brown fox jumps over the lazy dog, 0123456789 times.";

// One line of glyphs ORed into a text bitmap as wide as an A4 line; the
// range argument moves every glyph by 0 (byte-aligned) or 3 pixels.
void BM_CopyTextBmp4(benchmark::State& state) {
  FONTOBJ* pfo = eng::CreateFont(eng::DefaultFontFile(), LONG(state.range(0)));
  STROBJ* s = eng::CreateString(pfo, kLine, POINTL{0, 0});
  const LONG width = 4960, height = LONG(state.range(0)) * 2;
  std::vector<BYTE> bits(size_t(width / 8) * height);
  SURFOBJ so{};
  so.sizlBitmap = SIZEL{width, height};
  so.lDelta = width / 8;
  so.pvScan0 = so.pvBits = bits.data();
  std::vector<std::pair<GLYPHBITS*, POINTL>> glyphs;
  const LONG shift = LONG(state.range(1));
  for (ULONG i = 0; i < s->cGlyphs; ++i) {
    GLYPHBITS* gb = s->pgp[i].pgdf->pgb;
    LONG x = s->pgp[i].ptl.x + gb->ptlOrigin.x;
    x = shift ? x | 3 : x & ~7;
    glyphs.push_back({gb, POINTL{x, height / 2 + gb->ptlOrigin.y}});
  }
  int64_t pixels = 0;
  for (auto _ : state) {
    for (auto& [gb, at] : glyphs) {
      const RECTL part{at.x, at.y, at.x + gb->sizlBitmap.cx, at.y + gb->sizlBitmap.cy};
      CopyTextBmp4(gb, &part, &so, &at);
      pixels += int64_t(gb->sizlBitmap.cx) * gb->sizlBitmap.cy;
    }
    benchmark::DoNotOptimize(bits.data());
  }
  state.counters["glyph px/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
  eng::DeleteString(s);
  eng::DeleteFont(pfo);
}
BENCHMARK(BM_CopyTextBmp4)->ArgsProduct({{50, 100, 200}, {0, 1}});

// A colour A4 page's planes, 600 dpi, with the driver's dither sets.
struct Page {
  PDEV p{};
  SURFOBJ so{};
  Page() {
    p.signature = p.signature2 = PDEV_SIGNATURE;
    p.device.dpi = 600;
    p.dm.ex.colorOutput = 1;
    p.scratch.brushCacheKey = -1;
    p.device.planeWidth = 4960;
    p.device.planeBytes = 620;
    p.device.planeHeight = 7016;
    p.device.pageSize = SIZEL{4960, 7016};
    BuildDitherSets(&p, DITHER_NO_GAMMA);
    for (BYTE*& pl : p.sheet.plane)
      pl = static_cast<BYTE*>(
          EngAllocMem(FL_ZERO_MEMORY, p.device.planeBytes * p.device.planeHeight, RENDER_POOL_TAG));
    so.iType = STYPE_DEVICE;
    so.dhsurf = reinterpret_cast<DHSURF>(&p);
    so.dhpdev = reinterpret_cast<DHPDEV>(&p);
    so.sizlBitmap = SIZEL{4960, 7016};
  }
  ~Page() {
    FreeBrushCache(&p);
    for (BYTE* pl : p.sheet.plane) EngFreeMem(pl);
    EngFreeMem(p.threshold.DitherPar);
    DeleteDitherSets(&p);
  }
};

// Whole lines of text through DrvTextOut: text bitmap, glyphs, masked blit.
void BM_DrvTextOut(benchmark::State& state) {
  Page page;
  FONTOBJ* pfo = eng::CreateFont(eng::DefaultFontFile(), LONG(state.range(0)));
  STROBJ* s = eng::CreateString(pfo, kLine, POINTL{100, 400});
  BRUSHOBJ black{};
  for (auto _ : state)
    DrvTextOut(&page.so, s, pfo, nullptr, nullptr, nullptr, &black, nullptr, nullptr, 0x0D0D);
  state.SetItemsProcessed(int64_t(state.iterations()) * s->cGlyphs);
  eng::DeleteString(s);
  eng::DeleteFont(pfo);
}
BENCHMARK(BM_DrvTextOut)->Arg(50)->Arg(100)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
