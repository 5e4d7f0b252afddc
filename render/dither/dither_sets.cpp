#include "render/dither/dither_sets.h"

#include "render/dither/color_dither.h"
#include "render/dither/templates.h"
#include "render/draw/realized_brush.h"
#include "render/pdev.h"

const ColorDither* GetColorDitherArray_Color(PDEV* pdev) {
  if (Is600x1200(pdev)) {
    pdev->dither.pDitherTimesColor = DITHER_TIMES_BEST1200;
    return &DITHER_BEST1200;
  }
  pdev->dither.pDitherTimesColor = DITHER_TIMES_BEST600;
  return &DITHER_BEST600;
}

const ColorDither* GetColorDitherArray_Mono(PDEV* pdev) {
  if (Is600x1200(pdev)) {
    pdev->dither.pDitherTimesMono = DITHER_TIMES_BEST1200_MONO;
    return &DITHER_BEST1200_MONO;
  }
  pdev->dither.pDitherTimesMono = DITHER_TIMES_BEST600_MONO;
  return &DITHER_BEST600_MONO;
}

LONG PageDitherRotation(const PDEV* pdev) {
  const bool halfTurn = (pdev->dm.ex.flipFlags & 3) == 3;
  if (pdev->device.sheetTurned) return halfTurn ? 3 : 1;
  return halfTurn ? 2 : 0;
}

void DeleteDitherSets(PDEV* pdev) {
  DeleteColorDither(&pdev->dither.ditherColor);
  DeleteColorDither(&pdev->dither.ditherColorPage);
  DeleteColorDither(&pdev->dither.ditherMono);
  DeleteColorDither(&pdev->dither.ditherMonoPage);
}

BOOL BuildDitherSets(PDEV* pdev, const BYTE* curves) {
  // The cached solid brush holds patterns of the old thresholds.
  FreeBrushCache(pdev);
  DeleteDitherSets(pdev);
  const ColorDither* color = GetColorDitherArray_Color(pdev);
  const ColorDither* mono = GetColorDitherArray_Mono(pdev);
  const LONG rotation = PageDitherRotation(pdev);
  const LONG x = LONG(pdev->device.planeWidth), y = LONG(pdev->device.planeHeight);
  if (MakeColorDither(&pdev->dither.ditherColor, color, curves, 0, 0, 0) &&
      MakeColorDither(&pdev->dither.ditherColorPage, color, curves, rotation, x, y) &&
      MakeColorDither(&pdev->dither.ditherMono, mono, DITHER_NO_GAMMA, 0, 0, 0) &&
      MakeColorDither(&pdev->dither.ditherMonoPage, mono, DITHER_NO_GAMMA, rotation, x, y))
    return TRUE;
  DeleteDitherSets(pdev);
  return FALSE;
}

void BuildGammaDitherSets(PDEV* pdev, const BYTE* curves) {
  pdev->dither.ditherFromGamma = BuildDitherSets(pdev, curves);
  if (!pdev->dither.ditherFromGamma) BuildDitherSets(pdev, DITHER_NO_GAMMA);
}
