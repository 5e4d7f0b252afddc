// DrawEdge: the raised, sunken, etched and bumped borders of the 3D look,
// one pixel per edge part, in the system colours.
#include "platform/user/draw/draw.h"

namespace {

struct Pair {
  int topLeft, bottomRight;  // system colour indexes, -1 for none
};

void line(HDC hdc, LONG l, LONG t, LONG r, LONG b, int color) {
  if (color < 0 || r <= l || b <= t) return;
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, GetSysColorBrush(color));
}

// Draws one ring inside rc on the sides asked for and shrinks rc by it.
void ring(HDC hdc, RECT* rc, Pair p, UINT sides) {
  RECT& r = *rc;
  if (sides & BF_LEFT) line(hdc, r.left, r.top, r.left + 1, r.bottom, p.topLeft);
  if (sides & BF_TOP) line(hdc, r.left, r.top, r.right, r.top + 1, p.topLeft);
  if (sides & BF_RIGHT) line(hdc, r.right - 1, r.top, r.right, r.bottom, p.bottomRight);
  if (sides & BF_BOTTOM) line(hdc, r.left, r.bottom - 1, r.right, r.bottom, p.bottomRight);
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_RIGHT) --r.right;
  if (sides & BF_BOTTOM) --r.bottom;
}

}  // namespace

extern "C" {

BOOL DrawEdge(HDC hdc, RECT* qrc, UINT edge, UINT grfFlags) {
  if (!qrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT r = *qrc;
  const UINT sides = grfFlags & BF_RECT;
  Pair outer{-1, -1}, inner{-1, -1};
  if (grfFlags & BF_MONO) {
    if (edge & BDR_OUTER) outer = {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (edge & BDR_INNER) inner = {COLOR_WINDOW, COLOR_WINDOW};
  } else if (grfFlags & BF_FLAT) {
    if (edge & BDR_OUTER) outer = {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    if (edge & BDR_INNER) inner = {COLOR_BTNFACE, COLOR_BTNFACE};
  } else {
    if (edge & BDR_RAISEDOUTER) outer = {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    if (edge & BDR_SUNKENOUTER) outer = {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    if (edge & BDR_RAISEDINNER) inner = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    if (edge & BDR_SUNKENINNER) inner = {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  }
  if (edge & BDR_OUTER) ring(hdc, &r, outer, sides);
  if (edge & BDR_INNER) ring(hdc, &r, inner, sides);
  if (grfFlags & BF_MIDDLE) {
    RECT m = r;
    FillRect(hdc, &m, GetSysColorBrush(grfFlags & BF_MONO ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  if (grfFlags & BF_ADJUST) *qrc = r;
  return TRUE;
}

}  // extern "C"
