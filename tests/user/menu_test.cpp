// Pop-up menus built item by item and tracked at the click point of a
// window that opens one when clicked, worked by the scripted user's mouse
// and keyboard; what reaches the window afterwards.
#include "platform/user/menu/menu.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/draw/draw.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/draw_target.h"
#include "tests/support/snapshot.h"
#include "tests/support/test_window.h"
#include "tests/user/wm_fixture.h"

namespace usertest {
namespace {

// What the window that owns the menu saw, in order: "returned" once
// TrackPopupMenu came back (with its result), then each WM_COMMAND.
struct OwnerLog {
  std::vector<std::string> events;
  LRESULT result = -1;
  UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN;
  HMENU menu = nullptr;
  int pressesBelow = 0;  // presses the window under the menu received
};
OwnerLog& log() {
  static OwnerLog l;
  return l;
}

LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  OwnerLog& l = log();
  if (msg == WM_LBUTTONDOWN) {
    ++l.pressesBelow;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &at);
    if (l.menu) {
      HMENU menu = l.menu;
      l.menu = nullptr;  // the next press is only a press
      l.result = TrackPopupMenu(menu, l.flags, at.x, at.y, 0, hwnd, nullptr);
      l.events.push_back("returned");
    }
    return 0;
  }
  if (msg == WM_COMMAND) {
    l.events.push_back("command " + std::to_string(LOWORD(DWORD(wParam))) + " code " +
                       std::to_string(HIWORD(DWORD(wParam))) + " from " + std::to_string(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Menus : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    log() = OwnerLog{};
    owner_ = keep(
        testsupport::TestWindow(u"MenuTestOwner", ownerProc, COLOR_WINDOW, u"Menus", 400, 300));
    ASSERT_NE(owner_, nullptr);
    UpdateWindow(owner_);
    user_ = std::make_unique<user::ScriptedUser>();  // after the message state is reset
    menu_ = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 1, u"&First"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING | MF_CHECKED, 2, u"&Second"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 3, u"&Third"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING | MF_GRAYED, 4, u"Gr&ayed"));
    ASSERT_TRUE(AppendMenuW(menu_, MF_STRING, 5, u"&Fourth"));
  }
  void TearDown() override {
    user_.reset();
    if (IsMenu(menu_)) DestroyMenu(menu_);
    WindowTest::TearDown();
  }
  // Clicks the window at a point with the menu ready to open there; the
  // steps run while it is tracked.
  void OpenAndRun(POINT at, std::vector<std::function<void(user::ScriptedUser&)>> steps) {
    log().menu = menu_;
    for (auto& s : steps) user_->WhenIdle(std::move(s));
    user_->ClickAt(owner_, at);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    EXPECT_EQ(user_->OpenMenu(), nullptr) << "the menu window is gone";
  }
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const auto& e : log().events)
      if (e != "returned") out.push_back(e);
    return out;
  }
  static std::string snapshotPath(const std::string& name) {
    return testsupport::SnapshotPath(name);
  }
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
  std::unique_ptr<user::ScriptedUser> user_;
};

