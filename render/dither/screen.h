// Compile-time generator of the clustered-dot threshold screens.
//
// A screen is a lattice of halftone cells laid over the device pixels. Each
// lattice vector is an integer number of pixels, and the matrix size is a
// whole number of lattice periods in both directions, so the matrix tiles the
// page seamlessly. Each cell is a Euclidean dot: round dots grow from the cell
// centres up to a checkerboard at 50%, then round white holes shrink towards
// the cell corners. The cells themselves are ranked in a spread-out order, and
// the pixel with rank r in its dot (or hole) of rank c gets the global order
// r * cells + c (the holes after all dots). Thresholds are that order mapped
// evenly onto 1..255, so each level adds about the same number of dots and the
// tone scale is linear.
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
constexpr std::int64_t Mod(std::int64_t a, std::int64_t b) {
  return a - FloorDiv(a, b) * b;
}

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

  // Per pixel: its cell (canonical key of the doubled centre modulo the matrix),
  // the cell of which its nearest cell corner is the lower corner, and its
  // offsets from the cell centre in lattice coordinates (times 2D), all exact.
  std::array<int, N> cellOf{}, cornerOf{};
  std::array<std::int64_t, N> fracS{}, fracT{};
  std::array<int, 4 * N> cellOfKey{};  // cell index + 1 of each doubled centre, 0 = none
  std::array<std::int64_t, N> cellCx{}, cellCy{};
  int nCells = 0;
  auto cellIndex = [&](std::int64_t i, std::int64_t j, bool add) {
    // Doubled cell centre: 2 i u + 2 j v + u + v, reduced onto the matrix.
    std::int64_t cx = Mod(2 * i * L.u1 + 2 * j * L.v1 + L.u1 + L.v1, 2 * W);
    std::int64_t cy = Mod(2 * i * L.u2 + 2 * j * L.v2 + L.u2 + L.v2, 2 * H);
    const std::int64_t key = cy * 2 * W + cx;
    if (cellOfKey[key]) return cellOfKey[key] - 1;
    if (!add) throw "corner outside the cells";
    cellCx[nCells] = cx;
    cellCy[nCells] = cy;
    cellOfKey[key] = ++nCells;
    return nCells - 1;
  };
  std::array<std::int64_t, N> cellI{}, cellJ{};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const int p = y * W + x;
      // Doubled pixel centre; s, t scaled by 2D with P = s u + t v.
      std::int64_t px = 2 * x + 1, py = 2 * y + 1;
      std::int64_t s2 = sign * (px * L.v2 - py * L.v1);
      std::int64_t t2 = sign * (L.u1 * py - L.u2 * px);
      cellI[p] = FloorDiv(s2, 2 * D);
      cellJ[p] = FloorDiv(t2, 2 * D);
      cellOf[p] = cellIndex(cellI[p], cellJ[p], true);
      fracS[p] = Mod(s2, 2 * D) - D;
      fracT[p] = Mod(t2, 2 * D) - D;
    }
  }
  if (nCells != cells) throw "cells do not tile the matrix";
  for (int p = 0; p < N; ++p)
    cornerOf[p] =
        cellIndex(cellI[p] + (fracS[p] >= 0 ? 1 : 0), cellJ[p] + (fracT[p] >= 0 ? 1 : 0), false);

  // Euclidean dot: the diamond |s| + |t| <= 1/2 of a cell (half its area) is
  // its dot, which grows round from the centre over the light half of the
  // scale; the rest belongs to the white hole round the nearest cell corner,
  // which shrinks round towards that corner over the dark half. Distances are
  // in cell coordinates, so dots and holes take the cell's shape and meet
  // their neighbours at 50% on every side.
  std::array<bool, N> dot{};
  std::array<std::int64_t, N> offS{}, offT{}, dist{};  // from the centre or the corner
  for (int p = 0; p < N; ++p) {
    const std::int64_t as = fracS[p] < 0 ? -fracS[p] : fracS[p];
    const std::int64_t at = fracT[p] < 0 ? -fracT[p] : fracT[p];
    dot[p] = as + at <= D;
    offS[p] = dot[p] ? fracS[p] : fracS[p] - (fracS[p] >= 0 ? D : -D);
    offT[p] = dot[p] ? fracT[p] : fracT[p] - (fracT[p] >= 0 ? D : -D);
    dist[p] = offS[p] * offS[p] + offT[p] * offT[p];
  }
  // Fill order inside a cell: dot pixels nearest the centre first, then hole
  // pixels farthest from the corner first; equal distances by offset. Pixels
  // at the same offset of different cells compare equal.
  auto before = [&](int a, int b) {
    if (dot[a] != dot[b]) return dot[a];
    if (dist[a] != dist[b]) return dot[a] ? dist[a] < dist[b] : dist[a] > dist[b];
    if (offT[a] != offT[b]) return offT[a] < offT[b];
    return offS[a] < offS[b];
  };
  // Stable bottom-up merge sort of all pixels in that order.
  std::array<int, N> order{}, scratch{};
  for (int p = 0; p < N; ++p) order[p] = p;
  for (int width = 1; width < N; width *= 2) {
    for (int lo = 0; lo < N; lo += 2 * width) {
      const int mid = lo + width < N ? lo + width : N;
      const int hi = lo + 2 * width < N ? lo + 2 * width : N;
      int a = lo, b = mid, k = lo;
      while (a < mid && b < hi) scratch[k++] = before(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) scratch[k++] = order[a++];
      while (b < hi) scratch[k++] = order[b++];
    }
    order = scratch;
  }
  // Rank of each pixel inside its dot or hole: the number of distinct offsets
  // of its kind before it. Every cell and corner holds the same offsets.
  std::array<int, N> rankOf{};
  int nDot = 0, nHole = 0;
  for (int k = 0; k < N; ++k) {
    const int p = order[k];
    const bool fresh = k == 0 || before(order[k - 1], p);
    if (fresh) ++(dot[p] ? nDot : nHole);
    rankOf[p] = (dot[p] ? nDot : nHole) - 1;
  }
  if ((nDot + nHole) != area) throw "cell has the wrong size";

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
    std::int64_t rank = dot[p] ? std::int64_t(rankOf[p]) * cells + cellRank[cellOf[p]]
                               : std::int64_t(nDot + rankOf[p]) * cells + cellRank[cornerOf[p]];
    out[p] = std::uint8_t(1 + rank * 255 / N);
  }
  return out;
}

}  // namespace vl::screen
