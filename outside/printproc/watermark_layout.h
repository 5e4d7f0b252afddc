// Where a watermark lies on a printed page: the geometry the watermark
// preview draws on its thumbnail, at the printer's pixels.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace printproc {

// The chosen watermark of a job's settings.
struct WatermarkSpec {
  std::u16string text;
  std::u16string face;
  int size = 0;     // points
  int angle = 0;    // degrees counterclockwise, 0..359
  int offsetX = 0;  // points
  int offsetY = 0;
  int placement = 3;  // 0-2 top left, centre, right; 4-6 bottom; other: centre
  int boxMode = 0;    // 0 none, 1 circle, 2 frame, 3 double frame
  LONG weight = 0;
  bool italic = false;
  BYTE charSet = 0;
  DWORD colour = 0;  // COLORREF
};

// The sheet the page lies on, in the pixels the watermark is drawn at:
// its top-left corner and size, its unprintable margins, the model's
// watermark margins and the pixels of one point.
struct WatermarkSheet {
  LONG left = 0, top = 0, width = 0, height = 0;
  LONG paperMarginX = 0, paperMarginY = 0;
  LONG modelMarginX = 0, modelMarginY = 0;
  double pixelsPerPoint = 1;
};

// A box of w x h turned counterclockwise by the angle: its corners (top-left,
// top-right, bottom-right, bottom-left of the box) inside the turned box's
// bounding box, and that box's size.
struct TurnedBox {
  POINTL corners[4];
  LONG width = 0, height = 0;
};
TurnedBox Turn(LONG w, LONG h, int angle);

struct WatermarkLayout {
  LONG fontHeight = 0;  // the font's cell height in pixels
  POINTL textAt{};      // the string's bottom-left corner (TA_BOTTOM reference point)
  RECTL clip{};         // the text is cut to the printable area
  POINTL extentAt{};    // the extent box the placement puts
  LONG extentW = 0, extentH = 0;
  int frame = 0;      // the box mode drawn (0 when the text is empty)
  LONG diagonal = 0;  // the circle's square
  TurnedBox frameBox, outerBox;
  POINTL frameAt{}, outerAt{};
  LONG penWidth = 0;  // of the circle and the frames
  bool drawText = false;
  RECTL bounds{};  // everything the watermark may ink
};

// The cell height of the watermark's font at the sheet's pixels.
LONG FontHeight(const WatermarkSpec& w, const WatermarkSheet& s);

// The layout of the watermark whose text measures extent (cx, cy) in that
// font.
WatermarkLayout LayOut(const WatermarkSpec& w, const WatermarkSheet& s, SIZEL extent);

}  // namespace printproc
