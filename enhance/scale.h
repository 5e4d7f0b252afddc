// The reduced-size path: large images are enhanced at most 1000 pixels along
// the longer side and only the change is carried back to full size.
#pragma once

#include "enhance/image_format.h"

namespace enh {

// A per-channel difference, -128..127.
struct _bgr_char {
  signed char b;
  signed char g;
  signed char r;
};
static_assert(sizeof(_bgr_char) == 3);

struct ReducedSize {
  ULONG width;
  ULONG height;
};

// The size a width x height image is enhanced at: the longer side capped at
// 1000, but the shorter one kept at 3 pixels or more, never enlarged.
ReducedSize reduced_size(ULONG width, ULONG height);

// Bilinear resampling in hundredths of a pixel, integer weights.
void scale_BGR(const _bgr* src, ULONG w, ULONG h, _bgr* dst, ULONG W, ULONG H);
void scale_BGR_CHAR(const _bgr_char* src, ULONG w, ULONG h, _bgr_char* dst, ULONG W, ULONG H);

// enhanced - source per channel, saturated to -128..127 so that a change
// larger than a signed byte holds is not turned into its opposite.
void calc_dif_scale(const _bgr* enhanced, const _bgr* source, ULONG count, _bgr_char* dif);

BYTE check_unsigned_char(int v);
// source + difference per channel, clamped to 0..255.
void calc_orgsize_dst(const _bgr* source, const _bgr_char* dif, ULONG count, _bgr* dst);

}  // namespace enh
