#include "outside/printproc/poster_layout.h"

#include <algorithm>

namespace printproc {
namespace {

// The poster's size (the grid of tiles less the shared strips) and the
// page enlarged to fit it.
struct Fit {
  LONGLONG areaW, areaH;
  LONGLONG width, height;
};

Fit FitPage(SIZEL page, SIZEL tile, PosterGrid grid, LONG overlap) {
  Fit f{};
  f.areaW = LONGLONG(grid.columns) * tile.cx - LONGLONG(grid.columns - 1) * overlap;
  f.areaH = LONGLONG(grid.rows) * tile.cy - LONGLONG(grid.rows - 1) * overlap;
  if (page.cx <= 0 || page.cy <= 0 || f.areaW <= 0 || f.areaH <= 0) return f;
  // The smaller of the two enlargements, areaW / cx and areaH / cy.
  if (f.areaW * page.cy <= f.areaH * page.cx) {
    f.width = f.areaW;
    f.height = std::max<LONGLONG>(1, f.areaW * page.cy / page.cx);
  } else {
    f.height = f.areaH;
    f.width = std::max<LONGLONG>(1, f.areaH * page.cx / page.cy);
  }
  return f;
}

}  // namespace

PosterGrid GridOf(const PosterSettings& s) {
  switch (s.tiles) {
    case -1:
      return PosterGrid{std::clamp(s.customColumns, 1, 4), std::clamp(s.customRows, 1, 4)};
    case 4:
      return PosterGrid{2, 2};
    case 9:
      return PosterGrid{3, 3};
    default:
      return s.landscapePage ? PosterGrid{2, 1} : PosterGrid{1, 2};
  }
}

bool TilesTurned(const PosterSettings& s, SIZEL page, LONG overlap) {
  if (!s.autoDirection) return s.portraitDirection == s.landscapePage;
  const PosterGrid grid = GridOf(s);
  const Fit same = FitPage(page, page, grid, overlap);
  const Fit turned = FitPage(page, SIZEL{page.cy, page.cx}, grid, overlap);
  return turned.width > same.width;
}

std::vector<RECTL> PosterTiles(SIZEL page, SIZEL tile, PosterGrid grid, LONG overlap) {
  std::vector<RECTL> out;
  const Fit f = FitPage(page, tile, grid, overlap);
  if (f.width <= 0 || f.height <= 0) return out;
  const LONGLONG left = (f.areaW - f.width) / 2, top = (f.areaH - f.height) / 2;
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      const LONGLONG x = left - LONGLONG(c) * (tile.cx - overlap);
      const LONGLONG y = top - LONGLONG(r) * (tile.cy - overlap);
      out.push_back(RECTL{LONG(x), LONG(y), LONG(x + f.width), LONG(y + f.height)});
    }
  }
  return out;
}

std::vector<POINTL> JointMarks(SIZEL tile, PosterGrid grid, LONG overlap, int column, int row) {
  std::vector<POINTL> marks;
  const LONG half = overlap / 2;
  const int down = std::max(2, grid.rows), across = std::max(2, grid.columns);
  // Vertical joints: the left and right edges shared with a neighbour.
  for (int side = 0; side < 2; ++side) {
    const bool shared = side == 0 ? column > 0 : column + 1 < grid.columns;
    if (!shared) continue;
    const LONG x = side == 0 ? half : tile.cx - (overlap - half);
    for (int i = 1; i < down; ++i) marks.push_back(POINTL{x, LONG(LONGLONG(tile.cy) * i / down)});
  }
  for (int side = 0; side < 2; ++side) {
    const bool shared = side == 0 ? row > 0 : row + 1 < grid.rows;
    if (!shared) continue;
    const LONG y = side == 0 ? half : tile.cy - (overlap - half);
    for (int i = 1; i < across; ++i)
      marks.push_back(POINTL{LONG(LONGLONG(tile.cx) * i / across), y});
  }
  return marks;
}

}  // namespace printproc
