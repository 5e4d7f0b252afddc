// A scripted user for tests: finds controls, clicks, types, picks list
// items, presses keys and waits, all through the input messages a mouse and
// keyboard produce. Mouse messages go to the window under the point (or the
// one holding the capture) when they are delivered, keyboard messages to the
// focus, one at a time, each after the previous one has been handled.
//
// Outside a message loop every action is delivered at once. Inside a modal
// loop (a dialog box opened by the test) actions are delivered by the loop
// itself: queue them with WhenIdle before opening the dialog; each step runs
// once the loop has handled what came before.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/user/wm/user_types.h"

namespace user {

class ScriptedUser {
 public:
  ScriptedUser();
  ~ScriptedUser();
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  // A step to run inside the next message loop that waits for input.
  void WhenIdle(std::function<void(ScriptedUser&)> step);
  // Steps not run yet.
  size_t PendingSteps() const { return steps_.size(); }

  // The active top-level window (the dialog in front).
  HWND Active() const;
  // A window below within (the active window when NULL) by control ID, or by
  // its text without the "&" of mnemonics; NULL when there is none.
  HWND Find(int id, HWND within = nullptr) const;
  HWND FindByText(const std::u16string& text, HWND within = nullptr) const;

  // The left button pressed and released at the window's centre, or at a
  // point of its client area.
  void Click(HWND window);
  void ClickAt(HWND window, POINT client);
  void DoubleClick(HWND window);
  void DoubleClickAt(HWND window, POINT client);
  // The left button pressed at one point of the window's client area, the
  // pointer moved to another and the button released there.
  void Drag(HWND window, POINT from, POINT to);
  // Clicks into the control near its right end unless it has the focus (the
  // caret goes after the text), then types the characters.
  void Type(HWND control, const std::u16string& text);
  // Types into whatever has the focus.
  void Type(const std::u16string& text);
  // A key pressed and released, with Shift or Alt held (Alt+letter: the
  // system keys that choose a control by its mnemonic).
  void PressKey(UINT vk, bool shift = false, bool alt = false);
  // Selects an item of a list box or combo box the way a person does: by
  // clicking it (opening the combo box's list first), scrolling with the
  // keyboard when it is out of sight.
  void PickItem(HWND listOrCombo, int index);
  void PickItem(HWND listOrCombo, const std::u16string& text);
  // Lets virtual time pass, delivering the timers that fall due.
  void Wait(DWORD ms);

 private:
  using Event = std::function<void()>;
  void add(std::vector<Event> events);
  void mouse(UINT msg, POINT screen);
  void deliver();
  bool idle();
  void pickInList(HWND list, int index, bool inCombo, HWND combo);

  std::deque<Event> events_;
  std::deque<std::function<void(ScriptedUser&)>> steps_;
  bool delivering_ = false;
  // While an event runs, what it adds goes before the events already waiting,
  // in the order it adds them; otherwise actions queue at the end.
  bool inEvent_ = false;
  size_t insertAt_ = 0;
  void run(Event e);
};

}  // namespace user
