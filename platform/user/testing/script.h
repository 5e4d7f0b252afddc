// A textual script of user actions, run by the scripted user: one action a
// line (or separated by ";"), "#" starts a comment line.
//
//   page NAME|N            choose the sheet's tab titled NAME, or the Nth (from 1)
//   click CONTROL          click a control: its ID, or its text in quotes
//   pick CONTROL ITEM      pick a list or combo box item: its text in quotes, or #N (from 0)
//   type CONTROL "TEXT"    replace the text of an edit control by typing
//   key NAME               press a key: enter, escape, tab, space, up, down, left,
//                          right, home, end, back, delete
//   wait MS                let time pass
//   ok | cancel | apply | help   press the dialog's or sheet's button
//
// Controls are looked for on the sheet's current page first, then in the
// window in front, among the controls shown. A control's text is its own
// (a button's) or that of the label in front of it ("Paper size:" names the
// combo box after it); "&" of mnemonics is left out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/testing/scripted_user.h"

namespace user {

struct ScriptAction {
  enum Kind { Page, Click, Pick, Type, Key, Wait, Button };
  Kind kind = Click;
  int line = 0;
  std::string text;  // the action as written
  bool byId = false;
  int id = 0;           // a control ID, a page number, a key, a button ID, milliseconds
  std::u16string name;  // a control's text or a page title
  bool itemByIndex = false;
  int item = 0;
  std::u16string value;  // the item's or the typed text
};

// false with "line N: reason" in *error when the script does not read.
bool ParseScript(const std::string& text, std::vector<ScriptAction>* actions, std::string* error);

// Queues the actions as the user's steps. When an action finds no control,
// item, page or button to act on, the run stops there (the window in front
// gets Escape) and *error says which and why. after (when given) runs once
// each action has been handled.
//
// With Confirm, a script that is over while the window it started on is
// still in front ends with that window's OK, as a person who is done
// confirms; when another window (a dialog the script opened) is still in
// front then, the run fails.
class ScriptRun {
 public:
  enum class End { Leave, Confirm };
  ScriptRun(ScriptedUser& user, std::vector<ScriptAction> actions,
            std::function<void(const ScriptAction&)> after = nullptr, End end = End::Leave);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool act(const ScriptAction& a);
  void finish();
  HWND control(const ScriptAction& a, HWND front, HWND page);
  ScriptedUser& user_;
  std::vector<ScriptAction> actions_;
  std::function<void(const ScriptAction&)> after_;
  std::string error_;
  End end_;
  HWND home_ = nullptr;  // the window in front when the run began
};

// The sheet's current page when the window in front is a property sheet, else NULL.
HWND CurrentSheetPage(HWND sheet);

}  // namespace user
