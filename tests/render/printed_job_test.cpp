// Whole jobs printed the way an application prints: a printer of a shipped
// model on the stand-in spooler, a device context on the rendering driver,
// the job set-up escapes, pages, resets; the spooled job file read back by
// the job-file parser. Expected PJL is written out line by line.
#include "tests/support/printed_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "platform/eng/eng.h"
#include "platform/eng/memory.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "platform/win/devmode.h"
#include "platform/win/wstr.h"
#include "tests/support/machine_root.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

const char kModel[] = "VYR VELLORA Color 3500";
const std::string kUel = "\x1b%-12345X";

class PrintedJobTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    if (HasFatalFailure()) return;
    printer_ = vl::print::InstallPrinter(kModel);
    ASSERT_NE(printer_.printer, nullptr) << printer_.error;
    ASSERT_TRUE(vl::print::DriverInstalled());
    spool::SetJobOutput(printer_.name, root_ + "/job.prn");
  }
  void TearDown() override {
    eng::WritePrinterFailAt(0);
    spool::SetJobOutput(printer_.name, "");
    vl::print::ClosePrinterHandle(&printer_);
    MachineRootTest::TearDown();
  }

  // The set-up a printing application's interface sends, with fixed texts.
  static vl::jobsetup::JobSetupInfo Setup(const VLDEVMODE& dm) {
    return FixedJobSetup(dm, u"plan.txt");
  }
  std::string JobBytes() const {
    std::ifstream in(root_ + "/job.prn", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  jf::ParseResult Parse() const {
    const std::string b = JobBytes();
    return jf::parseJob(std::vector<uint8_t>(b.begin(), b.end()));
  }

  vl::print::Printer printer_;
};

// One line per page: the PJL block before it, media, planes, plane mode,
// duplex side, plane width, AT offsets, stripes per plane (i: interleaved, p: plane after plane)
// and footer; bytes passed through stand on lines of their own.
std::string Blocks(const jf::Job& job) {
  std::string out;
  for (const jf::Page& p : job.pages) {
    if (p.planes.empty() && p.end == jf::PageEnd::Cancelled) {
      out += "cancelled\n";
      continue;
    }
    if (p.pjl >= 0)
      out += job.pjl[size_t(p.pjl)].kind == jf::PjlKind::JobStart ? "job " : "settings ";
    out += p.hasHeader ? p.media : "-";
    out += p.colour() ? " cmyk" : " k";
    char mode[16];
    std::snprintf(mode, sizeof mode, " %04x", p.planes.empty() ? 0 : p.planes[0].id & 0xFFFF);
    out += mode;
    const uint32_t side = p.planes.empty() ? 0 : p.planes[0].side();
    out += side == jf::kSideFront ? " front" : side == jf::kSideBack ? " back" : "";
    std::string at;
    for (const jf::PlaneHeader& h : p.planes)
      at += (at.empty() ? "" : ",") + std::to_string(h.atOffset());
    out += " " + std::to_string(p.planes.empty() ? 0 : p.planes[0].width) + " at " + at;
    out += " " + std::to_string(p.stripesPerPlane);
    out += p.order == jf::StripeOrder::Interleaved    ? "i"
           : p.order == jf::StripeOrder::PlaneByPlane ? "p"
                                                      : "";
    out += p.end == jf::PageEnd::Normal ? " ff" : p.end == jf::PageEnd::Blank ? " 7f" : " cancel";
    out += "\n";
  }
  if (!job.pjl.empty() && job.pjl.back().kind == jf::PjlKind::EndOfJob) out += "eoj\n";
  for (const jf::Passthrough& t : job.passthrough)
    out += "passed " + std::to_string(t.length) + " at " + std::to_string(t.offset) + "\n";
  return out;
}

// Per page and plane (C, M, Y, K) with ink: the ink's bounding box in plane
// pixels (right and bottom exclusive) and its pixel count.
std::string Ink(const jf::Job& job) {
  std::string out;
  for (const jf::Page& p : job.pages) {
    const jf::DecodeResult d = jf::decodePage(job, p);
    if (!d.ok) return "does not decode: " + d.error;
    std::string line;
    for (const jf::PlaneBits& b : d.planes) {
      const jf::InkStats s = jf::inkIn(b, jf::wholePlane(b));
      if (!s.count) continue;
      char buf[96];
      std::snprintf(buf, sizeof buf, "%s%c %u,%u-%u,%u %llu", line.empty() ? "" : "; ",
                    "CMYK"[b.index], s.box.left, s.box.top, s.box.right, s.box.bottom,
                    static_cast<unsigned long long>(s.count));
      line += buf;
    }
    out += line + "\n";
  }
  return out;
}

struct Escape {
  int code;
  std::string in;
};

std::string U32(DWORD v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

// The job header lines: UEL, job type and name, ready message; then what
// the case adds (accounting and aux lines).
std::string JobStart(const std::string& jobLines, const std::string& more = "") {
  return kUel + "@PJL\r\n" + jobLines + "@PJL RDYMSG DISPLAY = \"\"\n" + more;
}
const std::string kNormalJob = "@PJL JOB NAME = \"WindowsNT\"\n";
// What the interface's set-up adds for document "plan.txt" by user "ann"
// on computer "\\DESK7" at 09:08:07 on 4 March 2026, port "FILE:".
const std::string kSetupLines =
    "@PJL VYRJOBACCOUNTJOB USERID=\"ann\" JOBNAME=\"plan.txt\"\n"
    "@PJL VYRAUXJOBINFO DATA=\"DocumentName=plan.txt\"\n"
    "@PJL VYRAUXJOBINFO DATA=\"UserName=ann\"\n"
    "@PJL VYRAUXJOBINFO DATA=\"ComputerName=DESK7\"\n"
    "@PJL VYRAUXJOBINFO DATA=\"ReceptionTime=09:08:07 2026/03/04\"\n"
    "@PJL VYRAUXJOBINFO DATA=\"PortName=FILE:\"\n";

// A settings block of the shipped colour model: paper-size check and
// automatic tray switch on, no cleaning cycle, the automatic source (no feed
// lines), plain paper of kind 0 (no media lines).
struct Block {
  bool later = false;  // after a reset: the block opens its own PJL
  std::string qty = "1", copies = "1";
  std::string duplex = "ON";
  std::string paper = "LETTER";
  // 256 lines of the plane's bytes + 20: Letter at 600 dpi is 5100 pixels,
  // less 1/6 inch on each side, 4900, padded to 4904: 613 bytes.
  std::string blockSize = "156948";
  std::string feed;       // source, weight and media-type lines
  bool fastMono = false;  // monochrome page on a model with the fast mono speed

  Block& Later() { return later = true, *this; }
  Block& Copies(const char* q, const char* c) { return qty = q, copies = c, *this; }
  Block& Duplex(const char* d) { return duplex = d, *this; }
  Block& Paper(const char* p, const char* size) { return paper = p, blockSize = size, *this; }
  Block& Feed(const std::string& lines) { return feed = lines, *this; }
  Block& FastMono() { return fastMono = true, *this; }
};
std::string SettingsBlock(const Block& b = {}) {
  std::string s = b.later ? kUel + "@PJL\r\n@PJL RESET\n" : "";
  s += "@PJL SET VYRPAPERSIZECHECK=ENABLE\n"
       "@PJL SET VYRAUTOTRAYSWITCH=ON\n";
  s += "@PJL SET QTY=" + b.qty + "\n";
  s += "@PJL SET COPIES=" + b.copies + "\n";
  s += "@PJL SET DUPLEX=" + b.duplex + "\n";
  s += "@PJL SET VYRDRUMCLEANINGMODE=OFF\n"
       "@PJL SET RESOLUTION=600\n"
       "@PJL SET LPARM:PCL VYRPRINTMARGIN=INCH1D6\n" +
       b.feed + "@PJL SET PAPER=" + b.paper + "\n";
  if (b.fastMono) s += "@PJL SET VYRMONOPRINTSPEED=FASTMONO\n";
  s += "@PJL SET PLEXACEFFECTIVEBLOCKSIZE=" + b.blockSize + "\n@PJL ENTER LANGUAGE=PLEXAC\n";
  return s;
}
std::string EndOfJob(const std::string& doc = "plan.txt") {
  return kUel + "@PJL\r\n@PJL EOJ NAME = \"End " + doc + "\"\n" + kUel;
}

constexpr int kAllBlank = -2;

struct JobCase {
  const char* name;
  std::function<void(vl::print::Options&)> options;
  std::function<void(VLDEVMODE&)> settings;  // fields no option sets
  bool setup;                                // the interface's job set-up is sent
  std::vector<Escape> escapes;               // the application's own, after it
  int pages;
  bool colour;                            // a red bar besides the black one
  std::function<void(VLDEVMODE&)> reset;  // ResetDCW with these changes after the first page
  std::string pjl;                        // every PJL block, as written
  std::string blocks;
  std::string ink;  // per page, the planes' ink as drawn
  const char* model = kModel;
  int blank = -1;  // a page left undrawn, or kAllBlank
  const char16_t* document = u"plan.txt";
};

// Monochrome pages: without the interface's colour data black would be
// drawn as C, M and Y.
void Mono(VLDEVMODE& dm) {
  dm.dm.dmColor = 1;
  dm.ex.colorOutput = 8;
}

TEST_F(PrintedJobTest, JobsReadBackWithTheirExactPjl) {
  using Opt = vl::print::Options;
  const std::string eoj = EndOfJob();
  const std::vector<JobCase> cases = {
      {"defaults: letter, long-edge duplex",
       nullptr,
       nullptr,
       true,
       {},
       3,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\n- k 8011 back 4904 at 16 25 ff\n- k 8011 front 4904 "
       "at 16 25 ff\neoj\n",
       // The bar of page p is (100 + 50 p, 100) - (300 + 50 p, 140); the back of a
       // long-edge sheet is turned: (W - right, H - bottom, W - left, H - top)
       // on the 4900 x 6400 page.
       "K 100,100-300,140 8000\nK 4550,6260-4750,6300 8000\nK 200,100-400,140 8000\n"},
      {"short-edge duplex: the back is not turned",
       [](Opt& o) { o.duplex = 3; },
       nullptr,
       true,
       {},
       2,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\n- k 8011 back 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\nK 150,100-350,140 8000\n"},
      {"blank page, skipping on, coded",
       [](Opt& o) { o.duplex = 1; },
       [](VLDEVMODE& dm) { dm.ex.BlankPaper_Skip = 1; },
       true,
       {},
       2,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Duplex("OFF")) + eoj,
       "job - k 8011 4904 at 16 25 7f\n- k 8011 4904 at 16 25 ff\neoj\n",
       "\nK 150,100-350,140 8000\n",
       kModel,
       0},
      // Raw stripes with ink clear the page's blank mark too.
      {"blank page, skipping on, raw",
       [](Opt& o) { o.duplex = 1, o.compress = false; },
       [](VLDEVMODE& dm) { dm.ex.BlankPaper_Skip = 1; },
       true,
       {},
       2,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Duplex("OFF")) + eoj,
       "job - k 0011 4904 at 16 25 7f\n- k 0011 4904 at 16 25 ff\neoj\n",
       "\nK 150,100-350,140 8000\n",
       kModel,
       0},
      // A booklet sheet is never marked droppable, blank or not.
      {"blank booklet side, skipping on",
       [](Opt& o) { o.booklet = true; },
       [](VLDEVMODE& dm) { dm.ex.BlankPaper_Skip = 1; },
       true,
       {},
       2,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "\n",
       kModel,
       kAllBlank},
      // N-up without frames (page border 0). Two pages on a Letter sheet turn
      // the pages: (l, t, r, b) -> (t, ch - r, b, ch - l) in cells of
      // 4900 x 3200. The default order (portrait bit 0x1) fills the lower cell
      // first, so the sheet turned to read the pages shows them left to right;
      // the third page goes on a sheet of its own at document end.
      {"2-up, three pages",
       [](Opt& o) { o.duplex = 1; },
       [](VLDEVMODE& dm) { dm.ex.multipage = 1, dm.ex.dwPageBorder = 0; },
       true,
       {},
       3,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Duplex("OFF")) + eoj,
       "job - k 8011 4904 at 16 25 ff\n- k 8011 4904 at 16 25 ff\neoj\n",
       "K 100,2850-140,6300 16000\nK 100,6000-140,6200 8000\n"},
      // Four pages in cells of 2450 x 3200: a reset with other paper writes
      // the pending sheet at once; one that changes nothing hands it over.
      {"4-up, reset to A4 with a sheet pending",
       [](Opt& o) { o.duplex = 1; },
       [](VLDEVMODE& dm) { dm.ex.multipage = 2, dm.ex.dwPageBorder = 0; },
       true,
       {},
       2,
       false,
       [](VLDEVMODE& dm) { dm.dm.dmPaperSize = 9; },
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Duplex("OFF")) +
           SettingsBlock(Block().Later().Duplex("OFF").Paper("A4", "152340")) + eoj,
       "job - k 8011 4904 at 16 25 ff\nsettings - k 8011 4760 at 16 27 ff\neoj\n",
       "K 100,100-300,140 8000\nK 150,100-350,140 8000\n"},
      {"4-up, reset that changes nothing with a sheet pending",
       [](Opt& o) { o.duplex = 1; },
       [](VLDEVMODE& dm) { dm.ex.multipage = 2, dm.ex.dwPageBorder = 0; },
       true,
       {},
       3,
       false,
       [](VLDEVMODE&) {},
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Duplex("OFF")) + eoj,
       "job - k 8011 4904 at 16 25 ff\neoj\n",
       "K 100,100-2800,3340 24000\n"},
      {"A4 simplex, 300 dpi, raw colour stripes",
       [](Opt& o) { o.paper = "A4", o.duplex = 1, o.quality = 300, o.compress = false; },
       nullptr,
       true,
       {},
       1,
       true,
       nullptr,
       // A4 at 300 dpi: 2480 - 2 x 50 = 2380 pixels, padded to 2384: 298 bytes.
       JobStart(kNormalJob, kSetupLines) +
           SettingsBlock(Block().Duplex("OFF").Paper("A4", "76308")) + eoj,
       "job - cmyk 0000 2384 at 13,13,16,20 14i ff\neoj\n",
       // The black bar has ink in all four planes, red in M and Y.
       "C 100,100-300,140 8000; M 100,100-300,340 16000; Y 100,100-300,340 16000; "
       "K 100,100-300,140 8000\n"},
      {"two copies uncollated",
       [](Opt& o) { o.copies = 2, o.collate = 0; },
       nullptr,
       true,
       {},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Copies("1", "2")) + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"two copies collated",
       [](Opt& o) { o.copies = 2, o.collate = 1; },
       nullptr,
       true,
       {},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Copies("2", "1")) + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"copy count by escape",
       [](Opt& o) { o.collate = 0; },
       nullptr,
       true,
       {{17, U32(3)}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Copies("1", "3")) + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"tray 1, light paper",
       [](Opt& o) { o.source = "1", o.media = 1; },
       nullptr,
       true,
       {},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) +
           SettingsBlock(Block().Feed("@PJL SET VYRTRAYSEQUENCE=PAPERFEEDTRAY\n"
                                      "@PJL SET VYRPAPERFEED=TRAY1\n"
                                      "@PJL SET VYRMEDIAINTRAY2=LIGHT\n"
                                      "@PJL SET VYRMEDIATYPEINTRAY2=PLAIN\n")) +
           eoj,
       "job Plain k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"bytes passed through before the first page",
       nullptr,
       nullptr,
       true,
       {{19, std::string("\x05\x00HELLO", 7)}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\npassed 5 at 0\n",
       "K 100,100-300,140 8000\n"},
      // A cover from tray 1 on heavy paper: its own settings, a settings block
      // again for the sheet after it, and the cover's side does not count, so
      // the second sheet is a front. The cover's media differ, so the colour
      // data come in two sets, switched after the first sheet.
      {"cover sheet from tray 1, heavy",
       nullptr,
       [](VLDEVMODE& dm) {
         dm.ex.CoverPrint = 1, dm.ex.Source_Cover = 1, dm.ex.CoverPrintThick = 5;
       },
       true,
       {},
       3,
       true,
       nullptr,
       JobStart(kNormalJob, kSetupLines) +
           SettingsBlock(Block().Feed("@PJL SET VYRTRAYSEQUENCE=PAPERFEEDTRAY\n"
                                      "@PJL SET VYRPAPERFEED=TRAY1\n"
                                      "@PJL SET VYRMEDIAINTRAY2=HEAVY\n"
                                      "@PJL SET VYRMEDIATYPEINTRAY2=PLAIN\n")) +
           SettingsBlock(Block().Later()) + eoj,
       "job Plain cmyk 8011 front 4904 at 13,13,16,20 25p ff\n"
       "settings - cmyk 8011 front 4904 at 13,13,16,20 25p ff\n"
       "- cmyk 8011 back 4904 at 13,13,16,20 25p ff\n"
       "eoj\n",
       // Black bar: ink in all four planes; red bar (100, 300) - (300, 340): M and Y.
       "C 100,100-300,140 8000; M 100,100-300,340 16000; Y 100,100-300,340 16000; "
       "K 100,100-300,140 8000\n"
       "C 150,100-350,140 8000; M 100,100-350,340 16000; Y 100,100-350,340 16000; "
       "K 150,100-350,140 8000\n"
       "C 4500,6260-4700,6300 8000; M 4500,6060-4800,6300 16000; Y 4500,6060-4800,6300 16000; "
       "K 4500,6260-4700,6300 8000\n"},
      // 150 x 200 mm: 1771 x 2362 dots at 300 dpi less 1/6 inch a side, twice
      // that at 600 dpi: 3342 x 4524 pixels, 418 bytes a line, 18 stripes.
      // The model feeds custom sizes from the front tray.
      {"custom size 150 x 200 mm",
       nullptr,
       [](VLDEVMODE& dm) {
         Mono(dm);
         dm.dm.dmPaperSize = 256, dm.dm.dmPaperWidth = 1500, dm.dm.dmPaperLength = 2000;
         dm.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
       },
       true,
       {},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) +
           SettingsBlock(Block()
                             .Feed("@PJL SET MANUALFEED=OFF\n"
                                   "@PJL SET VYRTRAYSEQUENCE=PAPERFEEDTRAY\n"
                                   "@PJL SET VYRPAPERFEED=FRONTTRAY\n"
                                   "@PJL SET VYRXDIMENSIONMILLIMETER=150\n"
                                   "@PJL SET VYRYDIMENSIONMILLIMETER=200\n")
                             .Paper("CUSTOM", "107028")) +
           eoj,
       "job - k 8011 front 3344 at 16 18 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      // The same paper in landscape: the device's settings hold the paper's
      // width and length exchanged, and the settings block exchanges them
      // back, so the printer is told the sheet as it is fed. The page turns a
      // quarter, (l, t, r, b) -> (t, 4524 - r, b, 4524 - l); the back of the
      // long-edge sheet another half, (3342 - b, l, 3342 - t, r).
      {"custom size in landscape, duplex",
       nullptr,
       [](VLDEVMODE& dm) {
         Mono(dm);
         dm.dm.dmPaperSize = 256, dm.dm.dmPaperWidth = 1500, dm.dm.dmPaperLength = 2000;
         dm.dm.dmOrientation = 2;
         dm.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
       },
       true,
       {},
       2,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) +
           SettingsBlock(Block()
                             .Feed("@PJL SET MANUALFEED=OFF\n"
                                   "@PJL SET VYRTRAYSEQUENCE=PAPERFEEDTRAY\n"
                                   "@PJL SET VYRPAPERFEED=FRONTTRAY\n"
                                   "@PJL SET VYRXDIMENSIONMILLIMETER=150\n"
                                   "@PJL SET VYRYDIMENSIONMILLIMETER=200\n")
                             .Paper("CUSTOM", "107028")) +
           eoj,
       "job - k 8011 front 3344 at 16 18 ff\n- k 8011 back 3344 at 16 18 ff\neoj\n",
       "K 100,4224-140,4424 8000\nK 3202,150-3242,350 8000\n"},
      {"proof of three, PIN 42",
       [](Opt& o) { o.copies = 3; },
       [](VLDEVMODE& dm) { dm.ex.wJobType = 1, dm.ex.jobPin = 42; },
       true,
       {},
       1,
       false,
       nullptr,
       JobStart("@PJL VYRPROOF PASSWORD=0042 PERMANENT=ONCE\n@PJL JOB NAME = \"\"\n", kSetupLines) +
           SettingsBlock(Block().Copies("2", "1")) + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"secure, kept, PIN 7, named",
       nullptr,
       [](VLDEVMODE& dm) { dm.ex.wJobType = 2, dm.ex.jobPin = 7, dm.ex.dwJobTypeOption = 0x4; },
       true,
       {{11000, "Quarterly"}},
       1,
       false,
       nullptr,
       JobStart("@PJL VYRSECURE PASSWORD=0007 PERMANENT=ON\n@PJL JOB NAME = \"Quarterly\"\n",
                kSetupLines) +
           SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"accounting: account, user ID and job name",
       nullptr,
       nullptr,
       true,
       {{11020, "A7"}, {11021, "u1"}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob,
                "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7 USERID=\"u1\" JOBNAME=\"plan.txt\"\n" +
                    kSetupLines.substr(kSetupLines.find("@PJL VYRAUX"))) +
           SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"accounting: account alone",
       nullptr,
       Mono,
       false,
       {{11020, "A7"}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, "@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=A7\n") + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"accounting: user ID alone",
       nullptr,
       Mono,
       false,
       {{11021, "u1"}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, "@PJL VYRJOBACCOUNTJOB USERID=\"u1\"\n") + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"accounting: user name alone",
       nullptr,
       Mono,
       false,
       {{11025, "Ann"}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, "@PJL VYRJOBACCOUNTJOB USERID=\"Ann\" JOBNAME=\"\"\n") +
           SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      {"accounting: job name alone writes no line",
       nullptr,
       Mono,
       false,
       {{11024, "plan"}},
       1,
       false,
       nullptr,
       JobStart(kNormalJob) + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n"},
      // The document name comes from the application: it can neither close
      // the quoted value nor start a line nor leave PJL.
      {"document name with quotes, line ends and a UEL",
       nullptr,
       Mono,
       false,
       {},
       1,
       false,
       nullptr,
       JobStart(kNormalJob) + SettingsBlock() + EndOfJob("a b  @PJL SET COPIES=9 %-12345X"),
       "job - k 8011 front 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\n",
       kModel,
       -1,
       u"a\"b\r\n@PJL SET COPIES=9\x1b%-12345X"},
      {"reset to A4 after the first page",
       nullptr,
       nullptr,
       true,
       {},
       2,
       false,
       [](VLDEVMODE& dm) { dm.dm.dmPaperSize = 9; },
       // A4: 4960 - 200 = 4760 pixels, 595 bytes. A fresh sheet starts on its front.
       JobStart(kNormalJob, kSetupLines) + SettingsBlock() +
           SettingsBlock(Block().Later().Paper("A4", "152340")) + eoj,
       "job - k 8011 front 4904 at 16 25 ff\nsettings - k 8011 front 4760 at 16 27 ff\neoj\n",
       "K 100,100-300,140 8000\nK 150,100-350,140 8000\n"},
      {"reset that changes nothing",
       nullptr,
       nullptr,
       true,
       {},
       2,
       false,
       [](VLDEVMODE&) {},
       JobStart(kNormalJob, kSetupLines) + SettingsBlock() + eoj,
       "job - k 8011 front 4904 at 16 25 ff\n- k 8011 back 4904 at 16 25 ff\neoj\n",
       "K 100,100-300,140 8000\nK 4550,6260-4750,6300 8000\n"},
      {"monochrome model at 600 x 1200",
       nullptr,
       [](VLDEVMODE& dm) { Mono(dm), dm.dm.dmPrintQuality = -4; },  // fine: 600 x 1200
       true,
       {},
       1,
       false,
       nullptr,
       JobStart(kNormalJob, kSetupLines) + SettingsBlock(Block().Duplex("OFF").FastMono()) + eoj,
       "job - k 8021 4904 at 12 50 ff\neoj\n",
       "K 100,200-300,280 16000\n",  // lines doubled
       "VYR VELLORA Mono 1800"},
  };
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    vl::print::Printer printer = vl::print::InstallPrinter(c.model);
    ASSERT_NE(printer.printer, nullptr) << printer.error;
    spool::SetJobOutput(printer.name, root_ + "/job.prn");
    vl::print::Options o;
    o.model = c.model;
    if (c.options) c.options(o);
    ASSERT_TRUE(vl::print::SetCompression(printer, o.compress));
    VLDEVMODE dm{};
    std::string error;
    ASSERT_TRUE(vl::print::BuildSettings(printer, o, &dm, &error)) << error;
    if (c.settings) c.settings(dm);
    fs::remove(root_ + "/job.prn");

    // A job without set-up goes through the driver named directly, without
    // the interface DLL's document events: it carries only the escapes the
    // case sends.
    const std::u16string driver =
        wstr::FromUtf8(files::HostPath(files::DriverDirectory() + u"\\VARNREND.DLL"));
    HDC dc = CreateDCW(c.setup ? nullptr : driver.c_str(), printer.name.c_str(), nullptr, &dm.dm);
    ASSERT_NE(dc, nullptr) << GetLastError();
    DOCINFOW di{sizeof di, c.document, nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &di);
    ASSERT_GT(jobId, 0);
    if (c.setup) {
      ASSERT_TRUE(vl::jobsetup::SendJobSetup(dc, DWORD(jobId), Setup(dm)));
    }
    for (const Escape& e : c.escapes) {
      DWORD out = 0;
      EXPECT_EQ(ExtEscape(dc, e.code, int(e.in.size()), e.in.data(), sizeof out,
                          reinterpret_cast<LPSTR>(&out)),
                1)
          << e.code;
    }
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (int page = 0; page < c.pages; ++page) {
      if (page == 1 && c.reset) {
        VLDEVMODE next = dm;
        c.reset(next);
        ASSERT_EQ(ResetDCW(dc, &next.dm), dc);
      }
      ASSERT_GT(StartPage(dc), 0);
      if (page != c.blank && c.blank != kAllBlank) {
        ASSERT_TRUE(PatBlt(dc, 100 + 50 * page, 100, 200, 40, BLACKNESS));
      }
      if (c.colour) {
        HGDIOBJ old = SelectObject(dc, red);
        ASSERT_TRUE(PatBlt(dc, 100, 300, 200, 40, PATCOPY));
        SelectObject(dc, old);
      }
      ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    DeleteObject(red);
    spool::SetJobOutput(printer.name, "");
    vl::print::ClosePrinterHandle(&printer);

    const jf::ParseResult r = Parse();
    ASSERT_TRUE(r.ok) << r.error.message();
    std::string pjl;
    for (const jf::PjlBlock& b : r.job.pjl) pjl += b.text;
    EXPECT_EQ(pjl, c.pjl);
    EXPECT_EQ(Blocks(r.job), c.blocks);
    EXPECT_EQ(Ink(r.job), c.ink);
  }
}

}  // namespace

