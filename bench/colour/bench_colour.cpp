// The colour module against LittleCMS 2 on a 4960 x 7016 RGB page image,
// timed as interleaved pairs in thread CPU time (bench/support/paired.h):
//
//   ColourVsLittleCMS/printer_model   RGB to CMYK through the printer model
//       (the table, black generation, ink limit, output curves) against a
//       17-point LittleCMS CLUT holding the same model at its nodes
//   ColourVsLittleCMS/table_only      one 17-point RGB-to-CMYK table in both
//   ColourVsLittleCMS/halftone_1to1   convert and halftone a 24-bit page at
//       1:1 into four planes against LittleCMS's conversion alone
//   ColourVsLittleCMS/halftone_2to1   the same from a half-size picture
//   StretchRunLoop/<band>             the stretch's run loop against its
//       per-pixel loop on band pieces as the banded pipeline converts them
//
// The counter max_diff is the largest channel difference between the two
// conversions (their grids place nodes at 16 i and 255 i / 16).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/paired.h"
#include "colour/exports.h"
#include "colour/halftone.h"
#include "colour/pipeline.h"
#include "outside/colourcache/image_builder.h"
#include "outside/colourcache/printer_model.h"
#include "platform/eng/reference_path.h"

// After the platform types: it defines TRUE and FALSE as macros.
#include <lcms2.h>

namespace {

constexpr int kWidth = 4960, kHeight = 7016;
constexpr double kMegapixels = double(kWidth) * kHeight / 1e6;

// A photograph-like page: smooth gradients, soft noise and some flat areas.
std::vector<BYTE> MakePage() {
  std::vector<BYTE> px(size_t(kWidth) * kHeight * 4);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> noise(-3, 3);
  for (int y = 0; y < kHeight; ++y) {
    BYTE* row = px.data() + size_t(y) * kWidth * 4;
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = row + 4 * x;
      if (y > kHeight * 3 / 4) {  // flat strip, as text pages and fills have
        p[0] = p[1] = p[2] = (x / 800) % 2 ? 255 : 40;
      } else {
        p[0] = BYTE(std::clamp(x * 255 / kWidth + noise(rng), 0, 255));
        p[1] = BYTE(std::clamp(y * 255 / kHeight + noise(rng), 0, 255));
        p[2] = BYTE(std::clamp(((x + y) / 23) % 256 + noise(rng), 0, 255));
      }
      p[3] = 0;
    }
  }
  return px;
}

struct XformDeleter {
  void operator()(ColorTransformObject* x) const { FreeColorTransform(x); }
};
using Xform = std::unique_ptr<ColorTransformObject, XformDeleter>;

Xform MakeXform(const colourcache::ImageSpec& spec) {
  const std::vector<uint8_t> bytes = colourcache::Serialise(spec);
  Xform x(CopyColorTransformMToHSized(bytes.data(), ULONG(bytes.size())));
  if (!x) {
    std::fprintf(stderr, "transform refused\n");
    std::exit(1);
  }
  return x;
}

// The printer model for photographs, as the colour-cache DLL builds it.
colourcache::ImageSpec ModelSpec() {
  ColorCacheParams p{};
  p.colourAdjust = 1;
  return colourcache::BuildPrinterTransform(p, ColorCacheAdjust{});
}

// The model's CMY table with black from the model's black generation baked
// in as a fourth output: one 17-point RGB-to-CMYK table, no ink limit.
colourcache::ImageSpec TableSpec() {
  const colourcache::ImageSpec model = ModelSpec();
  const colourcache::StageSpec& s = model.stages[0];
  colourcache::ImageSpec spec;
  for (auto& e : spec.inkTable) e = 1023;
  spec.stages.push_back(
      colourcache::MakeStage(1, 3, 4, 17, SIG_RGB, SIG_CMYK, [&](const uint32_t* idx, uint32_t* o) {
        const uint32_t node = (idx[0] * 17 + idx[1]) * 17 + idx[2];
        BYTE c = BYTE(colourcache::TableEntry(s, node * 4));
        BYTE m = BYTE(colourcache::TableEntry(s, node * 4 + 1));
        BYTE y = BYTE(colourcache::TableEntry(s, node * 4 + 2));
        o[0] = c, o[1] = m, o[2] = y;
        o[3] = ComputeBlack(model.blackTable.data(), c, m, y);
      }));
  return spec;
}

