// Page geometry on the sheet: binding, N-up cells, booklet and duplex
// placement, the page's turn and the mapping of page rectangles to the sheet.
#pragma once

#include "platform/eng/ddi.h"
#include "platform/win/types.h"

struct PDEV;

// Sets bindingSide (1 left, 2 top, 3 right, 4 bottom, 0 none; swapped on a
// duplex job when asked) and returns the binding margin in pixels.
LONG GetBandInfo(PDEV* pdev);
// Printable-area start after the binding margin (bandArea) for the page of
// 1-based number pageNumber.
void GetBandWidth(PDEV* pdev, LONG pageNumber);
// The N-up direction of a sheet (nupDirection), at its first page.
void SetMultiPageDirectionFlag(PDEV* pdev);
// Bits 0 and 1 of flipFlags for the current cell.
void SetMultiPageDirection(PDEV* pdev);
// Cell-order code of the current side; chooses the job's codes once.
ULONG SetMultiPageLayout(PDEV* pdev);
// Places the logical page nupIndex on the sheet (multiOffset).
void SetMultiPageOffset(PDEV* pdev);
// The page's 180-degree turn and the duplex side (sideCode).
void SetDuplexSurfaceAndRotation(PDEV* pdev);

// Column and row of the cell of logical page b for an order code.
void NupCell(ULONG code, LONG b, LONG columns, LONG rows, LONG* column, LONG* row);

// Maps a page point to sheet pixels, as TranslateCoordinatesForRECTL
// (render/geometry/translate.h) maps rectangles.
void TranslateCoordinatesForPOINTL(PDEV* pdev, POINTL* point);

// Origin in the banding bitmap of the logical page of 1-based number index
// (0: the sheet's last).
void SetPosBmp(PDEV* pdev, LONG index, POINTL* point);
// Moves one page cell of the banding bitmap from "from" to "to".
void CopyBitmap24(SURFOBJ* pso, const POINTL* to, const POINTL* from);
// Fills a rectangle of the banding bitmap with white (colour non-zero) or 0.
void MyEraseSurface(SURFOBJ* pso, const RECTL* rect, ULONG colour);

// Frame lines around every N-up cell, drawn into the K plane.
void DrwMltFrmForBlackPlane(PDEV* pdev, BYTE* plane, LONG pageWidth, LONG pageHeight);
