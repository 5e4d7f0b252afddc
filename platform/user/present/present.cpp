// The desktop presenter: one desktop window per visible top-level window,
// kept in step with it at each idle turn of the message loops.
#include "platform/user/present/present.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/input.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/rect.h"
#include "platform/user/wm/window.h"
#include "platform/user/wm/window_table.h"

namespace user::present {
namespace {

// How long an idle turn waits for input before it looks at the clock again.
constexpr int kWaitMs = 15;

volatile std::sig_atomic_t closeRequested = 0;

struct Shown {
  uint32_t id = 0;
  RECT rect{};  // the window rectangle the desktop window was placed at
  std::u16string title;
};

class Presenter {
 public:
  explicit Presenter(std::unique_ptr<Desktop> desktop)
      : desktop_(std::move(desktop)), last_(std::chrono::steady_clock::now()) {
    if (const char* path = std::getenv("VL_PRESENT_TRACE"); path && *path)
      trace_ = std::fopen(path, "a");
  }
  ~Presenter() {
    for (auto& [hwnd, shown] : shown_) desktop_->Destroy(shown.id);
    if (trace_) std::fclose(trace_);
  }

  bool idle() {
    followClock();
    closeIfAsked();
    sync();
    show();
    if (waiting_.empty()) {
      traceIdle();
      DesktopEvent ev;
      if (desktop_->Next(&ev, kWaitMs)) {
        waiting_.push_back(std::move(ev));
        while (desktop_->Next(&ev, 0)) waiting_.push_back(std::move(ev));
      }
    }
    // One event a turn: input goes to the window that has the capture or the
    // focus once everything before it was handled, as Windows' input queue
    // decides when a message is taken, not when the device reported it.
    if (!waiting_.empty()) {
      DesktopEvent ev = std::move(waiting_.front());
      waiting_.pop_front();
      handle(ev);
    }
    // Always busy: the loop keeps waiting for the person, not for timers only.
    return true;
  }

 private:
  // With VL_PRESENT_TRACE naming a file, an idle turn with no input left
  // to handle appends "idle N" to it, N the button and key events handled
  // so far, when N has changed or once a window is first shown: whoever
  // works the windows from outside can wait until its input was handled
  // and drawn.
  void traceIdle() {
    if (!trace_ || shown_.empty() || handled_ == traced_) return;
    std::fprintf(trace_, "idle %ld\n", handled_);
    std::fflush(trace_);
    traced_ = handled_;
  }

  void followClock() {
    auto now = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
    if (ms <= 0) return;
    AdvanceTime(DWORD(ms));
    last_ += std::chrono::milliseconds(ms);
  }

  static std::u16string titleOf(HWND h) {
    int len = GetWindowTextLengthW(h);
    std::u16string t(size_t(len) + 1, u'\0');
    t.resize(size_t(GetWindowTextW(h, reinterpret_cast<LPWSTR>(t.data()), len + 1)));
    return t;
  }

