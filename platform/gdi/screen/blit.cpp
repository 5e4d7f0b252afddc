// Blits on surface DCs: pattern blits, blits and stretches between DCs with
// any ROP3, and device-independent bitmaps drawn into a DC. A source of
// another format is first converted into the target's format, with the
// colour rules of monochrome bitmaps: a monochrome source takes the target
// DC's text colour for 0 and background colour for 1; a colour source
// becomes 1 in a monochrome target where it has the source DC's background
// colour, else 0. A device-independent bitmap has colours of its own (its
// colour table or masks): each pixel becomes the target's nearest colour.
#include <cstring>
#include <vector>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/dib_reader.h"
#include "platform/gdi/screen/bitmap.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/paint.h"

namespace gdi::screen {
namespace {

// Converted pictures larger than this (bytes) are refused.
constexpr ULONGLONG kMaxConvertedBytes = 256ull << 20;

struct TempSurface {
  HBITMAP hbm = nullptr;
  SURFOBJ* so = nullptr;
  TempSurface(SIZEL size, ULONG format) {
    hbm = EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr);
    if (hbm) so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  }
  ~TempSurface() {
    if (so) EngUnlockSurface(so);
    if (hbm) EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  }
  TempSurface(const TempSurface&) = delete;
  TempSurface& operator=(const TempSurface&) = delete;
};

// The source pixels of rect (surface coordinates of src) in the target's
// format, by the rules above.
bool convert(const SurfaceDc& dst, const SurfaceDc& src, const RECTL& rect, TempSurface* out) {
  if (!out->so) return false;
  const eng::Palette& sp = SurfacePal(src.pso);
  const eng::Palette& dp = SurfacePal(dst.pso);
  const bool srcMono = src.pso->iBitmapFormat == BMF_1BPP;
  const bool dstMono = dst.pso->iBitmapFormat == BMF_1BPP;
  const COLORREF fore = Resolve(dst, dst.st.textColor), back = Resolve(dst, dst.st.bkColor);
  const COLORREF srcBack = Resolve(src, src.st.bkColor);
  // The target index of a source index.
  auto map = [&](ULONG idx) -> ULONG {
    if (srcMono && dstMono) return idx;
    if (srcMono) return eng::PaletteIndex(dp, idx ? back : fore);
    COLORREF c = eng::PaletteColor(sp, idx) & 0xFFFFFF;
    if (dstMono) return c == srcBack ? 1 : 0;
    return eng::PaletteIndex(dp, Resolve(dst, c));
  };
  // Indexed sources through a table; others remember the last colour.
  const ULONG bpp = eng::BitsPerPixel(src.pso->iBitmapFormat);
  std::vector<ULONG> table;
  if (bpp <= 8)
    for (ULONG i = 0; i < (1u << bpp); ++i) table.push_back(map(i));
  ULONG lastIn = 0, lastOut = map(0);
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    for (LONG x = rect.left; x < rect.right; ++x) {
      ULONG idx = eng::GetPixel(src.pso, x, y), outIdx;
      if (!table.empty()) {
        outIdx = table[idx];
      } else {
        if (idx != lastIn) lastIn = idx, lastOut = map(idx);
        outIdx = lastOut;
      }
      eng::PutPixel(out->so, x - rect.left, y - rect.top, outIdx);
    }
  }
  return true;
}

bool samePalette(const eng::Palette& a, const eng::Palette& b) {
  if (&a == &b) return true;
  if (a.iMode != b.iMode) return false;
  if (a.iMode == PAL_INDEXED) return a.colors == b.colors;
  if (a.iMode == PAL_BITFIELDS)
    return a.flRed == b.flRed && a.flGreen == b.flGreen && a.flBlue == b.flBlue;
  return true;
}

// A window in palette mode draws through the system palette, so its
// indexes are never another bitmap's.
bool paletteMode(const SurfaceDc& dc) {
  return dc.kind == DcKind::Window && ScreenBitsPerPixel() == 8;
}

// Source and target share format and colours, so pixels copy as they are.
bool sameColours(const SurfaceDc& dst, const SurfaceDc& src) {
  if (dst.pso->iBitmapFormat != src.pso->iBitmapFormat || dst.pso == src.pso) return false;
  if (paletteMode(dst)) return false;
  return samePalette(SurfacePal(dst.pso), SurfacePal(src.pso));
}

