// Loading bitmaps, cursors and icons from resource modules.
#include "platform/user/wm/load_resource.h"

#include <cstring>
#include <vector>

#include "platform/gdi/packed_dib.h"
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
  DibView v;
  if (!p || !ViewDib(p, size, &v) || v.width > 0x4000 || v.height > 0x4000) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const size_t colours = v.colourCount;
  // A copy with the header at its standard size, so the colours follow it.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  BITMAPINFOHEADER std = *v.header;
  std.biSize = sizeof(BITMAPINFOHEADER);
  std.biClrUsed = DWORD(colours);
  std::memcpy(info.data(), &std, sizeof std);
  if (colours) std::memcpy(info.data() + sizeof std, v.colours, colours * sizeof(RGBQUAD));
  auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetDIBitsToDevice(dc, 0, 0, DWORD(v.width), DWORD(v.height), 0, 0, 0, UINT(v.height), v.bits, bmi,
                    DIB_RGB_COLORS);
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