// A LittleCMS RGB-to-CMYK transform whose 17-point CLUT holds what `x` gives
// at the CLUT's nodes (input 255 i / 16, rounded).
cmsHTRANSFORM LcmsHolding(ColorTransformObject* x, cmsUInt32Number inFormat) {
  std::vector<cmsUInt16Number> grid(17 * 17 * 17 * 4);
  SelectEvaluator(x);
  for (int i = 0; i < 17 * 17 * 17; ++i) {
    const int idx[3] = {i / 289, i / 17 % 17, i % 17};
    BYTE px[4] = {0, 0, 0, 0};
    for (int a = 0; a < 3; ++a) px[a] = BYTE((idx[a] * 255 + 8) / 16);
    ConvertPixels(x, SIG_RGB, px, 1, SIG_CMYK, 0);
    for (int c = 0; c < 4; ++c) grid[size_t(i) * 4 + c] = cmsUInt16Number(px[c] * 257);
  }
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(link, 4.3);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  cmsSetPCS(link, cmsSigCmykData);
  cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, grid.data());
  cmsPipelineInsertStage(pipe, cmsAT_BEGIN, clut);
  cmsWriteTag(link, cmsSigAToB0Tag, pipe);
  cmsPipelineFree(pipe);
  cmsHTRANSFORM t = cmsCreateTransform(link, inFormat, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  cmsCloseProfile(link);
  return t;
}

// A dither set of the driver's 600 dpi sizes with scattered thresholds.
struct BenchDither {
  ColorDither set{};
  std::vector<BYTE> m[4];
  BenchDither() {
    const ULONG w[4] = {52, 52, 16, 40};
    std::mt19937 rng(3);
    set.mode = 1;
    for (int p = 0; p < 4; ++p) {
      m[p].resize(size_t(w[p]) * w[p]);
      for (BYTE& t : m[p]) t = BYTE(1 + rng() % 254);
      set.plane[p] = {w[p], w[p], 0, 0, w[p], 0, m[p].data()};
    }
  }
};

// A 24-bit BI_RGB copy of part of the page (B, G, R, rows bottom-up).
std::vector<BYTE> Dib24(const std::vector<BYTE>& page, int w, int h, BITMAPINFOHEADER& bh) {
  const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(row * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const BYTE* p = &page[(size_t(y) * kWidth + x) * 4];
      BYTE* q = &bits[size_t(h - 1 - y) * row + 3 * x];
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  bh = {40, w, h, 1, 24, BI_RGB, DWORD(bits.size()), 0, 0, 0, 0};
  return bits;
}

// Everything the benchmarks share, made once.
struct World {
  std::vector<BYTE> page = MakePage();
  std::vector<BYTE> rgb;
  std::vector<BYTE> work;
  Xform model = MakeXform(ModelSpec());
  Xform table = MakeXform(TableSpec());
  cmsHTRANSFORM lcmsModel = LcmsHolding(model.get(), TYPE_RGB_8);
  cmsHTRANSFORM lcmsTable = LcmsHolding(table.get(), TYPE_RGB_8);
  BenchDither dither;

  World() : rgb(size_t(kWidth) * kHeight * 3), work(page.size()) {
    for (size_t i = 0, n = size_t(kWidth) * kHeight; i < n; ++i)
      std::memcpy(&rgb[3 * i], &page[4 * i], 3);
  }
  ~World() {
    cmsDeleteTransform(lcmsModel);
    cmsDeleteTransform(lcmsTable);
  }

  void Convert(ColorTransformObject* x) {
    SelectEvaluator(x);
    const size_t rowBytes = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y) {
      BYTE* row = work.data() + y * rowBytes;
      std::memcpy(row, page.data() + y * rowBytes, rowBytes);
      ConvertPixels(x, SIG_RGB, row, kWidth, SIG_CMYK, 0);
    }
  }
  void ConvertLcms(cmsHTRANSFORM t) {
    cmsDoTransform(t, rgb.data(), work.data(), cmsUInt32Number(size_t(kWidth) * kHeight));
  }
};

World& world() {
  static World w;
  return w;
}

void ConvertVsLcms(benchmark::State& state, bool model) {
  World& w = world();
  ColorTransformObject* x = model ? w.model.get() : w.table.get();
  cmsHTRANSFORM t = model ? w.lcmsModel : w.lcmsTable;
  w.Convert(x);
  const std::vector<BYTE> ours = w.work;
  w.ConvertLcms(t);
  int worst = 0;
  for (size_t i = 0; i < w.work.size(); ++i) worst = std::max(worst, std::abs(w.work[i] - ours[i]));
  vlbench::RunPairs(
      state, kMegapixels, "Mpixel/s", [&] { w.Convert(x); }, [&] { w.ConvertLcms(t); });
  state.counters["max_diff"] = worst;
}

