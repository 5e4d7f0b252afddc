// Dialog tests of the interface DLL: the shipped model data, the language
// resource files loaded as the sheets load them, a scripted user, and a
// folder for snapshots.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "model/modeltable.h"
#include "model/papernames.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "platform/locale/locale.h"
#include "platform/res/res.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/message.h"
#include "tests/model/model_data.h"
#include "tests/support/message_boxes.h"
#include "tests/support/snapshot.h"
#include "ui/lang/lang.h"

// Brings the model tables, the language resource modules and the shell hooks to a known state
// before a test and takes them down afterwards. SetUp copies the two language DLLs into the system
// directory, loads them as data, then builds the model data and loads the paper names from
// strings_. Only after that does it fill info_ and start the scripted user. A derived test
// overrides language() to go through the same steps under another locale.
class UiDialogTest : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // steps below would run on a half-built base.
    if (HasFatalFailure()) return;
    namespace fs = std::filesystem;
    user::ResetMessageState();
    user::ResetShellHooks();
    const std::string bin = std::getenv("VL_BUILD_BIN");
    const std::string sys = files::HostPath(files::SystemDirectory());
    fs::create_directories(sys);
    for (const char* f : {"VARNSLOC.DLL", "VARNRLOC.DLL"})
      fs::copy_file(fs::path(bin) / f, fs::path(sys) / f, fs::copy_options::overwrite_existing);
    SetThreadLocale(language());
    strings_ = LoadLibraryExW(u"VARNSLOC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    dialogs_ = LoadLibraryExW(u"VARNRLOC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(strings_ && dialogs_);
    FreeModelTable();
    FreeUDPInfo();
    GetBinaryFileData(kC35, nullptr);
    SetPaperNameLoader(LoadLangString);  // as the interface DLL does when it is loaded
    LoadPaperInfoName(strings_);
    LoadPaperSourceName(strings_);
    LoadPaperTypeName(strings_);
    PRINFO* p = GetPrinterInfo(kC35);
    ASSERT_NE(p, nullptr);
    // A copy, so a test can change the fields of info_ without writing through the pointer that
    // GetPrinterInfo returned.
    info_ = *p;
    user_ = std::make_unique<user::ScriptedUser>();
    // Message boxes are answered by the test and recorded.
    testsupport::CaptureMessageBoxes(&boxes_, &answer_);
  }
  void TearDown() override {
    user_.reset();
    user::ResetMessageState();
    user::ResetShellHooks();
    // TearDown also runs when SetUp stopped early, so either handle may still be null.
    if (strings_) FreeLibrary(strings_);
    if (dialogs_) FreeLibrary(dialogs_);
    FreeModelTable();
    FreeUDPInfo();
    SetThreadLocale(1033);
    ModelDataTest::TearDown();
  }
  virtual LCID language() const { return 1033; }
  // An id that is not found gives an empty string, because buf starts zeroed. A text is cut at 511
  // characters, which leaves room for the terminator.
  std::u16string String(UINT id) {
    WCHAR buf[512] = {0};
    LoadStringW(strings_, id, buf, 512);
    return buf;
  }
  static std::string snapshotPath(const std::string& name) {
    return testsupport::SnapshotPath(name);
  }
  void snapshot(HWND window, const std::string& name) {
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(window, snapshotPath(name), &error)) << error;
  }

  HMODULE strings_ = nullptr;
  HMODULE dialogs_ = nullptr;
  PRINFO info_{};
  std::unique_ptr<user::ScriptedUser> user_;
  std::vector<std::u16string> boxes_;
  int answer_ = IDOK;
};
