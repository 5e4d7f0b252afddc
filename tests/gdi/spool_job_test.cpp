/*
 * Prints a two-page document through the spooler with a logging driver installed under a temporary
 * machine root, then checks the driver's log, the bytes in the job file and the job's status. The
 * root has to be set before a path is asked for, and the driver file copied before the driver is
 * added. The installed copy is also loaded directly to read its log, and is released before the
 * root is deleted.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/files/files.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"
#include "tests/gdi/gdi_fixture.h"

namespace {

// A printer of the logging driver on a fresh machine root, printed
// through the stand-in spooler.
class SpoolJobTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    // mkdtemp writes the final name into this array, so it cannot be a string constant.
    char tmpl[] = "/tmp/vl-gdi-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    files::SetMachineRoot(root);
    // The driver file is installed into the printer-driver directory.
    std::string dir = files::HostPath(files::DriverDirectory());
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(eng::DriverHost::EngineDirectory() + "GDIFAKE.DLL",
                               dir + "/GDIFAKE.DLL");
    std::u16string driver = u"GDIFAKE.DLL";
    std::u16string model = u"VYR TEST", env = u"Windows NT x86", empty;
    DRIVER_INFO_2W di{3, model.data(), env.data(), driver.data(), empty.data(), empty.data()};
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di)));
    std::u16string name = u"Spool Printer", port = u"FILE:";
    PRINTER_INFO_2W pi{};
    pi.pPrinterName = name.data();
    pi.pPortName = port.data();
    pi.pDriverName = model.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    spool::SetJobOutput(name, root + "/job.prn");
    gdi::SetSpooler(gdi::DefaultSpooler());
    // The installed copy is a module of its own, with its own log.
    installed = std::make_unique<FakeGdiDriver>(dir + "/GDIFAKE.DLL");
    ASSERT_TRUE(installed->log && installed->write);
    installed->reset(0, 1);
    installed->write(1);
  }
  void TearDown() override {
    GdiTest::TearDown();
    // TearDown also runs after a SetUp that failed early, when installed may still be null. live()
    // is read before the reset lets the copy go.
    if (installed) {
      EXPECT_EQ(installed->live(), 0);
    }
    installed.reset();
    spool::SetJobOutput(u"Spool Printer", "");
    files::SetMachineRoot("");
    std::filesystem::remove_all(root);
  }
  // Gives an empty string when the file is missing, since the stream then yields no characters.
  std::string Job() {
    std::ifstream in(root + "/job.prn", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root;
  std::unique_ptr<FakeGdiDriver> installed;
};

TEST_F(SpoolJobTest, TheDriversBytesLandInTheJobFile) {
  hdc = CreateDCW(nullptr, u"Spool Printer", nullptr, nullptr);
  ASSERT_NE(hdc, nullptr) << GetLastError();
  DOCINFOW di{sizeof di, u"Spooled", nullptr, nullptr, 0};
  int job = StartDocW(hdc, &di);
  ASSERT_GT(job, 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
  }
  ASSERT_GT(EndDoc(hdc), 0);
  std::string log = installed->log();
  // Only the first line is compared; with no newline, find gives npos and the whole log is taken.
  EXPECT_EQ(log.substr(0, log.find('\n')), "EnablePDEV 1 VYR TEST printer=1 copies=0");
  EXPECT_EQ(Job(), "page\npage\n");
  EXPECT_NE(spool::JobStatus(DWORD(job)) & JOB_STATUS_PRINTED, 0u);
}

}  // namespace