void HalftoneVsLcms(benchmark::State& state, int scale) {
  World& w = world();
  const LONG bpl = (kWidth + 7) / 8;
  std::vector<BYTE> planes(size_t(bpl) * kHeight * 4, 0);
  CMYKPlaneDesc desc{kWidth,
                     kHeight,
                     bpl,
                     4,
                     1,
                     planes.data(),
                     planes.data() + size_t(bpl) * kHeight,
                     planes.data() + size_t(bpl) * kHeight * 2,
                     planes.data() + size_t(bpl) * kHeight * 3};
  const RECTL dst{0, 0, kWidth, kHeight};
  BITMAPINFOHEADER bh;
  const std::vector<BYTE> dib = Dib24(w.page, kWidth / scale, kHeight / scale, bh);
  const RECTL src{0, 0, kWidth / scale, kHeight / scale};
  ULONG r = 0;
  vlbench::RunPairs(
      state, kMegapixels, "Mpixel/s",
      [&] {
        r = TranslateStretchRGBBitmapToBinary(w.model.get(), dib.data(), &bh, &src, &dst, &desc,
                                              &dst, &w.dither.set, 0);
      },
      [&] { w.ConvertLcms(w.lcmsModel); });
  char label[32];
  std::snprintf(label, sizeof label, "result 0x%02X", unsigned(r));
  state.SetLabel(label);
}

// Band pieces as the banded pipeline converts them: 24-bit BI_BGR rows top
// down, 1:1 into 256-line stripes.
constexpr int kBand = 468, kPiece = 256;

struct Band {
  std::vector<BYTE> bits;
  template <class Pixel>
  explicit Band(Pixel pixel) : bits(size_t(kWidth) * 3 * kBand) {
    for (int y = 0; y < kBand; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const BYTE* p = pixel(x, y);
        BYTE* q = &bits[(size_t(y) * kWidth + x) * 3];
        q[0] = p[0], q[1] = p[1], q[2] = p[2];
      }
  }
};

const Band& BandOf(int kind) {
  static const BYTE white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  const std::vector<BYTE>& page = world().page;
  static const Band photo([&](int x, int y) { return &page[(size_t(y) * kWidth + x) * 4]; });
  static const Band doubled(
      [&](int x, int y) { return &page[(size_t(y / 2) * kWidth + x / 2) * 4]; });
  // Text: white paper, margins, lines of black strokes.
  static const Band text([&](int x, int y) {
    const bool ink = x > 300 && x < 4660 && y % 60 < 40 && (x * 7 + y / 3) % 23 < 5;
    return ink ? black : white;
  });
  return kind == 0 ? photo : kind == 1 ? doubled : text;
}

void RunLoopVsPixelLoop(benchmark::State& state, int kind, bool gray) {
  World& w = world();
  const Band& band = BandOf(kind);
  const LONG bpl = (kWidth + 7) / 8;
  const LONG stripeBytes = bpl * kPiece;
  std::vector<BYTE> stripes(size_t(stripeBytes) * 4);
  CMYKPlaneDesc desc{kWidth,
                     kPiece,
                     bpl,
                     4,
                     1,
                     stripes.data(),
                     stripes.data() + stripeBytes,
                     stripes.data() + 2 * size_t(stripeBytes),
                     stripes.data() + 3 * size_t(stripeBytes)};
  auto run = [&](bool general) {
    eng::ScopedReferencePath loop(eng::FastPath::StretchRuns, general);
    for (int y0 = 0; y0 < kBand; y0 += kPiece) {
      const int rows = std::min(kPiece, kBand - y0);
      BITMAPINFOHEADER bh = {40, kWidth, -rows, 1, 24, BI_BGR, 0, 0, 0, 0, 0};
      const RECTL r{0, 0, kWidth, rows};
      const BYTE* bits = band.bits.data() + size_t(y0) * kWidth * 3;
      if (gray)
        TranslateStretchRGBBitmapToGrayBinary(w.model.get(), bits, &bh, &r, &r, &desc, &r,
                                              &w.dither.set, 0);
      else
        TranslateStretchRGBBitmapToBinary(w.model.get(), bits, &bh, &r, &r, &desc, &r,
                                          &w.dither.set, 0);
    }
  };
  vlbench::RunPairs(
      state, double(kWidth) * kBand / 1e6, "Mpixel/s", [&] { run(false); }, [&] { run(true); });
}

void Register() {
  vlbench::Paired(benchmark::RegisterBenchmark(
      "ColourVsLittleCMS/printer_model", [](benchmark::State& s) { ConvertVsLcms(s, true); }));
  vlbench::Paired(benchmark::RegisterBenchmark(
      "ColourVsLittleCMS/table_only", [](benchmark::State& s) { ConvertVsLcms(s, false); }));
  for (int scale : {1, 2}) {
    const std::string name = "ColourVsLittleCMS/halftone_" + std::to_string(scale) + "to1";
    vlbench::Paired(benchmark::RegisterBenchmark(
        name.c_str(), [scale](benchmark::State& s) { HalftoneVsLcms(s, scale); }));
  }
  const char* kinds[] = {"photo_600dpi", "picture_300dpi_doubled", "text"};
  for (int kind = 0; kind < 3; ++kind)
    for (bool gray : {false, true}) {
      const std::string name =
          std::string("StretchRunLoop/") + kinds[kind] + (gray ? "/gray" : "/colour");
      vlbench::Paired(benchmark::RegisterBenchmark(
          name.c_str(), [kind, gray](benchmark::State& s) { RunLoopVsPixelLoop(s, kind, gray); }));
    }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
