#include "render/dither/dither_sets.h"

#include "render/dither/color_dither.h"
#include "render/dither/templates.h"
#include "render/draw/realized_brush.h"
#include "render/pdev.h"

const ColorDither* GetColorDitherArray_Color(PDEV* pdev) {
  if (Is600x1200(pdev)) {
    pdev->pDitherTimesColor = DITHER_TIMES_BEST1200;
    return &DITHER_BEST1200;
  }
  pdev->pDitherTimesColor = DITHER_TIMES_BEST600;
  return &DITHER_BEST600;
}

const ColorDither* GetColorDitherArray_Mono(PDEV* pdev) {
  if (Is600x1200(pdev)) {
    pdev->pDitherTimesMono = DITHER_TIMES_BEST1200_MONO;
    return &DITHER_BEST1200_MONO;
  }
  pdev->pDitherTimesMono = DITHER_TIMES_BEST600_MONO;
  return &DITHER_BEST600_MONO;
}

LONG PageDitherRotation(const PDEV* pdev) {
  const bool halfTurn = (pdev->dm.ex.flipFlags & 3) == 3;
  if (pdev->sheetTurned) return halfTurn ? 3 : 1;
  return halfTurn ? 2 : 0;
}

void DeleteDitherSets(PDEV* pdev) {
  DeleteColorDither(&pdev->ditherColor);
  DeleteColorDither(&pdev->ditherColorPage);
  DeleteColorDither(&pdev->ditherMono);
  DeleteColorDither(&pdev->ditherMonoPage);
}

BOOL BuildDitherSets(PDEV* pdev, const BYTE* curves) {
  // The cached solid brush holds patterns of the old thresholds.
  FreeBrushCache(pdev);
  DeleteDitherSets(pdev);
  const ColorDither* color = GetColorDitherArray_Color(pdev);
  const ColorDither* mono = GetColorDitherArray_Mono(pdev);
  const LONG rotation = PageDitherRotation(pdev);
  const LONG x = LONG(pdev->planeWidth), y = LONG(pdev->planeHeight);
  if (MakeColorDither(&pdev->ditherColor, color, curves, 0, 0, 0) &&
      MakeColorDither(&pdev->ditherColorPage, color, curves, rotation, x, y) &&
      MakeColorDither(&pdev->ditherMono, mono, DITHER_NO_GAMMA, 0, 0, 0) &&
      MakeColorDither(&pdev->ditherMonoPage, mono, DITHER_NO_GAMMA, rotation, x, y))
    return TRUE;
  DeleteDitherSets(pdev);
  return FALSE;
}

void BuildGammaDitherSets(PDEV* pdev, const BYTE* curves) {
  pdev->ditherFromGamma = BuildDitherSets(pdev, curves);
  if (!pdev->ditherFromGamma) BuildDitherSets(pdev, DITHER_NO_GAMMA);
}
