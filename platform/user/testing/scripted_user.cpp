// The scripted user: input events queued one by one and delivered as the
// mouse and keyboard would deliver them.
#include "platform/user/testing/scripted_user.h"

#include <algorithm>

#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/menu/menu.h"
#include "platform/user/wm/input.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window.h"

namespace user {
namespace {

// Room for the terminating null is added for the call and cut off again with the count it returns.
std::u16string textOf(HWND h) {
  int len = GetWindowTextLengthW(h);
  std::u16string t(size_t(len) + 1, u'\0');
  t.resize(size_t(GetWindowTextW(h, t.data(), len + 1)));
  return t;
}

// An "&" is dropped and the character after it kept as it is, so "&Open" gives "Open" and "A && B"
// gives "A & B". An "&" at the very end is dropped.
std::u16string withoutMnemonics(const std::u16string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      out.push_back(s[i]);
    } else if (s[i] != u'&') {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Tests a child, then everything below it, then its next sibling, and stops at the first match.
// root itself is not tested.
HWND findBelow(HWND root, const std::function<bool(HWND)>& match) {
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (match(c)) return c;
    if (HWND deeper = findBelow(c, match)) return deeper;
  }
  return nullptr;
}

bool isClass(HWND h, const char16_t* name) {
  WCHAR buf[32] = {0};
  GetClassNameW(h, buf, 32);
  std::u16string a(buf), b(name);
  // Class names compare without regard to case; only the letters a to z are folded.
  auto up = [](std::u16string s) {
    for (auto& c : s)
      if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return s;
  };
  return up(a) == up(b);
}

// In screen coordinates, as mouse() takes them.
POINT centre(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

ScriptedUser::ScriptedUser() {
  // The hook captures this, which is why the destructor has to remove it before the object is
  // gone.
  hook_ = AddIdleHook([this] { return idle(); });
}

ScriptedUser::~ScriptedUser() {
  RemoveIdleHook(hook_);
}

// Steps are only stored here. They wait for an idle turn with no events left, so a step finds the
// input of the earlier ones delivered.
void ScriptedUser::WhenIdle(std::function<void(ScriptedUser&)> step) {
  steps_.push_back(std::move(step));
}

// Runs one event with the insertion point at the front of the queue, so that what the event adds
// comes before the events already waiting. The previous values are put back afterwards, because an
// event may be run while another is still under way.
void ScriptedUser::run(Event e) {
  bool outer = inEvent_;
  size_t at = insertAt_;
  inEvent_ = true;
  insertAt_ = 0;
  e();
  inEvent_ = outer;
  insertAt_ = at;
}

// Does one thing a turn, so the message loop can handle what was posted before the next input
// comes. Events go before steps. The answer tells whether there was anything to do.
bool ScriptedUser::idle() {
  if (!events_.empty()) {
    // Taken off the queue before it runs, since the event may itself change the queue.
    Event e = std::move(events_.front());
    events_.pop_front();
    run(std::move(e));
    return true;
  }
  if (!steps_.empty()) {
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step(*this);
    return true;
  }
  return false;
}

void ScriptedUser::add(std::vector<Event> events) {
  if (inEvent_) {
    // insertAt_ moves on with each insertion, which keeps the order: with X waiting, an event that
    // adds A and then B leaves A, B, X.
    for (auto& e : events)
      events_.insert(events_.begin() + std::ptrdiff_t(insertAt_++), std::move(e));
  } else {
    for (auto& e : events) events_.push_back(std::move(e));
  }
  // Outside a message loop this delivers everything before it returns, so a test can look at the
  // result right after Click or Type. Inside a loop the events stay queued.
  deliver();
}

void ScriptedUser::deliver() {
  // Inside a message loop, the loop's idle turns deliver.
  if (LoopDepth() > 0 || delivering_) return;
  // Events run below may call add and so come back here. The flag makes that inner call return,
  // and the loop below picks up what was added.
  delivering_ = true;
  // Messages posted earlier are handled before the first event, and those of each event before the
  // next one, which may depend on the focus or the windows they change.
  PumpMessages();
  while (!events_.empty()) {
    Event e = std::move(events_.front());
    events_.pop_front();
    run(std::move(e));
    PumpMessages();
  }
  delivering_ = false;
}

void ScriptedUser::mouse(UINT msg, POINT screen) {
  bool down = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
  WPARAM keys = down ? MK_LBUTTON : 0;
  // A negative key state means the key is down. A modifier pressed by an earlier event therefore
  // shows in the mouse message, provided its key message has been handled by then.
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  PostMouse(msg, screen, keys);
}

HWND ScriptedUser::Active() const {
  return GetActiveWindow();
}

// Looks in the active window when no other is given, and gives NULL when there is none. Hidden
// controls are found too.
HWND ScriptedUser::Find(int id, HWND within) const {
  HWND root = within ? within : Active();
  if (!root) return nullptr;
  return findBelow(root, [&](HWND h) { return GetDlgCtrlID(h) == id; });
}

// Mnemonic marks are taken out on both sides, so "Open" finds "&Open". The first window with the
// text is returned, and that can be a label.
HWND ScriptedUser::FindByText(const std::u16string& text, HWND within) const {
  HWND root = within ? within : Active();
  if (!root) return nullptr;
  std::u16string want = withoutMnemonics(text);
  return findBelow(root, [&](HWND h) { return withoutMnemonics(textOf(h)) == want; });
}

void ScriptedUser::Click(HWND window) {
  // Press and release are separate events, so the press is fully handled before the release. The
  // centre is worked out at each delivery and follows a window that has moved in between.
  add({[this, window] { mouse(WM_LBUTTONDOWN, centre(window)); },
       [this, window] { mouse(WM_LBUTTONUP, centre(window)); }});
}

void ScriptedUser::ClickAt(HWND window, POINT client) {
  // The client point is converted when the event runs, so it fits the window's position at that
  // time.
  auto at = [window, client] {
    POINT p = client;
    ClientToScreen(window, &p);
    return p;
  };
  add({[this, at] { mouse(WM_LBUTTONDOWN, at()); }, [this, at] { mouse(WM_LBUTTONUP, at()); }});
}

void ScriptedUser::MoveTo(HWND window, POINT client) {
  add({[this, window, client] {
    POINT p = client;
    ClientToScreen(window, &p);
    mouse(WM_MOUSEMOVE, p);
  }});
}

// Keys go down in the given order and up in reverse: for Ctrl and Shift that is Ctrl down, Shift
// down, click, Shift up, Ctrl up. They have to come before the press because mouse() reads the key
// state when it runs.
void ScriptedUser::ClickWithKeys(HWND window, POINT client, std::vector<UINT> keys) {
  auto at = [window, client] {
    POINT p = client;
    ClientToScreen(window, &p);
    return p;
  };
  auto key = [](UINT msg, UINT vk) {
    // The low bits are a repeat count of 1. On a key-up the top two bits are set as well: the key
    // was down before, and it is now being released.
    return [msg, vk] { PostKey(msg, vk, msg == WM_KEYUP ? LPARAM(0xC0000001) : 1); };
  };
  std::vector<Event> events;
  for (UINT vk : keys) events.push_back(key(WM_KEYDOWN, vk));
  events.push_back([this, at] { mouse(WM_LBUTTONDOWN, at()); });
  events.push_back([this, at] { mouse(WM_LBUTTONUP, at()); });
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) events.push_back(key(WM_KEYUP, *it));
  add(std::move(events));
}

void ScriptedUser::Drag(HWND window, POINT from, POINT to) {
  // Binds a client point and gives back a function that converts it at delivery, one for each end
  // of the drag.
  auto at = [window](POINT client) {
    return [window, client] {
      POINT p = client;
      ClientToScreen(window, &p);
      return p;
    };
  };
  auto start = at(from), end = at(to);
  // The pointer goes from start to end in a single move, with no points between.
  add({[this, start] { mouse(WM_LBUTTONDOWN, start()); },
       [this, end] { mouse(WM_MOUSEMOVE, end()); }, [this, end] { mouse(WM_LBUTTONUP, end()); }});
}

void ScriptedUser::DoubleClick(HWND window) {
  // The second press is posted as a double-click message outright, so no timing between two clicks
  // is involved. The order is the system's: down, up, double-click, up.
  add({[this, window] { mouse(WM_LBUTTONDOWN, centre(window)); },
       [this, window] { mouse(WM_LBUTTONUP, centre(window)); },
       [this, window] { mouse(WM_LBUTTONDBLCLK, centre(window)); },
       [this, window] { mouse(WM_LBUTTONUP, centre(window)); }});
}

void ScriptedUser::DoubleClickAt(HWND window, POINT client) {
  auto at = [window, client] {
    POINT p = client;
    ClientToScreen(window, &p);
    return p;
  };
  add({[this, at] { mouse(WM_LBUTTONDOWN, at()); }, [this, at] { mouse(WM_LBUTTONUP, at()); },
       [this, at] { mouse(WM_LBUTTONDBLCLK, at()); }, [this, at] { mouse(WM_LBUTTONUP, at()); }});
}

// One event for each character, posted as WM_CHAR with no key-down or key-up around it. The focus
// is read for each, so typing follows a focus that moves; without a focus the character is
// dropped.
void ScriptedUser::Type(const std::u16string& text) {
  std::vector<Event> events;
  for (char16_t ch : text)
    events.push_back([ch] {
      HWND focus = GetFocus();
      if (focus) PostMessageW(focus, WM_CHAR, WPARAM(ch), 1);
    });
  add(std::move(events));
}

void ScriptedUser::Type(HWND control, const std::u16string& text) {
  // Wrapped in an event so that the focus is examined when its turn comes, after the input queued
  // earlier. The click and characters it adds then go ahead of whatever was queued later.
  add({[this, control, text] {
    std::vector<Event> events;
    HWND focus = GetFocus();
    // A combo box's edit field counts as the combo box.
    if (focus != control && !IsChild(control, focus)) {
      // Clicked near the right end of the field, as when adding to its text.
      HWND field = control;
      if (isClass(control, u"ComboBox")) {
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        if (GetComboBoxInfo(control, &info)) field = info.hwndItem;
      }
      RECT r{};
      GetClientRect(field, &r);
      // For a field 100 wide and 20 high this is (97, 10). In a field narrower than 3 the point
      // stays at 0 and does not fall outside on the left.
      POINT at{std::max<LONG>(r.right - 3, 0), r.bottom / 2};
      ClientToScreen(field, &at);
      events.push_back([this, at] { mouse(WM_LBUTTONDOWN, at); });
      events.push_back([this, at] { mouse(WM_LBUTTONUP, at); });
    }
    for (char16_t ch : text)
      events.push_back([ch] {
        if (HWND f = GetFocus()) PostMessageW(f, WM_CHAR, WPARAM(ch), 1);
      });
    // When the control already had the focus there is no click among these, so its caret and
    // selection stay and the text goes in there.
    add(std::move(events));
  }});
}

namespace {

// Builds the events for one keystroke without queueing them, so pickInList can join several into
// one list. Modifiers enclose the key: Shift+End is Shift down, End down, End up, Shift up.
std::vector<std::function<void()>> keyEvents(UINT vk, bool shift, bool alt = false) {
  auto key = [](UINT msg, UINT k) {
    return [msg, k] {
      // Chosen at delivery. With no focus the active window gets the key.
      HWND target = GetFocus();
      if (!target) target = GetActiveWindow();
      // Key-up messages have the transition bits; Alt-held ones the context bit.
      LPARAM lp = (msg == WM_KEYUP || msg == WM_SYSKEYUP) ? LPARAM(0xC0000001) : 1;
      if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) lp |= LPARAM(0x20000000);
      if (target) PostMessageW(target, msg, WPARAM(k), lp);
    };
  };
  std::vector<std::function<void()>> events;
  // With Alt held the keys are system keys; Alt itself goes up as a plain key.
  const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = alt ? WM_SYSKEYUP : WM_KEYUP;
  if (alt) events.push_back(key(WM_SYSKEYDOWN, VK_MENU));
  if (shift) events.push_back(key(down, VK_SHIFT));
  events.push_back(key(down, vk));
  events.push_back(key(up, vk));
  if (shift) events.push_back(key(up, VK_SHIFT));
  if (alt) events.push_back(key(WM_KEYUP, VK_MENU));
  return events;
}

}  // namespace

void ScriptedUser::PressKey(UINT vk, bool shift, bool alt) {
  add(keyEvents(vk, shift, alt));
}

// Picks an item as a person would: a click where the item can be seen, else the keyboard. PickItem
// calls this from inside an event, so what is added here runs before the events still waiting.
void ScriptedUser::pickInList(HWND list, int index, bool inCombo, HWND combo) {
  RECT item{}, client{};
  GetClientRect(list, &client);
  // The item must lie wholly inside the list and have a height; a half-visible one is reached by
  // keys. An index the list refuses counts as out of sight as well.
  bool shown = SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)) !=
                   LB_ERR &&
               item.top >= client.top && item.bottom <= client.bottom && item.bottom > item.top;
  if (shown) {
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClickAt(list, at);
    return;
  }
  // Out of sight: home, then down to it, as on the keyboard.
  HWND keysTo = inCombo ? combo : list;
  std::vector<Event> events;
  HWND focus = GetFocus();
  // The keys go to the focus, so a click brings it here first unless the control or a child of it
  // already has it.
  if (focus != keysTo && !IsChild(keysTo, focus)) {
    events.push_back([this, keysTo] { mouse(WM_LBUTTONDOWN, centre(keysTo)); });
    events.push_back([this, keysTo] { mouse(WM_LBUTTONUP, centre(keysTo)); });
  }
  auto append = [&](std::vector<Event> more) {
    for (auto& e : more) events.push_back(std::move(e));
  };
  append(keyEvents(VK_HOME, false));
  // Counts from the first item, which Home selects: index 3 is Home and three times Down. In a
  // combo box Return then takes the item and closes the list.
  for (int i = 0; i < index; ++i) append(keyEvents(VK_DOWN, false));
  if (inCombo) append(keyEvents(VK_RETURN, false));
  add(std::move(events));
}

