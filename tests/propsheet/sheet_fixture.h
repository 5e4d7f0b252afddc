// A printer whose driver's interface DLL is the test DLL, on a fresh machine
// root, with a scripted user and the DLL's log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/res/res.h"
#include "platform/spool/props/props.h"
#include "platform/spool/spool.h"
#include "tests/propsheet/test_ui/test_ui.h"
#include "tests/support/machine_root.h"
#include "tests/support/sheet_user.h"

namespace sheettest {

// Gives each test an installed printer whose configuration DLL is the test DLL, and keeps that DLL
// loaded so the test can steer and read its state through ui_. SetUp copies the DLLs, registers
// the driver and the printer, then fetches and resets the state; TearDown lets go in the reverse
// order. A document sheet test queues its user steps first, calls openDocumentSheet, and then
// checks log() and the DevModeBuffer it passed.
inline const char16_t* const kPrinter = u"Sheet Test";
inline const char16_t* const kDriverDir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\";

class SheetTest : public MachineRootTest, public testsupport::SheetUser {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::string bin = std::getenv("VL_BUILD_BIN");
    std::string dir = root_ + "/C/WINDOWS/system32/spool/drivers/w32x86/";
    std::filesystem::create_directories(dir);
    for (const char* f : {"VLTSTUI.DLL", "VLTSTPG.DLL"})
      std::filesystem::copy_file(bin + "/" + f, dir + f);
    std::u16string config = std::u16string(kDriverDir) + u"VLTSTUI.DLL";
    DRIVER_INFO_3W d{};
    d.cVersion = 2;
    d.pName = const_cast<LPWSTR>(u"Sheet Test Driver");
    d.pDriverPath = const_cast<LPWSTR>(u"VLTSTUI.DLL");
    d.pDataFile = const_cast<LPWSTR>(u"VLTSTPG.DLL");
    d.pConfigFile = config.data();
    // A failed assertion ends SetUp early but TearDown still runs, which is why the handles start
    // as null and are tested before release.
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(kPrinter);
    p.pDriverName = const_cast<LPWSTR>(u"Sheet Test Driver");
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    printer_ = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(printer_, nullptr);
    // Held for the test, so the DLL's state outlives each call's load.
    dll_ = LoadLibraryW(config.c_str());
    ASSERT_NE(dll_, nullptr);
    auto fn = reinterpret_cast<testui::TestUiFn>(GetProcAddress(dll_, "TestUi"));
    ASSERT_NE(fn, nullptr);
    ui_ = fn();
    *ui_ = testui::State{};
    // Loaded after the state is reset, because the reset would overwrite the handle.
    ui_->pages = LoadLibraryW((std::u16string(kDriverDir) + u"VLTSTPG.DLL").c_str());
    ASSERT_NE(ui_->pages, nullptr);
    user_ = std::make_unique<user::ScriptedUser>();
  }
  void TearDown() override {
    user_.reset();
    // This handle is stored inside the test DLL, so it has to be read before dll_ is freed.
    if (ui_ && ui_->pages) FreeLibrary(ui_->pages);
    if (dll_) FreeLibrary(dll_);
    if (printer_) ClosePrinter(printer_);
    MachineRootTest::TearDown();
  }

  // Returns a copy, so a log kept in a variable survives a later clear.
  std::vector<std::string> log() const { return ui_->log; }

  LONG openDocumentSheet(DEVMODEW* out, DEVMODEW* in, DWORD mode, HWND owner = nullptr) {
    return DocumentPropertiesW(owner, printer_, const_cast<LPWSTR>(kPrinter), out, in, mode);
  }

  HANDLE printer_ = nullptr;
  HMODULE dll_ = nullptr;
  testui::State* ui_ = nullptr;
};

// A DEVMODE buffer of the test driver's size, filled with a pattern.
struct DevModeBuffer {
  std::vector<std::max_align_t> words;
  // Rounds the size up to whole aligned units: with 16-byte units, 33 bytes would need (33 + 15) /
  // 16 = 3 units. Two buffers with the same fill start out equal, so one can show that a call left
  // the other alone.
  explicit DevModeBuffer(BYTE fill = 0xAB)
      : words((size_t(testui::kDevModeSize) + sizeof(std::max_align_t) - 1) /
              sizeof(std::max_align_t)) {
    std::memset(words.data(), fill, words.size() * sizeof(std::max_align_t));
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(words.data()); }
  const BYTE* bytes() const { return reinterpret_cast<const BYTE*>(words.data()); }
};

}  // namespace sheettest