// The pixels of rect (top-down coordinates of the DIB) in the target's
// format: as they are where the DIB has the target's format and colours,
// else each pixel's colour as the target draws it.
bool convertDib(const SurfaceDc& dst, const DibFormat& dib, const BYTE* bits, const RECTL& rect,
                TempSurface* out) {
  if (!out->so) return false;
  const eng::Palette& dp = SurfacePal(dst.pso);
  const bool asIs =
      dib.format == dst.pso->iBitmapFormat && samePalette(dib.palette, dp) && !paletteMode(dst);
  auto map = [&](ULONG color) { return eng::PaletteIndex(dp, Resolve(dst, color)); };
  std::vector<ULONG> table;
  if (!asIs && dib.palette.iMode == PAL_INDEXED)
    for (ULONG c : dib.palette.colors) table.push_back(map(c));
  ULONG lastIn = 0, lastOut = map(0);
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    const BYTE* row = DibRow(dib, bits, y);
    for (LONG x = rect.left; x < rect.right; ++x) {
      ULONG outIdx;
      if (asIs) {
        outIdx = DibIndex(dib, row, x);
      } else if (!table.empty()) {
        outIdx = table[DibIndex(dib, row, x)];
      } else {
        const ULONG c = DibColor(dib, row, x);
        if (c != lastIn) lastIn = c, lastOut = map(c);
        outIdx = lastOut;
      }
      eng::PutPixel(out->so, x - rect.left, y - rect.top, outIdx);
    }
  }
  return true;
}

// Draws a picture already in the target's format onto trg (surface
// coordinates, mirrored where they run backwards), stretched to it, with
// the ROP3.
BOOL drawConverted(SurfaceDc& dst, const RECTL& trg, const TempSurface& pic, ULONG rop3) {
  const RECTL ordered = eng::Ordered(trg);
  Clip clip = MakeClip(dst, ordered);
  if (!clip) return TRUE;
  Brush brush;
  if (eng::RopUsesPattern(rop3)) {
    brush = MakeBrush(dst, dst.st.brush.obj);
    if (!brush) return TRUE;
  }
  const SIZEL size = pic.so->sizlBitmap;
  RECTL srcRect{0, 0, size.cx, size.cy};
  POINTL org = BrushOrigin(dst), zero{0, 0};
  const ROP4 rop4 = rop3 | rop3 << 8;
  if (trg.right - trg.left == size.cx && trg.bottom - trg.top == size.cy) {
    RECTL to = trg;
    return eng::BitBlt(dst.pso, pic.so, nullptr, clip.get(), nullptr, &to, &zero, nullptr,
                       brush.get(), &org, rop4);
  }
  if (rop3 == 0xCC) {
    POINTL ht{0, 0};
    RECTL to = trg;
    return eng::StretchBlt(dst.pso, pic.so, nullptr, clip.get(), nullptr, nullptr, &ht, &to,
                           &srcRect, nullptr, COLORONCOLOR);
  }
  // Another operation: stretch the part the target shows first, then
  // combine it with the target.
  const RECTL part = eng::Intersect(ordered, clip->rclBounds);
  if (eng::RectEmpty(part)) return TRUE;
  TempSurface str(SIZEL{part.right - part.left, part.bottom - part.top}, dst.pso->iBitmapFormat);
  if (!str.so) return FALSE;
  RECTL tmpRect{trg.left - part.left, trg.top - part.top, trg.right - part.left,
                trg.bottom - part.top};
  if (!EngStretchBlt(str.so, pic.so, nullptr, nullptr, nullptr, nullptr, nullptr, &tmpRect,
                     &srcRect, nullptr, COLORONCOLOR))
    return FALSE;
  RECTL to = part;
  return eng::BitBlt(dst.pso, str.so, nullptr, clip.get(), nullptr, &to, &zero, nullptr,
                     brush.get(), &org, rop4);
}

BOOL blit(SurfaceDc& dst, RECTL trg, SurfaceDc& src, POINTL sp, ULONG rop3) {
  // Keep the source within its surface, moving the target with it.
  const SIZEL ss = src.pso->sizlBitmap;
  if (sp.x < 0) trg.left -= sp.x, sp.x = 0;
  if (sp.y < 0) trg.top -= sp.y, sp.y = 0;
  trg.right = std::min<LONG>(trg.right, trg.left + (ss.cx - sp.x));
  trg.bottom = std::min<LONG>(trg.bottom, trg.top + (ss.cy - sp.y));
  if (eng::RectEmpty(trg)) return TRUE;
  Clip clip = MakeClip(dst, trg);
  if (!clip) return TRUE;
  Brush brush;
  if (eng::RopUsesPattern(rop3)) {
    brush = MakeBrush(dst, dst.st.brush.obj);
    if (!brush) return TRUE;
  }
  POINTL org = BrushOrigin(dst);
  ROP4 rop4 = rop3 | rop3 << 8;
  if (sameColours(dst, src))
    return eng::BitBlt(dst.pso, src.pso, nullptr, clip.get(), nullptr, &trg, &sp, nullptr,
                       brush.get(), &org, rop4);
  SIZEL size{trg.right - trg.left, trg.bottom - trg.top};
  TempSurface tmp(size, dst.pso->iBitmapFormat);
  if (!convert(dst, src, RECTL{sp.x, sp.y, sp.x + size.cx, sp.y + size.cy}, &tmp)) return FALSE;
  POINTL zero{0, 0};
  return eng::BitBlt(dst.pso, tmp.so, nullptr, clip.get(), nullptr, &trg, &zero, nullptr,
                     brush.get(), &org, rop4);
}

}  // namespace

