// The pictures the custom controls show: a bitmap resource of a module (or
// a bitmap handle the caller gives away) turned into a 32-bit image, the
// same image with its magenta turned white for transparent drawing, a mask
// (white where magenta is transparent, black elsewhere) and the palette of
// the resource's colour table.
#pragma once

#include "platform/gdi/screen.h"
#include "platform/res/res.h"
#include "platform/user/draw/draw.h"
#include "ui/controls/color_adjust.h"

namespace controls {

inline constexpr COLORREF kTransparentColour = RGB(255, 0, 255);

struct ControlPicture {
  HBITMAP image;     // the colours as they are
  HBITMAP cutout;    // magenta turned white
  HBITMAP mask;      // white where transparent
  HPALETTE palette;  // from the colour table; NULL without one
  HBITMAP owned;     // a bitmap handle given to the control, deleted with it
  int width;
  int height;
  bool monochrome;
};

// From a module's RT_BITMAP resource; the colour table (and the palette) is
// adjusted when adjust is given. False, and an empty picture, when the
// resource is missing or damaged.
bool LoadResourcePicture(HMODULE module, WORD id, const MemBmpColorAdjust* adjust,
                         ControlPicture* out);
// From a bitmap handle, which the picture then owns.
bool HandlePicture(HBITMAP handle, ControlPicture* out);
// Deletes what the picture holds and empties it.
void FreePicture(ControlPicture* picture);

// The picture's (sx, sy, sw, sh) stretched to (x, y, w, h) of dc: magenta
// shows dc's pixels (MERGEPAINT of the mask, then SRCAND of the cutout)
// unless opaque.
void DrawPicture(HDC dc, const ControlPicture& p, int x, int y, int w, int h, int sx, int sy,
                 int sw, int sh, bool opaque);
// A blit from the picture's mask with any raster operation (the selected
// brush of dc is the pattern).
void BlitMask(HDC dc, const ControlPicture& p, int x, int y, int w, int h, int sx, int sy, int sw,
              int sh, DWORD rop);

// Selects and realises palette in dc when there is one; the previous palette.
HPALETTE UsePalette(HDC dc, HPALETTE palette);
// WM_QUERYNEWPALETTE of a control showing the picture: realises its palette
// in the window's DC; the number of entries that changed (0 without one).
UINT RealizePictureInWindow(HWND hwnd, const ControlPicture& p);

}  // namespace controls
