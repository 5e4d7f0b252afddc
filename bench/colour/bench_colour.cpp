// Colour conversion throughput on a 4960 x 7016 RGB page image: this module's
// pipeline beside LittleCMS running the same 17-point RGB-to-CMYK table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "colour/exports.h"
#include "colour/halftone.h"
#include "colour/pipeline.h"
#include "outside/colourcache/image_builder.h"
#include "outside/colourcache/printer_model.h"

// After the platform types: it defines TRUE and FALSE as macros.
#include <lcms2.h>

namespace {

constexpr int kWidth = 4960, kHeight = 7016;
constexpr double kPixels = double(kWidth) * kHeight;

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

template <typename F>
double BestSeconds(F&& run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

// The printer model's CMY table with black from the model's black generation
// baked in as a fourth output: one 17-point RGB-to-CMYK table.
colourcache::StageSpec CmykTable() {
  ColorCacheParams p{};
  p.colourAdjust = 1;
  const ColorCacheAdjust adj{};
  colourcache::ImageSpec model = colourcache::BuildPrinterTransform(p, adj);
  colourcache::StageSpec s = model.stages[0];
  colourcache::StageSpec out =
      colourcache::MakeStage(1, 3, 4, 17, SIG_RGB, SIG_CMYK, [&](const uint32_t* idx, uint32_t* o) {
        const uint32_t node = (idx[0] * 17 + idx[1]) * 17 + idx[2];
        BYTE c = BYTE(colourcache::TableEntry(s, node * 4));
        BYTE m = BYTE(colourcache::TableEntry(s, node * 4 + 1));
        BYTE y = BYTE(colourcache::TableEntry(s, node * 4 + 2));
        o[0] = c, o[1] = m, o[2] = y;
        o[3] = ComputeBlack(model.blackTable.data(), c, m, y);
      });
  return out;
}

cmsHTRANSFORM LcmsTransform(const colourcache::StageSpec& s, cmsUInt32Number inFormat) {
  std::vector<cmsUInt16Number> grid(s.table.size());
  for (size_t i = 0; i < s.table.size(); ++i) grid[i] = cmsUInt16Number(s.table[i] * 257);
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(link, 4.3);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  cmsSetPCS(link, cmsSigCmykData);
  cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 4);
  // CLUT entries are per node in the same order; LittleCMS takes 4 outputs per node.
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

}  // namespace

int main() {
  const std::vector<BYTE> page = MakePage();
  std::vector<BYTE> work(page.size());
  std::vector<BYTE> rgb(size_t(kWidth) * kHeight * 3);
  for (size_t i = 0, n = size_t(kWidth) * kHeight; i < n; ++i)
    std::memcpy(&rgb[3 * i], &page[4 * i], 3);

  const colourcache::StageSpec table = CmykTable();
  colourcache::ImageSpec image;
  for (auto& e : image.inkTable) e = 1023;
  image.stages.push_back(table);
  const std::vector<uint8_t> bytes = colourcache::Serialise(image);
  HCOLORXFORM ours = CopyColorTransformMToHSized(bytes.data(), ULONG(bytes.size()));

  ColorCacheParams p{};
  p.colourAdjust = 1;
  const ColorCacheAdjust adj{};
  const std::vector<uint8_t> full =
      colourcache::Serialise(colourcache::BuildPrinterTransform(p, adj));
  HCOLORXFORM model = CopyColorTransformMToHSized(full.data(), ULONG(full.size()));
  if (!ours || !model) {
    std::printf("transform refused\n");
    return 1;
  }

  auto convert = [&](HCOLORXFORM x) {
    SelectEvaluator(x);
    const size_t rowBytes = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y) {
      BYTE* row = work.data() + y * rowBytes;
      std::memcpy(row, page.data() + y * rowBytes, rowBytes);
      ConvertPixels(x, SIG_RGB, row, kWidth, SIG_CMYK, 0);
    }
  };
  const double tOurs = BestSeconds([&] { convert(ours); });
  const std::vector<BYTE> oursOut = work;
  const double tModel = BestSeconds([&] { convert(model); });

  cmsHTRANSFORM lcmsRgba = LcmsTransform(table, TYPE_RGBA_8);
  cmsHTRANSFORM lcmsRgb = LcmsTransform(table, TYPE_RGB_8);
  const double tLcmsRgba = BestSeconds(
      [&] { cmsDoTransform(lcmsRgba, page.data(), work.data(), cmsUInt32Number(kPixels)); });
  const double tLcmsRgb = BestSeconds(
      [&] { cmsDoTransform(lcmsRgb, rgb.data(), work.data(), cmsUInt32Number(kPixels)); });

  // How far the two interpolations of one table differ (their grids place
  // nodes at 16 i and 255 i / 16).
  int worst = 0;
  for (size_t i = 0; i < work.size(); ++i) worst = std::max(worst, std::abs(work[i] - oursOut[i]));

  const double best = std::min(tLcmsRgba, tLcmsRgb);
  std::printf("RGB to CMYK, %d x %d pixels, 17-point 3-input 8-bit table\n", kWidth, kHeight);
  std::printf("%-44s %10s\n", "conversion", "Mpixel/s");
  std::printf("%-44s %10.1f\n", "VARNCOLK ConvertPixels (table only)", kPixels / tOurs / 1e6);
  std::printf("%-44s %10.1f\n", "VARNCOLK ConvertPixels (printer model, K gen)",
              kPixels / tModel / 1e6);
  std::printf("%-44s %10.1f\n", "LittleCMS 2 cmsDoTransform RGBA_8 -> CMYK_8",
              kPixels / tLcmsRgba / 1e6);
  std::printf("%-44s %10.1f\n", "LittleCMS 2 cmsDoTransform RGB_8 -> CMYK_8",
              kPixels / tLcmsRgb / 1e6);
  std::printf("ratio, table only / faster LittleCMS: %.2f\n", best / tOurs);
  std::printf("largest channel difference between the two: %d\n", worst);

