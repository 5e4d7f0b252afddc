// Loading bitmaps, cursors and icons from resource modules.
#include "platform/user/wm/load_resource.h"

#include "platform/gdi/dib_reader.h"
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
  gdi::PackedDib v;
  if (!p || !gdi::ReadPackedDib(p, size, &v) || v.format.width > 0x4000 ||
      v.format.height > 0x4000) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, v.info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetDIBitsToDevice(dc, 0, 0, DWORD(v.format.width), DWORD(v.format.height), 0, 0, 0,
                    UINT(v.format.height), v.bits, v.info, DIB_RGB_COLORS);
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
