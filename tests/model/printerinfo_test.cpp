#include "model/printerinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model_data.h"
#include "platform/spool/spool.h"
#include "tests/support/added_printer.h"

namespace {

class PrinterInfo : public ModelDataTest {
 protected:
  HANDLE Install(const char16_t* helpFile) {
    return AddPrinterByHand(
        {.driver = kC35, .helpFile = helpFile, .dependentFiles = u"VARNJBGK.DLL\0"});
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
