#include "outside/colourcache/printer_model.h"

#include <algorithm>
#include <cmath>

#include "outside/colourcache/toners.h"

namespace colourcache {

namespace {

double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
uint32_t ToByte(double v) {
  return uint32_t(std::lround(Clamp01(v) * 255.0));
}

// Toner amounts for one RGB colour (0..1), before black generation.
void RgbToCmy(double r, double g, double b, bool matching, bool graphics, double* cmy) {
  double c = 1 - r, m = 1 - g, y = 1 - b;
  if (!matching) {
    cmy[0] = c, cmy[1] = m, cmy[2] = y;
    return;
  }
  const double mn = std::min({c, m, y});
  if (!graphics) {
    // The magenta toner absorbs some blue and the cyan some green: take a
    // little of those away where the other toner already supplies it.
    m -= kCyanTakesGreen * (c - mn);
    y -= kMagentaTakesBlue * (m - mn);
  }
  // Grey balance: in the grey part of a colour the cyan dots take some of
  // the green and the magenta dots some of the blue, so it gets less magenta
  // and yellow, as much less as makes the light between the dots (each ink
  // laid independently of the others) as green and as blue as it is red.
  const double greyMagenta = 1 - (1 - mn) / (1 - kCyanTakesGreen * mn);
  const double greyYellow = 1 - (1 - mn) / (1 - kMagentaTakesBlue * greyMagenta);
  m -= mn - greyMagenta;
  y -= mn - greyYellow;
  cmy[0] = Clamp01(c);
  cmy[1] = Clamp01(m);
  cmy[2] = Clamp01(y);
}

Curve AdjustCurve(LONG brightness, LONG contrast) {
  Curve c{};
  const double k = (100.0 + std::clamp<LONG>(contrast, -100, 100)) / 100.0;
  const double shift = std::clamp<LONG>(brightness, -100, 100) * 255.0 / 200.0;
  for (int v = 0; v < 256; ++v) {
    const double out = (v - 127.5) * k + 127.5 + shift;
    c[v] = uint8_t(std::lround(std::clamp(out, 0.0, 255.0)));
  }
  return c;
}

// The ink limiter takes about 5/16 of the excess off each of C, M and Y (a
// channel no lower than 0), so the entry for K is the largest that keeps
// every C+M+Y+K at or under the limit.
uint32_t InkEntryFor(uint32_t limit, uint32_t k) {
  for (uint32_t t = limit; t > k; --t) {
    bool fits = true;
    for (uint32_t s = 0; s <= 765 && fits; ++s) {
      uint32_t total = s + k;
      if (s > t - k) {
        const uint32_t x = s - (t - k), r = ((x >> 4) + (x >> 2)) & 0xFF;
        // Least taken off: the amount packed into as few channels as possible.
        const uint32_t full = s / 255, rest = s % 255;
        total = k + s - (full * r + (rest < r ? rest : r));
      }
      fits = total <= limit;
    }
    if (fits) return t;
  }
  return k;  // only black fits
}

}  // namespace

uint32_t InkLimitFor(const ColorCacheParams& p) {
  // Thick media take less toner before it no longer fuses.
  return p.thickMedia ? 250 * 255 / 100 : 280 * 255 / 100;
}

ImageSpec BuildPrinterTransform(const ColorCacheParams& p, const ColorCacheAdjust& adj) {
  const bool matching = p.colourAdjust != 0;
  const bool graphics = p.graphics != 0;
  ImageSpec desc;
  desc.cmmOn = 1;
  desc.blackMode = 3;  // K comes from black generation alone
  desc.blackOptions = BLACK_FROM_TABLE | (graphics ? BLACK_FORCE_PURE_STRICT : 0);
  if (adj.brightness != 0 || adj.contrast != 0) {
    desc.curve1On = true;
    desc.curve1 = AdjustCurve(adj.brightness, adj.contrast);
  }

  // Black starts in the shadows: none while the smallest toner amount is
  // below the start, then rising to full black; saturated colours get less.
  const double start = graphics ? 0.55 : 0.45;
  for (int mn = 0; mn < 256; ++mn) {
    const double t = mn / 255.0;
    const double k = t <= start ? 0 : std::pow((t - start) / (1 - start), 1.4);
    const uint32_t hi = ToByte(k), lo = ToByte(0.6 * k);
    desc.blackTable[mn] = uint16_t(hi << 8 | lo);
  }
  const uint32_t limit = InkLimitFor(p);
  for (uint32_t k = 0; k < 256; ++k) desc.inkTable[k] = uint16_t(InkEntryFor(limit, k));

  StageSpec stage =
      MakeStage(1, 3, 3, 17, SIG_RGB, SIG_CMY, [&](const uint32_t* idx, uint32_t* out) {
        double cmy[3];
        RgbToCmy(NodeValue8(idx[0], 17) / 255.0, NodeValue8(idx[1], 17) / 255.0,
                 NodeValue8(idx[2], 17) / 255.0, matching, graphics, cmy);
        for (int c = 0; c < 3; ++c) out[c] = ToByte(cmy[c]);
      });

  if (graphics) {
    // Graphics use the cached evaluator; its five entries start with the
    // colours graphics use most (white, black and the primaries), whose
    // outputs are the corner nodes of the table.
    desc.evaluatorKind = 1;
    const uint8_t colours[5][3] = {
        {255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    stage.cache.assign(5 * 8, 0);
    for (int e = 0; e < 5; ++e) {
      uint32_t node = 0;
      for (int a = 0; a < 3; ++a) node = node * 17 + (colours[e][a] ? 16 : 0);
      for (int c = 0; c < 3; ++c) {
        stage.cache[e * 8 + c] = colours[e][c];
        stage.cache[e * 8 + 4 + c] = uint8_t(TableEntry(stage, node * 4 + c));
      }
    }
  }
  desc.stages.push_back(std::move(stage));
  return desc;
}

void BuildGammaCurves(const GammaParams& p, const BYTE* sensor, BYTE* curves) {
  // Toner dots spread, more so at 1200 lines and less on thick media: the
  // curves bend below the diagonal so the thresholds rise to compensate.
  double base = p.yResolution >= 1200 ? 1.30 : 1.18;
  if (p.thickMedia) base -= 0.06;
  for (int ch = 0; ch < 4; ++ch) {
    double gamma = base;
    // Measured density per channel, 128 = nominal (0 = not measured).
    if (sensor && sensor[ch] != 0) gamma *= std::clamp(sensor[ch] / 128.0, 0.75, 1.33);
    for (int k = 0; k < 256; ++k)
      curves[256 * ch + k] = BYTE(std::lround(255.0 * std::pow(k / 255.0, gamma)));
  }
}

}  // namespace colourcache