BOOL PatBlt(SurfaceDc& dc, int x, int y, int w, int h, DWORD rop) {
  ULONG rop3 = (rop >> 16) & 0xFF;
  if (eng::RopUsesSource(rop3)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL r = eng::Ordered(RECTL{x, y, LONG(LONGLONG(x) + w), LONG(LONGLONG(y) + h)});
  if (eng::RectEmpty(r)) return TRUE;
  return FillArea(dc, {r}, dc.st.brush.obj, rop3 | rop3 << 8);
}

int StretchDIBits(SurfaceDc& dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                  int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                  const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  DibFormat dib;
  if (!lpBits || !ReadDib(lpbmi, iUsage, &dib) || SrcWidth <= 0 || SrcHeight <= 0 || xSrc < 0 ||
      ySrc < 0 || LONGLONG(xSrc) + SrcWidth > dib.width ||
      LONGLONG(ySrc) + SrcHeight > dib.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ULONG rop3 = (rop >> 16) & 0xFF;
  if (!eng::RopUsesSource(rop3))
    return PatBlt(dc, xDest, yDest, DestWidth, DestHeight, rop) ? SrcHeight : 0;
  if (DestWidth == 0 || DestHeight == 0) return SrcHeight;
  const ULONG format = dc.pso->iBitmapFormat;
  if (eng::AlignedRowBytes(format, SrcWidth) * ULONGLONG(SrcHeight) > kMaxConvertedBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A bottom-up DIB counts its source rows from the bottom.
  const LONG top = dib.topDown ? ySrc : dib.height - ySrc - SrcHeight;
  TempSurface pic(SIZEL{SrcWidth, SrcHeight}, format);
  if (!convertDib(dc, dib, static_cast<const BYTE*>(lpBits),
                  RECTL{xSrc, top, xSrc + SrcWidth, top + SrcHeight}, &pic))
    return 0;
  const RECTL trg = ToSurface(dc, RECTL{xDest, yDest, LONG(LONGLONG(xDest) + DestWidth),
                                        LONG(LONGLONG(yDest) + DestHeight)});
  return drawConverted(dc, trg, pic, rop3) ? SrcHeight : 0;
}

}  // namespace gdi::screen

using gdi::screen::SurfaceDc;

extern "C" {

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  SurfaceDc* dst = gdi::screen::Lookup(hdc);
  if (!dst) return FALSE;
  ULONG rop3 = (rop >> 16) & 0xFF;
  if (!eng::RopUsesSource(rop3)) return gdi::screen::PatBlt(*dst, x, y, cx, cy, rop);
  SurfaceDc* src = gdi::screen::Lookup(hdcSrc);
  if (!src) return FALSE;
  if (cx <= 0 || cy <= 0) return TRUE;
  RECTL trg =
      gdi::screen::ToSurface(*dst, RECTL{x, y, LONG(LONGLONG(x) + cx), LONG(LONGLONG(y) + cy)});
  POINTL sp{x1 + src->origin.x, y1 + src->origin.y};
  return gdi::screen::blit(*dst, trg, *src, sp, rop3);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  SurfaceDc* dst = gdi::screen::Lookup(hdcDest);
  if (!dst) return FALSE;
  ULONG rop3 = (rop >> 16) & 0xFF;
  if (!eng::RopUsesSource(rop3)) return gdi::screen::PatBlt(*dst, xDest, yDest, wDest, hDest, rop);
  SurfaceDc* src = gdi::screen::Lookup(hdcSrc);
  if (!src) return FALSE;
  if (wDest == 0 || hDest == 0 || wSrc <= 0 || hSrc <= 0) return TRUE;
  if (wDest == wSrc && hDest == hSrc)
    return BitBlt(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, rop);
  // The source part, clipped to its surface, in the target's format.
  RECTL sr{xSrc + src->origin.x, ySrc + src->origin.y, 0, 0};
  sr.right = sr.left + wSrc;
  sr.bottom = sr.top + hSrc;
  RECTL whole{0, 0, src->pso->sizlBitmap.cx, src->pso->sizlBitmap.cy};
  if (sr.left < 0 || sr.top < 0 || sr.right > whole.right || sr.bottom > whole.bottom) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  gdi::screen::TempSurface conv(SIZEL{wSrc, hSrc}, dst->pso->iBitmapFormat);
  if (!gdi::screen::convert(*dst, *src, sr, &conv)) return FALSE;
  RECTL trg = gdi::screen::ToSurface(
      *dst, RECTL{xDest, yDest, LONG(LONGLONG(xDest) + wDest), LONG(LONGLONG(yDest) + hDest)});
  return gdi::screen::drawConverted(*dst, trg, conv, rop3);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return 0;
  // The rows come all at once, from the first.
  gdi::DibFormat dib;
  if (!gdi::ReadDib(lpbmi, ColorUse, &dib) || StartScan != 0 || LONGLONG(cLines) != dib.height ||
      w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return gdi::screen::StretchDIBits(*dc, xDest, yDest, int(w), int(h), xSrc, ySrc, int(w), int(h),
                                    lpvBits, lpbmi, ColorUse, SRCCOPY)
             ? int(cLines)
             : 0;
}

}  // extern "C"
