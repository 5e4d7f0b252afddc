// Pictures printed the way an application prints them (StretchDIBits on a
// printer device context), the job's planes decoded with the independent
// T.82 decoder: ink where the picture is black, none where it is white, on
// portrait and landscape pages, in colour and in monochrome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/eng/memory.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tests/platform/machine_root.h"
#include "tests/platform/printed_job.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/print/printer_setup.h"
#include "tools/print/settings.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

constexpr int kSide = 48, kScale = 2, kDev = kSide * kScale;

// A picture that looks the same under every quarter turn: a black frame, a
// white ring and a black centre square.
bool BlackAt(int u, int v) {
  const int edge = std::min({u, v, kSide - 1 - u, kSide - 1 - v});
  return edge < 6 || edge >= 12;
}

class ImageJobTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    if (HasFatalFailure()) return;
  }
  void TearDown() override { MachineRootTest::TearDown(); }

  // Prints the picture at device point (x, y), stretched by kScale, and
  // returns the decoded planes of the one page.
  jf::DecodeResult Print(const vl::print::Options& o) {
    vl::print::Printer printer = vl::print::InstallPrinter(o.model);
    EXPECT_NE(printer.printer, nullptr) << printer.error;
    if (!printer.printer) return {};
    const std::string job = root_ + "/job.prn";
    spool::SetJobOutput(printer.name, job);
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, u"picture", nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    EXPECT_GT(jobId, 0);
    EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"picture")));
    EXPECT_GT(StartPage(dc), 0);
    // Bottom-up 24-bit rows, B, G, R.
    const size_t stride = (kSide * 3 + 3) & ~size_t(3);
    std::vector<BYTE> bits(stride * kSide, 0);
    for (int v = 0; v < kSide; ++v)
      for (int u = 0; u < kSide; ++u)
        if (!BlackAt(u, v))
          std::fill_n(bits.begin() + ptrdiff_t(size_t(kSide - 1 - v) * stride + 3 * u), 3, 0xFF);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kSide;
    bmi.bmiHeader.biHeight = kSide;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    EXPECT_EQ(StretchDIBits(dc, 300, 240, kDev, kDev, 0, 0, kSide, kSide, bits.data(), &bmi,
                            DIB_RGB_COLORS, SRCCOPY),
              kSide);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    spool::SetJobOutput(printer.name, "");
    vl::print::ClosePrinterHandle(&printer);
    return DecodeOnlyPage(job);
  }

  // The picture found by its ink: a kDev square, black parts inked in some
  // plane, white parts in none.
  static void ExpectPicture(const jf::DecodeResult& d) {
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_FALSE(d.planes.empty());
    const uint32_t w = d.planes[0].width, h = d.planes[0].height;
    auto ink = [&](uint32_t x, uint32_t y) {
      for (const jf::PlaneBits& p : d.planes)
        if (x < p.width && y < p.height && p.ink(x, y)) return true;
      return false;
    };
    uint32_t x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        if (ink(x, y)) {
          x0 = std::min(x0, x), y0 = std::min(y0, y);
          x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    ASSERT_EQ(x1 - x0, uint32_t(kDev));
    ASSERT_EQ(y1 - y0, uint32_t(kDev));
    size_t black = 0, blackInked = 0;
    for (int v = 0; v < kDev; ++v)
      for (int u = 0; u < kDev; ++u) {
        const bool b = BlackAt(u / kScale, v / kScale);
        const bool i = ink(x0 + uint32_t(u), y0 + uint32_t(v));
        if (b) {
          ++black;
          blackInked += i;
        } else {
          ASSERT_FALSE(i) << "white picture pixel inked at " << u << "," << v;
        }
      }
    EXPECT_GE(blackInked * 100, black * 95) << blackInked << " of " << black;
  }
};

