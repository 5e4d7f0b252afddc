// Device contexts that draw straight onto engine surfaces: memory DCs with
// the bitmaps selected into them, and the window DCs the window manager
// hands out (platform/user/draw). They share the entry points and object
// handles of printer DCs (gdi.h), which dispatch on the DC's kind; this
// header adds what only they use. Coordinates are pixels of the DC.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

// More raster operations (ROP3 in the high word).
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD PATPAINT = 0x00FB0A09;

// Stock objects beyond the printer's.
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Text alignment beyond TA_TOP and TA_BASELINE (screen DCs take all of them).
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_BOTTOM = 8;

// ExtTextOutW options.
inline constexpr UINT ETO_OPAQUE = 0x2;
inline constexpr UINT ETO_CLIPPED = 0x4;
inline constexpr UINT ETO_GLYPH_INDEX = 0x10;

// Regions.
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Device capabilities of the screen.
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
inline constexpr int RC_BITBLT = 0x1;
inline constexpr int RC_PALETTE = 0x100;
inline constexpr int RC_STRETCHBLT = 0x800;

// Stretch modes: BLACKONWHITE, WHITEONBLACK, COLORONCOLOR and HALFTONE as
// the engine defines them.
inline constexpr int STRETCH_DELETESCANS = 3;

// Current objects.
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_PAL = 5;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

// Palettes.
inline constexpr BYTE PC_RESERVED = 0x1;
inline constexpr BYTE PC_EXPLICIT = 0x2;
inline constexpr BYTE PC_NOCOLLAPSE = 0x4;
constexpr COLORREF PALETTEINDEX(WORD i) {
  return 0x01000000 | COLORREF(i);
}
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;
inline constexpr UINT CLR_INVALID = 0xFFFFFFFF;

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];  // palNumEntries of them
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct LOGPEN {
  UINT lopnStyle;
  POINTL lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// GetCharacterPlacementW: only the glyphs are filled in.
struct GCP_RESULTSW {
  DWORD lStructSize;
  LPWSTR lpOutString;
  UINT* lpOrder;
  int* lpDx;
  int* lpCaretPos;
  LPSTR lpClass;
  LPWSTR lpGlyphs;
  UINT nGlyphs;
  int nMaxFit;
};

// Font enumeration.
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x4;
// The last argument is the caller's LPARAM.
using FONTENUMPROCW = int (*)(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType,
                              LONG_PTR lParam);

extern "C" {

// The engine's font families ("DejaVu Sans", "DejaVu Serif", "DejaVu Sans
// Mono"): with lpLogfont NULL one call per family, with a family name one
// call per style of it (regular, bold, slanted, bold slanted), none for a
// name it does not have. Stops when the callback returns 0; the callback's
// last answer, or 0 when it was never called.
int EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LONG_PTR lParam);

// Memory DCs start with a 1 x 1 monochrome bitmap selected; hdc NULL or any
// DC makes one compatible with the screen.
HDC CreateCompatibleDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);  // negative: relative to the latest
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// Bitmaps. Bitmap and palette handles are GDI objects too: SelectObject,
// GetObjectW and DeleteObject take them. A bitmap selected into a DC cannot
// be deleted.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// planes must be 1; bits (may be NULL) are rows of 16-bit aligned width.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
int GetObjectW(HGDIOBJ h, int c, LPVOID pv);
HBRUSH CreatePatternBrush(HBITMAP hbm);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse);

// Blits (ROP3 codes in the high word, any of the 256) between DCs.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
int SetStretchBltMode(HDC hdc, int mode);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINTL* lppt);

// The binary raster mode of pens and brush fills (R2_*).
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
COLORREF GetTextColor(HDC hdc);
COLORREF GetBkColor(HDC hdc);
int GetBkMode(HDC hdc);

// Polygons' fill rule (ALTERNATE or WINDING).
int SetPolyFillMode(HDC hdc, int mode);

// Regions.
HRGN CreateRectRgnIndirect(const RECTL* lprect);
HRGN CreatePolygonRgn(const POINTL* pptl, int cPoint, int iMode);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// The kind of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
int GetRgnBox(HRGN hrgn, RECTL* lprc);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECTL* lprect);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
BOOL PaintRgn(HDC hdc, HRGN hrgn);
BOOL InvertRgn(HDC hdc, HRGN hrgn);
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECTL* lprect);
// 1 and the clip copied into hrgn, 0 when the DC has none, -1 on error.
int GetClipRgn(HDC hdc, HRGN hrgn);

// Text. lfEscapement (tenths of a degree, counterclockwise) turns the
// string about its reference point.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECTL* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZEL* psizl);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm);
int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
DWORD GetCharacterPlacementW(HDC hdc, LPCWSTR lpString, int nCount, int nMexExtent,
                             GCP_RESULTSW* lpResults, DWORD dwFlags);
UINT GetTextAlign(HDC hdc);

// Palettes: on a palette screen (256-colour mode) colours are mapped to the
// system palette, which realising a logical palette fills.
HPALETTE CreatePalette(const LOGPALETTE* plpal);
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
UINT GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
COLORREF GetNearestColor(HDC hdc, COLORREF color);
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color);

}  // extern "C"

namespace gdi {

// A DC on a window's pixels, made by the window manager's GetDC and
// BeginPaint: logical (0, 0) lies at origin of the surface; the DC may
// touch only the visible rectangles (surface coordinates, disjoint).
HDC CreateSurfaceDc(SURFOBJ* surface, POINTL origin, const RECTL* visible, size_t count);
// FALSE for a handle that is not such a DC.
BOOL DeleteSurfaceDc(HDC hdc);
// The engine surface a memory DC draws on (its selected bitmap's) or a
// window DC's, or NULL.
SURFOBJ* DcSurface(HDC hdc);
// The surface of a bitmap handle, or NULL.
SURFOBJ* BitmapSurface(HBITMAP hbm);
// The region's rectangles (disjoint, sorted by rows), empty for a bad handle.
std::vector<RECTL> RegionRects(HRGN hrgn);

// A logical palette of the entries (LOGPALETTE version 0x300), or of the
// colours (0x00BBGGRR, no flags), through CreatePalette: NULL for none or
// more than CreatePalette takes.
HPALETTE CreatePaletteOf(const PALETTEENTRY* entries, size_t count);
HPALETTE CreatePaletteOf(const ULONG* colours, size_t count);

// A solid brush that DeleteObject leaves alone (system colour brushes).
HBRUSH CreateStockSolidBrush(COLORREF color);

// The screen's colour depth: 32 (true colour, the default) or 8 (256-colour
// mode with a system palette of 20 static colours). Window surfaces stay
// 32-bit; in 8-bit mode every colour drawn on the screen is one of the
// system palette's.
void SetScreenBitsPerPixel(int bpp);
int ScreenBitsPerPixel();

}  // namespace gdi
