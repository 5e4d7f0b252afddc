// The window and memory DC side of the GDI entry points that printer DCs
// share: each entry point hands a surface DC (Find) to these.
#pragma once

#include "platform/gdi/screen/surface_dc.h"

namespace gdi::screen {

BOOL DeleteDC(SurfaceDc& dc);
int GetDeviceCaps(SurfaceDc& dc, int index);
HGDIOBJ SelectObject(SurfaceDc& dc, HGDIOBJ h);
COLORREF SetTextColor(SurfaceDc& dc, COLORREF color);
COLORREF SetBkColor(SurfaceDc& dc, COLORREF color);
int SetBkMode(SurfaceDc& dc, int mode);
UINT SetTextAlign(SurfaceDc& dc, UINT align);
int SelectClipRgn(SurfaceDc& dc, HRGN hrgn);
int IntersectClipRect(SurfaceDc& dc, int left, int top, int right, int bottom);
BOOL PatBlt(SurfaceDc& dc, int x, int y, int w, int h, DWORD rop);
BOOL Rectangle(SurfaceDc& dc, int left, int top, int right, int bottom);
BOOL Ellipse(SurfaceDc& dc, int left, int top, int right, int bottom);
BOOL Polygon(SurfaceDc& dc, const POINTL* apt, int cpt);
BOOL MoveToEx(SurfaceDc& dc, int x, int y, POINTL* pptOld);
BOOL LineTo(SurfaceDc& dc, int x, int y);
BOOL Polyline(SurfaceDc& dc, const POINTL* apt, int cpt);
BOOL TextOutW(SurfaceDc& dc, int x, int y, LPCWSTR lpString, int c);
BOOL GetTextExtentPoint32W(SurfaceDc& dc, LPCWSTR lpString, int c, SIZEL* psizl);
int StretchDIBits(SurfaceDc& dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                  int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                  const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);

// Objects only surface DCs know.
int BitmapObject(HBITMAP hbm, int c, LPVOID pv);
BOOL DeletePalette(HPALETTE hpal);
int PaletteObject(HPALETTE hpal, int c, LPVOID pv);
// Region objects' rectangles, or NULL for a handle that is not a region.
Object* LookupRegion(HRGN hrgn);

}  // namespace gdi::screen
