// Window-manager tests start from a clean message state and leave no window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/window.h"

namespace usertest {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::ResetMessageState();
    user::ResetShellHooks();
  }
  void TearDown() override {
    for (HWND h : owned_)
      if (IsWindow(h)) DestroyWindow(h);
    user::ResetMessageState();
    user::ResetShellHooks();
  }
  // A window destroyed at the end of the test.
  HWND keep(HWND h) {
    owned_.push_back(h);
    return h;
  }
  std::vector<HWND> owned_;
};

// A record of the messages a window procedure saw.
struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

}  // namespace usertest
