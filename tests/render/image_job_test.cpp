// Pictures printed the way an application prints them (StretchDIBits on a
// printer device context), the job's planes decoded with the independent
// T.82 decoder: ink where the picture is black, none where it is white, on
// portrait and landscape pages, in colour and in monochrome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/eng/memory.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tests/support/machine_root.h"
#include "tests/support/printed_job.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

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

// Where a plane inks, as the smallest rectangle that holds it.
struct InkBox {
  uint32_t x0, y0, x1, y1;
};
// The box of the pixels of [0, w) x [0, h) inked on any of the planes.
InkBox InkBoxOf(uint32_t w, uint32_t h, const std::vector<const jf::PlaneBits*>& planes) {
  InkBox box{w, h, 0, 0};
  for (const jf::PlaneBits* p : planes) {
    const jf::InkStats s = jf::inkIn(*p, jf::PixelRect{0, 0, w, h});
    if (!s.count) continue;
    box.x0 = std::min(box.x0, s.box.left), box.y0 = std::min(box.y0, s.box.top);
    box.x1 = std::max(box.x1, s.box.right), box.y1 = std::max(box.y1, s.box.bottom);
  }
  return box;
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
    std::vector<const jf::PlaneBits*> all;
    for (const jf::PlaneBits& p : d.planes) all.push_back(&p);
    const InkBox box = InkBoxOf(w, h, all);
    const uint32_t x0 = box.x0, y0 = box.y0;
    ASSERT_EQ(box.x1 - x0, uint32_t(kDev));
    ASSERT_EQ(box.y1 - y0, uint32_t(kDev));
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

// A picture printed 1:1 on both sides of one duplex sheet, and what came of it.
struct TwoSides {
  int w = 0, h = 0;          // the picture's size
  int pageW = 0, pageH = 0;  // the printable area's, in pixels
  SIZE_T peak[2] = {};       // engine memory each side's page took beyond what was held before
  std::vector<jf::DecodeResult> pages;
};

// Prints the same page on the front and the back of one sheet: draw(dc, t)
// puts it on the page.
template <class Draw>
TwoSides PrintSides(const std::string& root, const vl::print::Options& o, Draw draw) {
  TwoSides t;
  vl::print::Printer printer = vl::print::InstallPrinter(o.model);
  EXPECT_NE(printer.printer, nullptr) << printer.error;
  if (!printer.printer) return t;
  const std::string job = root + "/job.prn";
  spool::SetJobOutput(printer.name, job);
  VLDEVMODE dm{};
  std::string error;
  EXPECT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
  EXPECT_NE(dc, nullptr);
  if (!dc) return t;
  t.pageW = GetDeviceCaps(dc, HORZRES), t.pageH = GetDeviceCaps(dc, VERTRES);
  DOCINFOW di{sizeof di, u"duplex", nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &di);
  EXPECT_GT(jobId, 0);
  EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"duplex")));
  for (SIZE_T& side : t.peak) {
    eng::MemResetPeak();
    const SIZE_T before = eng::MemBytesLive();
    EXPECT_GT(StartPage(dc), 0);
    draw(dc, &t);
    EXPECT_GT(EndPage(dc), 0);
    side = eng::MemPeakBytes() - before;
  }
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  spool::SetJobOutput(printer.name, "");
  vl::print::ClosePrinterHandle(&printer);
  t.pages = DecodeEveryPage(job);
  return t;
}

// Prints a picture of 1 / part of the printable width and height, centred,
// black where black(x, y) and white elsewhere, on the front and the back.
template <class Black>
TwoSides PrintOnBothSides(const std::string& root, const vl::print::Options& o, int part,
                          Black black) {
  std::vector<BYTE> bits;
  BITMAPINFO bmi{};
  return PrintSides(root, o, [&](HDC dc, TwoSides* t) {
    if (bits.empty()) {
      t->w = t->pageW / part, t->h = t->pageH / part;
      // Top-down 24-bit rows.
      const size_t stride = (size_t(t->w) * 3 + 3) & ~size_t(3);
      bits.assign(stride * size_t(t->h), 0xFF);
      for (int y = 0; y < t->h; ++y)
        for (int x = 0; x < t->w; ++x)
          if (black(x, y))
            std::fill_n(bits.begin() + ptrdiff_t(size_t(y) * stride + 3 * size_t(x)), 3, 0);
      bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bmi.bmiHeader.biWidth = t->w;
      bmi.bmiHeader.biHeight = -t->h;
      bmi.bmiHeader.biPlanes = 1;
      bmi.bmiHeader.biBitCount = 24;
    }
    EXPECT_EQ(StretchDIBits(dc, (t->pageW - t->w) / 2, (t->pageH - t->h) / 2, t->w, t->h, 0, 0,
                            t->w, t->h, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY),
              t->h);
  });
}

