// A printer of a shipped model whose interface DLL is the built VARNPROP.DLL
// in the driver directory, beside the language resource files, with a
// scripted user for its sheets.
#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/res/res.h"
#include "platform/spool/props/props.h"
#include "tests/support/sheet_user.h"
#include "tests/support/snapshot.h"
#include "tests/ui/printer_fixture.h"

class SheetTest : public PrinterSetUpTest, public testsupport::SheetUser {
 protected:
  void SetUp() override {
    PrinterSetUpTest::SetUp();
    if (HasFatalFailure()) return;
    const std::filesystem::path bin = std::getenv("VL_BUILD_BIN");
    for (const char* f : {"VARNPROP.DLL", "VARNRLOC.DLL"})
      std::filesystem::copy_file(bin / f, std::filesystem::path(driverDir_) / f);
    win::SetSystemVersion(5, 0, 2195, VER_PLATFORM_WIN32_NT);
    user_ = std::make_unique<user::ScriptedUser>();
  }
  void TearDown() override {
    user_.reset();
    if (dll_) FreeLibrary(dll_);
    PrinterSetUpTest::TearDown();
  }
  // A printer of the model, its interface DLL held for the test so that its
  // process-wide state outlives each call's load.
  HANDLE AddModelPrinter(const char16_t* name, const char16_t* model, DWORD attributes = 0) {
    HANDLE h = AddPrinter(name, model, attributes);
    if (!dll_) dll_ = LoadLibraryW((files::DriverDirectory() + u"\\VARNPROP.DLL").c_str());
    EXPECT_NE(dll_, nullptr);
    return h;
  }
  template <class F>
  F Export(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(dll_, name));
  }
  // The settings an application gets without a sheet.
  std::vector<BYTE> DefaultSettings(const char16_t* printer) {
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(printer), Dm(out), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    return out;
  }
  // The offsets where two records differ, for a readable failure.
  static std::vector<size_t> Differences(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) at.push_back(i);
    if (a.size() != b.size()) at.push_back(std::min(a.size(), b.size()));
    return at;
  }
  static DEVMODEW* Dm(std::vector<BYTE>& bytes) {
    return reinterpret_cast<DEVMODEW*>(bytes.data());
  }
  static VLDEVMODE* Vl(std::vector<BYTE>& bytes) {
    return reinterpret_cast<VLDEVMODE*>(bytes.data());
  }

  // Where a picture of the test goes: the build's snapshots folder.
  static std::string SnapshotPath(const std::string& name) {
    return testsupport::SnapshotPath(name);
  }

  HMODULE dll_ = nullptr;
};
