#include "enhance/sharpen.h"

#include <cstddef>
#include <cstring>

#include "enhance/float_ops.h"
#include "enhance/memory.h"

namespace enh {

namespace {

struct KernelData {
  float min;
  float max;
  float k[4][4];
};

constexpr KernelData edge_filter = {-51501.0f,
                                    124340.0f,
                                    {{124340.0f, -11609.0f, -5.0f, 0.0f},
                                     {-11609.0f, -1260.0f, 0.0f, 0.0f},
                                     {-5.0f, 0.0f, 0.0f, 0.0f},
                                     {0.0f, 0.0f, 0.0f, 0.0f}}};

// Every sharpening kernel holds these weights; the full 7 x 7 kernel sums to 1293.
constexpr KernelData kSharpWeights = {-23264.0f,
                                      24561.0f,
                                      {{24561.0f, -2382.0f, -433.0f, -1.0f},
                                       {-2382.0f, -2715.0f, -141.0f, 0.0f},
                                       {-433.0f, -141.0f, -4.0f, 0.0f},
                                       {-1.0f, 0.0f, 0.0f, 0.0f}}};

constexpr KernelData filter_0_0_NONE = kSharpWeights, filter_0_0_SOFT = kSharpWeights,
                     filter_0_0_MEDIUM = kSharpWeights, filter_0_0_HARD = kSharpWeights,
                     filter_0_1_NONE = kSharpWeights, filter_0_1_SOFT = kSharpWeights,
                     filter_0_1_MEDIUM = kSharpWeights, filter_0_1_HARD = kSharpWeights,
                     filter_1_0_NONE = kSharpWeights, filter_1_0_SOFT = kSharpWeights,
                     filter_1_0_MEDIUM = kSharpWeights, filter_1_0_HARD = kSharpWeights,
                     filter_1_1_NONE = kSharpWeights, filter_1_1_SOFT = kSharpWeights,
                     filter_1_1_MEDIUM = kSharpWeights, filter_1_1_HARD = kSharpWeights;

// Indexed [f][a][strength].
constexpr const KernelData* kSharpKernels[2][2][4] = {
    {{&filter_0_0_NONE, &filter_0_0_SOFT, &filter_0_0_MEDIUM, &filter_0_0_HARD},
     {&filter_0_1_NONE, &filter_0_1_SOFT, &filter_0_1_MEDIUM, &filter_0_1_HARD}},
    {{&filter_1_0_NONE, &filter_1_0_SOFT, &filter_1_0_MEDIUM, &filter_1_0_HARD},
     {&filter_1_1_NONE, &filter_1_1_SOFT, &filter_1_1_MEDIUM, &filter_1_1_HARD}}};

// The non-zero weights of a kernel as offsets into a level plane, grouped by
// weight: the kernels are symmetric, so each group's levels are added first
// and multiplied once.
struct TapGroup {
  INT weight;
  int first;
  int count;
};
struct TapList {
  int groups = 0;
  TapGroup group[49];
  std::ptrdiff_t offset[49];
};

TapList make_taps(const _GaussFilter* f, ULONG planeWidth) {
  TapList t;
  int used = 0;
  bool done[4][4] = {};
  for (ULONG ay = 0; ay < f->rows; ++ay) {
    for (ULONG ax = 0; ax < f->columns; ++ax) {
      const INT w = INT(f->row[ay][ax]);
      if (w == 0 || done[ay][ax]) continue;
      TapGroup& g = t.group[t.groups++];
      g = {w, used, 0};
      for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
          const ULONG by = ULONG(dy < 0 ? -dy : dy), bx = ULONG(dx < 0 ? -dx : dx);
          if (by >= f->rows || bx >= f->columns || INT(f->row[by][bx]) != w) continue;
          done[by][bx] = true;
          t.offset[used++] = std::ptrdiff_t(dy) * std::ptrdiff_t(planeWidth) + dx;
          ++g.count;
        }
      }
    }
  }
  return t;
}

bool same_weights(const _GaussFilter* a, const _GaussFilter* b) {
  if (a->rows != b->rows || a->columns != b->columns) return false;
  for (ULONG r = 0; r < a->rows; ++r)
    for (ULONG c = 0; c < a->columns; ++c)
      if (!EQUAL(a->row[r][c], b->row[r][c])) return false;
  return true;
}

constexpr ULONG kChunk = 256;

// acc[i] = sum of the taps around level[i], for n consecutive pixels.
void filter_run(const INT* level, const TapList& taps, ULONG n, INT* acc) {
  INT sum[kChunk];
  for (ULONG i = 0; i < n; ++i) acc[i] = 0;
  for (int k = 0; k < taps.groups; ++k) {
    const TapGroup& g = taps.group[k];
    const INT* p = level + taps.offset[g.first];
    for (ULONG i = 0; i < n; ++i) sum[i] = p[i];
    for (int t = 1; t < g.count; ++t) {
      p = level + taps.offset[g.first + t];
      for (ULONG i = 0; i < n; ++i) sum[i] += p[i];
    }
    for (ULONG i = 0; i < n; ++i) acc[i] += g.weight * sum[i];
  }
}

