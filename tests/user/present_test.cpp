// The desktop presenter with a scripted desktop in place of the display: a
// person's clicks, keys, wheel and close requests arrive as desktop events
// and must reach the dialog as a mouse and keyboard would, and only what was
// drawn is shown again.
#include "platform/user/present/present.h"

#include <deque>
#include <functional>
#include <map>

#include "dialog_fixture.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/wm/rect.h"

namespace usertest {
namespace {

using user::present::DesktopEvent;
using user::present::DesktopRect;

struct ShownWindow {
  std::u16string title;
  RECT rect{};
  bool popup = false;
  bool alive = true;
};

class FakeDesktop final : public user::present::Desktop {
 public:
  using Step = std::function<void(FakeDesktop&)>;
  explicit FakeDesktop(std::deque<Step> steps) : steps_(std::move(steps)) {}

  uint32_t Create(const std::u16string& title, int x, int y, int w, int h, bool popup,
                  bool) override {
    uint32_t id = ++next_;
    windows[id] = ShownWindow{title, RECT{x, y, x + w, y + h}, popup, true};
    return id;
  }
  void Destroy(uint32_t id) override { windows[id].alive = false; }
  void Place(uint32_t id, int x, int y, int w, int h) override {
    windows[id].rect = RECT{x, y, x + w, y + h};
  }
  void SetTitle(uint32_t id, const std::u16string& t) override { windows[id].title = t; }
  void Activate(uint32_t id) override { activated.push_back(id); }
  void Show(uint32_t id, const uint32_t*, int, int, int, const DesktopRect& r) override {
    shows.push_back({id, r});
  }
  bool Next(DesktopEvent* ev, int timeoutMs) override {
    if (pending_.empty() && timeoutMs > 0) {
      if (steps_.empty()) {
        // The script is over but the dialog is still open: end it as a failure.
        ADD_FAILURE() << "the dialog outlived the script";
        if (HWND a = GetActiveWindow()) {
          EndDialog(a, -1);
          PostMessageW(a, WM_NULL, 0, 0);
        }
        return false;
      }
      Step s = std::move(steps_.front());
      steps_.pop_front();
      s(*this);
    }
    if (pending_.empty()) return false;
    *ev = pending_.front();
    pending_.pop_front();
    return true;
  }

  // The desktop window showing the top-level window of h.
  uint32_t idOf(HWND h) const {
    RECT r{};
    GetWindowRect(GetAncestor(h, GA_ROOT), &r);
    for (auto& [id, w] : windows)
      if (w.alive && EqualRect(&w.rect, &r)) return id;
    return 0;
  }
  void send(DesktopEvent e) { pending_.push_back(std::move(e)); }
  // A step to take again at the next turn (a person waiting for something).
  void again(Step s) { steps_.push_front(std::move(s)); }
  void click(HWND h, int clicks = 1) {
    RECT r{};
    GetWindowRect(h, &r);
    clickAtScreen(h, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, clicks);
  }
  void clickAtScreen(HWND h, POINT screen, int clicks = 1) {
    uint32_t id = idOf(h);
    RECT top = windows[id].rect;
    DesktopEvent e;
    e.window = id;
    e.x = screen.x - top.left;
    e.y = screen.y - top.top;
    e.kind = DesktopEvent::kMouseMove;
    send(e);
    e.kind = DesktopEvent::kButtonDown;
    e.button = 1;
    e.clicks = clicks;
    send(e);
    e.kind = DesktopEvent::kButtonUp;
    send(e);
  }
  void key(unsigned vk, bool down) {
    DesktopEvent e;
    e.kind = down ? DesktopEvent::kKeyDown : DesktopEvent::kKeyUp;
    e.vk = vk;
    e.window = idOf(GetActiveWindow());
    send(e);
  }
  void text(const std::u16string& t) {
    DesktopEvent e;
    e.kind = DesktopEvent::kText;
    e.text = t;
    e.window = idOf(GetActiveWindow());
    send(e);
  }
  // A key that types a character, as the desktop reports it: key down, the
  // text, key up.
  void typeKey(unsigned vk, const std::u16string& typed, bool shift = false) {
    if (shift) key(VK_SHIFT, true);
    key(vk, true);
    text(typed);
    key(vk, false);
    if (shift) key(VK_SHIFT, false);
  }

