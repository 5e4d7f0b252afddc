#include "outside/printproc/job_layout.h"

namespace printproc {

bool BookletOf(const VLDEVMODE& dm, BookletLayout* layout) {
  if (dm.ex.dwFinishingMode != 1) return false;
  layout->pagesPerHalf = (dm.ex.bookletFlags & VLBOOKLET_2UP) ? 2 : 1;
  layout->sheetsPerSignature =
      dm.ex.dwSignature >= 1 && dm.ex.dwSignature <= 4 ? int(dm.ex.dwSignature) : 0;
  layout->rightToLeft = (dm.ex.bookletFlags & VLBOOKLET_RIGHTTOLEFT) != 0;
  return true;
}

bool IsPoster(const VLDEVMODE& dm) {
  return dm.ex.dwFinishingMode == 2;
}

PosterSettings PosterOf(const VLDEVMODE& dm) {
  PosterSettings p;
  p.tiles = dm.ex.posterTiles;
  p.customColumns = dm.ex.CstmX;
  p.customRows = dm.ex.CstmY;
  p.autoDirection = (dm.ex.posterFlags & VLPOSTER_DIRECTIONAUTO) != 0;
  p.portraitDirection = (dm.ex.posterFlags & VLPOSTER_DIRECTIONPORT) != 0;
  p.landscapePage = dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
  return p;
}

}  // namespace printproc
