#include "render/geometry/translate.h"

#include "render/pdev.h"

namespace {

bool HalfTurn(const PDEV* pdev) {
  return (pdev->dm.ex.flipFlags & 3) == 3;
}

bool NUp(const PDEV* pdev) {
  return pdev->dm.ex.nupColumns > 1 || pdev->dm.ex.nupRows > 1;
}

void Translate(const PDEV* pdev, RECTL* r, bool limit) {
  LONG cw, ch;
  if (NUp(pdev)) {
    cw = pdev->sheetWidth / (pdev->dm.ex.nupColumns > 0 ? pdev->dm.ex.nupColumns : 1);
    ch = pdev->sheetHeight / (pdev->dm.ex.nupRows > 0 ? pdev->dm.ex.nupRows : 1);
  } else {
    cw = pdev->sheetTurned ? pdev->pageSize.cy : pdev->pageSize.cx;
    ch = pdev->sheetTurned ? pdev->pageSize.cx : pdev->pageSize.cy;
  }
  const RECTL s = *r;
  if (pdev->sheetTurned) {
    if (!HalfTurn(pdev)) {
      *r = RECTL{s.top, ch - s.right - 1, s.bottom, ch - s.left - 1};
      if (limit && s.right >= ch) r->top = 0;
    } else {
      *r = RECTL{cw - s.bottom - 1, s.left, cw - s.top - 1, s.right};
      if (limit && s.bottom >= cw) r->left = 0;
    }
  } else if (HalfTurn(pdev)) {
    *r = RECTL{cw - s.right - 1, ch - s.bottom - 1, cw - s.left - 1, ch - s.top - 1};
    if (limit) {
      if (r->left < 0) r->left = 0;
      if (r->top < 0) r->top = 0;
    }
  }
  r->left += pdev->multiOffset.x;
  r->right += pdev->multiOffset.x;
  r->top += pdev->multiOffset.y;
  r->bottom += pdev->multiOffset.y;
  if (Is600x1200(pdev)) {
    r->top *= 2;
    r->bottom *= 2;
  }
}

}  // namespace

LONG PageTurnKind(const PDEV* pdev) {
  if (pdev->sheetTurned) return HalfTurn(pdev) ? 3 : 1;
  return HalfTurn(pdev) ? 2 : 0;
}

void TranslateCoordinatesForRECTL(const PDEV* pdev, RECTL* rect) {
  Translate(pdev, rect, true);
}

void TranslateCoordinatesForRECTLEnableMinus(const PDEV* pdev, RECTL* rect) {
  Translate(pdev, rect, false);
}
