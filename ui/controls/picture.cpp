/*
 * Turns a bitmap resource or a bitmap handle into three 32-bit bitmaps of the same size and draws
 * them with or without transparency. Both loaders reduce their source to one array of pixels,
 * which fromPixels splits into image, cutout and mask. The drawing functions only read the
 * finished picture. FreePicture must run before a filled structure is loaded again, since the
 * loaders overwrite it without deleting what it held.
 */
#include "ui/controls/picture.h"

#include <cstring>
#include <vector>

#include "platform/gdi/dib_reader.h"

namespace controls {
namespace {

constexpr DWORD kWhite = 0x00FFFFFF;

// The negative height makes the rows run top-down, and 32-bit rows need no padding, so the whole
// array is copied in one go. It must hold exactly w * h pixels.
HBITMAP makeDib(int w, int h, const std::vector<DWORD>& pixels) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bm && bits) std::memcpy(bits, pixels.data(), pixels.size() * sizeof(DWORD));
  return bm;
}

// A colour (0x00BBGGRR) as a pixel of the 32-bit pictures (0x00RRGGBB).
DWORD pixelOf(ULONG c) {
  // Red and blue trade places while green stays: pure red 0x000000FF becomes 0x00FF0000.
  return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}

// A colour of the table (0x00BBGGRR) under the colour adjustment.
ULONG adjusted(const MemBmpColorAdjust& adjust, ULONG c) {
  RGBQUAD q = AdjustColor(adjust, RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0});
  return ULONG(q.rgbRed) | ULONG(q.rgbGreen) << 8 | ULONG(q.rgbBlue) << 16;
}

bool isMagenta(DWORD px) {
  return (px & 0xFFFFFF) == 0xFF00FF;
}

// Builds the three bitmaps from 32-bit pixels (0x00RRGGBB, top-down).
bool fromPixels(int w, int h, const std::vector<DWORD>& px, bool mono, ControlPicture* out) {
  std::vector<DWORD> cut(px.size()), mask(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    // A monochrome picture has no transparent pixels, so its cutout equals the image and its mask
    // is all black.
    bool clear = !mono && isMagenta(px[i]);
    cut[i] = clear ? kWhite : px[i];
    mask[i] = clear ? kWhite : 0;
  }
  out->image = makeDib(w, h, px);
  out->cutout = makeDib(w, h, cut);
  out->mask = makeDib(w, h, mask);
  out->width = w;
  out->height = h;
  out->monochrome = mono;
  // One missing bitmap fails the whole picture; the others are deleted, so the caller never gets
  // half of one.
  if (!out->image || !out->cutout || !out->mask) {
    FreePicture(out);
    return false;
  }
  return true;
}

}  // namespace

bool LoadResourcePicture(HMODULE module, WORD id, const MemBmpColorAdjust* adjust,
                         ControlPicture* out) {
  *out = ControlPicture{};
  HRSRC r = module ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
  if (!r) return false;
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
  size_t size = SizeofResource(module, r);
  gdi::PackedDib v;
  if (!p || !gdi::ReadPackedDib(p, size, &v) || v.format.width > 4096 || v.format.height > 4096)
    return false;
  gdi::DibFormat& f = v.format;
  const int w = f.width, rows = f.height;
  // The adjustment changes the colour table; deeper pictures keep their pixels.
  if (adjust && !IsNoAdjustment(*adjust))
    for (ULONG i = 0; i < v.colourCount; ++i)
      f.palette.colors[i] = adjusted(*adjust, f.palette.colors[i]);

  std::vector<DWORD> px(size_t(w) * rows);
  for (int y = 0; y < rows; ++y) {
    const BYTE* row = gdi::DibRow(f, v.bits, y);
    DWORD* dst = px.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) dst[x] = pixelOf(gdi::DibColor(f, row, x));
  }
  if (!fromPixels(w, rows, px, f.bitCount == 1, out)) return false;
  // The colour table was adjusted in place above, so the palette is built from the adjusted
  // colours. Failing to make one does not fail the load.
  if (v.colourCount) out->palette = gdi::CreatePaletteOf(f.palette.colors.data(), v.colourCount);
  return true;
}

bool HandlePicture(HBITMAP handle, ControlPicture* out) {
  *out = ControlPicture{};
  BITMAP bm{};
  if (!handle || GetObjectW(handle, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return false;
  int w = bm.bmWidth, h = bm.bmHeight;
  std::vector<DWORD> px(size_t(w) * h);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, handle);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = GetPixel(src, x, y);
      px[size_t(y) * w + x] = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
    }
  SelectObject(src, old);
  DeleteDC(src);
  if (!fromPixels(w, h, px, bm.bmBitsPixel == 1, out)) return false;
  // Ownership passes only here: after a false result the handle is not in the picture, and
  // FreePicture will not delete it.
  out->owned = handle;
  return true;
}

void FreePicture(ControlPicture* p) {
  for (HBITMAP b : {p->image, p->cutout, p->mask, p->owned})
    if (b) DeleteObject(b);
  if (p->palette) DeleteObject(p->palette);
  *p = ControlPicture{};
}

namespace {
void blitFrom(HDC dc, HBITMAP bm, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
              DWORD rop) {
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bm);
  if (w == sw && h == sh)
    BitBlt(dc, x, y, w, h, src, sx, sy, rop);
  else
    StretchBlt(dc, x, y, w, h, src, sx, sy, sw, sh, rop);
  SelectObject(src, old);
  DeleteDC(src);
}
}  // namespace

void DrawPicture(HDC dc, const ControlPicture& p, int x, int y, int w, int h, int sx, int sy,
                 int sw, int sh, bool opaque) {
  if (!p.image || w <= 0 || h <= 0) return;
  // COLORONCOLOR drops lines instead of mixing them, so shrinking creates no blended colours along
  // the edges of mask and cutout.
  int oldMode = SetStretchBltMode(dc, int(COLORONCOLOR));
  if (opaque || p.monochrome) {
    blitFrom(dc, p.image, x, y, w, h, sx, sy, sw, sh, SRCCOPY);
  } else {
    // Where the mask is white, MERGEPAINT keeps dc's pixel, and the white cutout keeps it again
    // under SRCAND. Where the mask is black, the first blit gives white, and ANDing a cutout pixel
    // of 0x336699 onto that leaves 0x336699.
    blitFrom(dc, p.mask, x, y, w, h, sx, sy, sw, sh, MERGEPAINT);
    blitFrom(dc, p.cutout, x, y, w, h, sx, sy, sw, sh, SRCAND);
  }
  SetStretchBltMode(dc, oldMode);
}

void BlitMask(HDC dc, const ControlPicture& p, int x, int y, int w, int h, int sx, int sy, int sw,
              int sh, DWORD rop) {
  if (!p.mask || w <= 0 || h <= 0) return;
  int oldMode = SetStretchBltMode(dc, int(COLORONCOLOR));
  blitFrom(dc, p.mask, x, y, w, h, sx, sy, sw, sh, rop);
  SetStretchBltMode(dc, oldMode);
}

// NULL also means that there was no palette to select, so callers restore only a non-null result,
// and must do so before the palette is deleted.
HPALETTE UsePalette(HDC dc, HPALETTE palette) {
  if (!palette) return nullptr;
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  return old;
}

UINT RealizePictureInWindow(HWND hwnd, const ControlPicture& p) {
  if (!p.palette) return 0;
  HDC dc = GetDC(hwnd);
  HPALETTE old = SelectPalette(dc, p.palette, FALSE);
  UINT changed = RealizePalette(dc);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(hwnd, dc);
  return changed;
}

}  // namespace controls
