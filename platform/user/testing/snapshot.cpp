// Repaints a window tree into its top-level surface and writes it out.
#include "platform/user/testing/snapshot.h"

#include "platform/user/draw/png.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"

namespace user {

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
  RedrawWindow(hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  WindowDrawTarget target{};
  if (!GetWindowDrawTarget(hwnd, false, &target) || !target.surface) {
    if (error) *error = "the window has no surface";
    return false;
  }
  if (target.clip.left >= target.clip.right || target.clip.top >= target.clip.bottom) {
    if (error) *error = "nothing of the window is visible";
    return false;
  }
  return draw::WriteSurfacePng(target.surface, &target.clip, pngPath, error);
}

}  // namespace user
