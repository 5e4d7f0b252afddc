// The paper and job dialogs opened as their pages open them: a host window
// of the test's own resources with one button per dialog, each running its
// dialog through LangDialogBox on a sheet context of the test, driven by
// the scripted user.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "model/devmode_defaults.h"
#include "platform/profile/profile.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/langdialog.h"

namespace paperdlg_test {

inline constexpr int kOpenJob = 961;
inline constexpr int kOpenCustomSize = 962;
inline constexpr int kOpenUserPapers = 963;
inline constexpr int kOpenPagesPerSheet = 964;

// What the host's buttons open the dialogs with, and what they returned.
struct Host {
  SheetContext* context = nullptr;
  WORD jobTemplate = 1100;
  WORD sizeTemplate = 1900;
  WORD pagesTemplate = 2770;
  CustomSizeRequest request{};
  INT_PTR result = -100;
};
inline Host* g_host = nullptr;

inline INT_PTR HostProc(HWND host, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !g_host) return FALSE;
  SheetContext* c = g_host->context;
  switch (LOWORD(wParam)) {
    case kOpenJob:
      g_host->result =
          LangDialogBox(c->instance, c->dialogs, g_host->jobTemplate, host, JobDlgProc, LPARAM(c));
      return TRUE;
    case kOpenCustomSize:
      g_host->request.context = c;
      g_host->result = LangDialogBox(c->instance, c->dialogs, g_host->sizeTemplate, host,
                                     DialogDm_FreeSize, LPARAM(&g_host->request));
      return TRUE;
    case kOpenUserPapers:
      g_host->result = RunUserPaperDialog(host, c);
      return TRUE;
    case kOpenPagesPerSheet:
      g_host->result = LangDialogBox(c->instance, c->dialogs, g_host->pagesTemplate, host,
                                     DialogDm_POSCustom, LPARAM(c));
      return TRUE;
    default:
      return FALSE;
  }
}

// The text of a control of the dialog in front.
inline std::u16string TextOf(user::ScriptedUser& u, int id) {
  WCHAR buf[256] = {};
  GetWindowTextW(u.Find(id), buf, 256);
  return buf;
}

// Replaces an edit's text the way a person does: click, select all with
// the keyboard, delete, type.
inline void Retype(user::ScriptedUser& u, int id, const std::u16string& text) {
  HWND edit = u.Find(id);
  u.Click(edit);
  u.PressKey(VK_HOME);
  u.PressKey(VK_END, true);
  u.PressKey(VK_DELETE);
  u.Type(edit, text);
}

}  // namespace paperdlg_test

class PaperDialogTest : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string bin = std::getenv("VL_BUILD_BIN");
    const std::string dll = files::HostPath(files::SystemDirectory()) + "/VLPDHOST.DLL";
    std::filesystem::copy_file(std::filesystem::path(bin) / "VLPDHOST.DLL", dll,
                               std::filesystem::copy_options::overwrite_existing);
    hostModule_ = LoadLibraryExW(u"VLPDHOST.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hostModule_, nullptr);
    ctx_ = std::make_unique<SheetContext>();
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ctx_->current = &ctx_->working;
    ctx_->ex = &ctx_->working.ex;
    ctx_->instance = dialogs_;
    ctx_->strings = strings_;
    ctx_->dialogs = dialogs_;
    ctx_->printerInfo = info_;
    ctx_->active = 1;
    host_.context = ctx_.get();
    paperdlg_test::g_host = &host_;
    window_ =
        CreateDialogParamW(hostModule_, MAKEINTRESOURCEW(960), nullptr, paperdlg_test::HostProc, 0);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    paperdlg_test::g_host = nullptr;
    if (hostModule_) FreeLibrary(hostModule_);
    ctx_.reset();
    UiDialogTest::TearDown();
  }
  VLDEVMODEEX& ex() { return ctx_->working.ex; }
  // Opens a dialog with its host button; steps run inside its modal loop.
  INT_PTR Open(int button) {
    host_.result = -100;
    user_->Click(GetDlgItem(window_, button));
    return host_.result;
  }
  static std::u16string TextOf(user::ScriptedUser& u, int id) {
    return paperdlg_test::TextOf(u, id);
  }
  static void Retype(user::ScriptedUser& u, int id, const std::u16string& text) {
    paperdlg_test::Retype(u, id, text);
  }

  HMODULE hostModule_ = nullptr;
  HWND window_ = nullptr;
  std::unique_ptr<SheetContext> ctx_;
  paperdlg_test::Host host_;
};

// The same in German.
class GermanPaperDialogTest : public PaperDialogTest {
 protected:
  LCID language() const override { return 1031; }
};
