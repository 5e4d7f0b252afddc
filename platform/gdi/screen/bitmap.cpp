// GDI bitmaps: compatible bitmaps, monochrome and DIB-section bitmaps on
// engine surfaces, their queries, pattern brushes made from them, and pixel
// access through a DC.
#include "platform/gdi/screen/bitmap.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/dib_reader.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/pattern.h"
#include "platform/gdi/screen/surface_dc.h"

namespace gdi::screen {
namespace {

// Bitmaps larger than this (bytes) are refused.
constexpr ULONGLONG kMaxBitmapBytes = 256ull << 20;

// Guards both maps below. FindBitmap and BitmapOfSurface take it themselves and it is not
// recursive, so they must not be called with it held.
std::mutex& bmLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<HBITMAP, BitmapRecord>& bitmaps() {
  static auto* m = new std::map<HBITMAP, BitmapRecord>;
  return *m;
}
// The reverse of bitmaps(), for code that has only a surface. make and DeleteBitmap change the two
// maps under one lock, so they always agree.
std::map<const SURFOBJ*, HBITMAP>& bySurface() {
  static auto* m = new std::map<const SURFOBJ*, HBITMAP>;
  return *m;
}

// The product is taken in 64 bits so that large sizes cannot wrap past the limit. At 32 bits per
// pixel, 8192 x 8192 is 32768 * 8192 = 268435456 bytes, exactly the limit, and passes; one more
// row is refused.
bool sizeOk(LONG cx, LONG cy, ULONG format) {
  if (cx <= 0 || cy <= 0 || !format) return false;
  return eng::AlignedRowBytes(format, cx) * ULONGLONG(cy) <= kMaxBitmapBytes;
}

// Creates and registers every bitmap in this code. The surface is locked here and stays locked
// until DeleteBitmap, which is why the record can keep its SURFOBJ pointer. A non-null dib marks a
// DIB section, and its header is copied so that BitmapObject can hand it back.
HBITMAP make(LONG cx, LONG cy, ULONG format, FLONG fl, const BITMAPINFOHEADER* dib,
             eng::Palette pal) {
  if (!sizeOk(cx, cy, format)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP hbm = EngCreateBitmap(SIZEL{cx, cy}, 0, format, fl, nullptr);
  if (!hbm) return nullptr;
  SURFOBJ* pso = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  BitmapRecord r{};
  r.pso = pso;
  r.dib = dib != nullptr;
  if (dib) r.bmih = *dib;
  r.pal = std::move(pal);
  std::lock_guard g(bmLock());
  bitmaps()[hbm] = std::move(r);
  bySurface()[pso] = hbm;
  return hbm;
}

}  // namespace

// The pointer stays good after the lock is released, since map entries do not move when others are
// added or removed; it ends when DeleteBitmap erases this one. Null is returned without setting an
// error.
BitmapRecord* FindBitmap(HBITMAP hbm) {
  std::lock_guard g(bmLock());
  auto it = bitmaps().find(hbm);
  return it == bitmaps().end() ? nullptr : &it->second;
}

HBITMAP BitmapOfSurface(const SURFOBJ* pso) {
  std::lock_guard g(bmLock());
  auto it = bySurface().find(pso);
  return it == bySurface().end() ? nullptr : it->second;
}

// Made on the first call and shared from then on. DeleteBitmap reports success for it but leaves
// it in place.
HBITMAP StockBitmap() {
  static HBITMAP stock = make(1, 1, BMF_1BPP, BMF_TOPDOWN, nullptr, eng::Palette{});
  return stock;
}

BOOL DeleteBitmap(HBITMAP hbm) {
  BitmapRecord* r = FindBitmap(hbm);
  if (!r) return FALSE;
  if (hbm == StockBitmap()) return TRUE;
  // A bitmap still selected into a DC is refused, because the DC draws on its surface.
  if (r->selectedIn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Copied out first because erasing the record invalidates r. Both map entries go before the
  // surface is unlocked and deleted, so no new lookup can return a surface that is being
  // destroyed.
  SURFOBJ* pso = r->pso;
  {
    std::lock_guard g(bmLock());
    bySurface().erase(pso);
    bitmaps().erase(hbm);
  }
  EngUnlockSurface(pso);
  EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  return TRUE;
}

// A bitmap's own palette counts only if its iMode is set; otherwise, and for surfaces not
// registered here, the default of the pixel format is used. The reference may point into the
// bitmap's record, so it must not be kept past the bitmap's deletion.
const eng::Palette& SurfacePal(const SURFOBJ* pso) {
  if (HBITMAP h = BitmapOfSurface(pso)) {
    BitmapRecord* r = FindBitmap(h);
    if (r && r->pal.iMode) return r->pal;
  }
  return eng::DefaultPalette(pso->iBitmapFormat);
}

// A null pv asks for the size needed. A DIB section fills a DIBSECTION if c has room for one and
// otherwise only the BITMAP part; less than a BITMAP is an error. Pixel addresses are given out
// for DIB sections only.
int BitmapObject(HBITMAP hbm, int c, LPVOID pv) {
  BitmapRecord* r = FindBitmap(hbm);
  if (!r) return 0;
  const SURFOBJ* so = r->pso;
  BITMAP bm{};
  bm.bmWidth = so->sizlBitmap.cx;
  bm.bmHeight = so->sizlBitmap.cy;
  ULONG bpp = eng::BitsPerPixel(so->iBitmapFormat);
  // Other bitmaps report rows rounded up to 16 bits, whatever the surface uses: 10 pixels at 1 bit
  // give (10 + 15) / 16 * 2 = 2 bytes.
  bm.bmWidthBytes = r->dib ? LONG(eng::AlignedRowBytes(so->iBitmapFormat, bm.bmWidth))
                           : LONG((ULONGLONG(bm.bmWidth) * bpp + 15) / 16 * 2);
  bm.bmPlanes = 1;
  bm.bmBitsPixel = WORD(bpp);
  bm.bmBits = r->dib ? so->pvBits : nullptr;
  if (!pv) return r->dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
  if (r->dib && c >= int(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = r->bmih;
    if (r->pal.iMode == PAL_BITFIELDS) {
      ds.dsBitfields[0] = r->pal.flRed;
      ds.dsBitfields[1] = r->pal.flGreen;
      ds.dsBitfields[2] = r->pal.flBlue;
    }
    std::memcpy(pv, &ds, sizeof ds);
    return int(sizeof ds);
  }
  if (c < int(sizeof(BITMAP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(pv, &bm, sizeof bm);
  return int(sizeof bm);
}

}  // namespace gdi::screen

using gdi::screen::BitmapRecord;

extern "C" {

// A memory DC that still has its initial 1 x 1 monochrome bitmap selected therefore yields a
// monochrome bitmap; select a colour bitmap first or pass a window DC to get colour.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  gdi::screen::SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return nullptr;
  // A memory DC's bitmap sets the format; window DCs draw on 32-bit surfaces.
  ULONG format = dc->pso ? dc->pso->iBitmapFormat : BMF_32BPP;
  eng::Palette pal{};
  if (dc->kind == gdi::screen::DcKind::Memory) {
    if (BitmapRecord* r = gdi::screen::FindBitmap(dc->st.bitmap)) pal = r->pal;
  }
  return gdi::screen::make(cx, cy, format, BMF_TOPDOWN, nullptr, std::move(pal));
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  ULONG format = gdi::BitmapFormatFor(nBitCount);
  if (nPlanes != 1 || !format || nBitCount == 16) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP hbm = gdi::screen::make(nWidth, nHeight, format, BMF_TOPDOWN, nullptr, eng::Palette{});
  if (!hbm || !lpBits) return hbm;
  // The caller's rows are aligned to 16 bits.
  SURFOBJ* so = gdi::screen::FindBitmap(hbm)->pso;
  // make has already refused sizes of zero or less, so the casts are sound. The source stride and
  // the surface's row spacing can differ, hence the copy row by row: 3 pixels at 24 bits are 72
  // bits, and (72 + 15) / 16 * 2 puts the caller's rows 10 bytes apart.
  size_t row = size_t(eng::RowBytes(format, nWidth));
  size_t stride = (size_t(nWidth) * nBitCount + 15) / 16 * 2;
  auto* src = static_cast<const BYTE*>(lpBits);
  for (int y = 0; y < nHeight; ++y) std::memcpy(eng::RowPointer(so, y), src + y * stride, row);
  return hbm;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset) {
  (void)hdc;
  // Cleared before any check, so the caller sees null after every failure.
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || usage != DIB_RGB_COLORS || hSection || offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  gdi::DibFormat dib;
  if (!gdi::ReadDib(pbmi, usage, &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP hbm = gdi::screen::make(dib.width, dib.height, dib.format, dib.topDown ? BMF_TOPDOWN : 0,
                                  &pbmi->bmiHeader, std::move(dib.palette));
  // The start of the pixel memory, whichever way the rows run. It belongs to the bitmap and is
  // valid until that is deleted.
  if (hbm && ppvBits) *ppvBits = gdi::screen::FindBitmap(hbm)->pso->pvBits;
  return hbm;
}

// The pixels, colours and masks are copied, so the bitmap can be changed or deleted afterwards
// without affecting the brush.
HBRUSH CreatePatternBrush(HBITMAP hbm) {
  BitmapRecord* r = gdi::screen::FindBitmap(hbm);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto pat = std::make_shared<gdi::PatternBitmap>();
  const SURFOBJ* so = r->pso;
  pat->size = so->sizlBitmap;
  pat->format = so->iBitmapFormat;
  pat->stride = LONG(eng::AlignedRowBytes(so->iBitmapFormat, so->sizlBitmap.cx));
  pat->bits.resize(size_t(pat->stride) * size_t(so->sizlBitmap.cy));
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    std::memcpy(pat->bits.data() + size_t(y) * pat->stride, eng::RowPointer(so, y),
                size_t(eng::RowBytes(so->iBitmapFormat, so->sizlBitmap.cx)));
  // The two lines together give the pattern the bitmap's own colours, except that a 1-bit DIB
  // section always ends up with none.
  if (so->iBitmapFormat != BMF_1BPP || !r->pal.colors.empty()) pat->colors = r->pal.colors;
  if (so->iBitmapFormat == BMF_1BPP && r->dib) pat->colors.clear();
  if (r->pal.iMode == PAL_BITFIELDS) {
    pat->masks[0] = r->pal.flRed;
    pat->masks[1] = r->pal.flGreen;
    pat->masks[2] = r->pal.flBlue;
  }
  // Starts as an ordinary solid brush to get a handle, then is turned into a pattern brush by
  // setting its style and pattern.
  HBRUSH b = CreateSolidBrush(0);
  gdi::Object* o = gdi::LookupObject(b);
  o->style = int(BS_PATTERN);
  o->pattern = std::move(pat);
  return b;
}

// Returns the colour actually stored, which may differ from the one asked for: on a 1-bit surface
// it is one of two. Outside the clip nothing is written and the result is CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  gdi::screen::SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return CLR_INVALID;
  // The clip rectangles are in surface coordinates, so the origin is added before the test: with
  // origin (100, 50), pixel (5, 7) is (105, 57) on the surface.
  LONG sx = x + dc->origin.x, sy = y + dc->origin.y;
  if (!gdi::rgn::Contains(gdi::screen::ClipRects(*dc), sx, sy)) return CLR_INVALID;
  ULONG idx = gdi::screen::ColorIndex(*dc, color);
  eng::PutPixel(dc->pso, sx, sy, idx);
  return eng::PaletteColor(gdi::screen::SurfacePal(dc->pso), idx);
}

// Reading obeys the clip as well, so a pixel that is on the surface but clipped away gives
// CLR_INVALID.
COLORREF GetPixel(HDC hdc, int x, int y) {
  gdi::screen::SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return CLR_INVALID;
  LONG sx = x + dc->origin.x, sy = y + dc->origin.y;
  if (!gdi::rgn::Contains(gdi::screen::ClipRects(*dc), sx, sy)) return CLR_INVALID;
  return eng::PaletteColor(gdi::screen::SurfacePal(dc->pso), eng::GetPixel(dc->pso, sx, sy));
}

}  // extern "C"
