// Printer device contexts as applications use them: create a DC for a
// printer, run documents and pages, draw, send escapes. Each call is turned
// into the rendering driver's DDI calls through the engine stand-in, in the
// order the NT graphics engine makes them. Coordinates are device pixels of
// the drawing surface (the logical and the device units are the same).
#pragma once

#include "platform/eng/ddi.h"
#include "platform/win/devmode.h"
#include "platform/win/types.h"

struct HDC__;
using HDC = HDC__*;
// One handle type for every GDI object; the object knows its kind.
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;

using COLORREF = DWORD;  // 0x00BBGGRR
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
}

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;  // not used: the job always goes to the printer's spooler
  LPCWSTR lpszDatatype;
  DWORD fwType;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

inline constexpr int SP_ERROR = -1;

// GetDeviceCaps indexes.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

// Raster operations (ROP3 in the high word, as Win32 gives them).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Pens.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;

// Brush styles (LOGBRUSH lbStyle); a brush object keeps its style as one of these.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int DEVICE_DEFAULT_FONT = 14;

// Background modes and text alignment.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BASELINE = 24;

// Clip results.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

inline constexpr UINT DIB_RGB_COLORS = 0;

extern "C" {

// pwszDevice names the printer; pwszDriver the rendering driver's file (a
// bare DLL name beside the engine or a host path), or NULL / "WINSPOOL" for
// the printer's own driver. pdm NULL takes the printer's stored settings.
HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pwszPort, const DEVMODEW* pdm);
// New settings for the DC; allowed between pages. Returns hdc, or NULL.
HDC ResetDCW(HDC hdc, const DEVMODEW* pdm);
BOOL DeleteDC(HDC hdc);

// The job ID (above 0), or SP_ERROR.
int StartDocW(HDC hdc, const DOCINFOW* pdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// The driver's answer; -1 for a bad DC or bad sizes.
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
int GetDeviceCaps(HDC hdc, int index);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
// lfHeight below 0 is the character height in pixels, above 0 the cell
// height; lfFaceName picks one of the engine's fonts.
HFONT CreateFontIndirectW(const LOGFONTW* plf);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HGDIOBJ GetStockObject(int i);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
BOOL DeleteObject(HGDIOBJ h);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
UINT SetTextAlign(HDC hdc, UINT align);

// A rectangle region as the clip (NULL removes it); the region is copied.
int SelectClipRgn(HDC hdc, HRGN hrgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// Figures: the pen outlines, the brush fills (printer DCs fill polygons by
// the alternate rule).
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Polygon(HDC hdc, const POINTL* apt, int cpt);
BOOL MoveToEx(HDC hdc, int x, int y, POINTL* pptOld);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINTL* apt, int cpt);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// The advance width and the height of the string in the selected font.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZEL* lpSize);
// The scan lines drawn, or 0.
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop);

}  // extern "C"