TEST_F(ImageJobTest, PictureInksWhereItIsBlackOnEveryOrientation) {
  struct Case {
    const char* name;
    int orientation;
    bool mono;
    size_t planes;
  } cases[] = {{"portrait colour", 1, false, 4},
               {"landscape colour", 2, false, 4},
               {"portrait monochrome", 1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::print::Options o;
    o.orientation = c.orientation;
    o.mono = c.mono;
    const jf::DecodeResult d = Print(o);
    ExpectPicture(d);
    EXPECT_EQ(d.planes.size(), c.planes);
  }
}

// The back of a long-edge duplex sheet is turned by 180 degrees, so a
// picture blitted 1:1 onto it is halftoned into temporary planes that are
// turned before they reach the page. They are held a piece of rows at a
// time: the back side needs little more memory than the front, where the
// picture goes straight into the page planes. Both sides hold the picture.
TEST_F(ImageJobTest, TheBackOfADuplexSheetTurnsAPictureAPieceAtATime) {
  vl::print::Options o;
  o.paper = "A5";
  o.duplex = 2;
  vl::print::Printer printer = vl::print::InstallPrinter(o.model);
  ASSERT_NE(printer.printer, nullptr) << printer.error;
  const std::string job = root_ + "/job.prn";
  spool::SetJobOutput(printer.name, job);
  VLDEVMODE dm{};
  std::string error;
  ASSERT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
  ASSERT_NE(dc, nullptr);
  const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  // Black and white bands, top-down 24-bit rows.
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<BYTE> bits(stride * size_t(h), 0xFF);
  size_t black = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x / 37 + y / 23) % 3 == 0) {
        std::fill_n(bits.begin() + ptrdiff_t(size_t(y) * stride + 3 * size_t(x)), 3, 0);
        ++black;
      }
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  DOCINFOW di{sizeof di, u"duplex", nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &di);
  ASSERT_GT(jobId, 0);
  EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"duplex")));
  SIZE_T peak[2] = {};
  for (SIZE_T& side : peak) {
    eng::MemResetPeak();
    const SIZE_T before = eng::MemBytesLive();
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, w, h, 0, 0, w, h, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY),
              h);
    EXPECT_GT(EndPage(dc), 0);
    side = eng::MemPeakBytes() - before;
  }
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  spool::SetJobOutput(printer.name, "");
  vl::print::ClosePrinterHandle(&printer);

  // Four 1-bit planes of the picture's size: what a page-sized turned copy takes.
  const SIZE_T planes = 4 * size_t((w + 7) / 8) * size_t(h);
  EXPECT_LT(peak[1], peak[0] + planes / 2) << "front " << peak[0] << ", back " << peak[1];

  std::ifstream in(job, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), {}};
  const jf::ParseResult r = jf::parseJob(std::vector<uint8_t>(b.begin(), b.end()));
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 2u);
  for (size_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page == 0 ? "front" : "back");
    const jf::DecodeResult d = jf::decodePage(r.job, r.job.pages[page]);
    ASSERT_TRUE(d.ok) << d.error;
    const jf::PlaneBits* k = d.plane(3);
    ASSERT_NE(k, nullptr);
    size_t inked = 0;
    for (uint32_t y = 0; y < k->height; ++y)
      for (uint32_t x = 0; x < k->width; ++x) inked += k->ink(x, y);
    // Black is black ink, white none; the edges the page offsets cut aside.
    EXPECT_NEAR(double(inked), double(black), double(black) / 50);
  }
}

// In the banded pipeline the back of a long-edge duplex sheet is turned a
// band at a time: a monochrome black-and-white picture taller than several
// bands, printed on both sides of the sheet, inks the back exactly where the
// front turned by 180 degrees does.
TEST_F(ImageJobTest, ABandedBackSideHoldsTheFrontTurnedHalfWay) {
  vl::print::Options o;
  o.paper = "A5";
  o.duplex = 2;
  o.mono = true;
  o.banded = true;
  vl::print::Printer printer = vl::print::InstallPrinter(o.model);
  ASSERT_NE(printer.printer, nullptr) << printer.error;
  const std::string job = root_ + "/job.prn";
  spool::SetJobOutput(printer.name, job);
  VLDEVMODE dm{};
  std::string error;
  ASSERT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
  ASSERT_NE(dc, nullptr);
  const int w = GetDeviceCaps(dc, HORZRES) / 2, h = GetDeviceCaps(dc, VERTRES) / 2;
  // Blocks and a bar along the top and the left: nothing a half turn maps
  // onto itself. Top-down 24-bit rows.
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<BYTE> bits(stride * size_t(h), 0xFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x / 37 + y / 23) % 3 == 0 || x < 11 || y < 7)
        std::fill_n(bits.begin() + ptrdiff_t(size_t(y) * stride + 3 * size_t(x)), 3, 0);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  DOCINFOW di{sizeof di, u"duplex", nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &di);
  ASSERT_GT(jobId, 0);
  EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"duplex")));
  for (int side = 0; side < 2; ++side) {
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_EQ(StretchDIBits(dc, w / 2, h / 2, w, h, 0, 0, w, h, bits.data(), &bmi, DIB_RGB_COLORS,
                            SRCCOPY),
              h);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  spool::SetJobOutput(printer.name, "");
  vl::print::ClosePrinterHandle(&printer);

  std::ifstream in(job, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), {}};
  const jf::ParseResult r = jf::parseJob(std::vector<uint8_t>(b.begin(), b.end()));
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 2u);
  const jf::DecodeResult front = jf::decodePage(r.job, r.job.pages[0]);
  const jf::DecodeResult back = jf::decodePage(r.job, r.job.pages[1]);
  ASSERT_TRUE(front.ok && back.ok) << front.error << back.error;
  const jf::PlaneBits* f = front.plane(3);
  const jf::PlaneBits* k = back.plane(3);
  ASSERT_TRUE(f && k);
  // Each side's picture found by its ink.
  struct Box {
    uint32_t x0, y0, x1, y1;
  };
  auto boxOf = [](const jf::PlaneBits& p) {
    Box box{p.width, p.height, 0, 0};
    for (uint32_t y = 0; y < p.height; ++y)
      for (uint32_t x = 0; x < p.width; ++x)
        if (p.ink(x, y)) {
          box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
          box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
        }
    return box;
  };
  const Box fb = boxOf(*f), kb = boxOf(*k);
  ASSERT_EQ(fb.x1 - fb.x0, uint32_t(w));
  ASSERT_EQ(fb.y1 - fb.y0, uint32_t(h));
  ASSERT_EQ(kb.x1 - kb.x0, uint32_t(w));
  ASSERT_EQ(kb.y1 - kb.y0, uint32_t(h));
  size_t wrong = 0;
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u)
      wrong += k->ink(kb.x0 + uint32_t(u), kb.y0 + uint32_t(v)) !=
               f->ink(fb.x1 - 1 - uint32_t(u), fb.y1 - 1 - uint32_t(v));
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
