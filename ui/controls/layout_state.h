// The layout preview's state and what its painters share.
#pragma once

#include "platform/user/draw/draw.h"
#include "ui/controls/layout_preview.h"

namespace controls {

struct LayoutState {
  WORD sheetWidth, sheetLength;  // the paper as oriented, 0.1 mm
  WORD orientation;              // 1 portrait, 2 landscape
  WORD refWidth, refLength;      // the model's largest paper, as oriented
  WORD grid;                     // pages per sheet, or columns << 8 | rows
  DWORD border;
  WORD paperKind;
  WORD order;
  WORD duplex;         // 0 none, 1 vertical, 2 horizontal
  WORD bindingEdge;    // 0 none, 1 left, 2 top, 3 right, 4 bottom
  WORD bindingMargin;  // 0.1 mm
  WORD layout;         // 0 N-up, 1 booklet, 2 poster
  WORD outputWidth, outputLength;
  WORD punch;
  WORD staple;  // 0 none, 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left
  SHORT posterCode;
  WORD posterColumns, posterRows;
  DWORD posterMarks;
  DWORD posterOverlap;
  WORD overlapWidth;
  WORD posterDirection;
  WORD bookletRtl;
  WORD bookletFour;
  HMODULE resource;
  WORD colour;
  LONG bookletValue;
};

// The pens of one paint and the DC they draw on.
struct LayoutPaint {
  HDC dc;
  HWND hwnd;
  RECT client;
  HPEN black, light, shadow, face;
};

struct Grid {
  int count;
  int columns, rows;
  bool turned;
};
Grid GridOf(WORD code, WORD orientation);

// The scale that makes the longer side of a w x l sheet the reference
// length (percent), the screen size of the larger reference side, and
// whether there is anything to draw at all.
struct SheetScale {
  LONG percent;
  LONG refMax;     // larger reference dimension, 0.1 mm
  LONG available;  // pixels it fills
};
bool ScaleSheet(const LayoutState& s, LONG w, LONG l, bool swapRef, const RECT& client,
                SheetScale* out);
// A length of the real sheet in 0.1 mm, as pixels.
LONG ToPixels(const SheetScale& k, LONG v);

// Draws a bitmap (a page-face bitmap) stretched into r with the raster operation.
void DrawBitmapInto(HDC dc, HBITMAP bm, const RECT& r, DWORD rop);
void DrawPageFace(HDC dc, HMODULE module, BOOL colour, int orientation, int page, const RECT& r,
                  DWORD rop);
// The order arrow: a 3-pixel polyline mixed with R2_MASKPEN, a dot at the
// first point and a triangle at the last pointing dx, dy (one of them +-1).
void DrawOrderArrow(HDC dc, const POINT* pts, int n, int dx, int dy);

// The booklet's tilt in whole degrees for pages of A across and B along the spine.
int BookletTilt(LONG a, LONG b);

// The test menu at a point of the client area, tracked until it closes;
// the chosen item comes back to the window as WM_COMMAND.
void ShowLayoutTestMenu(HWND hwnd, POINT client);
// Sets what a test menu item sets; false for an ID that is none of them.
bool ApplyLayoutTestItem(LayoutState* s, WORD id);

void PaintNup(const LayoutPaint& p, const LayoutState& s);
void PaintBooklet(const LayoutPaint& p, const LayoutState& s);
void PaintPoster(const LayoutPaint& p, const LayoutState& s);

}  // namespace controls
