// The print command's printer set-up: the driver and printer through the
// spooler, then the interface DLL's initialise event.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/files/files.h"
#include "platform/spool/printerdata.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"
#include "tools/print/printer_setup.h"

namespace {

class PrinterInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-install-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VL_ROOT", (root_ + "/root").c_str(), 1);
  }
  void TearDown() override {
    spool::FailPrinterDataWriteAfter(0);
    std::filesystem::remove_all(root_);
  }
  static std::map<std::u16string, std::vector<BYTE>> Data(HANDLE h) {
    std::map<std::u16string, std::vector<BYTE>> out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      BYTE data[512];
      DWORD nb = 0, db = 0, type = 0;
      if (EnumPrinterDataW(h, i, name, sizeof name, &nb, &type, data, sizeof data, &db) !=
          ERROR_SUCCESS)
        break;
      out[name] = std::vector<BYTE>(data, data + db);
    }
    return out;
  }
  static std::u16string Processor(HANDLE h) {
    DWORD need = 0;
    GetPrinterW(h, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    if (!GetPrinterW(h, 2, buf.data(), need, &need)) return {};
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    return pi->pPrintProcessor ? pi->pPrintProcessor : u"";
  }
  std::string root_;
};

// The values only the interface DLL writes (the default font from the
// language strings, the print processor it installs) show that the event ran.
TEST_F(PrinterInstall, ThePrinterIsSetUpByTheInterfaceDllsEvent) {
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Mono 1800");
  ASSERT_NE(p.printer, nullptr) << p.error;
  EXPECT_TRUE(std::filesystem::exists(files::HostPath(files::DriverDirectory() + u"\\VARNPROP.DLL")));
  auto data = Data(p.printer);
  EXPECT_EQ(data[u"DefaultFont"], (std::vector<BYTE>{'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0}));
  EXPECT_EQ(data[u"PrinterData"], (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(data[u"FreeMem"], (std::vector<BYTE>{0x70, 0x0E, 0, 0})) << "3696";
  // The print processor the configuration file names, installed and chosen.
  const std::u16string processor = Processor(p.printer);
  EXPECT_NE(processor, u"WinPrint");
  DWORD need = 0, n = 0;
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &need, &n);
  std::vector<BYTE> list(need);
  ASSERT_TRUE(EnumPrintProcessorsW(nullptr, nullptr, 1, list.data(), need, &need, &n));
  bool installed = false;
  for (DWORD i = 0; i < n; ++i)
    installed = installed ||
                processor == reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(list.data())[i].pName;
  EXPECT_TRUE(installed) << wstr::ToUtf8(processor);

  // Installing again reuses the printer and changes none of its data.
  vl::print::ClosePrinterHandle(&p);
  vl::print::Printer again = vl::print::InstallPrinter("VYR VELLORA Mono 1800");
  ASSERT_NE(again.printer, nullptr) << again.error;
  EXPECT_EQ(Data(again.printer), data);
  vl::print::ClosePrinterHandle(&again);
}

TEST_F(PrinterInstall, AFailedPrinterDataWriteFailsTheInstallAndTheNextOneCompletesIt) {
  spool::FailPrinterDataWriteAfter(3);
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Color 2200");
  EXPECT_EQ(p.printer, nullptr);
  EXPECT_NE(p.error.find("cannot write the printer data"), std::string::npos) << p.error;
  spool::FailPrinterDataWriteAfter(0);
  vl::print::Printer again = vl::print::InstallPrinter("VYR VELLORA Color 2200");
  ASSERT_NE(again.printer, nullptr) << again.error;
  EXPECT_EQ(Data(again.printer).size(), 8u);
  vl::print::ClosePrinterHandle(&again);
}

}  // namespace
