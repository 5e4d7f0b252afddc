// Reading a script of user actions and running it through the scripted user.
#include "platform/user/testing/script.h"

#include <cctype>
#include <charconv>

#include "platform/user/controls/tab.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/wm/window.h"
#include "platform/win/wstr.h"

namespace user {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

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
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t.text += line[i++];
    }
    out->push_back(std::move(t));
  }
  return true;
}

bool number(const std::string& s, int* v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool control(const Token& t, ScriptAction* a) {
  if (t.quoted) {
    a->name = wstr::FromUtf8(t.text);
    return true;
  }
  a->byId = true;
  return number(t.text, &a->id);
}

int keyOf(const std::string& name) {
  static const std::pair<const char*, UINT> keys[] = {
      {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},   {"space", VK_SPACE},
      {"up", VK_UP},        {"down", VK_DOWN},     {"left", VK_LEFT}, {"right", VK_RIGHT},
      {"home", VK_HOME},    {"end", VK_END},       {"back", VK_BACK}, {"delete", VK_DELETE}};
  for (const auto& [n, vk] : keys)
    if (name == n) return int(vk);
  return 0;
}

bool parseAction(const std::vector<Token>& t, ScriptAction* a, std::string* error) {
  std::string verb = lower(t[0].text);
  size_t args = t.size() - 1;
  auto want = [&](size_t n) {
    if (args == n) return true;
    *error = "\"" + verb + "\" takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    return false;
  };
  if (verb == "ok" || verb == "cancel" || verb == "apply" || verb == "help") {
    if (!want(0)) return false;
    a->kind = ScriptAction::Button;
    a->id = verb == "ok" ? IDOK : verb == "cancel" ? IDCANCEL : verb == "apply" ? ID_APPLY_NOW : IDHELP;
    return true;
  }
  if (verb == "page") {
    if (!want(1)) return false;
    a->kind = ScriptAction::Page;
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
    a->kind = verb == "click" ? ScriptAction::Click : verb == "pick" ? ScriptAction::Pick : ScriptAction::Type;
    if (!control(t[1], a)) {
      *error = "a control is its ID or its text in quotes, not " + t[1].text;
      return false;
    }
    if (a->kind == ScriptAction::Pick) {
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
    if (!number(t[1].text, &a->id) || a->id < 0 || a->id > 600000) {
      *error = "wait takes milliseconds, 0 to 600000";
      return false;
    }
    return true;
  }
  *error = "unknown action \"" + t[0].text + "\"";
  return false;
}

std::u16string plain(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s)
    if (c != u'&') out += c;
  return out;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptAction>* actions, std::string* error) {
  int lineNo = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // ";" outside quotes separates actions on one line.
    std::vector<std::string> parts(1);
    bool quoted = false;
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
      if (tokens.empty()) continue;
      ScriptAction a;
      a.line = lineNo;
      size_t s = part.find_first_not_of(" \t\r");
      size_t e = part.find_last_not_of(" \t\r");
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
  if (!sheet || !GetDlgItem(sheet, IDC_PS_TABCONTROL)) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

ScriptRun::ScriptRun(ScriptedUser& user, std::vector<ScriptAction> actions,
                     std::function<void(const ScriptAction&)> after)
    : user_(user), actions_(std::move(actions)), after_(std::move(after)) {
  // Each step first reports the previous action, whose input has been
  // handled by then, and then acts; one more step reports the last.
  for (size_t i = 0; i <= actions_.size(); ++i) {
    user_.WhenIdle([this, i](ScriptedUser&) {
      if (failed()) return;
      if (i > 0 && after_) after_(actions_[i - 1]);
      if (i == actions_.size()) return;
      if (!act(actions_[i])) {
        error_ = "line " + std::to_string(actions_[i].line) + ": " + actions_[i].text + ": " +
                 (error_.empty() ? "nothing to act on" : error_);
        // The user gives up: Escape to the window in front.
        user_.PressKey(VK_ESCAPE);
      }
    });
  }
}

bool ScriptRun::act(const ScriptAction& a) {
  HWND front = user_.Active();
  if (!front) return false;
  HWND page = CurrentSheetPage(front);
  auto find = [&]() -> HWND {
    for (HWND within : {page, front}) {
      if (!within) continue;
      HWND h = a.byId ? user_.Find(a.id, within) : user_.FindByText(a.name, within);
      if (h && IsWindowVisible(h)) return h;
    }
    return nullptr;
  };
  switch (a.kind) {
    case ScriptAction::Button: {
      HWND b = GetDlgItem(front, a.id);
      if (!b || !IsWindowVisible(b)) return false;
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
        error_ = "the window in front has no pages";
        return false;
      }
      int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
      int want = -1;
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
        error_ = "no such page";
        return false;
      }
      RECT r{};
      SendMessageW(tab, TCM_GETITEMRECT, WPARAM(want), reinterpret_cast<LPARAM>(&r));
      user_.ClickAt(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      return true;
    }
    case ScriptAction::Click:
    case ScriptAction::Pick:
    case ScriptAction::Type: {
      HWND h = find();
      if (!h) {
        error_ = "no such control";
        return false;
      }
      if (!IsWindowEnabled(h)) {
        error_ = "the control is disabled";
        return false;
      }
      if (a.kind == ScriptAction::Click) {
        user_.Click(h);
      } else if (a.kind == ScriptAction::Pick) {
        if (a.itemByIndex)
          user_.PickItem(h, a.item);
        else
          user_.PickItem(h, a.value);
      } else {
        // Into the control, everything selected, then the new text over it.
        user_.Click(h);
        user_.PressKey(VK_HOME);
        user_.PressKey(VK_END, true);
        if (a.value.empty())
          user_.PressKey(VK_DELETE);
        else
          user_.Type(a.value);
      }
      return true;
    }
    case ScriptAction::Key:
      user_.PressKey(UINT(a.id));
      return true;
    case ScriptAction::Wait:
      user_.Wait(DWORD(a.id));
      return true;
  }
  return false;
}

}  // namespace user
