// Banded pages whose pictures go through the page's journal, printed by the
// rendering driver and decoded with the independent T.82 decoder, come out
// bit for bit as the same pages whose pictures are kept in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/journal.h"
#include "platform/spool/spool.h"
#include "tests/support/machine_root.h"
#include "tests/support/printed_job.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace jf = vl::jobfile;

// A DIB whose every row and column differs from its neighbours, so a row
// taken from the wrong place shows.
struct Picture {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
  Picture(int bpp, int w, int h) {
    const int rows = h < 0 ? -h : h;
    info.resize(sizeof(BITMAPINFOHEADER) + (bpp == 8 ? 256 * sizeof(RGBQUAD) : 0));
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof bh;
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = WORD(bpp);
    std::memcpy(info.data(), &bh, sizeof bh);
    for (int i = 0; bpp == 8 && i < 256; ++i) {
      const RGBQUAD q{BYTE(i * 37), BYTE(255 - i), BYTE(i * 11), 0};
      std::memcpy(info.data() + sizeof bh + size_t(i) * sizeof q, &q, sizeof q);
    }
    const size_t stride = size_t((w * bpp + 31) / 32 * 4);
    bits.resize(stride * size_t(rows));
    for (int y = 0; y < rows; ++y)
      for (size_t x = 0; x < stride; ++x)
        bits[size_t(y) * stride + x] =
            BYTE((y * 29 + int(x) * 7 + (y / 3) * (int(x) / 5) * 13) & 0xFF);
  }
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

class JournalJobTest : public MachineRootTest {
 protected:
  void TearDown() override {
    gdi::SetJournalThreshold(gdi::kJournalThreshold);
    MachineRootTest::TearDown();
  }

  // Prints one banded colour A6 page of pictures and decodes it.
  jf::DecodeResult Print() {
    vl::print::Printer printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    EXPECT_NE(printer.printer, nullptr) << printer.error;
    if (!printer.printer) return {};
    const std::string job = root_ + "/job.prn";
    spool::SetJobOutput(printer.name, job);
    vl::print::Options o;
    o.paper = "A6";
    o.quality = 300;
    o.banded = true;
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, u"pictures", nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    EXPECT_GT(jobId, 0);
    EXPECT_TRUE(
        vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"pictures", u"host")));
    EXPECT_GT(StartPage(dc), 0);
    // Tall pictures across the page's bands: two large enough for the driver
    // to cut them into tiles, then over them pictures enlarged, reduced, same
    // size from a part of the bitmap, turned upside down, mirrored, and
    // combined with the page by other operations; last two same size, tall
    // enough to be read back from the journal in several pieces.
    struct Call {
      int bpp, w, h;  // the bitmap; a negative height is top-down
      int x, y, dw, dh, sx, sy, sw, sh;
      DWORD rop;
    } calls[] = {
        {24, 71, 143, 10, 420, 1100, -1150, 0, 0, 71, 143, SRCCOPY},
        {24, 1000, 1301, 40, 300, 950, 1207, 0, 0, 1000, 1301, SRCCOPY},
        {24, 100, 150, 20, 20, 300, 900, 0, 0, 100, 150, SRCCOPY},
        {24, 300, -1200, 340, 30, 120, 500, 0, 0, 300, 1200, SRCCOPY},
        {24, 150, 1000, 480, 100, 120, 900, 10, 20, 120, 900, SRCCOPY},
        {32, 60, 333, 650, 1000, 150, -800, 0, 0, 60, 333, SRCCOPY},
        {8, 40, 97, 820, 50, 200, 1300, 0, 0, 40, 97, SRCAND},
        {24, 33, 101, 1150, 200, -100, 777, 0, 0, 33, 101, SRCCOPY},
        {24, 90, -700, 300, 950, 90, 700, 0, 0, 90, 700, SRCINVERT},
        {24, 200, -1500, 700, 20, 200, 1500, 0, 0, 200, 1500, SRCCOPY},
        {32, 160, 1200, 950, 60, 150, 1100, 5, 40, 150, 1100, SRCCOPY},
    };
    for (const Call& c : calls) {
      Picture pic(c.bpp, c.w, c.h);
      EXPECT_EQ(StretchDIBits(dc, c.x, c.y, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, pic.bits.data(),
                              pic.bmi(), DIB_RGB_COLORS, c.rop),
                c.sh)
          << c.x;
    }
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    spool::SetJobOutput(printer.name, "");
    vl::print::ClosePrinterHandle(&printer);
    return DecodeOnlyPage(job);
  }
};

TEST_F(JournalJobTest, JournalledPicturesPrintAsPicturesKeptInMemory) {
  const jf::DecodeResult kept = Print();
  gdi::SetJournalThreshold(0);
  const jf::DecodeResult journalled = Print();
  ASSERT_TRUE(kept.ok) << kept.error;
  ASSERT_TRUE(journalled.ok) << journalled.error;
  ASSERT_EQ(kept.planes.size(), 4u);
  ASSERT_EQ(journalled.planes.size(), kept.planes.size());
  size_t ink = 0;
  for (size_t i = 0; i < kept.planes.size(); ++i) {
    const jf::PlaneBits &a = kept.planes[i], &b = journalled.planes[i];
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (uint32_t y = 0; y < a.height; ++y)
      for (uint32_t x = 0; x < a.width; ++x) {
        ASSERT_EQ(a.ink(x, y), b.ink(x, y)) << "plane " << i << " at " << x << "," << y;
        ink += a.ink(x, y);
      }
  }
  EXPECT_GT(ink, 100000u);  // the pictures are on the page
}

}  // namespace
