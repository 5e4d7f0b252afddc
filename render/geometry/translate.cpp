/*
 * Turns page rectangles and points to the way the page lies on the sheet, all on one scheme:
 * CellSize gives the extents after turning, reversed axes are subtracted from them, then the
 * cell's offset is added and y is doubled last. Nothing is stored, so each result depends only on
 * the PDEV's current settings.
 */
#include "render/geometry/translate.h"

#include <algorithm>
#include <cstdint>

#include "render/pdev.h"

namespace {

// Both low bits must be set; one alone counts as no half turn.
bool HalfTurn(const PDEV* pdev) {
  return (pdev->dm.ex.flipFlags & 3) == 3;
}

bool NUp(const PDEV* pdev) {
  return pdev->dm.ex.nupColumns > 1 || pdev->dm.ex.nupRows > 1;
}

// One N-up count may be 0 while the other exceeds 1, so a zero divisor becomes 1: 2 columns and 0
// rows give half the width and the full height.
void CellSize(const PDEV* pdev, LONG* cw, LONG* ch) {
  if (NUp(pdev)) {
    *cw = pdev->device.sheetWidth / (pdev->dm.ex.nupColumns > 0 ? pdev->dm.ex.nupColumns : 1);
    *ch = pdev->device.sheetHeight / (pdev->dm.ex.nupRows > 0 ? pdev->dm.ex.nupRows : 1);
  } else {
    *cw = pdev->device.sheetTurned ? pdev->device.pageSize.cy : pdev->device.pageSize.cx;
    *ch = pdev->device.sheetTurned ? pdev->device.pageSize.cx : pdev->device.pageSize.cy;
  }
}

void Translate(const PDEV* pdev, RECTL* r, bool limit) {
  LONG cw, ch;
  CellSize(pdev, &cw, &ch);
  const RECTL s = *r;
  // The far edges are exclusive: a reversed axis maps pixel p to size - 1 - p
  // (as points map), so the edge past the last pixel maps to size - edge.
  if (pdev->device.sheetTurned) {
    if (!HalfTurn(pdev)) {
      *r = RECTL{s.top, ch - s.right, s.bottom, ch - s.left};
      // Held before the offset is added, so 0 here is the cell's edge.
      if (limit && s.right > ch) r->top = 0;
    } else {
      *r = RECTL{cw - s.bottom, s.left, cw - s.top, s.right};
      if (limit && s.bottom > cw) r->left = 0;
    }
  } else if (HalfTurn(pdev)) {
    *r = RECTL{cw - s.right, ch - s.bottom, cw - s.left, ch - s.top};
    if (limit) {
      if (r->left < 0) r->left = 0;
      if (r->top < 0) r->top = 0;
    }
  }
  r->left += pdev->sheet.multiOffset.x;
  r->right += pdev->sheet.multiOffset.x;
  r->top += pdev->sheet.multiOffset.y;
  r->bottom += pdev->sheet.multiOffset.y;
  // Both edges double, so row 3 (edges 3 and 4) becomes rows 6 and 7.
  if (Is600x1200(pdev)) {
    r->top *= 2;
    r->bottom *= 2;
  }
}

}  // namespace

LONG PageTurnKind(const PDEV* pdev) {
  if (pdev->device.sheetTurned) return HalfTurn(pdev) ? 3 : 1;
  return HalfTurn(pdev) ? 2 : 0;
}

void TranslateCoordinatesForRECTL(const PDEV* pdev, RECTL* rect) {
  Translate(pdev, rect, true);
}

void TranslateCoordinatesForRECTLEnableMinus(const PDEV* pdev, RECTL* rect) {
  Translate(pdev, rect, false);
}

LONG TranslateCoordinatesForPOINTL(const PDEV* pdev, POINTL* point) {
  LONG cw, ch;
  CellSize(pdev, &cw, &ch);
  const int64_t x = point->x, y = point->y;
  int64_t nx = x, ny = y;
  if (pdev->device.sheetTurned) {
    if (HalfTurn(pdev)) {
      nx = int64_t(cw) - y - 1;
      ny = x;
    } else {
      nx = y;
      // With ch 100, x 10 gives 89.
      ny = int64_t(ch) - x - 1;
    }
  } else if (HalfTurn(pdev)) {
    nx = int64_t(cw) - x - 1;
    ny = int64_t(ch) - y - 1;
  }
  nx += pdev->sheet.multiOffset.x;
  ny += pdev->sheet.multiOffset.y;
  if (Is600x1200(pdev)) ny *= 2;
  // The 64-bit sums are clamped before narrowing to LONG.
  constexpr int64_t kLimit = int64_t(1) << 30;
  point->x = LONG(std::clamp(nx, -kLimit, kLimit));
  point->y = LONG(std::clamp(ny, -kLimit, kLimit));
  return point->y;
}
