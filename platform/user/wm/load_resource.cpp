// Loading bitmaps, cursors and icons from resource modules.
#include "platform/user/wm/load_resource.h"

#include <cstring>
#include <vector>

#include "platform/gdi/screen.h"

namespace {

// Stand-in handles: distinct, never drawn, never freed.
HICON pseudoHandle(ULONG_PTR kind, LPCWSTR name) {
  return reinterpret_cast<HICON>((kind << 20) | (ULONG_PTR(name) & 0xFFFF) | 0x10000);
}

}  // namespace

extern "C" {

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC r = FindResourceW(instance, name, RT_BITMAP);
  if (!r) return nullptr;
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(instance, r)));
  size_t size = SizeofResource(instance, r);
  BITMAPINFOHEADER h{};
  if (!p || size < sizeof h) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::memcpy(&h, p, sizeof h);
  bool depthOk = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 ||
                 h.biBitCount == 24 || h.biBitCount == 32;
  if (h.biSize < sizeof h || h.biSize > size || !depthOk || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biWidth > 0x4000 || h.biHeight == 0 ||
      h.biHeight < -0x4000 || h.biHeight > 0x4000) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  if (h.biBitCount <= 8 && colours > (1u << h.biBitCount)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  size_t rows = size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  size_t stride = (size_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  size_t header = h.biSize + colours * sizeof(RGBQUAD);
  if (header > size || stride * rows > size - header) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // A copy with the header at its standard size, so the colours follow it.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  BITMAPINFOHEADER std = h;
  std.biSize = sizeof(BITMAPINFOHEADER);
  std.biClrUsed = DWORD(colours);
  std::memcpy(info.data(), &std, sizeof std);
  std::memcpy(info.data() + sizeof std, p + h.biSize, colours * sizeof(RGBQUAD));
  auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetDIBitsToDevice(dc, 0, 0, DWORD(h.biWidth), DWORD(rows), 0, 0, 0, UINT(rows), p + header,
                    bmi, DIB_RGB_COLORS);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance && !FindResourceW(instance, name, RT_GROUP_CURSOR)) return nullptr;
  return pseudoHandle(instance ? 3 : 1, name);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance && !FindResourceW(instance, name, RT_GROUP_ICON)) return nullptr;
  return pseudoHandle(instance ? 4 : 2, name);
}

}  // extern "C"
