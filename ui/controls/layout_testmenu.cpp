// The layout preview's test menu: Ctrl+Shift+click opens it at the click
// point; an item sets the grid, the page order, the border, the duplex fold
// or the binding edge of the picture at once, without the pages' settings.
#include <iterator>

#include "platform/user/menu/menu.h"
#include "platform/user/wm/window.h"
#include "ui/controls/layout_state.h"

namespace controls {
namespace {

enum class Field { grid, order, border, duplex, binding };

// One row serves both the menu and the effect of choosing it, so a new item that sets one of these
// fields needs nothing but a row in the table.
struct TestItem {
  WORD id;
  const char16_t* text;  // nullptr: a separator before the next group
  Field field;
  WORD value;
};

// A grid value is either a plain page count or columns in the high byte and rows in the low byte:
// 4 is four pages per sheet, 0x402 is 4 columns by 2 rows. Item IDs must be unique, because the
// first match is the one applied.
constexpr TestItem kItems[] = {
    {60, u"1-UP", Field::grid, 1},
    {61, u"2-UP", Field::grid, 2},
    {62, u"4-UP", Field::grid, 4},
    {63, u"6-UP", Field::grid, 6},
    {64, u"9-UP", Field::grid, 9},
    {65, u"16-UP", Field::grid, 16},
    {0, nullptr, Field::grid, 0},
    {66, u"1x2", Field::grid, 0x102},
    {67, u"4x2", Field::grid, 0x402},
    {68, u"2x4", Field::grid, 0x204},
    {69, u"3x4", Field::grid, 0x304},
    {70, u"4x3", Field::grid, 0x403},
    {71, u"5x5", Field::grid, 0x505},
    {0, nullptr, Field::grid, 0},
    {10, u"N-UP DEFAULT", Field::order, 0},
    {11, u"N-UP LRLR", Field::order, 1},
    {12, u"N-UP LLRR", Field::order, 2},
    {13, u"N-UP RLRL", Field::order, 3},
    {14, u"N-UP RRLL", Field::order, 4},
    {0, nullptr, Field::grid, 0},
    {20, u"Border", Field::border, 0},
    {0, nullptr, Field::grid, 0},
    {30, u"Duplex None", Field::duplex, 0},
    {31, u"Duplex Vert.", Field::duplex, 1},
    {32, u"Duplex Hori.", Field::duplex, 2},
    {0, nullptr, Field::grid, 0},
    {40, u"Bainding none", Field::binding, 0},
    {41, u"Bainding Left", Field::binding, 1},
    {42, u"Bainding Top", Field::binding, 2},
    {43, u"Bainding Right", Field::binding, 3},
    {44, u"Bainding Bottom", Field::binding, 4},
};

}  // namespace

void ShowLayoutTestMenu(HWND hwnd, POINT client) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (const TestItem& i : kItems)
    AppendMenuW(menu, i.text ? MF_STRING : MF_SEPARATOR, i.id, i.text);
  POINT at = client;
  // TrackPopupMenu takes screen coordinates, while the point arrives in client ones.
  ClientToScreen(hwnd, &at);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd, nullptr);
  // The menu is attached to no window, so nothing else would free it once tracking ends.
  DestroyMenu(menu);
}

bool ApplyLayoutTestItem(LayoutState* s, WORD id) {
  for (const TestItem& i : kItems) {
    // Separators share ID 0 and are skipped by their missing text, so an id of 0 ends in false
    // instead of setting the grid to 0.
    if (!i.text || i.id != id) continue;
    switch (i.field) {
      case Field::grid:
        s->grid = i.value;
        break;
      case Field::order:
        s->order = i.value;
        break;
      case Field::border:
        // The border item toggles and ignores the row's value: 0 becomes 1, and any other border
        // becomes 0.
        s->border = !s->border;
        break;
      case Field::duplex:
        s->duplex = i.value;
        break;
      case Field::binding:
        s->bindingEdge = i.value;
        break;
    }
    return true;
  }
  return false;
}

}  // namespace controls
