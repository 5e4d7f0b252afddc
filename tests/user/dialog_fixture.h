// Dialog tests: the test dialog resource file loaded on a fresh machine
// root, a scripted user, and the folder snapshots go to.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/res/res.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/testing/snapshot.h"
#include "tests/support/machine_root.h"
#include "tests/support/snapshot.h"
#include "wm_fixture.h"

namespace usertest {

inline constexpr WORD kSampleDialog = 100;
inline constexpr WORD kPlainDialog = 200;
inline constexpr WORD kDamagedDialog = 300;

class DialogTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    user::ResetMessageState();
    user::ResetShellHooks();
    std::string bin = std::getenv("VL_BUILD_BIN");
    std::filesystem::create_directories(root_ + "/C/WINDOWS/system32");
    std::filesystem::copy_file(bin + "/VLUSRDLG.DLL", root_ + "/C/WINDOWS/system32/VLUSRDLG.DLL");
    module_ = LoadLibraryExW(u"vlusrdlg.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    user_ = std::make_unique<user::ScriptedUser>();
  }
  void TearDown() override {
    user_.reset();
    for (HWND h : owned_)
      if (IsWindow(h)) DestroyWindow(h);
    user::ResetMessageState();
    user::ResetShellHooks();
    if (module_) FreeLibrary(module_);
    MachineRootTest::TearDown();
  }
  // Where pictures of windows are kept for a person to look at.
  static std::string snapshotPath(const std::string& name) {
    return testsupport::SnapshotPath(name);
  }
  HWND keep(HWND h) {
    owned_.push_back(h);
    return h;
  }
  std::u16string text(HWND dlg, int id) {
    WCHAR buf[128] = {0};
    GetDlgItemTextW(dlg, id, buf, 128);
    return buf;
  }
  HMODULE module_ = nullptr;
  std::unique_ptr<user::ScriptedUser> user_;
  std::vector<HWND> owned_;
};

}  // namespace usertest
