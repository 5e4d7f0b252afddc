// Writes the user-paper dialog's result: the settings INI's [UserDefPaper]
// section and the process's user-paper list, and the paper of the sheet's
// working settings when it is a user paper.
#pragma once

#include <vector>

#include "model/records.h"
#include "platform/user/wm/window.h"

struct SheetContext;

namespace vl::ui {

// The ID a new user paper gets beside the IDs in use: one above the
// highest (276 when none is used) while that is at most 531, else the
// lowest free ID from 276 upward.
WORD NextUserPaperId(const std::vector<WORD>& used);

}  // namespace vl::ui

// Commits the edited list, the deleted IDs and the result list of the
// dialog; owner is the window that opened it (its preview and summary are
// refreshed and it is marked changed).
void CommitUserPapers(HWND owner, SheetContext* context);
