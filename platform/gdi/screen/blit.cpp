// Blits on surface DCs: pattern blits, blits and stretches between DCs with
// any ROP3, and device-independent bitmaps drawn into a DC. A source of
// another format is first converted into the target's format, with the
// colour rules of monochrome bitmaps: a monochrome source takes the target
// DC's text colour for 0 and background colour for 1; a colour source
// becomes 1 in a monochrome target where it has the source DC's background
// colour, else 0.
#include <cstring>
#include <vector>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/screen/bitmap.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/paint.h"

namespace gdi::screen {
namespace {

constexpr ULONGLONG kMaxDibBytes = 256ull << 20;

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

// Source and target share format and colours, so pixels copy as they are.
bool sameColours(const SurfaceDc& dst, const SurfaceDc& src) {
  if (dst.pso->iBitmapFormat != src.pso->iBitmapFormat || dst.pso == src.pso) return false;
  if (dst.kind == DcKind::Window && ScreenBitsPerPixel() == 8) return false;
  const eng::Palette& a = SurfacePal(dst.pso);
  const eng::Palette& b = SurfacePal(src.pso);
  return &a == &b || (a.iMode == b.iMode && a.colors == b.colors);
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
  if (!lpBits || !lpbmi || iUsage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  void* bits = nullptr;
  HBITMAP hbm = CreateDIBSection(nullptr, lpbmi, iUsage, &bits, nullptr, 0);
  if (!hbm) return 0;
  LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  ULONGLONG stride = eng::DibStride(ULONGLONG(h.biWidth), h.biBitCount);
  if (stride * ULONGLONG(height) > kMaxDibBytes || SrcWidth <= 0 || SrcHeight <= 0 || xSrc < 0 ||
      ySrc < 0 || LONGLONG(xSrc) + SrcWidth > h.biWidth || LONGLONG(ySrc) + SrcHeight > height) {
    DeleteObject(hbm);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(bits, lpBits, size_t(stride * ULONGLONG(height)));
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, hbm);
  // A bottom-up DIB counts its source rows from the bottom.
  int top = h.biHeight < 0 ? ySrc : int(height - ySrc - SrcHeight);
  HDC self = reinterpret_cast<HDC>(&dc);
  BOOL ok = StretchBlt(self, xDest, yDest, DestWidth, DestHeight, mem, xSrc, top, SrcWidth,
                       SrcHeight, rop);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  DeleteObject(hbm);
  return ok ? SrcHeight : 0;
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
  RECTL ordered = eng::Ordered(trg);
  gdi::screen::Clip clip = gdi::screen::MakeClip(*dst, ordered);
  if (!clip) return TRUE;
  RECTL srcRect{0, 0, wSrc, hSrc};
  if (rop3 == 0xCC) {
    POINTL ht{0, 0};
    return eng::StretchBlt(dst->pso, conv.so, nullptr, clip.get(), nullptr, nullptr, &ht, &trg,
                           &srcRect, nullptr, COLORONCOLOR);
  }
  // Another operation: stretch the part the target shows first, then
  // combine it with the target.
  const RECTL part = eng::Intersect(ordered, clip->rclBounds);
  if (eng::RectEmpty(part)) return TRUE;
  SIZEL size{part.right - part.left, part.bottom - part.top};
  gdi::screen::TempSurface str(size, dst->pso->iBitmapFormat);
  if (!str.so) return FALSE;
  RECTL tmpRect{trg.left - part.left, trg.top - part.top, trg.right - part.left,
                trg.bottom - part.top};
  if (!EngStretchBlt(str.so, conv.so, nullptr, nullptr, nullptr, nullptr, nullptr, &tmpRect,
                     &srcRect, nullptr, COLORONCOLOR))
    return FALSE;
  gdi::screen::Brush brush;
  if (eng::RopUsesPattern(rop3)) {
    brush = gdi::screen::MakeBrush(*dst, dst->st.brush.obj);
    if (!brush) return TRUE;
  }
  POINTL org = gdi::screen::BrushOrigin(*dst), zero{0, 0};
  RECTL to = part;
  return eng::BitBlt(dst->pso, str.so, nullptr, clip.get(), nullptr, &to, &zero, nullptr,
                     brush.get(), &org, rop3 | rop3 << 8);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return 0;
  if (!lpbmi || StartScan != 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG height =
      lpbmi->bmiHeader.biHeight < 0 ? -lpbmi->bmiHeader.biHeight : lpbmi->bmiHeader.biHeight;
  if (LONG(cLines) != height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return gdi::screen::StretchDIBits(*dc, xDest, yDest, int(w), int(h), xSrc, ySrc, int(w), int(h),
                                    lpvBits, lpbmi, ColorUse, SRCCOPY)
             ? int(cLines)
             : 0;
}

}  // extern "C"
