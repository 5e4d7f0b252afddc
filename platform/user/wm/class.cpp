// Window classes: registration, lookup by name or atom, class longs.
#include <algorithm>
#include <cstring>

#include "platform/user/wm/system_class.h"
#include "platform/user/wm/window_table.h"

namespace user {
namespace {

std::vector<SystemClass>& pendingSystem() {
  static std::vector<SystemClass> list;
  return list;
}

struct ClassTable {
  std::vector<std::unique_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  bool systemDone = false;
};

ClassTable& table() {
  static ClassTable t;
  return t;
}

std::u16string upper(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return out;
}

WindowClass* findExact(LPCWSTR name, HINSTANCE instance, bool anyInstance) {
  auto& t = table();
  bool byAtom = IS_ATOM(name);
  std::u16string key = byAtom ? std::u16string() : upper(name);
  WindowClass* global = nullptr;
  for (auto& c : t.classes) {
    bool match = byAtom ? c->atom == ATOM(ULONG_PTR(name)) : c->name == key;
    if (!match) continue;
    if (anyInstance || c->instance == instance) return c.get();
    if (c->system || (c->style & CS_GLOBALCLASS)) global = c.get();
  }
  return global;
}

ATOM add(std::unique_ptr<WindowClass> c) {
  auto& t = table();
  c->atom = t.nextAtom++;
  ATOM atom = c->atom;
  t.classes.push_back(std::move(c));
  return atom;
}

}  // namespace

bool IS_ATOM(LPCWSTR name) {
  return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

SystemClassRegistrar::SystemClassRegistrar(const SystemClass& c) {
  pendingSystem().push_back(c);
}

void RegisterSystemClasses() {
  auto& t = table();
  if (t.systemDone) return;
  t.systemDone = true;
  for (const auto& s : pendingSystem()) {
    auto c = std::make_unique<WindowClass>();
    c->displayName = s.name;
    c->name = upper(s.name);
    c->proc = s.proc;
    c->wndExtra = s.wndExtra;
    c->style = s.style | CS_GLOBALCLASS;
    c->background = s.background;
    c->system = true;
    add(std::move(c));
  }
}

WindowClass* FindClass(LPCWSTR name, HINSTANCE instance) {
  RegisterSystemClasses();
  if (!name) return nullptr;
  // The predefined atoms: the dialog class and the ordinals dialog templates use.
  if (IS_ATOM(name)) {
    switch (ATOM(ULONG_PTR(name))) {
      case 0x8002:
        name = u"#32770";
        break;
      case 0x0080:
        name = u"Button";
        break;
      case 0x0081:
        name = u"Edit";
        break;
      case 0x0082:
        name = u"Static";
        break;
      case 0x0083:
        name = u"ListBox";
        break;
      case 0x0084:
        name = u"ScrollBar";
        break;
      case 0x0085:
        name = u"ComboBox";
        break;
    }
  }
  return findExact(name, instance, false);
}

}  // namespace user

using namespace user;

namespace {

ATOM registerClass(UINT style, WNDPROC proc, int clsExtra, int wndExtra, HINSTANCE instance,
                   HICON icon, HCURSOR cursor, HBRUSH background, LPCWSTR name) {
  RegisterSystemClasses();
  if (!proc || !name || clsExtra < 0 || wndExtra < 0 || clsExtra > 40 || wndExtra > 4096 ||
      IS_ATOM(name) || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A local class may share a global class's name; two of one instance may not.
  if (WindowClass* c = FindClass(name, instance); c && c->instance == instance && !c->system) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->displayName = name;
  std::u16string key(name);
  for (auto& ch : key)
    if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - u'a' + u'A');
  c->name = key;
  c->style = style;
  c->proc = proc;
  c->clsExtra = clsExtra;
  c->wndExtra = wndExtra;
  c->instance = instance;
  c->icon = icon;
  c->cursor = cursor;
  c->background = background;
  c->extra.assign(size_t(clsExtra), 0);
  return add(std::move(c));
}

}  // namespace

extern "C" {

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                       wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszClassName);
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                       wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszClassName);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  RegisterSystemClasses();
  auto& t = table();
  WindowClass* c = className ? findExact(className, instance, false) : nullptr;
  if (!c || c->system || c->instance != instance) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  for (auto it = t.classes.begin(); it != t.classes.end(); ++it)
    if (it->get() == c) {
      t.classes.erase(it);
      break;
    }
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc) {
  WindowClass* c = FindClass(className, instance);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,    c->proc,   c->clsExtra,
                    c->wndExtra,         c->instance, c->icon,   c->cursor,
                    c->background,       nullptr,     className, c->icon};
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int cchMax) {
  Window* w = Find(hwnd);
  if (!w || !name || cchMax <= 0) return 0;
  const auto& n = w->cls->displayName;
  int count = int(std::min<size_t>(n.size(), size_t(cchMax - 1)));
  std::copy_n(n.data(), count, name);
  name[count] = 0;
  return count;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return ULONG_PTR(c->background);
    case GCLP_HCURSOR:
      return ULONG_PTR(c->cursor);
    case GCLP_HICON:
      return ULONG_PTR(c->icon);
    case GCLP_HMODULE:
      return ULONG_PTR(c->instance);
    case GCL_CBWNDEXTRA:
      return ULONG_PTR(c->wndExtra);
    case GCL_CBCLSEXTRA:
      return ULONG_PTR(c->clsExtra);
    case GCLP_WNDPROC:
      return ULONG_PTR(c->proc);
    case GCL_STYLE:
      return c->style;
    case GCW_ATOM:
      return c->atom;
  }
  if (index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= c->extra.size()) {
    ULONG_PTR v;
    std::memcpy(&v, c->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  switch (index) {
    case GCLP_HBRBACKGROUND:
      c->background = reinterpret_cast<HBRUSH>(value);
      return old;
    case GCLP_HCURSOR:
      c->cursor = reinterpret_cast<HCURSOR>(value);
      return old;
    case GCLP_HICON:
      c->icon = reinterpret_cast<HICON>(value);
      return old;
    case GCL_STYLE:
      c->style = UINT(value);
      return old;
  }
  if (index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= c->extra.size()) {
    std::memcpy(c->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

}  // extern "C"
