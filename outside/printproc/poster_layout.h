// A poster: each page enlarged over a grid of sheets (tiles), neighbouring
// tiles sharing an overlap strip, with registration marks on the joints.
#pragma once

#include <vector>

#include "platform/win/types.h"

namespace printproc {

// The poster fields of a job's settings, as the print processor reads them.
struct PosterSettings {
  int tiles = 2;          // 2 two sheets, 4 (2 x 2), 9 (3 x 3), -1 custom
  int customColumns = 2;  // the custom grid
  int customRows = 2;
  bool autoDirection = false;      // the tiles lie the way the page fits best
  bool portraitDirection = false;  // otherwise: the sheets stand upright on the poster
  bool landscapePage = false;      // the document's pages are landscape
};

struct PosterGrid {
  int columns = 1;
  int rows = 1;
};

// The grid the settings ask for: the custom grid (each dimension 1..4), 2 x 2,
// 3 x 3, or two sheets side by side on a landscape page and one above the
// other on a portrait page.
PosterGrid GridOf(const PosterSettings& s);

// Whether the tiles lie across the page (each sheet turned against it), for
// a page of page pixels printed on sheets whose printable area is the same
// as the page's: the direction the settings fix, or with the automatic
// direction the one that enlarges the page more.
bool TilesTurned(const PosterSettings& s, SIZEL page, LONG overlap);

// Where the page lies on each tile, in the tile's pixels (tile: a sheet's
// printable area, overlap: the strip two neighbouring tiles share): the page
// enlarged as far as the grid holds it, centred on the poster. Tiles in rows
// from the top, each row from the left.
std::vector<RECTL> PosterTiles(SIZEL page, SIZEL tile, PosterGrid grid, LONG overlap);

// The centres of the registration marks on tile (column, row): along each
// joint the tile shares with a neighbour, in the middle of the overlap
// strip, at 1/n .. (n-1)/n of the tile's side for n tiles across the joint
// (at least 2).
std::vector<POINTL> JointMarks(SIZEL tile, PosterGrid grid, LONG overlap, int column, int row);

}  // namespace printproc