float magnitude(float v) {
  return LESS_THAN(v, 0.0f) ? NEG(v) : v;
}

}  // namespace

int Init_GaussFilter(_GaussFilter* filter, ULONG columns, ULONG rows) {
  *filter = {};
  if (columns < 1 || columns > 4 || rows < 1 || rows > 4) return 1;
  float* cells = static_cast<float*>(enh_alloc(std::uint64_t(columns) * rows * sizeof(float)));
  if (!cells) return 1;
  filter->columns = columns;
  filter->rows = rows;
  for (ULONG r = 0; r < rows; ++r) filter->row[r] = cells + r * columns;
  return 0;
}

void Free_GaussFilter(_GaussFilter* filter) {
  enh_free(filter->row[0]);
  *filter = {};
}

void Make_GaussFilter(_GaussFilter* filter, int type, int a, int f) {
  const KernelData* src = nullptr;
  if (type == kEdgeFilterType)
    src = &edge_filter;
  else if (type >= 0 && type <= 3 && a >= 0 && a <= 1 && f >= 0 && f <= 1)
    src = kSharpKernels[f][a][type];
  if (!src) return;
  filter->min = src->min;
  filter->max = src->max;
  for (ULONG r = 0; r < filter->rows; ++r)
    for (ULONG c = 0; c < filter->columns; ++c) filter->row[r][c] = src->k[r][c];
}

int Init_EdgeInfo(_Sharp_EdgeInfo* info, ULONG width, ULONG height) {
  *info = {};
  info->strength = static_cast<INT*>(enh_alloc(std::uint64_t(width) * height * sizeof(INT)));
  if (!info->strength) return 1;
  info->width = width;
  info->height = height;
  info->allocated = 1;
  return 0;
}

void Free_EdgeInfo(_Sharp_EdgeInfo* info) {
  if (info->allocated) enh_free(info->strength);
  *info = {};
}

int Init_LevelPlane(LevelPlane* plane, const _Sharp_ImageInfo* image) {
  *plane = {};
  const ULONG w = image->width + 6, h = image->height + 6;
  plane->level = static_cast<INT*>(enh_alloc(std::uint64_t(w) * h * sizeof(INT)));
  if (!plane->level) return 1;
  plane->width = w;
  plane->height = h;
  for (ULONG y = 0; y < image->height; ++y) {
    const float* in = image->input + std::uint64_t(y) * image->width;
    INT* out = plane->level + std::uint64_t(y + 3) * w + 3;
    for (ULONG x = 0; x < image->width; ++x) out[x] = INT(in[x]);
  }
  return 0;
}

void Free_LevelPlane(LevelPlane* plane) {
  enh_free(plane->level);
  *plane = {};
}

// strength = trunc(S / norm) + 128, clamped to 0..255, with norm twice the
// edge filter's extreme of larger magnitude.
void Sharp_Calc_EdgeStrength(const LevelPlane* levels, const _GaussFilter* edge,
                             _Sharp_EdgeInfo* info) {
  const float big =
      GREATER_THAN_OR_EQUAL(magnitude(edge->max), magnitude(edge->min)) ? edge->max : edge->min;
  const float norm = MUL(2.0f, big);
  const TapList taps = make_taps(edge, levels->width);
  INT acc[kChunk];
  for (ULONG y = 0; y < info->height; ++y) {
    const INT* level = levels->level + std::uint64_t(y + 3) * levels->width + 3;
    INT* out = info->strength + std::uint64_t(y) * info->width;
    for (ULONG x0 = 0; x0 < info->width; x0 += kChunk) {
      const ULONG n = info->width - x0 < kChunk ? info->width - x0 : kChunk;
      filter_run(level + x0, taps, n, acc);
      for (ULONG i = 0; i < n; ++i) {
        INT s = INT(DIV(float(acc[i]), norm)) + 128;
        out[x0 + i] = s < 0 ? 0 : s > 255 ? 255 : s;
      }
    }
  }
}

void Sharp_Calc_SegmentThread(INT thresholds[4]) {
  thresholds[0] = 0;
  thresholds[1] = 32;
  thresholds[2] = 64;
  thresholds[3] = 96;
}

