// Mapping of logical-page rectangles to sheet (plane) coordinates: quarter
// and half turns, the N-up cell offset and line doubling in 600 x 1200 mode.
#pragma once

#include "platform/win/types.h"

struct PDEV;

// How the page lies on the sheet: 0 upright, 1 turned a quarter, 2 turned
// by 180 degrees, 3 a quarter and 180 degrees.
LONG PageTurnKind(const PDEV* pdev);

// Maps rect in place; near edges that fall before the sheet start are held at 0.
void TranslateCoordinatesForRECTL(const PDEV* pdev, RECTL* rect);
// The same without holding the near edges at 0.
void TranslateCoordinatesForRECTLEnableMinus(const PDEV* pdev, RECTL* rect);
// Maps a page point in place to the sheet, as the rectangles are mapped but
// without limits (results outside +-2^30 are held there); returns the new y.
LONG TranslateCoordinatesForPOINTL(const PDEV* pdev, POINTL* point);
