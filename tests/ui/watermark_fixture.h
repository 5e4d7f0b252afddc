// The watermark and TrueType font dialogs opened as a person opens them:
// from the buttons of a page (a small page of the tests' own resources),
// over a sheet context built from the shipped model, with the colour and
// font choosers and message boxes answered by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/devmode_defaults.h"
#include "platform/profile/profile.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/listbox.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/controls/registration.h"
#include "ui/lang/langdialog.h"
#include "ui/printer/settingsini.h"

namespace wmtest {

inline SheetContext* g_sheet = nullptr;
inline INT_PTR g_result = -1;

// The page: 260 opens the Watermark dialog, 441 the TrueType font dialog.
inline INT_PTR HostProc(HWND page, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  SheetContext* c = g_sheet;
  if (LOWORD(wParam) == 260)
    g_result = LangDialogBox(c->instance, c->dialogs, 901, page, WatermarkDlg, LPARAM(c));
  else if (LOWORD(wParam) == 441)
    g_result = LangDialogBox(c->instance, c->dialogs, 1600, page, FontDlgProc, LPARAM(c));
  else
    return FALSE;
  return TRUE;
}

}  // namespace wmtest

class SheetDialogTest : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string bin = std::getenv("VL_BUILD_BIN");
    const std::string sys = files::HostPath(files::SystemDirectory());
    std::filesystem::copy_file(std::filesystem::path(bin) / "VLUIWMK.DLL", sys + "/VLUIWMK.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    host_ = LoadLibraryExW(u"VLUIWMK.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(RegisterControlClasses(instance(), strings_));
    sheet_ = std::make_unique<SheetContext>();
    SheetContext* c = sheet_.get();
    ASSERT_TRUE(AllDefaultVLDEVMODE(&c->working, &info_, u"Printer", kC35));
    c->current = &c->working;
    c->ex = &c->working.ex;
    c->printerInfo = info_;
    c->instance = instance();
    c->strings = strings_;
    c->dialogs = dialogs_;
    c->mayChange = 1;
    c->watermarks = &c->watermarkList;
    c->fontSubstitutions = &c->fontList;
    wmtest::g_sheet = c;
    wmtest::g_result = -1;
  }
  void TearDown() override {
    if (page_ && IsWindow(page_)) DestroyWindow(page_);
    if (sheet_) {
      HandleListFree(&sheet_->watermarkList);
      HandleListFree(&sheet_->fontList);
    }
    wmtest::g_sheet = nullptr;
    UnregisterControlClasses(instance());
    if (host_) FreeLibrary(host_);
    UiDialogTest::TearDown();
  }
  static HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x5150000)); }
  // The page, created once the context is ready.
  HWND page() {
    if (!page_)
      page_ = CreateDialogParamW(host_, MAKEINTRESOURCEW(950), nullptr, wmtest::HostProc, 0);
    return page_;
  }
  // Clicks the page's button; the steps queued before run inside the dialog.
  INT_PTR open(int button) {
    user_->Click(GetDlgItem(page(), button));
    return wmtest::g_result;
  }
  // The settings INI as text, and one section's lines in file order.
  static std::string IniText() {
    std::ifstream in(files::HostPath(files::WindowsDirectory() + u"\\" + SettingsIniFile()),
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> SectionLines(const std::string& section) {
    std::istringstream in(IniText());
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') {
        inside = line == "[" + section + "]";
        continue;
      }
      if (inside && !line.empty()) lines.push_back(line);
    }
    return lines;
  }
  static void WriteIni(const char16_t* section, const char16_t* key, const char16_t* value) {
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, SettingsIniFile().c_str()));
  }
  void step(std::function<void(user::ScriptedUser&)> f) { user_->WhenIdle(std::move(f)); }
  std::u16string lineOf(HWND list, int i) {
    WCHAR buf[128] = {};
    SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }

  HMODULE host_ = nullptr;
  HWND page_ = nullptr;
  std::unique_ptr<SheetContext> sheet_;
};