void Sharp_Make_SharpImage(const _Sharp_ImageInfo* image, const LevelPlane* levels,
                           const _Sharp_EdgeInfo* info, const _GaussFilter* const kernels[4],
                           const INT thresholds[4]) {
  float divisor = kernels[kSharpHard]->max;
  if (GREATER_THAN(kernels[kSharpMedium]->max, divisor)) divisor = kernels[kSharpMedium]->max;
  if (GREATER_THAN(kernels[kSharpSoft]->max, divisor)) divisor = kernels[kSharpSoft]->max;

  // Kernels with equal weights share one filtered run.
  TapList taps[4];
  int source[4];
  for (int k = 0; k < 4; ++k) {
    source[k] = k;
    for (int j = 0; j < k; ++j) {
      if (source[j] == j && same_weights(kernels[j], kernels[k])) {
        source[k] = j;
        break;
      }
    }
    if (source[k] == k) taps[k] = make_taps(kernels[k], levels->width);
  }

  INT acc[4][kChunk];
  for (ULONG y = 0; y < image->height; ++y) {
    const INT* level = levels->level + std::uint64_t(y + 3) * levels->width + 3;
    const float* in = image->input + std::uint64_t(y) * image->width;
    float* out = image->output + std::uint64_t(y) * image->width;
    const INT* strength = info->strength + std::uint64_t(y) * info->width;
    for (ULONG x0 = 0; x0 < image->width; x0 += kChunk) {
      const ULONG n = image->width - x0 < kChunk ? image->width - x0 : kChunk;
      for (int k = 0; k < 4; ++k)
        if (source[k] == k) filter_run(level + x0, taps[k], n, acc[k]);
      for (ULONG i = 0; i < n; ++i) {
        const float v = in[x0 + i];
        if (GREATER_THAN_OR_EQUAL(v, 255.0f)) {
          out[x0 + i] = v;
          continue;
        }
        INT d = strength[x0 + i] - 128;
        if (d < 0) d = -d;
        const int k = d < thresholds[1]    ? kSharpNone
                      : d < thresholds[2]  ? kSharpSoft
                      : d >= thresholds[3] ? kSharpHard
                                           : kSharpMedium;
        out[x0 + i] = ADD(v, DIV(float(acc[source[k]][i]), divisor));
      }
    }
  }
}

int Sharp_Main(const _Sharp_ImageInfo* image) {
  _GaussFilter edge{}, kernels[4]{};
  _Sharp_EdgeInfo info{};
  LevelPlane levels{};
  int rc = 1;
  if (Init_GaussFilter(&edge, 4, 4) == 0 && Init_LevelPlane(&levels, image) == 0 &&
      Init_EdgeInfo(&info, image->width, image->height) == 0) {
    Make_GaussFilter(&edge, kEdgeFilterType, 0, 0);
    Sharp_Calc_EdgeStrength(&levels, &edge, &info);
    INT thresholds[4];
    Sharp_Calc_SegmentThread(thresholds);
    bool ready = true;
    for (int k = 0; k < 4 && ready; ++k) {
      ready = Init_GaussFilter(&kernels[k], 4, 4) == 0;
      if (ready) Make_GaussFilter(&kernels[k], k, 0, 0);
    }
    if (ready) {
      const _GaussFilter* const ks[4] = {&kernels[0], &kernels[1], &kernels[2], &kernels[3]};
      Sharp_Make_SharpImage(image, &levels, &info, ks, thresholds);
      rc = 0;
    }
  }
  for (auto& k : kernels) Free_GaussFilter(&k);
  Free_EdgeInfo(&info);
  Free_LevelPlane(&levels);
  Free_GaussFilter(&edge);
  return rc;
}

int sharpness_proc(float* y, ULONG width, ULONG height) {
  const ULONG pw = width + 8, ph = height + 8;
  const std::uint64_t cells = std::uint64_t(pw) * ph;
  float* in = static_cast<float*>(enh_alloc(cells * sizeof(float)));
  float* out = static_cast<float*>(enh_alloc(cells * sizeof(float)));
  int rc = 1;
  if (in && out) {
    // The luminance at (4, 4), each border pixel repeating the nearest edge pixel.
    for (ULONG py = 0; py < ph; ++py) {
      const ULONG sy = py < 4 ? 0 : py - 4 >= height ? height - 1 : py - 4;
      const float* src = y + std::uint64_t(sy) * width;
      float* dst = in + std::uint64_t(py) * pw;
      for (ULONG px = 0; px < 4; ++px) dst[px] = src[0];
      std::memcpy(dst + 4, src, std::size_t(width) * sizeof(float));
      for (ULONG px = width + 4; px < pw; ++px) dst[px] = src[width - 1];
    }
    const _Sharp_ImageInfo image{pw, ph, in, out};
    rc = Sharp_Main(&image);
    if (rc == 0) {
      for (ULONG py = 0; py < height; ++py)
        std::memcpy(y + std::uint64_t(py) * width, out + std::uint64_t(py + 4) * pw + 4,
                    std::size_t(width) * sizeof(float));
    }
  }
  enh_free(out);
  enh_free(in);
  return rc;
}

}  // namespace enh
