// Reading a script of user actions and running it through the scripted user.
#include "platform/user/testing/script.h"

#include <cctype>
#include <charconv>

#include "platform/user/commctl/tab.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/wm/window.h"
#include "platform/win/wstr.h"

namespace user {
namespace {

// One word of an action. Whether it stood in quotes is kept beside its text because that decides
// its reading later: 12 is a control ID while "12" is a control's text, and #1 is an item number
// while "#1" is an item's text.
struct Token {
  std::string text;
  bool quoted = false;
};

// Cuts one action into words at white space. An empty or blank line gives no tokens and still
// succeeds, so the caller has to test for that before reading the first one.
bool split(const std::string& line, std::vector<Token>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size()) {
          t.text += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          t.text += c;
        }
      }
      if (!closed) {
        *error = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        t.text += line[i++];
    }
    out->push_back(std::move(t));
  }
  return true;
}

// The whole text must be a decimal int: "12a", "+3", an empty text and a value too large for int
// are refused. *v may have been written even when the answer is false ("12a" leaves 12), so
// callers go by the result and not by the value.
bool number(const std::string& s, int* v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Quotes choose between the two ways to name a control. A bare word that is no number fails here,
// and parseAction words the error.
bool control(const Token& t, ScriptAction* a) {
  if (t.quoted) {
    a->name = wstr::FromUtf8(t.text);
    return true;
  }
  a->byId = true;
  return number(t.text, &a->id);
}

// Expects the name in lower case. 0 means unknown, which works because none of the virtual keys
// listed is 0.
int keyOf(const std::string& name) {
  static const std::pair<const char*, UINT> keys[] = {
      {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},   {"space", VK_SPACE},
      {"up", VK_UP},        {"down", VK_DOWN},     {"left", VK_LEFT}, {"right", VK_RIGHT},
      {"home", VK_HOME},    {"end", VK_END},       {"back", VK_BACK}, {"delete", VK_DELETE}};
  for (const auto& [n, vk] : keys)
    if (name == n) return int(vk);
  return 0;
}

// Turns the tokens of one action into its kind and operands. There must be at least one token,
// since the first is read as the verb at once. Only the form is checked here; whether the control,
// page or item exists shows when the action runs.
bool parseAction(const std::vector<Token>& t, ScriptAction* a, std::string* error) {
  std::string verb = lower(t[0].text);
  size_t args = t.size() - 1;
  // Checks for the exact number of words after the verb, so a surplus word is an error too and
  // does not get ignored.
  auto want = [&](size_t n) {
    if (args == n) return true;
    *error = "\"" + verb + "\" takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    return false;
  };
  if (verb == "ok" || verb == "cancel" || verb == "apply" || verb == "help") {
    if (!want(0)) return false;
    a->kind = ScriptAction::Button;
    // The dialog's and the sheet's own buttons become control IDs here, so act can look them up in
    // the window in front without knowing the verb.
    a->id = verb == "ok"       ? IDOK
            : verb == "cancel" ? IDCANCEL
            : verb == "apply"  ? ID_APPLY_NOW
                               : IDHELP;
    return true;
  }
  if (verb == "page") {
    if (!want(1)) return false;
    a->kind = ScriptAction::Page;
    // A bare number is a position and anything else a title: page 2 is the second tab, page "2"
    // the tab titled 2. A title of one word may go without quotes.
    if (!t[1].quoted && number(t[1].text, &a->id)) {
      if (a->id < 1) {
        *error = "pages count from 1";
        return false;
      }
      a->byId = true;
    } else {
      a->name = wstr::FromUtf8(t[1].text);
    }
    return true;
  }
  if (verb == "click" || verb == "pick" || verb == "type") {
    if (!want(verb == "click" ? 1 : 2)) return false;
    a->kind = verb == "click"  ? ScriptAction::Click
              : verb == "pick" ? ScriptAction::Pick
                               : ScriptAction::Type;
    if (!control(t[1], a)) {
      *error = "a control is its ID or its text in quotes, not " + t[1].text;
      return false;
    }
    if (a->kind == ScriptAction::Pick) {
      // Only a bare word starting with # is an index. "#" alone fails in number, as nothing
      // follows it, and "#-1" fails the test for a negative value, so act gets an index of 0 or
      // more.
      if (!t[2].quoted && !t[2].text.empty() && t[2].text[0] == '#') {
        a->itemByIndex = true;
        if (!number(t[2].text.substr(1), &a->item) || a->item < 0) {
          *error = "an item number is #0, #1, ...";
          return false;
        }
      } else {
        a->value = wstr::FromUtf8(t[2].text);
      }
    }
    if (a->kind == ScriptAction::Type) a->value = wstr::FromUtf8(t[2].text);
    return true;
  }
  if (verb == "key") {
    if (!want(1)) return false;
    a->kind = ScriptAction::Key;
    a->id = keyOf(lower(t[1].text));
    if (!a->id) {
      *error = "unknown key " + t[1].text;
      return false;
    }
    return true;
  }
  if (verb == "wait") {
    if (!want(1)) return false;
    a->kind = ScriptAction::Wait;
    // The upper limit is ten minutes.
    if (!number(t[1].text, &a->id) || a->id < 0 || a->id > 600000) {
      *error = "wait takes milliseconds, 0 to 600000";
      return false;
    }
    return true;
  }
  *error = "unknown action \"" + t[0].text + "\"";
  return false;
}

// Drops every "&", doubled ones too. Page titles are compared with this on both sides, so "A && B"
// in the script matches a tab written the same way, and "&Margins" matches "Margins".
std::u16string plain(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s)
    if (c != u'&') out += c;
  return out;
}

