// Four 1-bit destination planes filled with random bits, so that a test sees
// every bit a call writes and every bit it must keep.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "colour/exports.h"

namespace fixture {

struct Planes {
  LONG width, lines, bpl;  // lines below 0: bottom-up planes
  std::array<std::vector<BYTE>, 4> p;
  Planes(LONG w, LONG l, uint32_t seed) : width(w), lines(l), bpl((w + 7) / 8 + 1) {
    std::mt19937 rng(seed);
    for (auto& v : p) {
      v.resize(size_t(bpl) * ULONG(l < 0 ? -l : l));
      for (BYTE& b : v) b = BYTE(rng());
    }
  }
  CMYKPlaneDesc Desc() {
    return {width, lines, bpl, 4, 1, p[0].data(), p[1].data(), p[2].data(), p[3].data()};
  }
  void Set(int plane, LONG x, LONG y, bool on) {
    const LONG H = lines < 0 ? -lines : lines;
    BYTE& b = p[plane][size_t(lines < 0 ? H - 1 - y : y) * bpl + x / 8];
    b = on ? BYTE(b | 0x80 >> (x % 8)) : BYTE(b & ~(0x80 >> (x % 8)));
  }
};

}  // namespace fixture
