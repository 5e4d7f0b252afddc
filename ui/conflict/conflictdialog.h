// The conflict dialog (IDD_CONFLICT): lists what will be changed so that
// the user's choice can be printed; OK applies it to the working DEVMODE,
// Cancel leaves the DEVMODE as it was.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/user/dialog/dialog.h"
#include "ui/conflict/conflictcheck.h"
#include "ui/lang/resource_ids.h"

// lParam of the dialog.
struct ConflictDialogParams {
  const PRINFO* info = nullptr;
  VLDEVMODE* dm = nullptr;  // the working DEVMODE
  DWORD mask = 0;
  DWORD lastChange = 0;
  HMODULE strings = nullptr;  // the string DLL
  HMODULE dialogs = nullptr;  // the dialog DLL, whose bitmap 294 the dialog shows
  HFONT font = nullptr;       // the sheet's font, or NULL
};

INT_PTR ConflictDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The check a page runs before it takes a change: 1 when the proposal may
// stand (no clash, or the user accepted the changes the dialog listed, now
// made in dm), 2 when the user cancelled and the page puts its previous
// choice back. The mask found goes to *mask when given.
int CheckSettingConflict(HWND page, HMODULE dialogs, HMODULE strings, const PRINFO* info,
                         VLDEVMODE* dm, DWORD lastChange, const ConflictProposal& proposal,
                         DWORD* mask = nullptr);

// The rows the dialog lists: {setting, now, changed to}.
struct ConflictRow {
  std::u16string setting, now, changed;
};
std::vector<ConflictRow> ConflictRows(const ConflictDialogParams& p);
