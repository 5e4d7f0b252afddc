// Sending, posting and retrieving messages; timers on the virtual clock;
// the keyboard state as input messages leave the queue.
#include "platform/user/wm/message.h"

#include <algorithm>
#include <array>
#include <deque>

#include "platform/user/wm/window_table.h"

namespace user {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
};

// A message loop that waits longer than this for a timer with no other
// activity gives up, so a loop nobody will end cannot spin forever.
constexpr DWORD kIdleLimitMs = 10 * 60 * 1000;
constexpr DWORD kStartTime = 1000;

struct Queue {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  DWORD now = kStartTime;
  DWORD lastTime = 0;
  POINT cursor{0, 0};
  std::array<BYTE, 256> keys{};                                    // bit 7 down, bit 0 toggled
  std::vector<std::pair<IdleHookId, std::function<bool()>>> idle;  // in installation order
  IdleHookId nextIdleId = 1;
  UINT_PTR nextTimerId = 1;
};

Queue& queue() {
  static Queue q;
  return q;
}

bool inRange(UINT msg, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

bool forWindow(HWND target, HWND filter) {
  return !filter || target == filter || IsChild(filter, target);
}

void noteInput(const MSG& m) {
  auto& q = queue();
  auto setKey = [&](UINT vk, bool down) {
    if (vk > 255) return;
    if (down && !(q.keys[vk] & 0x80)) q.keys[vk] ^= 1;
    q.keys[vk] = BYTE((q.keys[vk] & 1) | (down ? 0x80 : 0));
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      setKey(UINT(m.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      setKey(UINT(m.wParam), false);
      break;
    case WM_LBUTTONDOWN:
      setKey(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      setKey(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
      setKey(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      setKey(VK_RBUTTON, false);
      break;
  }
  if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) q.cursor = m.pt;
}

bool peek(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& q = queue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!inRange(it->message, lo, hi)) continue;
    if (it->hwnd && !forWindow(it->hwnd, filter)) continue;
    if (!it->hwnd && filter) continue;
    *out = *it;
    if (remove) {
      q.posted.erase(it);
      noteInput(*out);
    }
    q.lastTime = out->time;
    return true;
  }
  if (q.quit && !filter) {
    *out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, q.now, q.cursor};
    if (remove) q.quit = false;
    return true;
  }
  if (inRange(WM_PAINT, lo, hi))
    if (Window* w = NextToPaint(filter)) {
      *out = MSG{w->handle, WM_PAINT, 0, 0, q.now, q.cursor};
      return true;
    }
  if (inRange(WM_TIMER, lo, hi)) {
    Timer* due = nullptr;
    for (auto& t : q.timers)
      if (DWORD(q.now - t.due) < 0x80000000u && (!t.hwnd || forWindow(t.hwnd, filter)) &&
          (!due || DWORD(t.due - due->due) >= 0x80000000u))
        due = &t;
    if (due) {
      *out =
          MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), q.now, q.cursor};
      if (remove) due->due = q.now + due->elapse;
      return true;
    }
  }
  return false;
}

// One idle turn: the handlers in installation order, each called only if it
// is still installed when its turn comes; true when one of them did something.
bool idleTurn(HWND filter, UINT lo, UINT hi) {
  auto& q = queue();
  std::vector<IdleHookId> ids;
  for (const auto& h : q.idle) ids.push_back(h.first);
  bool busy = false;
  for (IdleHookId id : ids) {
    auto it =
        std::find_if(q.idle.begin(), q.idle.end(), [&](const auto& h) { return h.first == id; });
    if (it == q.idle.end()) continue;
    auto hook = it->second;  // the handler may remove itself or install others
    if (!hook()) continue;
    busy = true;
    MSG waiting;
    const DWORD time = q.lastTime;
    const bool posted = peek(&waiting, filter, lo, hi, false);
    q.lastTime = time;
    if (posted) break;
  }
  return busy;
}

}  // namespace

void DropTimers(HWND hwnd) {
  auto& t = queue().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }),
          t.end());
}

void DropQueued(HWND hwnd) {
  auto& p = queue().posted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
          p.end());
}