  std::map<uint32_t, ShownWindow> windows;
  std::vector<std::pair<uint32_t, DesktopRect>> shows;
  std::vector<uint32_t> activated;  // the windows the presenter gave the focus to

 private:
  std::deque<Step> steps_;
  std::deque<DesktopEvent> pending_;
  uint32_t next_ = 0;
};

struct Seen {
  std::u16string name;
  UINT duplex = 0;
  int tray = -1;
  std::vector<WORD> listNotes;
};

INT_PTR sampleProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      for (LPCWSTR t : {u"Automatic", u"Tray 1", u"Tray 2", u"Manual feed"})
        SendDlgItemMessageW(dlg, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      for (LPCWSTR t :
           {u"A4", u"A5", u"Letter", u"Legal", u"Envelope DL", u"Postcard", u"B5", u"Executive"})
        SendDlgItemMessageW(dlg, 111, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      SendDlgItemMessageW(dlg, 109, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(DWORD(wp));
      if (id == 111 && seen) seen->listNotes.push_back(HIWORD(DWORD(wp)));
      if (id == IDOK || id == IDCANCEL) {
        WCHAR buf[64];
        GetDlgItemTextW(dlg, 101, buf, 64);
        seen->name = buf;
        seen->duplex = IsDlgButtonChecked(dlg, 107);
        seen->tray = int(SendDlgItemMessageW(dlg, 109, CB_GETCURSEL, 0, 0));
        EndDialog(dlg, id);
      }
      return TRUE;
    }
  }
  return FALSE;
}

class PresentTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    user_.reset();  // the presenter is the only user here
  }
  void TearDown() override {
    user::present::Stop();
    DialogTest::TearDown();
  }
  INT_PTR run(std::deque<FakeDesktop::Step> steps, Seen* seen, FakeDesktop** desktop) {
    auto d = std::make_unique<FakeDesktop>(std::move(steps));
    *desktop = d.get();
    user::present::Start(std::move(d));
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(kSampleDialog), nullptr, sampleProc,
                           reinterpret_cast<LPARAM>(seen));
  }
};