// A text as shown: "&&" is one "&", a single "&" marks the mnemonic and is not shown.
std::u16string shown(const std::u16string& s) {
  // "&Open" gives "Open" and "A && B" gives "A & B". The second "&" of a pair is consumed with the
  // first, so it cannot be taken for a mnemonic of its own.
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'&')
      out += s[i];
    else if (i + 1 < s.size() && s[i + 1] == u'&')
      out += s[++i];
  }
  return out;
}

// The buffer has one place more than the length for the terminating null. The string is then cut
// to the count really copied, which also drops that null.
std::u16string textOf(HWND h) {
  int len = GetWindowTextLengthW(h);
  std::u16string t(size_t(len) + 1, u'\0');
  t.resize(size_t(GetWindowTextW(h, t.data(), len + 1)));
  return t;
}

std::string quoted(HWND h) {
  return "\"" + wstr::ToUtf8(shown(textOf(h))) + "\"";
}

bool isClass(HWND h, const char16_t* name) {
  WCHAR buf[32] = {};
  GetClassNameW(h, buf, 32);
  return wstr::EqualI(buf, name);
}

// A group box is a window of the Button class like a push button; the type bits of its style tell
// the two apart.
bool isGroupBox(HWND h) {
  return isClass(h, u"Button") && (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Texts that name other controls: labels and group boxes.
bool isLabel(HWND h) {
  return isClass(h, u"Static") || isGroupBox(h);
}

// The control a label stands in front of: the next one after it that is no label.
HWND labelled(HWND label) {
  // Follows the sibling order, so a label has to come directly before its control or with nothing
  // but other labels between them.
  for (HWND c = GetWindow(label, GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT))
    if (!isLabel(c)) return c;
  return nullptr;
}

// Lists a window before its own children and these before its next sibling. match takes the first
// fit, so this order decides between controls with the same text or ID.
void below(HWND root, std::vector<HWND>* out) {
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    out->push_back(c);
    below(c, out);
  }
}

// The first control below root that the action names. shownNow: shown on
// the screen; otherwise shown within its page (the page itself may be hidden).
HWND match(const ScriptAction& a, HWND root, bool shownNow) {
  // IsWindowVisible also asks for visible parents, so a control on a hidden page fails it. The
  // style bit speaks for the control alone, which is what a search of a hidden page needs.
  auto visible = [&](HWND h) {
    return h && (shownNow ? IsWindowVisible(h) != FALSE
                          : (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0);
  };
  std::vector<HWND> all;
  below(root, &all);
  const std::u16string want = shown(a.name);
  for (HWND h : all) {
    // Pages and other child dialogs are no controls to act on.
    if (!visible(h) || isClass(h, u"#32770")) continue;
    // By ID a group box can be found, by text it cannot: its caption often repeats a label's, and
    // clicking the frame is not what a text is meant for.
    if (a.byId ? GetDlgCtrlID(h) != a.id : (isGroupBox(h) || shown(textOf(h)) != want)) continue;
    // A Static stands for the control behind it, whether found by text or by ID. If that control
    // is hidden or missing, the search goes on, so a later control with the same text can still be
    // found.
    if (!isClass(h, u"Static")) return h;
    if (HWND c = labelled(h); visible(c)) return c;
  }
  return nullptr;
}

}  // namespace

// Actions are appended as they are read, so after an error *actions still holds those before the
// bad one.
bool ParseScript(const std::string& text, std::vector<ScriptAction>* actions, std::string* error) {
  int lineNo = 0;
  size_t at = 0;
  // The comparison includes the end of the text, so a last line without a newline is read as well.
  // After a final newline this gives one more empty line, which is skipped below.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    // "#" starts a comment only as the first character of a line that is not blank; further on it
    // belongs to an action, as in pick 5 #0.
    if (first == std::string::npos || line[first] == '#') continue;
    // ";" outside quotes separates actions on one line.
    std::vector<std::string> parts(1);
    bool quoted = false;
    // Quotes and backslashes are copied unchanged, for split to decode. They are followed here
    // just to see which ";" is inside a text: type 5 "a;b"; ok gives two parts.
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\\' && quoted && i + 1 < line.size()) {
        parts.back() += c;
        parts.back() += line[++i];
        continue;
      }
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) {
        parts.emplace_back();
        continue;
      }
      parts.back() += c;
    }
    for (const std::string& part : parts) {
      std::vector<Token> tokens;
      std::string why;
      if (!split(part, &tokens, &why)) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
      }
      // Nothing between two separators, or after the last one, is no action and no error.
      if (tokens.empty()) continue;
      ScriptAction a;
      a.line = lineNo;
      size_t s = part.find_first_not_of(" \t\r");
      size_t e = part.find_last_not_of(" \t\r");
      // The action as written, without the blanks around it, for messages. The two searches
      // succeed because the part has at least one token.
      a.text = part.substr(s, e - s + 1);
      if (!parseAction(tokens, &a, &why)) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
      }
      actions->push_back(std::move(a));
    }
  }
  return true;
}

