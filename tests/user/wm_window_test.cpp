// Classes, windows, the tree, window longs, destruction order and bad handles.
#include <string>
#include <vector>

#include "wm_fixture.h"

namespace usertest {
namespace {

std::vector<std::string>* journal = nullptr;

std::string name(HWND h) {
  WCHAR buf[32] = {0};
  GetWindowTextW(h, buf, 32);
  std::string s;
  for (WCHAR* p = buf; *p; ++p) s.push_back(char(*p));
  return s;
}

LRESULT logging(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (journal) {
    if (msg == WM_DESTROY) journal->push_back("destroy " + name(h));
    if (msg == WM_NCDESTROY) journal->push_back("ncdestroy " + name(h));
    if (msg == WM_NCCREATE) journal->push_back("nccreate");
    if (msg == WM_CREATE) journal->push_back("create");
  }
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    if (cs->lpCreateParams == reinterpret_cast<void*>(1)) return -1;
    if (cs->lpCreateParams == reinterpret_cast<void*>(2)) {
      DestroyWindow(h);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

class Windows : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WNDCLASSEXW wc{sizeof wc, 0,       logging, 0,       2 * int(sizeof(LONG_PTR)), nullptr,
                   nullptr,   nullptr, nullptr, nullptr, u"VlTestWindow",           nullptr};
    atom_ = RegisterClassExW(&wc);
    ASSERT_NE(atom_, 0);
    journal = &log_;
  }
  void TearDown() override {
    journal = nullptr;
    WindowTest::TearDown();
    UnregisterClassW(u"VlTestWindow", nullptr);
  }
  HWND make(LPCWSTR text, HWND parent = nullptr, DWORD style = 0, void* param = nullptr) {
    return CreateWindowExW(0, u"VlTestWindow", text, style | (parent ? WS_CHILD : WS_POPUP), 0, 0,
                           100, 50, parent, nullptr, nullptr, param);
  }
  ATOM atom_ = 0;
  std::vector<std::string> log_;
};

TEST_F(Windows, ClassesAreRegisteredOnceAndFoundWithoutRegardToCase) {
  WNDCLASSEXW wc{sizeof wc, 0,       logging,         0,      0, nullptr, nullptr, nullptr,
                 nullptr,   nullptr, u"vltestwindow", nullptr};
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  HWND h = keep(make(u"a"));
  ASSERT_NE(h, nullptr);
  WCHAR cls[32];
  EXPECT_EQ(GetClassNameW(h, cls, 32), 12);
  EXPECT_EQ(std::u16string(cls), u"VlTestWindow");
  EXPECT_FALSE(UnregisterClassW(u"VLTESTWINDOW", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, CreationSendsNcCreateThenCreate) {
  HWND h = keep(make(u"w"));
  ASSERT_GE(log_.size(), 2u);
  EXPECT_EQ(log_[0], "nccreate");
  EXPECT_EQ(log_[1], "create");
  EXPECT_EQ(name(h), "w");
}

TEST_F(Windows, CreationFailsWhenCreateRefusesOrTheWindowDestroysItself) {
  log_.clear();
  EXPECT_EQ(make(u"refused", nullptr, 0, reinterpret_cast<void*>(1)), nullptr);
  EXPECT_EQ(log_.back(), "ncdestroy refused");
  log_.clear();
  EXPECT_EQ(make(u"gone", nullptr, 0, reinterpret_cast<void*>(2)), nullptr);
  EXPECT_EQ(log_,
            (std::vector<std::string>{"nccreate", "create", "destroy gone", "ncdestroy gone"}));
}

TEST_F(Windows, DestroyReachesTheWindowThenItsChildrenAndNcDestroyTheChildrenFirst) {
  HWND top = make(u"top");
  HWND a = make(u"a", top);
  make(u"a1", a);
  make(u"b", top);
  log_.clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(log_,
            (std::vector<std::string>{"destroy top", "destroy a", "destroy a1", "ncdestroy a1",
                                      "ncdestroy a", "destroy b", "ncdestroy b", "ncdestroy top"}));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(UnregisterClassW(u"VlTestWindow", nullptr));
  WNDCLASSEXW wc{sizeof wc, 0,       logging, 0,       2 * int(sizeof(LONG_PTR)), nullptr,
                 nullptr,   nullptr, nullptr, nullptr, u"VlTestWindow",           nullptr};
  EXPECT_NE(RegisterClassExW(&wc), 0);
}

TEST_F(Windows, HandlesThatAreNoWindowsGiveInvalidWindowHandle) {
  HWND gone = make(u"x");
  DestroyWindow(gone);
  HWND bogus = reinterpret_cast<HWND>(0x12345);
  for (HWND h : {gone, bogus, static_cast<HWND>(nullptr)}) {
    SetLastError(0);
    EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(h, 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  }
  EXPECT_FALSE(PostMessageW(bogus, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, WindowLongsHoldPointerSizedValues) {
  HWND h = keep(make(u"w"));
  const LONG_PTR big = LONG_PTR(0x1122334455667788ll);
  struct Case {
    int index;
    LONG_PTR value;
  } cases[] = {{GWLP_USERDATA, big}, {0, big}, {int(sizeof(LONG_PTR)), -big}};
  for (const auto& c : cases) {
    EXPECT_EQ(SetWindowLongPtrW(h, c.index, c.value), 0) << c.index;
    EXPECT_EQ(GetWindowLongPtrW(h, c.index), c.value) << c.index;
  }
  SetLastError(0);
  EXPECT_EQ(SetWindowLongPtrW(h, int(sizeof(LONG_PTR)) + 1, 5), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetWindowLongPtrW(h, GWLP_ID, 77), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_ID), 77);
}

TEST_F(Windows, TheTreeLinksParentsChildrenAndOwners) {
  HWND top = keep(make(u"top"));
  HWND a = make(u"a", top);
  HWND b = make(u"b", top);
  // A popup made with a child as its parent is owned by the child's top-level window.
  HWND popup = keep(CreateWindowExW(0, u"VlTestWindow", u"popup", WS_POPUP, 0, 0, 10, 10, a,
                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_TRUE(IsChild(top, a));
  EXPECT_FALSE(IsChild(a, top));
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(b, GA_ROOT), top);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(popup));  // owned windows go with their owner
}

}  // namespace
}  // namespace usertest
