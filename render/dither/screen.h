// Compile-time generator of the clustered-dot threshold screens.
//
// A screen is a lattice of halftone cells laid over the device pixels. Each
// lattice vector is an integer number of pixels, and the matrix size is a
// whole number of lattice periods in both directions, so the matrix tiles the
// page seamlessly. Inside a cell the pixels are ranked by their distance from
// the cell centre in cell coordinates (dots grow from the middle and the last
// white holes sit at the cell corners); the cells themselves are ranked in a
// spread-out order, and the pixel with in-cell rank r in the cell of rank c
// gets the global order r * cells + c. Thresholds are that order mapped evenly
// onto 1..255, so each level adds about the same number of dots and the tone
// scale is linear.
//
// Pixels of the 600 x 1200 mode are half as tall as they are wide: yScale 2
// makes the distances between cells physical when the cells are ordered.
#pragma once

#include <array>
#include <cstdint>

namespace vl::screen {

struct Lattice {
  int u1, u2;  // first cell vector in device pixels (x, y)
  int v1, v2;  // second cell vector
  int yScale;  // device lines per physical unit (1, or 2 in 600 x 1200 mode)
};

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::int64_t Mod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// Area of one cell in device pixels.
constexpr int CellArea(const Lattice& L) {
  int d = L.u1 * L.v2 - L.u2 * L.v1;
  return d < 0 ? -d : d;
}

// True when (W, 0) and (0, H) are lattice vectors, i.e. the cells tile a W x H matrix.
constexpr bool Tiles(const Lattice& L, int W, int H) {
  std::int64_t D = std::int64_t(L.u1) * L.v2 - std::int64_t(L.u2) * L.v1;
  if (D == 0) return false;
  // Lattice coordinates of (W, 0) and (0, H) must be integers.
  return (std::int64_t(W) * L.v2) % D == 0 && (std::int64_t(W) * L.u2) % D == 0 &&
         (std::int64_t(H) * L.v1) % D == 0 && (std::int64_t(H) * L.u1) % D == 0;
}

// Threshold matrix of W x H bytes, row by row, values 1..255.
template <int W, int H>
constexpr std::array<std::uint8_t, W * H> Generate(const Lattice& L) {
  constexpr int N = W * H;
  const std::int64_t D0 = std::int64_t(L.u1) * L.v2 - std::int64_t(L.u2) * L.v1;
  const std::int64_t sign = D0 < 0 ? -1 : 1;
  const std::int64_t D = D0 * sign;
  const int area = int(D);
  const int cells = N / area;

  // Per pixel: its cell (canonical key of the doubled centre modulo the matrix)
  // and its doubled lattice fractions, both exact.
  std::array<int, N> cellOf{};
  std::array<std::int64_t, N> fracS{}, fracT{};
  std::array<std::int64_t, N> cellKey{};  // key of each distinct cell, in first-seen order
  std::array<std::int64_t, N> cellCx{}, cellCy{};
  int nCells = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // Doubled pixel centre.
      std::int64_t px = 2 * x + 1, py = 2 * y + 1;
      // s, t scaled by 2D: P = s u + t v.
      std::int64_t s2 = sign * (px * L.v2 - py * L.v1);
      std::int64_t t2 = sign * (L.u1 * py - L.u2 * px);
      std::int64_t i = FloorDiv(s2, 2 * D), j = FloorDiv(t2, 2 * D);
      // Doubled cell centre: 2 i u + 2 j v + u + v, reduced onto the matrix.
      std::int64_t cx = Mod(2 * i * L.u1 + 2 * j * L.v1 + L.u1 + L.v1, 2 * W);
      std::int64_t cy = Mod(2 * i * L.u2 + 2 * j * L.v2 + L.u2 + L.v2, 2 * H);
      std::int64_t key = cy * 2 * W + cx;
      int c = 0;
      while (c < nCells && cellKey[c] != key) ++c;
      if (c == nCells) {
        cellKey[c] = key;
        cellCx[c] = cx;
        cellCy[c] = cy;
        ++nCells;
      }
      cellOf[y * W + x] = c;
      fracS[y * W + x] = Mod(s2, 2 * D) - D;  // offset from the cell centre, times 2D
      fracT[y * W + x] = Mod(t2, 2 * D) - D;
    }
  }
  if (nCells != cells) throw "cells do not tile the matrix";

  // Squared distance from the cell centre in cell coordinates (times (2D)^2).
  // On square cells this is the physical distance; on other cells the dot
  // takes the cell's shape, so neighbouring dots meet at 50% on every side.
  auto dist = [&](int p) { return fracS[p] * fracS[p] + fracT[p] * fracT[p]; };

  // In-cell rank: the offsets of a cell are the same in every cell, so rank the
  // pixels of cell 0 and look the others up by their exact offset.
  std::array<int, N> rankOf{};
  std::array<int, N> members{};
  int m = 0;
  for (int p = 0; p < N; ++p)
    if (cellOf[p] == 0) members[m++] = p;
  if (m != area) throw "cell has the wrong size";
  // Order: nearer the centre first; pixels at equal distance by offset.
  auto before = [&](int a, int b) {
    std::int64_t da = dist(a), db = dist(b);
    if (da != db) return da < db;
    if (fracT[a] != fracT[b]) return fracT[a] < fracT[b];
    return fracS[a] < fracS[b];
  };
  for (int k = 1; k < m; ++k) {
    int v = members[k];
    int q = k;
    while (q > 0 && before(v, members[q - 1])) {
      members[q] = members[q - 1];
      --q;
    }
    members[q] = v;
  }
  for (int p = 0; p < N; ++p) {
    int r = 0;
    while (fracS[members[r]] != fracS[p] || fracT[members[r]] != fracT[p]) ++r;
    rankOf[p] = r;
  }

  // Cell order: farthest point first on the torus, so the cells that receive
  // their next dot at a given level are spread over the matrix.
  auto torus = [&](int a, int b) {
    std::int64_t dx = Mod(cellCx[a] - cellCx[b], 2 * W);
    if (dx > W) dx = 2 * W - dx;
    std::int64_t dy = Mod(cellCy[a] - cellCy[b], 2 * H);
    if (dy > H) dy = 2 * H - dy;
    dx *= L.yScale;
    return dx * dx + dy * dy;
  };
  std::array<int, N> cellRank{};
  std::array<std::int64_t, N> nearest{};
  std::array<bool, N> taken{};
  for (int c = 0; c < cells; ++c) nearest[c] = INT64_MAX;
  int pick = 0;
  for (int k = 0; k < cells; ++k) {
    taken[pick] = true;
    cellRank[pick] = k;
    int next = -1;
    for (int c = 0; c < cells; ++c) {
      if (taken[c]) continue;
      std::int64_t d = torus(c, pick);
      if (d < nearest[c]) nearest[c] = d;
      if (next < 0 || nearest[c] > nearest[next]) next = c;
    }
    pick = next;
  }

  std::array<std::uint8_t, N> out{};
  for (int p = 0; p < N; ++p) {
    std::int64_t order = std::int64_t(rankOf[p]) * cells + cellRank[cellOf[p]];
    out[p] = std::uint8_t(1 + order * 255 / N);
  }
  return out;
}

}  // namespace vl::screen
