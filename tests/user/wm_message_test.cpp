// Sending, posting, the message loop, timers on the virtual clock, focus and capture.
#include <string>
#include <vector>

#include "wm_fixture.h"

namespace usertest {
namespace {

std::vector<Seen>* seen = nullptr;

LRESULT recording(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (seen && (msg >= WM_USER || msg == WM_TIMER || msg == WM_SETFOCUS || msg == WM_KILLFOCUS ||
               msg == WM_CAPTURECHANGED))
    seen->push_back({msg, wp, lp});
  if (msg == WM_USER && wp > 0) {
    // Re-entrant: a message sent from inside the handling of another.
    return 1 + SendMessageW(h, WM_USER, wp - 1, 0);
  }
  return DefWindowProcW(h, msg, wp, lp);
}

class Messages : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WNDCLASSW wc{0, recording, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"VlRecord"};
    ASSERT_NE(RegisterClassW(&wc), 0);
    seen = &seen_;
    top_ = keep(CreateWindowExW(0, u"VlRecord", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr));
    a_ = CreateWindowExW(0, u"VlRecord", u"", WS_CHILD, 0, 0, 10, 10, top_, nullptr, nullptr,
                         nullptr);
    b_ = CreateWindowExW(0, u"VlRecord", u"", WS_CHILD, 0, 0, 10, 10, top_, nullptr, nullptr,
                         nullptr);
    seen_.clear();
  }
  void TearDown() override {
    seen = nullptr;
    WindowTest::TearDown();
    UnregisterClassW(u"VlRecord", nullptr);
  }
  std::vector<Seen> seen_;
  HWND top_ = nullptr, a_ = nullptr, b_ = nullptr;
};

TEST_F(Messages, SendIsSynchronousAndReentrant) {
  EXPECT_EQ(SendMessageW(a_, WM_USER, 3, 0), 3);
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].wParam, 3u);
  EXPECT_EQ(seen_[3].wParam, 0u);
}

TEST_F(Messages, PostedMessagesArriveInOrderThroughTheLoop) {
  PostMessageW(a_, WM_USER + 1, 1, 0);
  PostMessageW(b_, WM_USER + 2, 2, 0);
  PostQuitMessage(7);
  EXPECT_TRUE(seen_.empty());
  MSG msg;
  std::vector<UINT> order;
  BOOL r;
  while ((r = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    order.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  ASSERT_EQ(seen_.size(), 2u);
  // Nothing left, nothing to wait for: the loop cannot go on.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
}

// Several idle handlers at once: each turn calls them in the order they were
// installed; one that posts ends the turn until its message is handled; a
// token removes its handler only, also from inside a turn.
TEST_F(Messages, IdleHandlersRunInOrderAndGoByTheirToken) {
  std::vector<std::string> calls;
  int postsLeft = 1;
  user::IdleHookId second = 0, third = 0;
  const user::IdleHookId first = user::AddIdleHook([&] {
    calls.push_back("first");
    return false;
  });
  second = user::AddIdleHook([&] {
    calls.push_back("second");
    if (postsLeft-- > 0) {
      PostMessageW(a_, WM_USER + 1, 0, 0);
      return true;
    }
    user::RemoveIdleHook(second);  // removes itself inside the turn
    user::RemoveIdleHook(third);   // and the one after it, which is not called then
    return true;
  });
  third = user::AddIdleHook([&] {
    calls.push_back("third");
    return false;
  });
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);

  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "the post ended the turn";
  calls.clear();
  DispatchMessageW(&msg);
  // Second turn: second removes itself and third; the turn after that asks
  // first alone, and with nothing to do the loop gives up.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));

  calls.clear();
  user::RemoveIdleHook(0);       // no token
  user::RemoveIdleHook(second);  // gone already
  const user::IdleHookId fourth = user::AddIdleHook([&] {
    calls.push_back("fourth");
    return false;
  });
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "fourth"}));
  calls.clear();
  user::RemoveIdleHook(first);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
  EXPECT_EQ(calls, std::vector<std::string>{"fourth"});
  user::RemoveIdleHook(fourth);
}

TEST_F(Messages, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  PostMessageW(a_, WM_USER + 1, 0, 0);
  PostMessageW(b_, WM_USER + 2, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, b_, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b_);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(Messages, TimersFireAsTheVirtualClockAdvances) {
  EXPECT_EQ(SetTimer(a_, 5, 100, nullptr), 5u);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  user::AdvanceTime(99);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  user::AdvanceTime(1);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a_);
  EXPECT_EQ(msg.wParam, 5u);
  // Due timers do not pile up: one message, then the next period.
  user::AdvanceTime(350);
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A loop with nothing else to do waits for the timer.
  DWORD before = user::Now();
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(user::Now() - before, 100u);
  EXPECT_TRUE(KillTimer(a_, 5));
  EXPECT_FALSE(KillTimer(a_, 5));
}

TEST_F(Messages, TimersOfADestroyedWindowGo) {
  SetTimer(b_, 1, 50, nullptr);
  DestroyWindow(b_);
  user::AdvanceTime(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Messages, FocusMovesWithKillFocusThenSetFocus) {
  SetFocus(a_);
  seen_.clear();
  EXPECT_EQ(SetFocus(b_), a_);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].msg, UINT(WM_KILLFOCUS));
  EXPECT_EQ(seen_[0].wParam, reinterpret_cast<WPARAM>(b_));
  EXPECT_EQ(seen_[1].msg, UINT(WM_SETFOCUS));
  EXPECT_EQ(seen_[1].wParam, reinterpret_cast<WPARAM>(a_));
  EXPECT_EQ(GetFocus(), b_);
  DestroyWindow(b_);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Messages, CaptureIsTakenAndLost) {
  SetCapture(a_);
  EXPECT_EQ(GetCapture(), a_);
  seen_.clear();
  SetCapture(b_);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].msg, UINT(WM_CAPTURECHANGED));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Messages, PaintComesWhenTheQueueIsEmptyParentsFirst) {
  ShowWindow(top_, SW_SHOW);
  ShowWindow(a_, SW_SHOW);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
  EXPECT_EQ(msg.hwnd, top_);
  DispatchMessageW(&msg);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a_);
  DispatchMessageW(&msg);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  RECT r{2, 2, 5, 5};
  InvalidateRect(a_, &r, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(a_, &u, FALSE));
  EXPECT_EQ(u.left, 2);
  EXPECT_EQ(u.bottom, 5);
  ValidateRect(a_, nullptr);
  EXPECT_FALSE(GetUpdateRect(a_, &u, FALSE));
}

}  // namespace
}  // namespace usertest
