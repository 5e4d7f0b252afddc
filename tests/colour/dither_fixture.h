// Synthetic dither sets for the halftoning tests.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "colour/colour.h"

namespace fixture {

struct Dither {
  ColorDither set{};
  std::array<std::vector<BYTE>, 4> matrix;

  // Plane p: w x h thresholds from `seed` (or all `fill` when seed is 0).
  Dither(ULONG mode, std::array<ULONG, 4> w, std::array<ULONG, 4> h, std::array<ULONG, 4> xPhase,
         std::array<ULONG, 4> yPhase, uint32_t seed, BYTE fill = 128) {
    set.mode = mode;
    std::mt19937 rng(seed);
    for (int p = 0; p < 4; ++p) {
      matrix[p].resize(size_t(w[p]) * h[p]);
      for (BYTE& t : matrix[p]) t = seed ? BYTE(1 + rng() % 255) : fill;
      DitherPlane& d = set.plane[p];
      d.width = w[p];
      d.height = h[p];
      d.xPhase = xPhase[p];
      d.yPhase = yPhase[p];
      d.stride = w[p];
      d.matrix = matrix[p].empty() ? nullptr : matrix[p].data();
    }
  }
  static Dither Flat(ULONG mode, BYTE t) {
    return Dither(mode, {1, 1, 1, 1}, {1, 1, 1, 1}, {}, {}, 0, t);
  }

  BYTE At(int p, ULONG row, ULONG col) const {
    const DitherPlane& d = set.plane[p];
    return matrix[p][(row % d.height) * d.width + col % d.width];
  }
};

}  // namespace fixture