  // Cancel for the window in front, once for each window that comes to the front.
  void closeIfAsked() {
    if (!closeRequested) return;
    HWND front = GetActiveWindow();
    if (!front || front == closing_) return;
    closing_ = front;
    PostMessageW(front, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  // Desktop windows for the visible top-level windows, and none for the rest.
  void sync() {
    std::map<HWND, bool> alive;
    for (Window* top : TopLevelWindows()) {
      if (!(top->style & WS_VISIBLE) || top->destroying) continue;
      HWND h = top->handle;
      alive[h] = true;
      RECT r = top->rect;
      auto it = shown_.find(h);
      if (it == shown_.end()) {
        bool popup = (top->style & WS_POPUP) && (top->style & WS_CAPTION) != WS_CAPTION;
        Shown s;
        s.rect = r;
        s.title = titleOf(h);
        s.id = desktop_->Create(s.title, r.left, r.top, r.right - r.left, r.bottom - r.top, popup,
                                (top->style & WS_THICKFRAME) != 0);
        if (!s.id) continue;
        top->drawn = RECT{0, 0, r.right - r.left, r.bottom - r.top};
        byId_[s.id] = h;
        shown_[h] = s;
        continue;
      }
      Shown& s = it->second;
      if (!EqualRect(&s.rect, &r)) {
        desktop_->Place(s.id, r.left, r.top, r.right - r.left, r.bottom - r.top);
        s.rect = r;
      }
      std::u16string t = titleOf(h);
      if (t != s.title) {
        desktop_->SetTitle(s.id, t);
        s.title = t;
      }
    }
    for (auto it = shown_.begin(); it != shown_.end();) {
      if (alive.count(it->first)) {
        ++it;
        continue;
      }
      byId_.erase(it->second.id);
      desktop_->Destroy(it->second.id);
      it = shown_.erase(it);
    }
    // Where activation moved, the desktop's keyboard focus follows, or the
    // keys would go nowhere once a dialog's desktop window is gone.
    HWND active = GetActiveWindow();
    if (active != focused_) {
      auto it = shown_.find(active);
      if (it != shown_.end()) {
        desktop_->Activate(it->second.id);
        focused_ = active;
      } else if (!active) {
        focused_ = nullptr;
      }
    }
  }

  // What was drawn since the last turn, and only that.
  void show() {
    for (auto& [h, s] : shown_) {
      SURFOBJ* so = nullptr;
      RECT d{};
      if (!TakeDrawn(h, &so, &d) || d.left >= d.right || d.top >= d.bottom) continue;
      const auto* px = static_cast<const uint32_t*>(so->pvScan0);
      int stride = int(so->lDelta / 4);
      desktop_->Show(s.id, px, stride, int(so->sizlBitmap.cx), int(so->sizlBitmap.cy),
                     DesktopRect{int(d.left), int(d.top), int(d.right), int(d.bottom)});
    }
  }

  static bool owns(HWND owner, HWND w) {
    for (HWND o = w; o; o = GetWindow(o, GW_OWNER))
      if (o == owner) return true;
    return false;
  }

  static WPARAM mouseKeys(int buttons) {
    WPARAM k = 0;
    if (buttons & 1) k |= MK_LBUTTON;
    if (buttons & 2) k |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
    return k;
  }

  void handle(const DesktopEvent& ev) {
    if (ev.kind == DesktopEvent::kButtonDown || ev.kind == DesktopEvent::kButtonUp ||
        ev.kind == DesktopEvent::kKeyDown || ev.kind == DesktopEvent::kKeyUp)
      ++handled_;
    auto found = byId_.find(ev.window);
    HWND h = found == byId_.end() ? nullptr : found->second;
    Window* w = h ? Peek(h) : nullptr;
    POINT screen{0, 0};
    if (w) screen = POINT{w->rect.left + ev.x, w->rect.top + ev.y};
    switch (ev.kind) {
      case DesktopEvent::kMouseMove:
        if (w) PostMouse(WM_MOUSEMOVE, screen, mouseKeys(ev.buttons));
        break;
      case DesktopEvent::kButtonDown:
        if (!w) break;
        if (ev.button == 1) {
          held_ |= 1;
          PostMouse(ev.clicks >= 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, screen, mouseKeys(held_));
        } else if (ev.button == 3) {
          held_ |= 2;
          PostMouse(WM_RBUTTONDOWN, screen, mouseKeys(held_));
        }
        break;
      case DesktopEvent::kButtonUp:
        if (!w) break;
        if (ev.button == 1) {
          held_ &= ~1;
          PostMouse(WM_LBUTTONUP, screen, mouseKeys(held_));
        } else if (ev.button == 3) {
          held_ &= ~2;
          PostMouse(WM_RBUTTONUP, screen, mouseKeys(held_));
        }
        break;
      case DesktopEvent::kWheel: {
        POINT at{};
        GetCursorPos(&at);
        WPARAM keys = mouseKeys(held_) | (WPARAM(WORD(SHORT(ev.wheel * 120))) << 16);
        PostMouse(WM_MOUSEWHEEL, at, keys);
        break;
      }
      case DesktopEvent::kKeyDown:
      case DesktopEvent::kKeyUp: {
        bool down = ev.kind == DesktopEvent::kKeyDown;
        bool alt = GetKeyState(VK_MENU) < 0 && ev.vk != VK_MENU;
        if (ev.vk == VK_MENU) alt = true;
        UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        LPARAM lp = LPARAM(1 | ((ev.scancode & 0xFF) << 16));
        if (!down)
          lp |= LPARAM(0xC0000000u);
        else if (ev.repeat)
          lp |= LPARAM(0x40000000);
        PostKey(msg, ev.vk, lp);
        break;
      }
      case DesktopEvent::kText:
        // Letters, digits and the space come from their keys through
        // TranslateMessage; everything else the layout types arrives here.
        for (char16_t c : ev.text) {
          bool fromKey = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                         (c >= u'0' && c <= u'9') || c == u' ';
          if (!fromKey && c >= 0x20) PostChar(WCHAR(c));
        }
        break;
      case DesktopEvent::kClose:
        if (h && IsWindowEnabled(h)) PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case DesktopEvent::kExpose:
        if (w) w->drawn = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        break;
      case DesktopEvent::kMoved:
        if (w && (w->rect.left != ev.x || w->rect.top != ev.y)) {
          SetWindowPos(h, nullptr, ev.x, ev.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          if (Window* again = Peek(h)) shown_[h].rect = again->rect;
        }
        break;
      case DesktopEvent::kResized:
        if (w && ev.width > 0 && ev.height > 0 &&
            (w->rect.right - w->rect.left != ev.width ||
             w->rect.bottom - w->rect.top != ev.height)) {
          SetWindowPos(h, nullptr, 0, 0, ev.width, ev.height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          if (Window* again = Peek(h)) shown_[h].rect = again->rect;
        }
        break;
      case DesktopEvent::kFocusGained: {
        // The desktop focused a window: make it the active one, unless one of
        // the two owns the other (a dialog and its drop-down list).
        if (!h || !IsWindowEnabled(h)) break;
        HWND active = GetActiveWindow();
        if (!active || (!owns(h, active) && !owns(active, h))) SetActiveWindow(h);
        break;
      }
      case DesktopEvent::kNone:
        break;
    }
  }

  std::unique_ptr<Desktop> desktop_;
  std::chrono::steady_clock::time_point last_;
  std::map<HWND, Shown> shown_;
  std::map<uint32_t, HWND> byId_;
  std::deque<DesktopEvent> waiting_;
  int held_ = 0;
  HWND focused_ = nullptr;  // the active window the desktop was last told to focus
  HWND closing_ = nullptr;  // the window last asked to close on a close request
  FILE* trace_ = nullptr;
  long handled_ = 0;  // button and key events handled
  long traced_ = -1;  // the count last written to the trace
};

std::unique_ptr<Presenter>& current() {
  static std::unique_ptr<Presenter> p;
  return p;
}

IdleHookId& idleHook() {
  static IdleHookId id = 0;
  return id;
}

}  // namespace

void Start(std::unique_ptr<Desktop> desktop) {
  Stop();
  current() = std::make_unique<Presenter>(std::move(desktop));
  idleHook() = AddIdleHook([] { return current() ? current()->idle() : false; });
}

bool StartOnDisplay(std::string* why) {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) {
    if (why) *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  std::unique_ptr<Desktop> d = OpenSdlDesktop(why);
  if (!d) return false;
  Start(std::move(d));
  return true;
}

void Stop() {
  closeRequested = 0;
  if (!current()) return;
  RemoveIdleHook(idleHook());
  idleHook() = 0;
  current().reset();
}

void RequestClose() {
  closeRequested = 1;
}

bool Running() {
  return current() != nullptr;
}

}  // namespace user::present
