// The per-image steps: B, G, R to Y, Cb, Cr, the S-shaped lightness curve on
// Y, the sharpening, and back to B, G, R.
#pragma once

#include <array>

#include "enhance/image_format.h"

namespace enh {

// The lightness curve, indexed by the truncated luminance: 128 (x / 128)^1.4
// below 128 and 255 - 127 ((255 - x) / 127)^1.4 from 128 up, rounded once to
// single precision and kept as literals so no run-time maths library is involved.
extern const std::array<float, 256> table;

struct YCbCr {
  float y, cb, cr;
};
struct BGRf {
  float b, g, r;
};

// The sums are formed in integers from the truncated inputs and divided in
// single precision.
YCbCr Clib_bgr_to_ybr(float b, float g, float r);
// Each channel + 0.5, truncated and clamped to 0..255 (integral values).
BGRf Clib_ybr_to_bgr(float y, float cb, float cr);

void RGB_to_YCbCr_proc(const _bgr* src, ULONG count, float* y, float* cb, float* cr);
void lightness_sigmoid_proc(float* y, ULONG count);
void YCbCr_to_RGB_proc(const float* y, const float* cb, const float* cr, ULONG count, _bgr* dst);

// Enhances width x height pixels of src into dst. skip 0 runs the curve,
// sharpen 1 the sharpening. 0 on success, non-zero when memory ran out.
int lightness_sigmoid(const _bgr* src, _bgr* dst, ULONG width, ULONG height, int skip, int sharpen);

}  // namespace enh
