// Message loops: the modal loop of dialog boxes and message boxes, and the
// pump tests use between scripted steps.
#include "platform/user/dialog/dialog_state.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

int depth = 0;

// The dialog whose manager sees a message: the outermost dialog above its window.
HWND dialogFor(HWND hwnd) {
  HWND found = nullptr;
  for (HWND h = hwnd; h; h = (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (DialogOf(h)) found = h;
  return found;
}

void handle(MSG& msg, HWND modal) {
  HWND dialog = modal;
  if (!dialog || (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd))) dialog = dialogFor(msg.hwnd);
  if (dialog && IsDialogMessageW(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

int LoopDepth() {
  return depth;
}

namespace {

// Takes messages while going() holds; take, when given, may claim a message
// before it is dispatched. False when the loop ended on WM_QUIT (posted
// again for the loops outside) or a failing GetMessageW.
bool runLoop(const std::function<bool()>& going, const std::function<bool(MSG&)>* take,
             HWND dialog) {
  ++depth;
  bool ok = true;
  while (going()) {
    MSG msg;
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
      PostQuitMessage(int(msg.wParam));
      ok = false;
      break;
    }
    if (r == -1) {
      ok = false;
      break;
    }
    if (!take || !(*take)(msg)) handle(msg, dialog);
  }
  --depth;
  return ok;
}

}  // namespace

bool RunModalLoop(HWND dialog, const bool* done) {
  return runLoop([&] { return IsWindow(dialog) && !*done; }, nullptr, dialog);
}

bool RunTrackingLoop(const bool* done, const std::function<bool(MSG&)>& take) {
  return runLoop([&] { return !*done; }, &take, nullptr);
}

void PumpMessages() {
  MSG msg;
  // Bounded: a window that keeps invalidating itself must not hang a test.
  for (int i = 0; i < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    handle(msg, nullptr);
  }
}

}  // namespace user
