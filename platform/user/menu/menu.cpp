// Menus behind their handles and the calls that build and read them.
#include <map>
#include <memory>

#include "platform/user/menu/menu_state.h"
#include "platform/win/wstr.h"

namespace user {
namespace {

// Owns the menus: erasing an entry frees its Menu. The unique_ptr keeps a Menu at one address
// while other menus come and go. Handles start at 0x10010 and go up by 0x10, so the second is
// 0x10020.
struct Menus {
  std::map<HMENU, std::unique_ptr<Menu>> byHandle;
  ULONG_PTR next = 0x10010;
};

Menus& menus() {
  static Menus m;
  return m;
}

constexpr UINT kUnoffered = MF_POPUP | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

}  // namespace

// The pointer stays owned by the table and dies with DestroyMenu, so code that runs across
// messages should keep the handle and look it up again.
Menu* FindMenu(HMENU menu) {
  auto& m = menus().byHandle;
  auto it = m.find(menu);
  if (it == m.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

// Takes a null m, so FindMenu's result can be passed straight in. position is written only when an
// item is found. The result points into the items vector, and a later AppendMenuW may move it.
MenuItem* FindMenuItem(Menu* m, UINT item, UINT flags, int* position) {
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (position) *position = int(item);
    return &m->items[item];
  }
  // The first item with the ID wins. Separators are passed over because they are stored with ID 0
  // and would otherwise answer for a text item whose ID is 0.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!IsSeparator(m->items[i]) && m->items[i].id == item) {
      if (position) *position = int(i);
      return &m->items[i];
    }
  return nullptr;
}

}  // namespace user

using namespace user;

extern "C" {

HMENU CreatePopupMenu() {
  Menus& m = menus();
  auto menu = std::make_unique<Menu>();
  menu->handle = reinterpret_cast<HMENU>(m.next);
  m.next += 0x10;
  // Copied out first, since the next line moves menu away.
  HMENU h = menu->handle;
  m.byHandle.emplace(h, std::move(menu));
  return h;
}

BOOL DestroyMenu(HMENU menu) {
  auto& m = menus().byHandle;
  auto it = m.find(menu);
  if (it == m.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // A tracking of this menu ends: it finds the menu gone and cancels.
  if (MenuTrack* t = CurrentTrack(); t && t->handle == menu) t->done = true;
  m.erase(it);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  return menus().byHandle.count(menu) != 0;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  const bool separator = flags & MF_SEPARATOR;
  if ((flags & kUnoffered) || (!separator && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem item;
  // Other bits are dropped, MF_HILITE among them: the highlight belongs to the tracking, and
  // GetMenuState adds it.
  item.flags = flags & (kStateFlags | MF_SEPARATOR);
  item.id = separator ? 0 : id;
  if (!separator) item.text = text;
  m->items.push_back(std::move(item));
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
  const MenuItem& i = m->items[size_t(position)];
  return IsSeparator(i) ? UINT(-1) : UINT(i.id);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int cchMax, UINT flags) {
  MenuItem* i = FindMenuItem(FindMenu(menu), item, flags);
  if (!i) return 0;
  // Tested before cchMax, so a length query may pass 0 for the size.
  if (!text) return int(i->text.size());
  if (cchMax <= 0) return 0;
  return int(wstr::Copy(text, size_t(cchMax), i->text));
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  int position = -1;
  MenuItem* i = FindMenuItem(FindMenu(menu), item, flags, &position);
  if (!i) return UINT(-1);
  UINT state = i->flags;
  // A highlighted item that is checked and grayed gives 0x80 | 0x08 | 0x01 = 0x89.
  if (MenuTrack* t = CurrentTrack(); t && t->handle == menu && t->hot == position)
    state |= MF_HILITE;
  return state;
}

}  // extern "C"
