#include "model/printerinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model_data.h"
#include "platform/spool/spool.h"

namespace {

class PrinterInfo : public ModelDataTest {
 protected:
  HANDLE Install(const char16_t* helpFile) {
    DRIVER_INFO_3W d{};
    d.cVersion = 2;
    d.pName = const_cast<LPWSTR>(kC35);
    d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
    d.pDataFile = const_cast<LPWSTR>(u"VARN.DAT");
    d.pConfigFile = const_cast<LPWSTR>(u"VARNPROP.DLL");
    d.pHelpFile = const_cast<LPWSTR>(helpFile);
    d.pDependentFiles = const_cast<LPWSTR>(u"VARNJBGK.DLL\0");
    EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(u"Vellora");
    p.pDriverName = d.pName;
    p.pPortName = const_cast<LPWSTR>(u"LPT1:");
    p.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  }
};

TEST_F(PrinterInfo, DriverBlockAndHelpFile) {
  HANDLE printer = Install(u"VARN.HLP");
  ASSERT_NE(printer, nullptr);
  auto* info = static_cast<DRIVER_INFO_2W*>(MyGetPrinterDriver(printer, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(kC35), std::u16string(info->pName));
  std::free(info);
  std::u16string help = GetHelpFileName(printer);
  EXPECT_NE(help.find(u"VARN.HLP"), std::u16string::npos);

  // A level the spooler does not know, and a handle that names no printer.
  EXPECT_EQ(nullptr, MyGetPrinterDriver(printer, 99));
  ClosePrinter(printer);
  EXPECT_EQ(nullptr, MyGetPrinterDriver(nullptr, 2));
  EXPECT_EQ(u"", std::u16string(GetHelpFileName(nullptr)));
}

}  // namespace
