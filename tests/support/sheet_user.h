// The scripted user before a property sheet: the sheet in front, its tab
// control, buttons and current page, a tab clicked as a person clicks it,
// and steps run when the sheet's loop is idle. A fixture makes user_ once
// the window manager's state is fresh.
#pragma once

#include <functional>
#include <memory>

#include "platform/user/commctl/tab.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/testing/scripted_user.h"

namespace testsupport {

class SheetUser {
 public:
  HWND sheet() const { return user_->Active(); }
  HWND tab() const { return user_->Find(IDC_PS_TABCONTROL, sheet()); }
  HWND button(int id) const { return user_->Find(id, sheet()); }
  HWND currentPage() const {
    return reinterpret_cast<HWND>(SendMessageW(sheet(), PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  void clickTab(user::ScriptedUser& u, int i) {
    RECT r{};
    SendMessageW(tab(), TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    u.ClickAt(tab(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void step(std::function<void(user::ScriptedUser&)> f) { user_->WhenIdle(std::move(f)); }

  std::unique_ptr<user::ScriptedUser> user_;
};

}  // namespace testsupport
