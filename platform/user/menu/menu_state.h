// What the menu files share: the menus behind their handles, the layout of
// a menu's items in its window, and the menu being tracked.
#pragma once

#include <string>
#include <vector>

#include "platform/user/menu/menu.h"

namespace user {

struct MenuItem {
  UINT flags = 0;  // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
  UINT_PTR id = 0;
  std::u16string text;
  RECT rect{};  // in the menu window's client area, once laid out
};

struct Menu {
  HMENU handle = nullptr;
  std::vector<MenuItem> items;
};

// The menu of a handle, or NULL with ERROR_INVALID_MENU_HANDLE.
Menu* FindMenu(HMENU menu);
// The item at a position (MF_BYPOSITION) or with an ID (MF_BYCOMMAND), or NULL.
MenuItem* FindMenuItem(Menu* m, UINT item, UINT flags, int* position = nullptr);

inline bool IsSeparator(const MenuItem& i) {
  return (i.flags & MF_SEPARATOR) != 0;
}
inline bool IsChoosable(const MenuItem& i) {
  return !IsSeparator(i) && !(i.flags & (MF_GRAYED | MF_DISABLED));
}

// Lays the items out in a column (their rectangles) and gives the size of
// the window that shows them, frame included.
SIZE LayOutMenu(Menu* m);

// The menu being tracked: its window, the highlighted item, the outcome.
struct MenuTrack {
  Menu* menu = nullptr;
  HMENU handle = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;
  UINT flags = 0;
  int hot = -1;  // highlighted item, -1 for none
  bool done = false;
  bool chosen = false;
  UINT_PTR choice = 0;
};

// The tracking under way, or NULL.
MenuTrack* CurrentTrack();
// Highlights item i (-1: none) and repaints what changed.
void SetHotItem(MenuTrack* t, int i);
// The item under a point of the menu window's client area, or -1.
int MenuItemAt(const MenuTrack* t, POINT client);

}  // namespace user