HWND CurrentSheetPage(HWND sheet) {
  // The tab control is what marks a property sheet. It is tested before the message is sent, since
  // another kind of window could take the same message number for something else.
  if (!sheet || !GetDlgItem(sheet, IDC_PS_TABCONTROL)) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

ScriptRun::ScriptRun(ScriptedUser& user, std::vector<ScriptAction> actions,
                     std::function<void(const ScriptAction&)> after, End end)
    : user_(user), actions_(std::move(actions)), after_(std::move(after)), end_(end) {
  // Each step first reports the previous action, whose input has been
  // handled by then, and then acts; one more step reports the last.
  for (size_t i = 0; i <= actions_.size(); ++i) {
    // The step captures this, so the run has to stay alive and at its address until its steps have
    // run. For n actions n + 1 steps are queued; an empty script still has the one that finishes.
    user_.WhenIdle([this, i](ScriptedUser&) {
      // After a failure the remaining steps still come up but do nothing. The failed action is
      // therefore not reported to after_, and finish is not reached.
      if (failed()) return;
      // Taken in the first step and not in the constructor, as the window to be tested may open
      // after the run was set up.
      if (i == 0) home_ = user_.Active();
      if (i > 0 && after_) after_(actions_[i - 1]);
      if (i == actions_.size()) {
        finish();
        return;
      }
      if (!act(actions_[i])) {
        // act usually leaves its own reason in error_, which gets the line and the action put
        // before it. It leaves none when no window is active, hence the general wording. A
        // non-empty error_ is also what makes failed() true.
        error_ = "line " + std::to_string(actions_[i].line) + ": " + actions_[i].text + ": " +
                 (error_.empty() ? "nothing to act on" : error_);
        // The user gives up: Escape to the window in front.
        user_.PressKey(VK_ESCAPE);
      }
    });
  }
}

void ScriptRun::finish() {
  if (end_ != End::Confirm) return;
  HWND front = user_.Active();
  // With no window in front there is nothing left to confirm, for example after a script that
  // pressed OK itself. That counts as success.
  if (!front) return;
  if (front != home_) {
    error_ = "ends with " + quoted(front) + " open";
    user_.PressKey(VK_ESCAPE);
    return;
  }
  HWND ok = GetDlgItem(front, IDOK);
  // The button is tested first, so that a sheet that cannot be confirmed becomes an error instead
  // of a click without effect.
  if (!ok || !IsWindowVisible(ok) || !IsWindowEnabled(ok)) {
    error_ = "ends, and " + quoted(front) + " has no OK button to confirm it with";
    user_.PressKey(VK_ESCAPE);
    return;
  }
  user_.Click(ok);
}

HWND ScriptRun::control(const ScriptAction& a, HWND front, HWND page) {
  // The page comes first, so its controls win over ones with the same text or ID elsewhere in the
  // window. Outside a property sheet page is null and only the window in front is searched.
  for (HWND within : {page, front})
    if (within)
      if (HWND h = match(a, within, true)) return h;
  // Not shown: on a page of the sheet other than the current one?
  if (page)
    for (HWND c = GetWindow(front, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (c != page && isClass(c, u"#32770") && match(a, c, false)) {
        // Pages are child dialogs of the sheet. Finding the control on another one does not switch
        // to it; it only makes the message say which page the script should have chosen.
        error_ = "the control is on the page " + quoted(c) + ", not on " + quoted(page);
        return nullptr;
      }
  error_ =
      "no such control " + std::string(page ? "on the page " : "in ") + quoted(page ? page : front);
  return nullptr;
}

bool ScriptRun::act(const ScriptAction& a) {
  // Asked anew for each action, since the one before may have opened or closed a window.
  HWND front = user_.Active();
  if (!front) return false;
  HWND page = CurrentSheetPage(front);
  switch (a.kind) {
    case ScriptAction::Button: {
      HWND b = GetDlgItem(front, a.id);
      if (!b || !IsWindowVisible(b)) {
        error_ = quoted(front) + " has no such button";
        return false;
      }
      if (!IsWindowEnabled(b)) {
        error_ = "the button is disabled";
        return false;
      }
      user_.Click(b);
      return true;
    }
    case ScriptAction::Page: {
      HWND tab = GetDlgItem(front, IDC_PS_TABCONTROL);
      if (!tab) {
        error_ = quoted(front) + " has no pages";
        return false;
      }
      int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
      int want = -1;
      // Stops at the first tab that fits. A number counts from 1 and the tabs from 0, so page 2
      // matches at i = 1; a number above the count leaves want at -1.
      for (int i = 0; i < count && want < 0; ++i) {
        WCHAR buf[128] = {};
        TCITEMW it{};
        it.mask = TCIF_TEXT;
        it.pszText = buf;
        it.cchTextMax = 128;
        SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
        if (a.byId ? a.id == i + 1 : wstr::EqualI(plain(buf), plain(a.name))) want = i;
      }
      if (want < 0) {
        error_ = "no such page; the sheet has " + std::to_string(count) +
                 (count == 1 ? " page" : " pages");
        return false;
      }
      // The rectangle is in the tab control's client coordinates, as ClickAt expects. A tab from
      // 60 to 120 across and 2 to 22 down is clicked at (90, 12).
      RECT r{};
      SendMessageW(tab, TCM_GETITEMRECT, WPARAM(want), reinterpret_cast<LPARAM>(&r));
      user_.ClickAt(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      return true;
    }
    case ScriptAction::Click:
    case ScriptAction::Pick:
    case ScriptAction::Type: {
      HWND h = control(a, front, page);
      if (!h) return false;
      if (!IsWindowEnabled(h)) {
        error_ = "the control is disabled";
        return false;
      }
      if (a.kind == ScriptAction::Click) {
        user_.Click(h);
      } else if (a.kind == ScriptAction::Pick) {
        // Combo and list boxes have separate message numbers for the same questions, so the class
        // picks the message in the two calls below.
        const bool combo = isClass(h, u"ComboBox");
        if (!combo && !isClass(h, u"ListBox")) {
          error_ = "the control is no list";
          return false;
        }
        const int count = int(SendMessageW(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        int index = a.item;
        if (!a.itemByIndex) {
          // -1 starts the search at the first item, and the whole text has to match. A failed
          // search answers with a negative number.
          index = int(SendMessageW(h, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                                   reinterpret_cast<LPARAM>(a.value.c_str())));
          if (index < 0) {
            error_ = "the list has no item \"" + wstr::ToUtf8(a.value) + "\"";
            return false;
          }
        } else if (index >= count) {
          error_ = count > 0 ? "the list has the items #0 to #" + std::to_string(count - 1)
                             : std::string("the list is empty");
          return false;
        }
        user_.PickItem(h, index);
      } else {
        // Into the control, everything selected, then the new text over it.
        user_.Click(h);
        // Home and then Shift+End select the line from its start to its end, whatever place the
        // click gave the caret.
        user_.PressKey(VK_HOME);
        user_.PressKey(VK_END, true);
        // Typing an empty text would queue no keys and leave the old text selected but in place,
        // so Delete removes it.
        if (a.value.empty())
          user_.PressKey(VK_DELETE);
        else
          user_.Type(a.value);
      }
      return true;
    }
    case ScriptAction::Key:
      // Sent to whatever has the focus when the key is delivered; no control is looked up.
      user_.PressKey(UINT(a.id));
      return true;
    case ScriptAction::Wait:
      user_.Wait(DWORD(a.id));
      return true;
  }
  // Reached when kind is none of the values handled above; the failure then gets the general
  // reason.
  return false;
}

}  // namespace user
