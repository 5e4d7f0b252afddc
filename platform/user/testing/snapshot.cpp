// Repaints a window tree into its top-level surface and writes it out, with
// the visible popups its top-level window owns (a dropped combo box list)
// laid over it where they cover it.
#include "platform/user/testing/snapshot.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/draw/png.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"

namespace user {
namespace {

void repaint(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The visible popups owned by top, in the order they lie on each other.
std::vector<HWND> ownedPopups(HWND top) {
  std::vector<HWND> out;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h != top && GetWindow(h, GW_OWNER) == top && IsWindowVisible(h)) out.push_back(h);
  return out;
}

void copyRows(const SURFOBJ* from, RECTL part, SURFOBJ* to, POINTL at) {
  for (LONG y = part.top; y < part.bottom; ++y) {
    auto* src =
        static_cast<const BYTE*>(from->pvScan0) + LONGLONG(y) * from->lDelta + part.left * 4;
    auto* dst =
        static_cast<BYTE*>(to->pvScan0) + LONGLONG(at.y + y - part.top) * to->lDelta + at.x * 4;
    std::memcpy(dst, src, size_t(part.right - part.left) * 4);
  }
}

}  // namespace

bool SnapshotWindow(HWND hwnd, const std::string& pngPath, std::string* error) {
  if (!IsWindow(hwnd)) {
    if (error) *error = "not a window";
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!IsWindowVisible(hwnd)) {
    if (error) *error = "the window is hidden";
    return false;
  }
  repaint(hwnd);
  WindowDrawTarget target{};
  if (!GetWindowDrawTarget(hwnd, false, &target) || !target.surface) {
    if (error) *error = "the window has no surface";
    return false;
  }
  RECTL part = target.clip;
  if (part.left >= part.right || part.top >= part.bottom) {
    if (error) *error = "nothing of the window is visible";
    return false;
  }
  HWND top = GetAncestor(hwnd, GA_ROOT);
  std::vector<HWND> popups = ownedPopups(top);
  if (popups.empty()) return draw::WriteSurfacePng(target.surface, &part, pngPath, error);

  // A picture of the part, with the popups copied over it.
  SIZEL size{part.right - part.left, part.bottom - part.top};
  HBITMAP bitmap = EngCreateBitmap(size, size.cx * 4, BMF_32BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* picture = bitmap ? EngLockSurface(reinterpret_cast<HSURF>(bitmap)) : nullptr;
  if (!picture) {
    if (bitmap) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
    if (error) *error = "no memory for the picture";
    return false;
  }
  copyRows(target.surface, part, picture, POINTL{0, 0});
  RECT topRect;
  GetWindowRect(top, &topRect);
  // The part's screen position.
  POINTL origin{topRect.left + part.left, topRect.top + part.top};
  for (HWND popup : popups) {
    repaint(popup);
    WindowDrawTarget pt{};
    if (!GetWindowDrawTarget(popup, false, &pt) || !pt.surface) continue;
    RECT pr;
    GetWindowRect(popup, &pr);
    RECTL screen{std::max(pr.left, origin.x), std::max(pr.top, origin.y),
                 std::min(pr.right, origin.x + size.cx), std::min(pr.bottom, origin.y + size.cy)};
    if (screen.left >= screen.right || screen.top >= screen.bottom) continue;
    RECTL from{screen.left - pr.left, screen.top - pr.top, screen.right - pr.left,
               screen.bottom - pr.top};
    copyRows(pt.surface, from, picture, POINTL{screen.left - origin.x, screen.top - origin.y});
  }
  bool ok = draw::WriteSurfacePng(picture, nullptr, pngPath, error);
  EngUnlockSurface(picture);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  return ok;
}

}  // namespace user
