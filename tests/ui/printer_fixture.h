// A fresh machine root with the shipped model data, the language strings
// and, on request, the print-processor file in the driver directory, and a
// printer of a model added the way an installer adds it, before its
// initialise event.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/modeltable.h"
#include "platform/spool/printerdata.h"
#include "platform/spool/spool.h"
#include "platform/svc/svc.h"
#include "platform/win/version.h"
#include "platform/win/wstr.h"
#include "tests/model/model_data.h"

class PrinterSetUpTest : public ModelDataTest {
 protected:
  void SetUp() override {
    ModelDataTest::SetUp();
    if (HasFatalFailure()) return;
    const char* bin = std::getenv("VL_BUILD_BIN");
    std::filesystem::copy_file(std::filesystem::path(bin) / "VARNSLOC.DLL",
                               std::filesystem::path(driverDir_) / "VARNSLOC.DLL");
    locale::SetUserDefault(1033);
    win::SetSystemVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
  }
  void TearDown() override {
    for (HANDLE h : open_) ClosePrinter(h);
    spool::FailPrinterDataWriteAfter(0);
    svc::DenyManager(false);
    win::SetSystemVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
    FreeModelTable();
    ModelDataTest::TearDown();
  }
  // The driver of a model with the given dependent files (NUL-separated).
  void AddDriver(const char16_t* model, const std::u16string& dependent = u"VARNJBGK.DLL") {
    std::u16string deps = dependent + u'\0';
    DRIVER_INFO_3W d{};
    d.cVersion = 2;
    d.pName = const_cast<LPWSTR>(model);
    d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
    d.pDataFile = const_cast<LPWSTR>(u"VARNTBL.DLL");  // the installer's, with the resident fonts
    d.pConfigFile = const_cast<LPWSTR>(u"VARNPROP.DLL");
    d.pDependentFiles = deps.data();
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
  }
  // An open printer of the model (driver added first).
  HANDLE AddPrinter(const char16_t* name, const char16_t* model, DWORD attributes = 0,
                    const char16_t* share = nullptr) {
    AddDriver(model);
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name);
    p.pShareName = const_cast<LPWSTR>(share);
    p.pDriverName = const_cast<LPWSTR>(model);
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    p.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    p.Attributes = attributes;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    EXPECT_NE(h, nullptr);
    if (h) open_.push_back(h);
    return h;
  }
  struct Value {
    DWORD type;
    std::vector<BYTE> bytes;
    bool operator==(const Value&) const = default;
  };
  // Every printer-data value, by name.
  static std::map<std::u16string, Value> Data(HANDLE printer) {
    std::map<std::u16string, Value> out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      BYTE data[1024];
      DWORD nameBytes = 0, dataBytes = 0, type = 0;
      if (EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, data, sizeof data,
                           &dataBytes) != ERROR_SUCCESS)
        break;
      out[name] = {type, std::vector<BYTE>(data, data + dataBytes)};
    }
    return out;
  }
  static Value Dword(DWORD v) {
    return {REG_DWORD, {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}};
  }
  // A string value as stored: the UTF-16LE characters, no terminator.
  static Value Sz(const char* ascii) {
    Value v{REG_SZ, {}};
    for (const char* p = ascii; *p; ++p) v.bytes.insert(v.bytes.end(), {BYTE(*p), 0});
    return v;
  }
  // Sets one item of the fixture's configuration file ("Key=Value" replaces the key's line).
  void SetDatItem(const std::string& line) {
    std::string dat = Slurp(DriverFile("VARN.DAT"));
    const std::string key = line.substr(0, line.find('=') + 1);
    const size_t at = dat.find("\n" + key);
    ASSERT_NE(at, std::string::npos) << key;
    dat.replace(at + 1, dat.find('\n', at + 1) - at - 1, line);
    Spit(DriverFile("VARN.DAT"), dat);
  }
  std::string ProcessorDir() const {
    return files::HostPath(u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86");
  }
  std::vector<HANDLE> open_;
};