void ScriptedUser::PickItem(HWND control, int index) {
  if (isClass(control, u"ComboBox")) {
    // Opening the list and picking from it are two stages, since the list's item positions can be
    // asked for only once the click on the button has been handled.
    add({[this, control, index] {
      COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
      GetComboBoxInfo(control, &info);
      bool dropped = SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0);
      std::vector<Event> events;
      // A list that is already open is left alone, as another click on the button would close it.
      if (!dropped) {
        POINT b{(info.rcButton.left + info.rcButton.right) / 2,
                (info.rcButton.top + info.rcButton.bottom) / 2};
        // The button's rectangle is relative to the combo box, while the mouse needs a screen
        // point.
        ClientToScreen(control, &b);
        events.push_back([this, b] { mouse(WM_LBUTTONDOWN, b); });
        events.push_back([this, b] { mouse(WM_LBUTTONUP, b); });
      }
      events.push_back([this, control, index] {
        // Asked again, as the state above dates from before the click. If the list did not open,
        // nothing is picked.
        COMBOBOXINFO now{sizeof now, {}, {}, 0, nullptr, nullptr, nullptr};
        GetComboBoxInfo(control, &now);
        if (SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0) && now.hwndList)
          pickInList(now.hwndList, index, true, control);
      });
      add(std::move(events));
    }});
    return;
  }
  add({[this, control, index] { pickInList(control, index, false, nullptr); }});
}

