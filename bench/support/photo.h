// A photograph-like RGB picture for the benchmarks: soft light over the whole
// frame, a few objects with soft and hard edges, texture at two scales and a
// little sensor noise, so that neighbouring pixels are alike but seldom equal.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace vlbench {

// w x h pixels of 3 bytes R, G, B, rows top-down without padding.
inline std::vector<uint8_t> PhotoRgb(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  // Value noise: a coarse random grid, interpolated.
  constexpr int kCell = 24;
  const int gw = w / kCell + 2, gh = h / kCell + 2;
  std::vector<float> grid(size_t(gw) * gh);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (float& g : grid) g = unit(rng);
  auto texture = [&](int x, int y) {
    const float fx = float(x) / kCell, fy = float(y) / kCell;
    const int ix = int(fx), iy = int(fy);
    const float ax = fx - ix, ay = fy - iy;
    const float* r0 = &grid[size_t(iy) * gw + ix];
    const float* r1 = r0 + gw;
    return (r0[0] * (1 - ax) + r0[1] * ax) * (1 - ay) + (r1[0] * (1 - ax) + r1[1] * ax) * ay;
  };
  struct Blob {
    float cx, cy, rx, ry, r, g, b, soft;
  };
  std::vector<Blob> blobs;
  std::uniform_real_distribution<float> pos(0, 1), col(20, 235);
  for (int i = 0; i < 9; ++i)
    blobs.push_back({pos(rng) * w, pos(rng) * h, (0.05f + 0.2f * pos(rng)) * w,
                     (0.05f + 0.2f * pos(rng)) * h, col(rng), col(rng), col(rng),
                     i % 3 ? 0.15f : 0.01f});
  std::uniform_int_distribution<int> noise(-3, 3);
  std::vector<uint8_t> px(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = float(x) / w, v = float(y) / h;
      // Sky above, ground below, light falling off to one side.
      float r = 90 + 120 * v + 30 * std::sin(6.3f * u);
      float g = 140 + 60 * std::cos(3.1f * v) - 40 * u;
      float b = 220 - 150 * v + 20 * std::sin(4.0f * u + 2 * v);
      for (const Blob& o : blobs) {
        const float dx = (x - o.cx) / o.rx, dy = (y - o.cy) / o.ry;
        const float d = dx * dx + dy * dy;
        const float a = std::clamp((1 - d) / o.soft, 0.0f, 1.0f);
        r += (o.r - r) * a, g += (o.g - g) * a, b += (o.b - b) * a;
      }
      const float t = 18 * texture(x, y) + 6 * texture(3 * x % w, 3 * y % h);
      uint8_t* p = &px[(size_t(y) * w + x) * 3];
      p[0] = uint8_t(std::clamp(int(r + t) + noise(rng), 0, 255));
      p[1] = uint8_t(std::clamp(int(g + t) + noise(rng), 0, 255));
      p[2] = uint8_t(std::clamp(int(b + t) + noise(rng), 0, 255));
    }
  return px;
}

}  // namespace vlbench
