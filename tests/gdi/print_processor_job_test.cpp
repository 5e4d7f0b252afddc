// Documents spooled for the printer's print processor: a processor that is
// missing stops the document at its start, an aborted document prints
// nothing, and the spooled pages open only by their job's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print_processor.h"
#include "platform/spool/spool.h"
#include "tests/support/installed_printer.h"
#include "tools/jobfile/job.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;

// Builds one A4, 300-dpi booklet setting per test in dm_, which the tests pass to CreateDCW. The
// helpers work on whatever printer_ holds when they are called.
class PrintProcessorJobTest : public InstalledPrinterTest {
 protected:
  void SetUp() override {
    InstalledPrinterTest::SetUp();
    // A fatal failure in the base's SetUp returns from that function alone, so it is asked for
    // here before printer_ is used.
    if (HasFatalFailure()) return;
    vl::print::Options o;
    o.paper = "A4";
    o.quality = 300;
    o.booklet = true;
    std::string error;
    ASSERT_TRUE(vl::print::BuildSettings(printer_, o, &dm_, &error)) << error;
  }
  void SetProcessor(const char16_t* name) {
    DWORD need = 0;
    GetPrinterW(printer_.printer, 2, nullptr, 0, &need);
    std::vector<BYTE> info(need);
    ASSERT_TRUE(GetPrinterW(printer_.printer, 2, info.data(), need, &need));
    // Only this pointer changes; the other fields go back as they were read. The name is not
    // copied into info, so it must live until SetPrinterW returns.
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrintProcessor = const_cast<LPWSTR>(name);
    ASSERT_TRUE(SetPrinterW(printer_.printer, 2, info.data(), 0));
  }
  // StartDocW's result for a booklet document spooled for the processor.
  int StartSpooled(HDC dc) {
    // The EMF datatype is what sends the document by way of the processor; the raw document in the
    // missing-processor test leaves the datatype null.
    DOCINFOW di{sizeof di, u"booklet", nullptr, kEmfDatatype, 0};
    return StartDocW(dc, &di);
  }

  VLDEVMODE dm_{};
};

TEST_F(PrintProcessorJobTest, AMissingProcessorStopsTheDocumentAtItsStart) {
  struct Case {
    const char* name;
    const char16_t* processor;
    bool removeFile;
  } cases[] = {
      {"a processor the spooler does not know", u"NOSUCHPP", false},
      {"a known processor whose file is gone", u"VARNPP3", true},
  };
  // The order matters: the second case empties the processor directory, and its SetProcessor call
  // also replaces the unknown name the first case set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetProcessor(c.processor);
    if (c.removeFile) {
      const fs::path dir = files::HostPath(u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86");
      for (const auto& f : fs::directory_iterator(dir)) fs::remove(f.path());
    }
    HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm_.dm);
    ASSERT_NE(dc, nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(StartSpooled(dc), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTPROCESSOR);
    // The same document sent raw goes to the driver as it comes.
    DOCINFOW raw{sizeof raw, u"booklet", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &raw), 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job_);
    ASSERT_TRUE(r.ok) << r.error.message();
    EXPECT_EQ(r.job.pages.size(), 1u);
  }
}

// Returns the names in the spooler's own order, or nothing when the enumeration fails or needs no
// bytes. Each pName points into buf, so the names are copied out before it goes.
std::vector<std::u16string> knownProcessors() {
  DWORD need = 0, n = 0;
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &need, &n);
  std::vector<BYTE> buf(need);
  std::vector<std::u16string> out;
  if (need && EnumPrintProcessorsW(nullptr, nullptr, 1, buf.data(), need, &need, &n))
    for (DWORD i = 0; i < n; ++i)
      out.push_back(reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(buf.data())[i].pName);
  return out;
}

