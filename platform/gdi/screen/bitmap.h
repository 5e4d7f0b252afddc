// GDI bitmaps: engine bitmaps made through GDI, with what GDI keeps beside
// them (the DC they are selected into, a DIB section's colour table).
#pragma once

#include <vector>

#include "platform/eng/objects.h"
#include "platform/gdi/screen.h"

namespace gdi::screen {

struct BitmapRecord {
  SURFOBJ* pso;           // locked for the bitmap's life
  HDC selectedIn;         // the memory DC it is selected into, or NULL
  bool dib;               // made by CreateDIBSection
  BITMAPINFOHEADER bmih;  // DIB sections: the header as given (height as given)
  // What a DIB section's pixels stand for (colour table, colour masks or
  // blue, green, red bytes); iMode 0 for the format's default colours.
  eng::Palette pal;
};

// The record of a bitmap GDI made, or NULL.
BitmapRecord* FindBitmap(HBITMAP hbm);
// The bitmap whose surface this is, or NULL.
HBITMAP BitmapOfSurface(const SURFOBJ* pso);
// The 1 x 1 monochrome bitmap new memory DCs start with; never deleted.
HBITMAP StockBitmap();
// Deletes a GDI bitmap; FALSE while it is selected into a DC.
BOOL DeleteBitmap(HBITMAP hbm);

}  // namespace gdi::screen
