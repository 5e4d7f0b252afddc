// Edge-adaptive sharpening of the luminance plane: a 7 x 7 edge filter picks,
// per pixel, one of four 7 x 7 sharpening kernels by how far its edge strength
// lies from the flat value 128.
#pragma once

#include "platform/win/types.h"

namespace enh {

struct _Sharp_ImageInfo {
  ULONG width;  // of the padded image
  ULONG height;
  const float* input;
  float* output;
};

struct _Sharp_EdgeInfo {
  ULONG width;
  ULONG height;
  int allocated;
  INT* strength;  // 0..255 per pixel, 128 where the image is flat
};

// A quarter kernel: the 7 x 7 weight at offset (dy, dx) is row[|dy|][|dx|].
struct _GaussFilter {
  float min;
  float max;
  ULONG columns;
  ULONG rows;
  float* row[4];
};

inline constexpr int kEdgeFilterType = 10;
enum SharpStrength { kSharpNone = 0, kSharpSoft = 1, kSharpMedium = 2, kSharpHard = 3 };

// Zero kernel of columns x rows (1 to 4 each); 0 on success, 1 when out of memory.
int Init_GaussFilter(_GaussFilter* filter, ULONG columns, ULONG rows);
void Free_GaussFilter(_GaussFilter* filter);
// Type 10 loads the edge filter, 0..3 the sharpening kernel of that strength
// for the given a and f; any other type leaves the kernel zero.
void Make_GaussFilter(_GaussFilter* filter, int type, int a, int f);

int Init_EdgeInfo(_Sharp_EdgeInfo* info, ULONG width, ULONG height);
void Free_EdgeInfo(_Sharp_EdgeInfo* info);

// Truncated luminance of the padded image with a 3-pixel margin of zeros, so
// every 7 x 7 window of the padded image lies inside it.
struct LevelPlane {
  ULONG width;  // padded width + 6
  ULONG height;
  INT* level;
};
int Init_LevelPlane(LevelPlane* plane, const _Sharp_ImageInfo* image);
void Free_LevelPlane(LevelPlane* plane);

void Sharp_Calc_EdgeStrength(const LevelPlane* levels, const _GaussFilter* edge,
                             _Sharp_EdgeInfo* info);
void Sharp_Calc_SegmentThread(INT thresholds[4]);
void Sharp_Make_SharpImage(const _Sharp_ImageInfo* image, const LevelPlane* levels,
                           const _Sharp_EdgeInfo* info, const _GaussFilter* const kernels[4],
                           const INT thresholds[4]);

// Sharpens image->input into image->output; 0 on success, 1 when out of memory.
int Sharp_Main(const _Sharp_ImageInfo* image);

// Sharpens a width x height luminance plane in place, the edges repeated
// 4 pixels outwards; 0 on success, 1 when out of memory.
int sharpness_proc(float* y, ULONG width, ULONG height);

}  // namespace enh