// The system here is Windows NT 4.0, for which the configuration file names
// VARNPP2, which is not built: the set-up ships no file of that name, so the
// interface DLL installs none, every installed processor is a built one, and
// the printer prints through VARNPP3. A text stand-in an earlier set-up left
// in the driver directory goes at the next set-up.
TEST_F(PrintProcessorJobTest, TheSetUpShipsOnlyBuiltProcessors) {
  const fs::path driverDir = files::HostPath(files::DriverDirectory());
  const fs::path procDir = files::HostPath(u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86");
  // Runs after the fixture's set-up and again after the second one. The capture by reference lets
  // the second run query the new printer_; a failed ASSERT inside ends the lambda alone, not the
  // test.
  auto check = [&] {
    EXPECT_FALSE(fs::exists(driverDir / "VARNPP2.dll"));
    EXPECT_EQ(knownProcessors(), (std::vector<std::u16string>{u"WinPrint", u"VARNPP3"}));
    const std::string built =
        slurp((fs::path(std::getenv("VL_BUILD_BIN")) / "VARNPP3.dll").string());
    // Without this, an empty read of the built file would match empty installed files.
    ASSERT_FALSE(built.empty());
    for (const auto& f : fs::directory_iterator(procDir))
      EXPECT_TRUE(slurp(f.path().string()) == built) << f.path() << " is not the built processor";
    DWORD need = 0;
    GetPrinterW(printer_.printer, 2, nullptr, 0, &need);
    std::vector<BYTE> info(need);
    ASSERT_TRUE(GetPrinterW(printer_.printer, 2, info.data(), need, &need));
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrintProcessor),
              u"VARNPP3");
  };
  check();

  // Closed first because the result of InstallPrinter overwrites printer_ below, and the old
  // handle would be lost.
  vl::print::ClosePrinterHandle(&printer_);
  {
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before the next set-up. They hold the same text: the DLL must go, the .txt must
    // stay.
    std::ofstream(driverDir / "VARNPP2.dll", std::ios::binary) << "print processor placeholder\n";
    std::ofstream(driverDir / "VARNPP2.txt", std::ios::binary) << "print processor placeholder\n";
  }
  printer_ = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  ASSERT_NE(printer_.printer, nullptr) << printer_.error;
  check();
  EXPECT_TRUE(fs::exists(driverDir / "VARNPP2.txt")) << "a file it never wrote stays";

  // A job prints through the processor: the booklet's pages come out.
  spool::SetJobOutput(printer_.name, job_);
  HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm_.dm);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartSpooled(dc), 0);
  // The bars start at 100, 150, 200 and 250 and are 40 high, so they leave gaps of 10 and no two
  // pages look alike.
  for (int page = 0; page < 4; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_TRUE(PatBlt(dc, 100, 100 + 50 * page, 200, 40, BLACKNESS));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job_);
  ASSERT_TRUE(r.ok);
  // Only the presence of pages is checked, not a count of four, because a booklet lays more than
  // one document page on a side of a sheet.
  EXPECT_FALSE(r.job.pages.empty());
}

TEST_F(PrintProcessorJobTest, AnAbortedSpooledDocumentPrintsNoPage) {
  HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm_.dm);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartSpooled(dc), 0);
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_TRUE(PatBlt(dc, 100, 100, 200, 40, BLACKNESS));
    ASSERT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
  const vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job_);
  // Both outcomes count as nothing printed: no readable job file, or a job without pages.
  EXPECT_TRUE(!r.ok || r.job.pages.empty());
}

TEST_F(PrintProcessorJobTest, SpooledPagesOpenOnlyByTheirJobsName) {
  std::u16string name = printer_.name;
  // In turn: no job part, no number, a letter after the number, a well-formed name although this
  // test starts no job, and another printer's name.
  const std::u16string bad[] = {name, name + u", Job ", name + u", Job 1x", name + u", Job 1",
                                u"Other printer, Job 1"};
  for (const std::u16string& b : bad) {
    std::u16string doc = b;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GdiGetSpoolFileHandle(name.data(), nullptr, doc.data()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  int dummy = 0;
  // A non-null pointer that never came from GdiGetSpoolFileHandle, so a null check alone does not
  // refuse it.
  HANDLE notASpool = &dummy;
  EXPECT_EQ(GdiGetPageCount(notASpool), 0u);
  EXPECT_FALSE(GdiStartPageEMF(notASpool));
  // The loop above left ERROR_INVALID_PARAMETER behind, so this code must come from one of the two
  // calls just made.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GdiGetDC(notASpool), nullptr);
  EXPECT_FALSE(GdiResetDCEMF(notASpool, &dm_.dm));
  RECTL r{0, 0, 100, 100};
  EXPECT_FALSE(
      GdiPlayPageEMF(notASpool, reinterpret_cast<HANDLE>(uintptr_t(1)), &r, nullptr, nullptr));
  EXPECT_FALSE(GdiDeleteSpoolFileHandle(notASpool));
}

}  // namespace
