// Custom-control tests: a machine root with the language resource files in
// its system directory, the control classes registered, a parent window
// that records the WM_COMMAND notifications of its children, the scripted
// user, and pixel reading from a window's surface.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/gdi/screen.h"
#include "platform/res/res.h"
#include "platform/user/draw/draw.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"
#include "tests/support/machine_root.h"
#include "tests/support/snapshot.h"
#include "tests/support/test_window.h"
#include "ui/controls/registration.h"

namespace controlstest {

struct Command {
  int id;
  LPARAM code;
};

class ControlsTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    if (HasFatalFailure()) return;
    user::ResetMessageState();
    std::string system = files::HostPath(files::SystemDirectory());
    std::filesystem::create_directories(system);
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_NE(bin, nullptr);
    for (const char* f : {"VARNSLOC.DLL", "VARNRLOC.DLL", "VLCTLTST.DLL"})
      std::filesystem::copy_file(std::filesystem::path(bin) / f, std::filesystem::path(system) / f);
    strings_ = LoadLibraryW(u"VARNSLOC.DLL");
    dialogs_ = LoadLibraryW(u"VARNRLOC.DLL");
    ASSERT_NE(strings_, nullptr);
    ASSERT_NE(dialogs_, nullptr);
    pictures_ = LoadLibraryW(u"VLCTLTST.DLL");
    ASSERT_NE(pictures_, nullptr);
    ASSERT_TRUE(RegisterControlClasses(instance(), strings_));
    commands().clear();
    parent_ = testsupport::TestWindow(u"ControlsTestParent", parentProc, COLOR_BTNFACE, u"Controls",
                                      400, 300);
    ASSERT_NE(parent_, nullptr);
    UpdateWindow(parent_);  // its background first, then the controls over it
  }
  void TearDown() override {
    if (parent_ && IsWindow(parent_)) DestroyWindow(parent_);
    UnregisterControlClasses(instance());
    if (pictures_) FreeLibrary(pictures_);
    if (dialogs_) FreeLibrary(dialogs_);
    if (strings_) FreeLibrary(strings_);
    gdi::SetScreenBitsPerPixel(32);
    user::ResetMessageState();
    MachineRootTest::TearDown();
  }
  // The interface DLL's instance as the classes see it.
  static HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x5150000)); }

  HWND child(UINT classId, DWORD style, int x, int y, int w, int h, int id, LPCWSTR text = u"") {
    return CreateWindowExW(0, ControlClassName(classId), text, WS_CHILD | WS_VISIBLE | style, x, y,
                           w, h, parent_, reinterpret_cast<HMENU>(intptr_t(id)), instance(),
                           nullptr);
  }
  // Paints what is pending and reads a pixel of a window's client area.
  static COLORREF Pixel(HWND hwnd, LONG x, LONG y) {
    UpdateWindow(GetAncestor(hwnd, GA_ROOT));
    WindowDrawTarget t{};
    if (!GetWindowDrawTarget(hwnd, true, &t)) return CLR_INVALID;
    auto* row = static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + y) * t.surface->lDelta;
    DWORD p = reinterpret_cast<const DWORD*>(row)[t.origin.x + x];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
  static std::string SnapshotPath(const std::string& name) {
    return testsupport::SnapshotPath(name, "controls");
  }
  static std::vector<Command>& commands() {
    static std::vector<Command> c;
    return c;
  }

  HMODULE strings_ = nullptr;
  HMODULE dialogs_ = nullptr;
  HMODULE pictures_ = nullptr;  // the tests' own pictures
  HWND parent_ = nullptr;
  user::ScriptedUser user_;

 private:
  static LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) commands().push_back({int(LOWORD(DWORD(wParam))), lParam});
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};

}  // namespace controlstest
