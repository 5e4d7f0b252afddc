// Window DCs: GDI surface DCs on the draw target of a window.
#include "platform/gdi/screen/region.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/draw_target.h"

namespace {

HDC windowDc(HWND hwnd, bool clientOnly, HRGN update) {
  WindowDrawTarget t{};
  if (!GetWindowDrawTarget(hwnd, clientOnly, &t)) return nullptr;
  gdi::rgn::Rects visible;
  if (t.clip.left < t.clip.right && t.clip.top < t.clip.bottom) visible.push_back(t.clip);
  if (update) {
    gdi::rgn::Rects u = gdi::rgn::Offset(gdi::RegionRects(update), t.origin.x, t.origin.y);
    visible = gdi::rgn::Combine(visible, u, RGN_AND);
  }
  for (const RECTL& r : visible) NoteDrawn(hwnd, r);
  return gdi::CreateSurfaceDc(t.surface, t.origin, visible.data(), visible.size());
}

// The screen outside every window: a surface of the virtual screen's size,
// made on first use, that GetDC(NULL) draws on (for measuring, mostly).
SURFOBJ* desktopSurface() {
  static SURFOBJ* so = [] {
    HBITMAP bm = CreateBitmap(1024, 768, 1, 32, nullptr);
    return bm ? gdi::BitmapSurface(bm) : nullptr;
  }();
  return so;
}

}  // namespace

namespace draw {

HDC GetPaintDc(HWND hwnd, HRGN update) {
  return windowDc(hwnd, true, update);
}

}  // namespace draw

extern "C" {

HDC GetDC(HWND hWnd) {
  if (!hWnd) {
    SURFOBJ* so = desktopSurface();
    if (!so) return nullptr;
    RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
    return gdi::CreateSurfaceDc(so, POINTL{0, 0}, &all, 1);
  }
  return windowDc(hWnd, true, nullptr);
}

HDC GetWindowDC(HWND hWnd) {
  if (!hWnd) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return windowDc(hWnd, false, nullptr);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  (void)hWnd;
  return gdi::DeleteSurfaceDc(hDC) ? 1 : 0;
}

}  // extern "C"