namespace {

// A write refused by the spooler at each point of a two-page job, coded and
// raw: the failing call and every later page fail, the job ends, and the
// device context leaves no engine memory behind.
TEST_F(PrintedJobTest, AFailedWriteStopsTheJobCleanly) {
  for (const bool coded : {true, false}) {
    ASSERT_TRUE(vl::print::SetCompression(printer_, coded));
    vl::print::Options o;
    o.duplex = 1;
    VLDEVMODE dm{};
    std::string error;
    ASSERT_TRUE(vl::print::BuildSettings(printer_, o, &dm, &error)) << error;
    Mono(dm);
    size_t whole = 0;
    // Write 0: no failure. The coded job takes some 100 writes (the stripes
    // go out chunk by chunk), the raw one some 1900 buffers of 4096 bytes.
    const std::vector<SIZE_T> at = coded ? std::vector<SIZE_T>{0, 1, 2, 3, 10, 50, 100}
                                         : std::vector<SIZE_T>{0, 1, 2, 3, 10, 100, 1000, 1900};
    for (SIZE_T n : at) {
      SCOPED_TRACE(testing::Message() << (coded ? "coded" : "raw") << ", write " << n);
      fs::remove(root_ + "/job.prn");
      const SIZE_T blocks = eng::MemBlocksLive();
      HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
      ASSERT_NE(dc, nullptr);
      DOCINFOW di{sizeof di, u"plan.txt", nullptr, nullptr, 0};
      ASSERT_GT(StartDocW(dc, &di), 0);
      eng::WritePrinterFailAt(n);
      bool failed = false;
      for (int page = 0; page < 2; ++page) {
        const bool started = StartPage(dc) > 0;
        EXPECT_TRUE(started || failed) << "page " << page;
        if (!started) continue;
        EXPECT_FALSE(failed) << "a page started after the failure";
        PatBlt(dc, 100, 100 + 40 * page, 300, 30, BLACKNESS);
        if (EndPage(dc) <= 0) failed = true;
      }
      if (EndDoc(dc) <= 0) failed = true;
      eng::WritePrinterFailAt(0);
      DeleteDC(dc);
      EXPECT_EQ(eng::MemBlocksLive(), blocks) << eng::MemLeakReport();
      const size_t size = JobBytes().size();
      if (n == 0) {
        EXPECT_FALSE(failed);
        EXPECT_TRUE(Parse().ok);
        whole = size;
      } else {
        EXPECT_TRUE(failed);
        EXPECT_LT(size, whole);
      }
    }
  }
}

}  // namespace

namespace {

// The engine reports an abort while the second page goes out: that page is
// replaced by the cancel block, and the job still ends.
TEST_F(PrintedJobTest, AnAbortedPageGoesOutAsTheCancelBlock) {
  vl::print::Options o;
  VLDEVMODE dm{};
  std::string error;
  ASSERT_TRUE(vl::print::BuildSettings(printer_, o, &dm, &error)) << error;
  Mono(dm);
  const SIZE_T blocks = eng::MemBlocksLive();
  HDC dc = CreateDCW(nullptr, printer_.name.c_str(), nullptr, &dm.dm);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"plan.txt", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_TRUE(PatBlt(dc, 100, 100, 200, 40, BLACKNESS));
    eng::SetAbort(page == 1);
    EXPECT_EQ(EndPage(dc) > 0, page == 0);
  }
  eng::SetAbort(false);
  EndDoc(dc);
  DeleteDC(dc);
  EXPECT_EQ(eng::MemBlocksLive(), blocks) << eng::MemLeakReport();
  const jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(Blocks(r.job), "job - k 8011 front 4904 at 16 25 ff\ncancelled\neoj\n");
}

}  // namespace