bool overlaps(const DesktopRect& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The window rectangle of a control relative to its top-level window.
RECT inTop(HWND control) {
  RECT r{}, top{};
  GetWindowRect(control, &r);
  GetWindowRect(GetAncestor(control, GA_ROOT), &top);
  return RECT{r.left - top.left, r.top - top.top, r.right - top.left, r.bottom - top.top};
}

TEST_F(PresentTest, PersonFillsInTheDialogWithMouseAndKeyboard) {
  Seen seen;
  FakeDesktop* d = nullptr;
  uint32_t dialogId = 0;
  std::deque<FakeDesktop::Step> steps;
  steps.push_back([&](FakeDesktop& f) {
    // Shown in full once, where the window manager put it, with its caption.
    HWND dlg = GetActiveWindow();
    dialogId = f.idOf(dlg);
    ASSERT_NE(dialogId, 0u);
    RECT r{};
    GetWindowRect(dlg, &r);
    EXPECT_FALSE(f.windows[dialogId].popup);
    ASSERT_FALSE(f.shows.empty());
    EXPECT_EQ(f.shows.front().second.right - f.shows.front().second.left, r.right - r.left);
    EXPECT_EQ(f.shows.front().second.bottom - f.shows.front().second.top, r.bottom - r.top);
    f.click(GetDlgItem(dlg, 101));
  });
  steps.push_back([&](FakeDesktop& f) {
    f.typeKey('A', u"A", true);
    f.typeKey('B', u"b");
    f.typeKey('1', u"1");
    f.typeKey('1', u"!", true);  // a symbol comes from the layout's text
    f.text(u"\u00e4");           // a composed character has no key of its own
    f.key(VK_LEFT, true);        // keys without text move the caret
    f.key(VK_LEFT, false);
    f.typeKey('X', u"x");
  });
  steps.push_back([&](FakeDesktop& f) {
    f.shows.clear();
    f.click(GetDlgItem(GetActiveWindow(), 107));
  });
  steps.push_back([&](FakeDesktop& f) {
    // Only what changed was shown again: never the whole window, never the list.
    HWND dlg = GetActiveWindow();
    EXPECT_EQ(IsDlgButtonChecked(dlg, 107), BST_CHECKED);
    ASSERT_FALSE(f.shows.empty());
    RECT list = inTop(GetDlgItem(dlg, 111));
    RECT whole{};
    GetWindowRect(dlg, &whole);
    for (auto& [id, r] : f.shows) {
      EXPECT_EQ(id, dialogId);
      EXPECT_FALSE(overlaps(r, list));
      EXPECT_LT((r.right - r.left) * (r.bottom - r.top),
                (whole.right - whole.left) * (whole.bottom - whole.top) / 4);
    }
    // The tray list drops open as a frameless desktop window of its own.
    HWND combo = GetDlgItem(dlg, 109);
    RECT c{};
    GetClientRect(combo, &c);
    POINT at{c.right - 6, c.bottom / 2};
    ClientToScreen(combo, &at);
    f.clickAtScreen(combo, at);
  });
  steps.push_back([&](FakeDesktop& f) {
    HWND combo = GetDlgItem(GetActiveWindow(), 109);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    uint32_t popup = f.idOf(info.hwndList);
    ASSERT_NE(popup, dialogId);
    EXPECT_TRUE(f.windows[popup].popup);
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(info.hwndList, &at);
    f.clickAtScreen(info.hwndList, at);
  });
  steps.push_back([&](FakeDesktop& f) {
    HWND dlg = GetActiveWindow();
    EXPECT_FALSE(SendMessageW(GetDlgItem(dlg, 109), CB_GETDROPPEDSTATE, 0, 0));
    int popups = 0;
    for (auto& [id, w] : f.windows) popups += w.popup && w.alive;
    EXPECT_EQ(popups, 0);  // the drop-down's desktop window went with it
    // A double click on a list item, then the wheel over the focused list.
    HWND list = GetDlgItem(dlg, 111);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &at);
    f.clickAtScreen(list, at, 1);
    f.clickAtScreen(list, at, 2);
    DesktopEvent wheel;
    wheel.kind = DesktopEvent::kWheel;
    wheel.window = dialogId;
    wheel.wheel = -1;
    f.send(wheel);
  });
  steps.push_back([&](FakeDesktop& f) {
    HWND list = GetDlgItem(GetActiveWindow(), 111);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    f.key(VK_RETURN, true);
    f.key(VK_RETURN, false);
  });
  INT_PTR result = run(std::move(steps), &seen, &d);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seen.name, u"Ab1!x\u00e4");
  EXPECT_EQ(seen.duplex, BST_CHECKED);
  EXPECT_EQ(seen.tray, 2);
  EXPECT_NE(std::find(seen.listNotes.begin(), seen.listNotes.end(), WORD(LBN_DBLCLK)),
            seen.listNotes.end());
  // Every desktop window went away with the dialog.
  user::present::Stop();
}