TEST_F(Menus, ItemsAreKeptAsAppended) {
  EXPECT_EQ(GetMenuItemCount(menu_), 6);
  const UINT ids[] = {1, 2, UINT(-1), 3, 4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetMenuItemID(menu_, i), ids[i]) << i;
  EXPECT_EQ(GetMenuItemID(menu_, 6), UINT(-1));
  WCHAR text[8] = {};
  EXPECT_EQ(GetMenuStringW(menu_, 1, text, 8, MF_BYPOSITION), 7);
  EXPECT_EQ(std::u16string(text), u"&Second");
  EXPECT_EQ(GetMenuStringW(menu_, 3, text, 4, MF_BYCOMMAND), 3) << "cut to the buffer";
  EXPECT_EQ(std::u16string(text), u"&Th");
  EXPECT_EQ(GetMenuStringW(menu_, 5, nullptr, 0, MF_BYCOMMAND), 7);
  EXPECT_EQ(GetMenuState(menu_, 2, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu_, 2, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(menu_, 4, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu_, 9, MF_BYCOMMAND), UINT(-1));
  RECT r{};
  EXPECT_FALSE(GetMenuItemRect(nullptr, menu_, 0, &r)) << "not shown";

  for (UINT refused : {MF_POPUP, MF_BITMAP, MF_OWNERDRAW, MF_MENUBREAK}) {
    SetLastError(0);
    EXPECT_FALSE(AppendMenuW(menu_, refused, 9, u"x")) << refused;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(AppendMenuW(menu_, MF_STRING, 9, nullptr));
  EXPECT_EQ(GetMenuItemCount(menu_), 6);

  HMENU other = CreatePopupMenu();
  EXPECT_TRUE(DestroyMenu(other));
  EXPECT_FALSE(IsMenu(other));
  EXPECT_EQ(GetMenuItemCount(other), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(DestroyMenu(other));
  HMENU next = CreatePopupMenu();
  EXPECT_NE(next, other) << "handles are not reused";
  DestroyMenu(next);
  EXPECT_FALSE(TrackPopupMenu(other, 0, 10, 10, 0, owner_, nullptr));
  EXPECT_FALSE(TrackPopupMenu(menu_, 0, 10, 10, 0, nullptr, nullptr));
}

// The mouse: the menu opens at the click point, moving highlights, and the
// release over an item chooses it; the window hears of it once the call
// has returned.
TEST_F(Menus, TheMouseChoosesAnItem) {
  RECT shown{};
  UINT hilite = 0;
  std::string error;
  OpenAndRun(POINT{50, 40},
             {[&](user::ScriptedUser& u) {
                HWND m = u.OpenMenu();
                ASSERT_NE(m, nullptr);
                GetWindowRect(m, &shown);
                EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(m, MN_GETHMENU, 0, 0)), menu_);
                RECT third{};
                ASSERT_TRUE(GetMenuItemRect(nullptr, menu_, 3, &third));
                u.MoveTo(m, POINT{third.left - shown.left + 20, third.top - shown.top + 4});
              },
              [&](user::ScriptedUser& u) {
                hilite = GetMenuState(menu_, 3, MF_BYCOMMAND) & MF_HILITE;
                EXPECT_TRUE(user::SnapshotWindow(owner_, snapshotPath("menu.png"), &error))
                    << error;
                u.PickMenuItem(u"Second");
              }});
  POINT origin{50, 40};
  ClientToScreen(owner_, &origin);
  EXPECT_EQ(shown.left, origin.x);
  EXPECT_EQ(shown.top, origin.y);
  EXPECT_EQ(hilite, MF_HILITE);
  EXPECT_EQ(log().events, (std::vector<std::string>{"returned", "command 2 code 0 from 0"}));
  EXPECT_EQ(log().result, TRUE);
}

// What does not choose: a grayed item, a separator, the frame; a press
// outside the menu closes it and reaches no window.
TEST_F(Menus, WhatDoesNotChooseAndWhatCancels) {
  OpenAndRun(POINT{50, 40}, {[&](user::ScriptedUser& u) { u.PickMenuItem(u"Grayed"); },
                             [&](user::ScriptedUser& u) {
                               RECT separator{};
                               ASSERT_TRUE(GetMenuItemRect(nullptr, menu_, 2, &separator));
                               HWND m = u.OpenMenu();
                               RECT w{};
                               GetWindowRect(m, &w);
                               u.ClickAt(m, POINT{separator.left - w.left + 10,
                                                  (separator.top + separator.bottom) / 2 - w.top});
                               u.ClickAt(m, POINT{1, 1});
                             },
                             [&](user::ScriptedUser& u) {
                               EXPECT_NE(u.OpenMenu(), nullptr) << "still open";
                               u.ClickAt(owner_, POINT{380, 280});
                             }});
  EXPECT_EQ(commands(), std::vector<std::string>{});
  EXPECT_EQ(log().result, TRUE) << "cancelled is no failure";
  EXPECT_EQ(log().pressesBelow, 1) << "only the press that opened the menu";
}

// The keyboard: arrows past separators and round at the ends, Home and End,
// Enter, Escape, mnemonics.
TEST_F(Menus, TheKeyboardChoosesAnItem) {
  struct Case {
    const char* what;
    std::vector<UINT> keys;
    std::vector<std::string> commands;
  } cases[] = {
      {"down once", {VK_DOWN, VK_RETURN}, {"command 1 code 0 from 0"}},
      {"down past the separator",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
       {"command 3 code 0 from 0"}},
      {"up from nothing is the last", {VK_UP, VK_RETURN}, {"command 5 code 0 from 0"}},
      {"down round the end", {VK_END, VK_DOWN, VK_RETURN}, {"command 1 code 0 from 0"}},
      {"home", {VK_END, VK_HOME, VK_DOWN, VK_RETURN}, {"command 2 code 0 from 0"}},
      {"enter on a grayed item does nothing", {VK_END, VK_UP, VK_RETURN, VK_ESCAPE}, {}},
      {"enter on nothing does nothing", {VK_RETURN, VK_ESCAPE}, {}},
      {"escape", {VK_DOWN, VK_ESCAPE}, {}},
      {"a mnemonic chooses", {'T'}, {"command 3 code 0 from 0"}},
      {"a mnemonic of a grayed item only highlights", {'A', VK_RETURN, VK_ESCAPE}, {}},
      {"a shared mnemonic highlights the next", {'F', 'F', VK_RETURN}, {"command 5 code 0 from 0"}},
      {"a letter of no mnemonic", {'X', VK_DOWN, VK_RETURN}, {"command 1 code 0 from 0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    log().events.clear();
    OpenAndRun(POINT{50, 40}, {[&](user::ScriptedUser& u) {
                 for (UINT vk : k.keys) u.PressKey(vk);
               }});
    EXPECT_EQ(commands(), k.commands);
  }
}

TEST_F(Menus, ReturnCommandGivesTheIdAndPostsNothing) {
  log().flags = TPM_RETURNCMD;
  OpenAndRun(POINT{50, 40}, {[&](user::ScriptedUser& u) { u.PickMenuItem(u"Third"); }});
  EXPECT_EQ(log().result, 3);
  EXPECT_EQ(commands(), std::vector<std::string>{});
  OpenAndRun(POINT{50, 40}, {[&](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); }});
  EXPECT_EQ(log().result, 0);
}

// Near the screen's edges the menu opens on the other side of the point,
// and where it fits on neither side, as far in as the screen lets it; the
// alignment flags place it around the point.
TEST_F(Menus, PlacementKeepsTheMenuOnTheScreen) {
  MoveWindow(owner_, 600, 400, 424, 368, TRUE);
  struct Case {
    UINT flags;
    POINT client;
    bool right, bottom;  // the point is the menu's right and bottom edge
  } cases[] = {
      {TPM_LEFTALIGN, {10, 10}, false, false},
      {TPM_LEFTALIGN, {420, 364}, true, true},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {200, 200}, true, true},
  };
  for (const Case& k : cases) {
    log().flags = k.flags;
    RECT shown{};
    OpenAndRun(k.client, {[&](user::ScriptedUser& u) {
                 GetWindowRect(u.OpenMenu(), &shown);
                 u.PressKey(VK_ESCAPE);
               }});
    POINT p = k.client;
    ClientToScreen(owner_, &p);
    EXPECT_EQ(k.right ? shown.right : shown.left, p.x) << k.flags;
    EXPECT_EQ(k.bottom ? shown.bottom : shown.top, p.y) << k.flags;
    EXPECT_LE(shown.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(shown.bottom, GetSystemMetrics(SM_CYSCREEN));
  }
  // A menu taller than the room above and below the point ends at the
  // screen's bottom.
  for (int i = 0; i < 24; ++i) AppendMenuW(menu_, MF_STRING, UINT_PTR(100 + i), u"More");
  log().flags = TPM_LEFTALIGN;
  RECT shown{};
  OpenAndRun(POINT{10, 10}, {[&](user::ScriptedUser& u) {
               GetWindowRect(u.OpenMenu(), &shown);
               u.PressKey(VK_ESCAPE);
             }});
  ASSERT_GT(shown.bottom - shown.top, 410) << "taller than either side of the point";
  EXPECT_EQ(shown.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(shown.left, 610);
}

// Drawn with the system colours: the highlighted item in the highlight
// colour, the others on the menu colour inside a raised frame.
TEST_F(Menus, HighlightedItemInTheHighlightColour) {
  COLORREF hot = CLR_INVALID, plain = CLR_INVALID, frame = CLR_INVALID;
  OpenAndRun(POINT{20, 20},
             {[&](user::ScriptedUser& u) { u.PressKey(VK_DOWN); },
              [&](user::ScriptedUser& u) {
                HWND m = u.OpenMenu();
                WindowDrawTarget t{};
                ASSERT_TRUE(GetWindowDrawTarget(m, true, &t));
                auto at = [&](LONG x, LONG y) {
                  auto* row = static_cast<const BYTE*>(t.surface->pvScan0) +
                              (t.origin.y + y) * t.surface->lDelta;
                  DWORD px = reinterpret_cast<const DWORD*>(row)[t.origin.x + x];
                  return RGB(BYTE(px >> 16), BYTE(px >> 8), BYTE(px));
                };
                RECT first{}, menuRect{};
                GetMenuItemRect(nullptr, menu_, 0, &first);
                GetWindowRect(m, &menuRect);
                hot = at(first.right - menuRect.left - 3, first.top - menuRect.top + 2);
                RECT third{};
                GetMenuItemRect(nullptr, menu_, 3, &third);
                plain = at(third.right - menuRect.left - 3, third.top - menuRect.top + 2);
                frame = at(menuRect.right - menuRect.left - 1, menuRect.bottom - menuRect.top - 1);
                u.PressKey(VK_ESCAPE);
              }});
  EXPECT_EQ(hot, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(plain, GetSysColor(COLOR_MENU));
  EXPECT_EQ(frame, GetSysColor(COLOR_3DDKSHADOW)) << "the raised edge";
}

}  // namespace
}  // namespace usertest