  // Stretched halftoning onto a 4960 x 7016 page with the printer model.
  BenchDither dither;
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
  std::printf("\nStretched halftoning, 24-bit source onto a %d x %d page (printer model)\n", kWidth,
              kHeight);
  std::printf("%-44s %10s\n", "source", "Mpixel/s");
  for (int scale : {1, 2}) {
    BITMAPINFOHEADER bh;
    const std::vector<BYTE> dib = Dib24(page, kWidth / scale, kHeight / scale, bh);
    const RECTL src{0, 0, kWidth / scale, kHeight / scale};
    ULONG r = 0;
    const double t = BestSeconds([&] {
      r = TranslateStretchRGBBitmapToBinary(model, dib.data(), &bh, &src, &dst, &desc, &dst,
                                            &dither.set, 0);
    });
    char what[64];
    std::snprintf(what, sizeof what, "VARNCOLK stretch %d:1 (result 0x%02X)", scale, unsigned(r));
    std::printf("%-44s %10.1f\n", what, kPixels / t / 1e6);
  }
  std::printf("%-44s %10.1f\n", "LittleCMS 2 conversion alone, RGB_8", kPixels / tLcmsRgb / 1e6);

  // Band pieces as the banded pipeline converts them: 24-bit BI_BGR rows top
  // down, 1:1 into 256-line stripes, through the per-pixel loop and the run loop.
  constexpr int kBand = 468, kPiece = 256;
  const LONG stripeBytes = bpl * kPiece;
  std::vector<BYTE> stripes(size_t(stripeBytes) * 4);
  CMYKPlaneDesc sdesc{kWidth,
                      kPiece,
                      bpl,
                      4,
                      1,
                      stripes.data(),
                      stripes.data() + stripeBytes,
                      stripes.data() + 2 * size_t(stripeBytes),
                      stripes.data() + 3 * size_t(stripeBytes)};
  auto band = [&](auto pixel) {
    std::vector<BYTE> b(size_t(kWidth) * 3 * kBand);
    for (int y = 0; y < kBand; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const BYTE* p = pixel(x, y);
        BYTE* q = &b[(size_t(y) * kWidth + x) * 3];
        q[0] = p[0], q[1] = p[1], q[2] = p[2];
      }
    return b;
  };
  static const BYTE white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  const std::vector<BYTE> bandPhoto =
      band([&](int x, int y) { return &page[(size_t(y) * kWidth + x) * 4]; });
  const std::vector<BYTE> bandDoubled =
      band([&](int x, int y) { return &page[(size_t(y / 2) * kWidth + x / 2) * 4]; });
  // Text: white paper, margins, lines of black strokes.
  const std::vector<BYTE> bandText = band([&](int x, int y) {
    const bool ink = x > 300 && x < 4660 && y % 60 < 40 && (x * 7 + y / 3) % 23 < 5;
    return ink ? black : white;
  });
  std::printf("\nBand pieces, %d x %d BI_BGR top-down, 1:1 into %d-line stripes (printer model)\n",
              kWidth, kBand, kPiece);
  std::printf("%-32s %12s %12s %8s\n", "band", "pixel loop", "run loop", "speed-up");
  const double bandPixels = double(kWidth) * kBand;
  struct BandCase {
    const char* what;
    const std::vector<BYTE>* bits;
    bool gray;
  };
  const BandCase bandCases[] = {{"photo at 600 dpi, colour", &bandPhoto, false},
                                {"300 dpi picture doubled, colour", &bandDoubled, false},
                                {"text, colour", &bandText, false},
                                {"photo at 600 dpi, gray", &bandPhoto, true},
                                {"300 dpi picture doubled, gray", &bandDoubled, true},
                                {"text, gray", &bandText, true}};
  for (const BandCase& c : bandCases) {
    double t[2];
    for (int general = 1; general >= 0; --general) {
      ForceGeneralStretch(general != 0);
      t[general] = BestSeconds([&] {
        for (int y0 = 0; y0 < kBand; y0 += kPiece) {
          const int rows = std::min(kPiece, kBand - y0);
          BITMAPINFOHEADER bh = {40, kWidth, -rows, 1, 24, BI_BGR, 0, 0, 0, 0, 0};
          const RECTL r{0, 0, kWidth, rows};
          const BYTE* bits = c.bits->data() + size_t(y0) * kWidth * 3;
          if (c.gray)
            TranslateStretchRGBBitmapToGrayBinary(model, bits, &bh, &r, &r, &sdesc, &r, &dither.set,
                                                  0);
          else
            TranslateStretchRGBBitmapToBinary(model, bits, &bh, &r, &r, &sdesc, &r, &dither.set, 0);
        }
      });
    }
    ForceGeneralStretch(false);
    std::printf("%-32s %9.1f Mp/s %7.1f Mp/s %7.2fx\n", c.what, bandPixels / t[1] / 1e6,
                bandPixels / t[0] / 1e6, t[1] / t[0]);
  }
  cmsDeleteTransform(lcmsRgba);
  cmsDeleteTransform(lcmsRgb);
  FreeColorTransform(ours);
  FreeColorTransform(model);
  return 0;
}