TEST_F(PresentTest, CloseMoveAndExposeFromTheDesktop) {
  Seen seen;
  FakeDesktop* d = nullptr;
  uint32_t id = 0;
  std::deque<FakeDesktop::Step> steps;
  steps.push_back([&](FakeDesktop& f) {
    id = f.idOf(GetActiveWindow());
    DesktopEvent moved;
    moved.kind = DesktopEvent::kMoved;
    moved.window = id;
    moved.x = 300;
    moved.y = 200;
    f.send(moved);
  });
  steps.push_back([&](FakeDesktop& f) {
    // The desktop put the window elsewhere: the window manager follows it.
    RECT r{};
    GetWindowRect(GetActiveWindow(), &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    f.shows.clear();
    DesktopEvent exposed;
    exposed.kind = DesktopEvent::kExpose;
    exposed.window = id;
    f.send(exposed);
  });
  steps.push_back([&](FakeDesktop& f) {
    // Lost pixels are shown again in full, without repainting the dialog.
    RECT r{};
    GetWindowRect(GetActiveWindow(), &r);
    ASSERT_EQ(f.shows.size(), 1u);
    EXPECT_EQ(f.shows[0].second.right, r.right - r.left);
    EXPECT_EQ(f.shows[0].second.bottom, r.bottom - r.top);
    DesktopEvent close;
    close.kind = DesktopEvent::kClose;
    close.window = id;
    f.send(close);
  });
  EXPECT_EQ(run(std::move(steps), &seen, &d), IDCANCEL);
}

// A window that opens in front and closes again: the desktop's focus goes to
// it and back to the dialog, whose keys then work as before.
TEST_F(PresentTest, TheDesktopFocusFollowsTheActiveWindow) {
  Seen seen;
  FakeDesktop* d = nullptr;
  uint32_t dialogId = 0, otherId = 0;
  HWND other = nullptr;
  std::deque<FakeDesktop::Step> steps;
  steps.push_back([&](FakeDesktop& f) {
    HWND dlg = GetActiveWindow();
    dialogId = f.idOf(dlg);
    EXPECT_EQ(f.activated, std::vector<uint32_t>{dialogId});
    other = CreateWindowExW(0, u"Static", u"In front", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40,
                            200, 100, dlg, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
  });
  steps.push_back([&](FakeDesktop& f) {
    otherId = f.idOf(other);
    ASSERT_NE(otherId, 0u);
    EXPECT_EQ(f.activated.back(), otherId);
    DestroyWindow(other);
  });
  steps.push_back([&](FakeDesktop& f) {
    EXPECT_EQ(f.activated, (std::vector<uint32_t>{dialogId, otherId, dialogId}));
    f.key(VK_ESCAPE, true);
    f.key(VK_ESCAPE, false);
  });
  EXPECT_EQ(run(std::move(steps), &seen, &d), IDCANCEL);
}

// A close request (the program's answer to Ctrl+C or a termination) closes
// the window in front as Cancel does, and then the one behind it.
TEST_F(PresentTest, ACloseRequestCancelsTheWindowsInFront) {
  Seen seen;
  FakeDesktop* d = nullptr;
  std::deque<FakeDesktop::Step> steps;
  steps.push_back([&](FakeDesktop& f) {
    f.click(GetDlgItem(GetActiveWindow(), 101));
    f.typeKey('Q', u"q");
  });
  steps.push_back([&](FakeDesktop&) { user::present::RequestClose(); });
  // Turns of the loop in which the request is carried out.
  for (int i = 0; i < 3; ++i) steps.push_back([](FakeDesktop&) {});
  EXPECT_EQ(run(std::move(steps), &seen, &d), IDCANCEL);
  EXPECT_EQ(seen.name, u"q");
}

// A script and a person work the same dialog: the scripted user installed
// after the presenter types into the name while the dialog is shown, then
// the person ticks the box and presses OK.
TEST_F(PresentTest, AScriptAndAPersonWorkTheDialogTogether) {
  Seen seen;
  int turns = 0;
  std::function<void(FakeDesktop&)> waitForScript = [&](FakeDesktop& f) {
    WCHAR name[16]{};
    GetDlgItemTextW(GetActiveWindow(), 101, name, 16);
    if (std::u16string(name) != u"ab" && ++turns < 200) {
      f.again(waitForScript);
      return;
    }
    EXPECT_EQ(std::u16string(name), u"ab") << "the script did not type within the turns";
    f.shows.clear();
    f.click(GetDlgItem(GetActiveWindow(), 107));
  };
  std::deque<FakeDesktop::Step> steps{waitForScript, [](FakeDesktop& f) {
                                        EXPECT_FALSE(f.shows.empty()) << "the tick is shown";
                                        f.click(GetDlgItem(GetActiveWindow(), IDOK));
                                      }};
  user::present::Start(std::make_unique<FakeDesktop>(std::move(steps)));
  user::ScriptedUser script;
  script.WhenIdle([](user::ScriptedUser& u) { u.Type(u.Find(101), u"ab"); });
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kSampleDialog), nullptr, sampleProc,
                            reinterpret_cast<LPARAM>(&seen)),
            IDOK);
  EXPECT_EQ(script.PendingSteps(), 0u);
  EXPECT_EQ(seen.name, u"ab");
  EXPECT_EQ(seen.duplex, BST_CHECKED);
}

TEST_F(PresentTest, NoDisplayMeansNoPresenter) {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  std::string saveX = x ? x : "", saveW = w ? w : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string why;
  EXPECT_FALSE(user::present::StartOnDisplay(&why));
  EXPECT_NE(why.find("no display"), std::string::npos) << why;
  EXPECT_FALSE(user::present::Running());
  if (x) setenv("DISPLAY", saveX.c_str(), 1);
  if (w) setenv("WAYLAND_DISPLAY", saveW.c_str(), 1);
}

}  // namespace
}  // namespace usertest
