#include "enhance/scale.h"

#include <cstdint>
#include <cstring>

#include "enhance/float_ops.h"

namespace enh {

ReducedSize reduced_size(ULONG width, ULONG height) {
  const ULONG longer = width > height ? width : height;
  const ULONG shorter = width > height ? height : width;
  float s = 1.0f;
  if (longer > 1000) s = DIV(1000.0f, float(longer));
  if (LESS_THAN(MUL(s, float(shorter)), 3.0f)) {
    s = DIV(3.0f, float(shorter));
    if (GREATER_THAN(s, 1.0f)) s = 1.0f;
  }
  return {ULONG(MUL(float(width), s)), ULONG(MUL(float(height), s))};
}

namespace {

// Source column or row and its hundredths for destination index X.
struct Sample {
  ULONG index;
  int frac;
};

Sample sample(ULONG X, float ratio, ULONG size) {
  const float u = DIV(float(X), ratio);
  ULONG i = ULONG(u);
  const int f = int(MUL(SUB(u, float(i)), 100.0f));
  if (i >= size) i = size - 1;  // never read past the last column or row
  return {i, f};
}

constexpr ULONG kColumnChunk = 256;
constexpr ULONG kSpan = 2 * kColumnChunk + 2;

// Columns are taken in chunks whose samples are worked out once. The weights
// factor exactly, ((100 - fy) ((100 - fx) a + fx b) + fy ((100 - fx) c + fx d))
// = (100 - fx) ((100 - fy) a + fy c) + fx ((100 - fy) b + fy d), so when a
// chunk's source columns fit, each row is first mixed vertically once.
template <typename Pixel, typename Value>
void scale_pixels(const Pixel* src, ULONG w, ULONG h, Pixel* dst, ULONG W, ULONG H) {
  if (w == W && h == H) {
    std::memcpy(dst, src, std::size_t(w) * h * sizeof(Pixel));
    return;
  }
  const float rx = DIV(float(W), float(w)), ry = DIV(float(H), float(h));
  Sample columns[kColumnChunk];
  int mixed[3][kSpan];
  for (ULONG X0 = 0; X0 < W; X0 += kColumnChunk) {
    const ULONG n = W - X0 < kColumnChunk ? W - X0 : kColumnChunk;
    for (ULONG k = 0; k < n; ++k) columns[k] = sample(X0 + k, rx, w);
    const ULONG lo = columns[0].index;
    const ULONG hi = columns[n - 1].index + 1 < w ? columns[n - 1].index + 1 : w - 1;
    const bool byRow = hi - lo < kSpan;
    Sample last{~ULONG(0), -1};
    for (ULONG Y = 0; Y < H; ++Y) {
      const Sample sy = sample(Y, ry, h);
      const Pixel* row0 = src + std::uint64_t(sy.index) * w;
      const bool below = sy.index + 1 < h;
      const Pixel* row1 = below ? row0 + w : row0;
      const int fy = sy.frac;
      Pixel* out = dst + std::uint64_t(Y) * W + X0;
      if (!below) {
        for (ULONG k = 0; k < n; ++k) out[k] = row0[columns[k].index];
        continue;
      }
      if (byRow) {
        if (sy.index != last.index || sy.frac != last.frac) {
          for (ULONG c = lo; c <= hi; ++c) {
            mixed[0][c - lo] = (100 - fy) * int(row0[c].b) + fy * int(row1[c].b);
            mixed[1][c - lo] = (100 - fy) * int(row0[c].g) + fy * int(row1[c].g);
            mixed[2][c - lo] = (100 - fy) * int(row0[c].r) + fy * int(row1[c].r);
          }
          last = sy;
        }
        for (ULONG k = 0; k < n; ++k) {
          const ULONG i = columns[k].index;
          if (i + 1 >= w) {
            out[k] = row0[i];
            continue;
          }
          const int fx = columns[k].frac;
          const ULONG m = i - lo;
          out[k] = {Value(((100 - fx) * mixed[0][m] + fx * mixed[0][m + 1]) / 10000),
                    Value(((100 - fx) * mixed[1][m] + fx * mixed[1][m + 1]) / 10000),
                    Value(((100 - fx) * mixed[2][m] + fx * mixed[2][m + 1]) / 10000)};
        }
        continue;
      }
      for (ULONG k = 0; k < n; ++k) {
        const ULONG i = columns[k].index;
        const int fx = columns[k].frac;
        if (i + 1 < w) {
          auto mix = [&](Value Pixel::*c) {
            const int v = ((100 - fy) * ((100 - fx) * int(row0[i].*c) + fx * int(row0[i + 1].*c)) +
                           fy * ((100 - fx) * int(row1[i].*c) + fx * int(row1[i + 1].*c))) /
                          10000;
            return Value(v);
          };
          out[k] = {mix(&Pixel::b), mix(&Pixel::g), mix(&Pixel::r)};
        } else {
          out[k] = row0[i];
        }
      }
    }
  }
}

}  // namespace

void scale_BGR(const _bgr* src, ULONG w, ULONG h, _bgr* dst, ULONG W, ULONG H) {
  scale_pixels<_bgr, BYTE>(src, w, h, dst, W, H);
}

void scale_BGR_CHAR(const _bgr_char* src, ULONG w, ULONG h, _bgr_char* dst, ULONG W, ULONG H) {
  scale_pixels<_bgr_char, signed char>(src, w, h, dst, W, H);
}

namespace {

signed char saturate_dif(int v) {
  return static_cast<signed char>(v < -128 ? -128 : v > 127 ? 127 : v);
}

}  // namespace

void calc_dif_scale(const _bgr* enhanced, const _bgr* source, ULONG count, _bgr_char* dif) {
  for (ULONG i = 0; i < count; ++i) {
    dif[i] = {saturate_dif(int(enhanced[i].b) - int(source[i].b)),
              saturate_dif(int(enhanced[i].g) - int(source[i].g)),
              saturate_dif(int(enhanced[i].r) - int(source[i].r))};
  }
}

BYTE check_unsigned_char(int v) {
  return BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
}

void calc_orgsize_dst(const _bgr* source, const _bgr_char* dif, ULONG count, _bgr* dst) {
  for (ULONG i = 0; i < count; ++i) {
    dst[i] = {check_unsigned_char(int(source[i].b) + dif[i].b),
              check_unsigned_char(int(source[i].g) + dif[i].g),
              check_unsigned_char(int(source[i].r) + dif[i].r)};
  }
}

}  // namespace enh