// Black and white blocks.
bool Blocks(int x, int y) {
  return (x / 37 + y / 23) % 3 == 0;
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
  const TwoSides t = PrintOnBothSides(root_, o, 1, Blocks);
  size_t black = 0;
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) black += Blocks(x, y);

  // Four 1-bit planes of the picture's size: what a page-sized turned copy takes.
  const SIZE_T planes = 4 * size_t((t.w + 7) / 8) * size_t(t.h);
  EXPECT_LT(t.peak[1], t.peak[0] + planes / 2) << "front " << t.peak[0] << ", back " << t.peak[1];

  ASSERT_EQ(t.pages.size(), 2u);
  for (size_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page == 0 ? "front" : "back");
    const jf::DecodeResult& d = t.pages[page];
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
  // Blocks and a bar along the top and the left: nothing a half turn maps onto itself.
  const TwoSides t =
      PrintOnBothSides(root_, o, 2, [](int x, int y) { return Blocks(x, y) || x < 11 || y < 7; });
  ASSERT_EQ(t.pages.size(), 2u);
  ASSERT_TRUE(t.pages[0].ok && t.pages[1].ok) << t.pages[0].error << t.pages[1].error;
  const jf::PlaneBits* f = t.pages[0].plane(3);
  const jf::PlaneBits* k = t.pages[1].plane(3);
  ASSERT_TRUE(f && k);
  // Each side's picture found by its ink.
  auto boxOf = [](const jf::PlaneBits& p) { return InkBoxOf(p.width, p.height, {&p}); };
  const InkBox fb = boxOf(*f), kb = boxOf(*k);
  ASSERT_EQ(fb.x1 - fb.x0, uint32_t(t.w));
  ASSERT_EQ(fb.y1 - fb.y0, uint32_t(t.h));
  ASSERT_EQ(kb.x1 - kb.x0, uint32_t(t.w));
  ASSERT_EQ(kb.y1 - kb.y0, uint32_t(t.h));
  size_t wrong = 0;
  for (int v = 0; v < t.h; ++v)
    for (int u = 0; u < t.w; ++u)
      wrong += k->ink(kb.x0 + uint32_t(u), kb.y0 + uint32_t(v)) !=
               f->ink(fb.x1 - 1 - uint32_t(u), fb.y1 - 1 - uint32_t(v));
  EXPECT_EQ(wrong, 0u);
}

// The back of a long-edge duplex sheet holds its page turned by 180 degrees
// within the printable area: each of its dots lies where the same page on
// the front has the dot of the opposite corner, in both pipelines, for
// text, a filled bar and a picture. Mapping a rectangle's far edge as if it
// were the last pixel puts the back's ink one row higher and one column
// further left. (Stroked lines are left out: the driver's line adjustment
// adds its extra row above the line on the sheet, which the engine drawing
// the banded page does not.)
TEST_F(ImageJobTest, BackSidesHoldTheFrontTurnedHalfWayInBothPipelines) {
  auto text = [](HDC dc, TwoSides*) {
    LOGFONTW lf{};
    lf.lfHeight = 40;
    std::memcpy(lf.lfFaceName, u"Sans", 10);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    static const char16_t kLine[] = u"Page one: Text on both sides, 0123456789.";
    for (int y = 37; y < 900; y += 53)
      TextOutW(dc, 29 + y / 7, y, kLine, int(std::size(kLine) - 1));
    SelectObject(dc, old);
    DeleteObject(f);
    PatBlt(dc, 101, 951, 333, 17, BLACKNESS);
  };
  auto picture = [](HDC dc, TwoSides* t) {
    const int w = 97, h = 61;
    std::vector<BYTE> bits(size_t((w * 3 + 3) & ~3) * h, 0xFF);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Blocks(x, y) || x < 5 || y < 3)
          std::fill_n(bits.begin() + ptrdiff_t(size_t(y) * ((w * 3 + 3) & ~3) + 3 * size_t(x)), 3,
                      0);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(StretchDIBits(dc, 211, t->pageH - 400, w * 3, h * 3, 0, 0, w, h, bits.data(), &bmi,
                            DIB_RGB_COLORS, SRCCOPY),
              h);
  };
  struct Content {
    const char* name;
    std::function<void(HDC, TwoSides*)> draw;
  } contents[] = {{"text and a bar", text}, {"a picture", picture}};
  for (int orientation : {1, 2})
    for (bool banded : {false, true})
      for (const Content& c : contents) {
        SCOPED_TRACE(testing::Message() << c.name << (banded ? ", banded" : ", direct")
                                        << (orientation == 2 ? ", landscape" : ""));
        vl::print::Options o;
        o.paper = "A5";
        o.duplex = 2;
        o.mono = true;
        o.banded = banded;
        o.orientation = orientation;
        const TwoSides t = PrintSides(root_, o, c.draw);
        ASSERT_EQ(t.pages.size(), 2u);
        ASSERT_TRUE(t.pages[0].ok && t.pages[1].ok) << t.pages[0].error << t.pages[1].error;
        const jf::PlaneBits* f = t.pages[0].plane(3);
        const jf::PlaneBits* k = t.pages[1].plane(3);
        ASSERT_TRUE(f && k);
        // A landscape page lies across the sheet the planes hold.
        const uint32_t W = uint32_t(orientation == 2 ? t.pageH : t.pageW),
                       H = uint32_t(orientation == 2 ? t.pageW : t.pageH);
        ASSERT_GE(f->width, W);
        ASSERT_GE(f->height, H);
        ASSERT_EQ(k->width, f->width);
        ASSERT_EQ(k->height, f->height);
        size_t inked = 0, wrong = 0, outside = 0;
        InkBox miss{W, H, 0, 0};
        for (uint32_t y = 0; y < k->height; ++y)
          for (uint32_t x = 0; x < k->width; ++x) {
            if (x >= W || y >= H) {
              outside += k->ink(x, y);
              continue;
            }
            const bool want = f->ink(W - 1 - x, H - 1 - y);
            inked += want;
            if (k->ink(x, y) != want) {
              ++wrong;
              miss.x0 = std::min(miss.x0, x), miss.y0 = std::min(miss.y0, y);
              miss.x1 = std::max(miss.x1, x + 1), miss.y1 = std::max(miss.y1, y + 1);
            }
          }
        EXPECT_GT(inked, 10000u);
        EXPECT_EQ(wrong, 0u) << "of " << inked << " dots, in rows " << miss.y0 << "-" << miss.y1
                             << ", columns " << miss.x0 << "-" << miss.x1;
        EXPECT_EQ(outside, 0u);
      }
}

}  // namespace