void ScriptedUser::PickItem(HWND control, const std::u16string& text) {
  bool combo = isClass(control, u"ComboBox");
  // The text is looked up at once, not when the event runs, so the item has to be in the list at
  // the time of the call. An unknown text queues nothing.
  LRESULT i = SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                           reinterpret_cast<LPARAM>(text.c_str()));
  if (i >= 0) PickItem(control, int(i));
}

HWND ScriptedUser::OpenMenu() const {
  // Goes from the top of the window order down, so with several menus open the frontmost visible
  // one is returned.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (isClass(h, MENU_WINDOW_CLASS) && IsWindowVisible(h)) return h;
  return nullptr;
}

void ScriptedUser::PickMenuItem(const std::u16string& text) {
  // Where the item lies, found when the step runs: the menu is open by then.
  auto item = [this, text](POINT* at) {
    HWND window = OpenMenu();
    HMENU menu =
        window ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
    // Without an open menu the handle is null and the loop does not start. Item texts are compared
    // whole, apart from the mnemonic marks.
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      WCHAR t[256] = {};
      GetMenuStringW(menu, UINT(i), t, 256, MF_BYPOSITION);
      RECT r{};
      if (withoutMnemonics(t) == withoutMnemonics(text) &&
          GetMenuItemRect(nullptr, menu, UINT(i), &r)) {
        *at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return true;
      }
    }
    return false;
  };
  add({[this, item] {
    POINT at{};
    // When there is no such item the step ends without input and the menu stays as it was.
    if (!item(&at)) return;
    std::vector<Event> events;
    // The pointer moves onto the item before the button goes down, as a real mouse would.
    for (UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
      events.push_back([this, msg, at] { mouse(msg, at); });
    add(std::move(events));
  }});
}

void ScriptedUser::Wait(DWORD ms) {
  // The clock moves when this event's turn comes, so input queued before the wait is delivered at
  // the earlier time.
  add({[ms] { AdvanceTime(ms); }});
}

}  // namespace user
