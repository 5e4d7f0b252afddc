// Top-level windows of a class of the test's own, as the control and menu
// tests put their controls in and record what the controls send: the class
// is registered once for the process, whose class table outlives each
// test's fresh message state.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/user/draw/draw.h"
#include "platform/user/wm/window.h"

namespace testsupport {

// A visible overlapped window at the screen's corner whose class (proc,
// system colour of the background) is registered on first use; nullptr
// when the class cannot be registered.
inline HWND TestWindow(const char16_t* className, WNDPROC proc, int backgroundColour,
                       const char16_t* title, int width, int height) {
  static std::map<std::u16string, ATOM> registered;
  ATOM& atom = registered[className];
  if (!atom) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(backgroundColour + 1));
    atom = RegisterClassW(&wc);
    if (!atom) return nullptr;
  }
  return CreateWindowExW(0, className, title, WS_OVERLAPPED | WS_VISIBLE, 0, 0, width, height,
                         nullptr, nullptr, nullptr, nullptr);
}

}  // namespace testsupport
