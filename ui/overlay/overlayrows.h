// The overlay lists of the two overlay dialogs: list views of two columns
// (name; pages) whose rows carry the definition's key as item data.
#pragma once

#include <vector>

#include "platform/user/wm/window.h"
#include "ui/overlay/overlaydefs.h"

// The two columns: 6/10 of the width less 4, and the rest.
void AddOverlayColumns(HWND list, HMODULE strings);
// Replaces the rows with the definitions in list order.
void FillOverlayRows(HWND list, HandleList* definitions, HMODULE strings);
// Replaces the rows with the definitions the DEVMODE's slots name, in slot order.
void FillChosenOverlayRows(HWND list, HandleList* definitions, const DWORD slots[4],
                           HMODULE strings);
// The keys of the selected rows, in row order.
std::vector<DWORD> SelectedOverlayKeys(HWND list);
// Selects (or deselects) the row of the key; its index, or -1.
int SelectOverlayRow(HWND list, DWORD key, bool select);
// The key of the row, 0 for none.
DWORD OverlayRowKey(HWND list, int row);

// The chosen-overlay slots: used from slot 0 without gaps.
int ChosenOverlayCount(const DWORD slots[4]);
bool IsOverlayChosen(const DWORD slots[4], DWORD key);
// Takes the key out, moving later slots down and clearing the last.
void RemoveChosenOverlay(DWORD slots[4], DWORD key);