DWORD Now() {
  return queue().now;
}

void AdvanceTime(DWORD ms) {
  queue().now += ms;
}

IdleHookId AddIdleHook(std::function<bool()> hook) {
  auto& q = queue();
  IdleHookId id = q.nextIdleId++;
  if (!id) id = q.nextIdleId++;  // 0 is no token, even after a wrap
  q.idle.emplace_back(id, std::move(hook));
  return id;
}

void RemoveIdleHook(IdleHookId id) {
  auto& h = queue().idle;
  h.erase(std::remove_if(h.begin(), h.end(), [&](const auto& e) { return e.first == id; }),
          h.end());
}

void ResetMessageState() {
  auto& q = queue();
  q.posted.clear();
  q.timers.clear();
  q.quit = false;
  q.keys.fill(0);
  q.now = kStartTime;
  q.idle.clear();
}

}  // namespace user

using namespace user;

extern "C" {

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  auto keep = Hold(hwnd);  // the record outlives a window destroyed inside its own handler
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto keep = Hold(hwnd);
  if (!keep) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return keep->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Find(hwnd)) return FALSE;
  auto& q = queue();
  q.posted.push_back(MSG{hwnd, msg, wParam, lParam, q.now, q.cursor});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto& q = queue();
  q.quit = true;
  q.quitCode = exitCode;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  return peek(msg, hwnd, filterMin, filterMax, removeFlags & PM_REMOVE);
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg || (hwnd && !Find(hwnd))) return -1;
  auto& q = queue();
  DWORD waited = 0;
  for (;;) {
    if (peek(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? 0 : 1;
    if (idleTurn(hwnd, filterMin, filterMax)) {
      waited = 0;
      continue;
    }
    // Nothing but timers can come: wait for the next one.
    const Timer* next = nullptr;
    for (const auto& t : q.timers)
      if ((!t.hwnd || forWindow(t.hwnd, hwnd)) &&
          (!next || DWORD(t.due - next->due) >= 0x80000000u))
        next = &t;
    if (!next) break;
    DWORD step = DWORD(next->due - q.now);
    if (step >= 0x80000000u) step = 0;
    if (waited + step > kIdleLimitMs) break;
    waited += step;
    q.now += step;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return -1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  UINT vk = UINT(msg->wParam);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  WCHAR ch = 0;
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_SPACE)
    ch = WCHAR(vk);
  else if (vk >= '0' && vk <= '9' && !shift)
    ch = WCHAR(vk);  // shifted, the layout's symbol: this US-digits layout types none
  else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    ch = WCHAR('0' + (vk - VK_NUMPAD0));
  else if (vk >= 'A' && vk <= 'Z')
    ch = WCHAR(shift ? vk : vk - 'A' + 'a');
  if (!ch) return FALSE;
  auto& q = queue();
  // The character comes next, ahead of anything queued after the key.
  MSG m{msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam, msg->time,
        msg->pt};
  q.posted.push_front(m);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  LRESULT r = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A window that did not validate itself must not be asked again and again.
    if (Window* w = Peek(msg->hwnd); w && !IsEmpty(w->update)) {
      w->update = RECT{0, 0, 0, 0};
      w->erase = false;
      w->frameDirty = false;
    }
  }
  return r;
}

DWORD GetMessageTime() {
  return queue().lastTime;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !Find(hwnd)) return 0;
  auto& q = queue();
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  if (!hwnd) id = q.nextTimerId++;
  for (auto& t : q.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = q.now + elapse;
      t.proc = proc;
      return hwnd ? 1 : id;
    }
  q.timers.push_back(Timer{hwnd, id, elapse, q.now + elapse, proc});
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& t = queue().timers;
  auto it = std::find_if(t.begin(), t.end(),
                         [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  // A WM_TIMER already in the queue is not removed, as on Windows: timers are not posted.
  return TRUE;
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE k = queue().keys[size_t(vk)];
  return SHORT((k & 0x80 ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vk) {
  return SHORT(GetKeyState(vk) & 0x8000);
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = queue().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  queue().cursor = POINT{x, y};
  return TRUE;
}

}  // extern "C"
