// N-up jobs through the banded pipeline (the engine draws bands that the
// driver places into the sheet's planes cell by cell) against the same pages
// drawn by the driver itself: an odd page count leaves a sheet pending at
// document end, and a reset between pages that keeps the settings hands the
// pending sheet to the new device. Both jobs decode, through the job-file
// parser and libjbig, to the same black planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tests/support/machine_root.h"
#include "tests/support/printed_job.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace jf = vl::jobfile;

class NupBandedJobTest : public MachineRootTest {
 protected:
  // Prints `pages` pages, n-up, monochrome, with a reset that keeps the
  // settings before page `resetAt`; page p carries a black bar whose place
  // and length tell the pages apart. Returns the decoded sheets.
  std::vector<jf::DecodeResult> Print(int nup, int pages, int resetAt, bool banded) {
    vl::print::Printer printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    EXPECT_NE(printer.printer, nullptr) << printer.error;
    if (!printer.printer) return {};
    const std::string job = root_ + (banded ? "/banded.prn" : "/direct.prn");
    spool::SetJobOutput(printer.name, job);
    vl::print::Options o;
    o.mono = true;
    o.duplex = 1;
    o.nup = nup;
    o.banded = banded;
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, u"cells", nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    EXPECT_GT(jobId, 0);
    EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"cells")));
    for (int page = 0; page < pages; ++page) {
      if (page == resetAt) {
        EXPECT_EQ(ResetDCW(dc, &dm.dm), dc);
      }
      EXPECT_GT(StartPage(dc), 0);
      EXPECT_TRUE(PatBlt(dc, 200 + 100 * page, 300 + 150 * page, 400 + 60 * page, 120, BLACKNESS));
      EXPECT_TRUE(PatBlt(dc, 150, 2000, 80, 80 + 40 * page, BLACKNESS));
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    spool::SetJobOutput(printer.name, "");
    vl::print::ClosePrinterHandle(&printer);

    return DecodeEveryPage(job);
  }
};

TEST_F(NupBandedJobTest, BandedSheetsMatchTheDriverDrawnOnes) {
  struct Case {
    int nup, pages, resetAt;
    size_t sheets;
  } cases[] = {{2, 3, 1, 2}, {2, 5, 3, 3}, {4, 5, 2, 2}, {4, 7, 5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.nup << "-up, " << c.pages << " pages, reset before page " << c.resetAt + 1);
    const std::vector<jf::DecodeResult> banded = Print(c.nup, c.pages, c.resetAt, true);
    const std::vector<jf::DecodeResult> direct = Print(c.nup, c.pages, c.resetAt, false);
    ASSERT_EQ(banded.size(), c.sheets);
    ASSERT_EQ(direct.size(), c.sheets);
    for (size_t s = 0; s < c.sheets; ++s) {
      SCOPED_TRACE(testing::Message() << "sheet " << s + 1);
      ASSERT_TRUE(banded[s].ok) << banded[s].error;
      ASSERT_TRUE(direct[s].ok) << direct[s].error;
      const jf::PlaneBits* b = banded[s].plane(3);
      const jf::PlaneBits* d = direct[s].plane(3);
      ASSERT_NE(b, nullptr);
      ASSERT_NE(d, nullptr);
      ASSERT_EQ(b->width, d->width);
      ASSERT_EQ(b->height, d->height);
      // Whole bytes at a time: equal bytes hold no difference.
      size_t ink = 0, differ = 0;
      for (uint32_t y = 0; y < d->height; ++y) {
        const uint8_t* dRow = d->bits.data() + size_t(y) * d->bytesPerLine;
        const uint8_t* bRow = b->bits.data() + size_t(y) * b->bytesPerLine;
        for (uint32_t x = 0; x < d->width; x += 8) {
          const uint32_t n = std::min<uint32_t>(8, d->width - x);
          const uint8_t keep = uint8_t(0xFF00u >> n);  // the pixels inside the width
          const uint8_t dv = dRow[x / 8] & keep, bv = bRow[x / 8] & keep;
          ink += size_t(std::popcount(dv));
          differ += size_t(std::popcount(uint8_t(dv ^ bv)));
        }
      }
      EXPECT_GT(ink, 0u);
      EXPECT_EQ(differ, 0u) << "of " << ink << " dots";
    }
  }
}

}  // namespace
