// The colour model of the printer: how RGB becomes C, M, Y, K toner amounts
// and how the halftone thresholds are corrected for dot gain.
#pragma once

#include "outside/colourcache/image_builder.h"
#include "ui/extern/colourcache.h"

namespace colourcache {

// The transform for one colour set: a 17-point RGB-to-CMY stage with grey
// balance, black generation from the shadows and a total ink limit.
ImageSpec BuildPrinterTransform(const ColorCacheParams& params, const ColorCacheAdjust& adjust);

// Four monotone 256-entry curves C, M, Y, K; `sensor` (512 bytes or null)
// carries measured densities that scale the correction.
void BuildGammaCurves(const GammaParams& params, const BYTE* sensor, BYTE* curves);

// Total ink limit of a set, in C+M+Y+K units (255 per full channel).
uint32_t InkLimitFor(const ColorCacheParams& params);

}  // namespace colourcache
