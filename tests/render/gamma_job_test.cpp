// The job set-up's gamma curves on whole jobs: a flat tint printed through a
// printer device context, the planes decoded with the independent T.82
// decoder, dots counted per plane. The colour-cache module bends its curves
// below the diagonal, less on thick media (7), so thresholds rise and fewer
// dots print the more a curve bends. The tint is light, far under both
// media's ink limits, so the two media's colour transforms give it the same
// toner amounts and only the curves tell the jobs apart.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/devmode.h"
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

namespace jf = vl::jobfile;

constexpr COLORREF kTint = RGB(150, 190, 230);
constexpr RECTL kFill{300, 300, 900, 900};

// Dots of C, M, Y, K on one page.
using Dots = std::array<size_t, 4>;

class GammaJobTest : public MachineRootTest {
 protected:
  enum class Setup { None, Sent };

  // Prints `pages` pages of the tint; the settings get `adjust` after they
  // are built. Returns the dots of each page.
  std::vector<Dots> Print(int media, Setup setup, int pages, void (*adjust)(VLDEVMODE&) = nullptr) {
    vl::print::Printer printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    EXPECT_NE(printer.printer, nullptr) << printer.error;
    if (!printer.printer) return {};
    const std::string job = root_ + "/job.prn";
    spool::SetJobOutput(printer.name, job);
    vl::print::Options o;
    o.duplex = 1;
    o.media = media;
    o.source = "4";  // the manual feed takes every media, thick ones too
    VLDEVMODE dm{};
    std::string error;
    EXPECT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
    if (adjust) adjust(dm);
    EXPECT_EQ(media, dm.ex.mediaTypeCode & 0xF);
    HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, u"tint", nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    EXPECT_GT(jobId, 0);
    if (setup == Setup::Sent) {
      EXPECT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), FixedJobSetup(dm, u"tint")));
    }
    HBRUSH tint = CreateSolidBrush(kTint);
    for (int page = 0; page < pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      HGDIOBJ old = SelectObject(dc, tint);
      EXPECT_TRUE(PatBlt(dc, kFill.left, kFill.top, kFill.right - kFill.left,
                         kFill.bottom - kFill.top, PATCOPY));
      SelectObject(dc, old);
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    DeleteObject(tint);
    spool::SetJobOutput(printer.name, "");
    vl::print::ClosePrinterHandle(&printer);

    std::vector<Dots> out;
    for (const jf::DecodeResult& d : DecodeEveryPage(job)) {
      EXPECT_TRUE(d.ok) << d.error;
      Dots dots{};
      for (const jf::PlaneBits& plane : d.planes)
        dots[plane.index & 3] += jf::inkIn(plane, jf::wholePlane(plane)).count;
      out.push_back(dots);
    }
    EXPECT_EQ(out.size(), size_t(pages));
    return out;
  }
};

// The curves the set-up sends decide the dots: the thick media's flatter
// curves print more of the tint's dots than the plain media's in every
// plane the tint inks.
TEST_F(GammaJobTest, TheSetUpsCurvesDecideTheDots) {
  const std::vector<Dots> plain = Print(0, Setup::Sent, 1);
  const std::vector<Dots> thick = Print(7, Setup::Sent, 1);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(thick.size(), 1u);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE("plane " + std::to_string(p));
    EXPECT_GT(plain[0][size_t(p)], 0u);
    EXPECT_GT(thick[0][size_t(p)], plain[0][size_t(p)]);
  }
  EXPECT_EQ(plain[0][3], 0u);  // no black in a light tint
  EXPECT_EQ(thick[0][3], 0u);
}

// A job that sends no set-up at all keeps the plain dither sets made at
// enable: the tint still prints.
TEST_F(GammaJobTest, AJobWithoutGammaCurvesStillPrints) {
  const std::vector<Dots> none = Print(0, Setup::None, 1);
  ASSERT_EQ(none.size(), 1u);
  for (int p = 0; p < 3; ++p) EXPECT_GT(none[0][size_t(p)], 0u) << p;
}

// A cover sheet on thick media gets a first-page colour set: its curves
// (escape 11045) print the first sheet, and the main curves (11044, only
// kept until then) take over at that sheet's footer.
TEST_F(GammaJobTest, TheFirstSheetsCurvesGiveWayToTheMainOnes) {
  const std::vector<Dots> plain = Print(0, Setup::Sent, 1);
  const std::vector<Dots> thick = Print(7, Setup::Sent, 1);
  const std::vector<Dots> cover = Print(0, Setup::Sent, 3, [](VLDEVMODE& dm) {
    dm.ex.CoverPrint = 1;
    dm.ex.CoverPrintThick = 7;
  });
  ASSERT_EQ(cover.size(), 3u);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(thick.size(), 1u);
  EXPECT_NE(cover[0], cover[1]);
  EXPECT_EQ(cover[0], thick[0]);
  EXPECT_EQ(cover[1], plain[0]);
  EXPECT_EQ(cover[2], plain[0]);
}

}  // namespace
