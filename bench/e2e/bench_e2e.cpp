// End to end: 600-dpi A4 pages printed through the device-context front end
// and the rendering driver into a job file, in both pipelines, beside the time
// libjbig's encoder alone (one layer, TPBON and LRLTWO, L0 256, allowed each
// plane's adaptive-pixel offset as MX) takes to code the planes the driver
// wrote. Every job runs in a freshly started process of its own (the bench
// program run again), so that the peak resident size is the job's and does
// not depend on the allocator state earlier cases left behind.
//
// Times are thread CPU seconds. Each case runs as interleaved rounds: one job
// of PAGES pages (the default two are the front and the back of a long-edge
// duplex sheet) and libjbig coding every page's planes, the order alternating
// from round to round; ratio = the job's page time / libjbig's time in the
// same round, shown as the median with its minimum and maximum.
//
//   bench_e2e [--pages N] [--rounds N] [--only NAME] [--keep] [--against DIR]
//     --pages N     pages of the timed jobs (default 2)
//     --rounds N    interleaved rounds per case (default 11)
//     --only NAME   run only the cases whose name starts with NAME
//     --keep        keep each job's folder (the machine root and the job file),
//                   e.g. for a profiler to find the driver modules afterwards
//     --against DIR every round also runs the job with the bench_e2e, engine
//                   and driver modules of another build's bin folder (an
//                   earlier version, say); "before" is that job's page time
//                   over this one's in the same round
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <jbig.h>
}

#include "platform/eng/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobsetup/jobsetup.h"
#include "tools/print/options.h"
#include "tools/print/pages.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;

// Photo: a 300-dpi picture fitted to the page; Photo600: a picture at the
// device's resolution, drawn unstretched; Mixed: a fitted picture over the
// upper half and text below it; Sample: the sample document's test page
// (colour patches, gradients, lines and shapes). The sample's second page
// makes its picture while it draws, which would count as the driver's time;
// Mixed stands for it.
enum class Content { Photo, Photo600, Text, Mixed, Sample };

struct Case {
  std::string name;
  Content content;
  bool mono;
  bool banded;
  int pages;
  bool paired;  // timed in interleaved rounds; else one job for its memory
};

constexpr int kMaxPages = 64;

// What a child reports through its pipe.
struct ChildReport {
  int state = 2;  // 0 printed, 1 the driver declined the job or a drawing, 2 failed
  double setupSeconds = 0;
  int pages = 0;
  double pageSeconds[kMaxPages] = {};  // thread CPU, StartPage to EndPage (the last to EndDoc)
  unsigned long long enginePeak = 0;
  long rssBeforeKb = 0;  // the process before the job: libraries, the picture
  long rssPeakKb = 0;    // the process's peak during the job
  char message[240] = {};
};

struct Row {
  Case c;
  ChildReport r;  // the last round's
  std::vector<double> ratios, driverSeconds, jbigSeconds;
  std::vector<double> againstRatios;  // the other build's page time / ours, per round
  int planes = 0;
  unsigned long long enginePeak = 0;  // the highest of all rounds
};

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when unknown.
long StatusKb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (!std::strncmp(line, field, n) && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

// Starts the process's peak resident size afresh from what it holds now, so
// that the peak read after the job is the job's.
void ResetPeakRss() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// A bottom-up 24-bit DIB of the program's photograph-like picture.
std::vector<uint8_t> PictureDib(int w, int h, BITMAPINFO* bmi) {
  vl::print::Image img = vl::print::SamplePicture(w, h);
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> bits(stride * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = img.rgb.data() + size_t(y) * w * 3;
    uint8_t* d = bits.data() + size_t(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x)
      d[3 * x] = s[3 * x + 2], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x];
  }
  std::memset(bmi, 0, sizeof *bmi);
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi->bmiHeader.biWidth = w;
  bmi->bmiHeader.biHeight = h;
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = 24;
  return bits;
}

// Prose-like lines, enough to fill a page in the print command's text font.
std::string TextFile() {
  static const char* words[] = {"printer", "page",  "colour", "stripe", "the",   "of",
                                "a",       "plane", "driver", "toner",  "sheet", "band",
                                "and",     "to",    "job",    "black",  "dot",   "line"};
  std::string s;
  unsigned seed = 7;
  for (int line = 0; line < 200; ++line) {
    size_t len = 0;
    while (len < 88) {
      seed = seed * 1103515245 + 12345;
      const char* w = words[(seed >> 16) % (sizeof words / sizeof *words)];
      s += w;
      s += ' ';
      len += std::strlen(w) + 1;
    }
    s += '\n';
  }
  return s;
}

[[noreturn]] void Report(int fd, ChildReport r, const std::string& message) {
  std::snprintf(r.message, sizeof r.message, "%s", message.c_str());
  if (write(fd, &r, sizeof r) != ssize_t(sizeof r)) _exit(3);
  _exit(0);
}

// The child: a fresh machine root, the printer installed, one job.
[[noreturn]] void RunCase(const Case& c, const std::string& dir, int fd) {
  ChildReport r;
  setenv("VL_ROOT", (dir + "/root").c_str(), 1);
  vl::print::Options o;
  o.paper = "A4";
  o.quality = 600;
  o.mono = c.mono;
  o.banded = c.banded;
  vl::print::Printer printer = vl::print::InstallPrinter(o.model);
  if (!printer.printer) Report(fd, r, printer.error);
  static VLDEVMODE dm;
  std::string error;
  if (!vl::print::BuildSettings(printer, o, &dm, &error)) Report(fd, r, error);
  if (!vl::print::SetCompression(printer, true)) Report(fd, r, "cannot set the compression");
  spool::SetJobOutput(printer.name, dir + "/job.prn");

  // What the application holds before it prints.
  BITMAPINFO bmi;
  std::vector<uint8_t> dib;
  const std::string text = TextFile();
  const std::vector<vl::print::PageDraw> sample = vl::print::SamplePages();
  // From here on a refusal is the driver's.
  r.state = 1;
  if (c.content == Content::Photo || c.content == Content::Mixed)
    dib = PictureDib(2480, 3508, &bmi);
  if (c.content == Content::Photo600) {
    // The picture is as large as the printable area, which a first DC tells.
    HDC probe = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    if (!probe) Report(fd, r, "the driver cannot be started");
    dib = PictureDib(GetDeviceCaps(probe, HORZRES), GetDeviceCaps(probe, VERTRES), &bmi);
    DeleteDC(probe);
  }
  ResetPeakRss();
  r.rssBeforeKb = StatusKb("VmRSS");
  eng::MemResetPeak();

  const double t0 = ThreadSeconds();
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
  if (!dc) Report(fd, r, "the driver cannot be started");
  const vl::print::PageArea area{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                 GetDeviceCaps(dc, LOGPIXELSX)};
  std::vector<std::u16string> lines;
  if (c.content == Content::Text || c.content == Content::Mixed) {
    std::vector<std::vector<std::u16string>> pages;
    if (!vl::print::PaginateText(dc, text, area, &pages))
      Report(fd, r, "the text font cannot be measured");
    lines = pages.at(0);
    // Mixed: the lower half only (an empty line draws nothing).
    if (c.content == Content::Mixed)
      for (size_t i = 0; i < lines.size() / 2; ++i) lines[i].clear();
  }
  DOCINFOW di{};
  di.cbSize = sizeof di;
  di.lpszDocName = u"bench";
  const int job = StartDocW(dc, &di);
  if (job <= 0) Report(fd, r, "the job cannot be started");
  vl::jobsetup::JobSetupInfo info;
  info.document = u"bench";
  info.user = u"bench";
  info.computer = u"host";
  info.port = u"FILE:";
  info.time = {2026, 1, 1, 12, 0, 0};
  info.devmode.assign(reinterpret_cast<const BYTE*>(&dm),
                      reinterpret_cast<const BYTE*>(&dm) + sizeof dm);
  vl::jobsetup::SendJobSetup(dc, DWORD(job), info);
  const double t1 = ThreadSeconds();
  for (int page = 0; page < c.pages; ++page) {
    const double p0 = ThreadSeconds();
    if (StartPage(dc) <= 0) Report(fd, r, "StartPage failed");
    switch (c.content) {
      case Content::Photo:
      case Content::Photo600:
        if (StretchDIBits(dc, 0, 0, area.width, area.height, 0, 0, bmi.bmiHeader.biWidth,
                          bmi.bmiHeader.biHeight, dib.data(), &bmi, DIB_RGB_COLORS, SRCCOPY) <= 0)
          Report(fd, r, "the driver did not draw the picture");
        break;
      case Content::Mixed:
        if (StretchDIBits(dc, 0, 0, area.width, area.height / 2, 0, 0, bmi.bmiHeader.biWidth,
                          bmi.bmiHeader.biHeight, dib.data(), &bmi, DIB_RGB_COLORS, SRCCOPY) <= 0)
          Report(fd, r, "the driver did not draw the picture");
        [[fallthrough]];
      case Content::Text:
        error = vl::print::DrawTextPage(dc, area, lines);
        if (!error.empty()) Report(fd, r, error);
        break;
      case Content::Sample:
        error = sample.at(0)(dc, area);
        if (!error.empty()) Report(fd, r, error);
        break;
    }
    if (EndPage(dc) <= 0) Report(fd, r, "EndPage failed");
    if (page + 1 == c.pages && EndDoc(dc) <= 0) Report(fd, r, "EndDoc failed");
    if (page < kMaxPages) r.pageSeconds[page] = ThreadSeconds() - p0;
  }
  DeleteDC(dc);
  r.rssPeakKb = StatusKb("VmHWM");
  r.state = 0;
  r.setupSeconds = t1 - t0;
  r.pages = std::min(c.pages, kMaxPages);
  r.enginePeak = eng::MemPeakBytes();
  Report(fd, r, "");
}

void DiscardOut(unsigned char*, size_t, void*) {}

// A decoded plane with the adaptive-pixel offset its header gives.
struct RefPlane {
  vl::jobfile::PlaneBits bits;
  int mx = 0;
};

// libjbig coding one plane once, in thread CPU seconds.
double JbigSeconds(const RefPlane& p) {
  std::vector<uint8_t> copy = p.bits.bits;  // the encoder may touch its input
  unsigned char* planes[1] = {copy.data()};
  const double t0 = ThreadSeconds();
  jbg_enc_state s;
  jbg_enc_init(&s, p.bits.width, p.bits.height, 1, planes, DiscardOut, nullptr);
  jbg_enc_layers(&s, 0);
  jbg_enc_options(&s, 0, JBG_TPBON | JBG_LRLTWO, 256, p.mx, 0);
  jbg_enc_out(&s);
  jbg_enc_free(&s);
  return ThreadSeconds() - t0;
}

// The cases in the order they run; a child finds its case by its index.
std::vector<Case> AllCases(int pages) {
  std::vector<Case> cases;
  for (bool banded : {false, true}) {
    cases.push_back({"text", Content::Text, false, banded, pages, true});
    cases.push_back({"photo", Content::Photo, false, banded, pages, true});
    cases.push_back({"photo600", Content::Photo600, false, banded, pages, true});
    cases.push_back({"mixed", Content::Mixed, false, banded, pages, true});
    cases.push_back({"sample", Content::Sample, false, banded, pages, true});
    cases.push_back({"photo-mono", Content::Photo, true, banded, pages, true});
  }
  // Memory against job length: the fitted and the device-size picture repeated.
  for (bool banded : {false, true})
    for (Content content : {Content::Photo, Content::Photo600})
      for (int n : {1, 4, 16})
        cases.push_back({content == Content::Photo ? "length-photo" : "length-photo600", content,
                         false, banded, n, false});
  return cases;
}

// Runs case index of AllCases(pages) in a new process started from this
// program's own file, or from the bench_e2e of another build's bin folder
// with that folder's libraries, which reports through fd; dir receives the job.
ChildReport RunChild(size_t index, int pages, const std::string& dir,
                     const std::string& binDir = "") {
  ChildReport r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string args[] = {"bench_e2e",           "--child", std::to_string(index),
                          std::to_string(pages), dir,       std::to_string(fds[1])};
    char* argv[7] = {};
    for (int i = 0; i < 6; ++i) argv[i] = args[i].data();
    if (binDir.empty()) {
      execv("/proc/self/exe", argv);
    } else {
      setenv("LD_LIBRARY_PATH", binDir.c_str(), 1);
      execv((binDir + "/bench_e2e").c_str(), argv);
    }
    _exit(4);
  }
  close(fds[1]);
  const bool got = pid > 0 && read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (!got) {
    r = ChildReport{};
    std::snprintf(r.message, sizeof r.message, "the job process died (status %d)", status);
  }
  return r;
}

double PageSeconds(const ChildReport& r) {
  double s = 0;
  for (int p = 0; p < r.pages; ++p) s += r.pageSeconds[p];
  return r.pages ? s / r.pages : 0;
}

// Every page's planes of the job, decoded by libjbig; false when the job
// does not read back.
bool ReadPlanes(const std::string& file, std::vector<RefPlane>* planes, std::string* error) {
  vl::jobfile::ParseResult parsed = vl::jobfile::parseJobFile(file);
  if (!parsed.ok || parsed.job.pages.empty()) {
    *error = "the job does not read back";
    return false;
  }
  for (size_t i = 0; i < parsed.job.pages.size(); ++i) {
    const vl::jobfile::Page& page = parsed.job.pages[i];
    vl::jobfile::DecodeResult d = vl::jobfile::decodePage(parsed.job, page);
    if (!d.ok) {
      *error = "page " + std::to_string(i + 1) + " does not decode";
      return false;
    }
    for (size_t k = 0; k < d.planes.size(); ++k) {
      RefPlane p;
      p.bits = std::move(d.planes[k]);
      p.mx = k < page.planes.size() ? int(page.planes[k].atOffset()) : 0;
      planes->push_back(std::move(p));
    }
  }
  return true;
}

Row Run(const Case& c, size_t index, int pages, int rounds, bool keep, const std::string& against) {
  Row row{c, {}, {}, {}, {}, {}, 0, 0};
  char tmpl[] = "/tmp/vl-bench-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::snprintf(row.r.message, sizeof row.r.message, "no temporary folder");
    return row;
  }
  const std::string dir = tmpl;
  std::vector<RefPlane> planes;
  std::error_code ec;
  const int n = c.paired ? std::max(1, rounds) : 1;
  for (int round = 0; round < n; ++round) {
    // Odd rounds time libjbig first (on the planes the first round wrote),
    // and the other build before this one.
    double jbig = -1;
    auto timeJbig = [&] {
      jbig = 0;
      for (const RefPlane& p : planes) jbig += JbigSeconds(p);
    };
    double other = 0;
    auto runOther = [&] {
      if (against.empty() || !c.paired) return;
      fs::remove_all(dir + "/other", ec);
      fs::create_directories(dir + "/other", ec);
      const ChildReport o = RunChild(index, pages, dir + "/other", against);
      other = o.state == 0 ? PageSeconds(o) : 0;
    };
    if (round % 2 == 1) timeJbig(), runOther();
    fs::remove_all(dir + "/root", ec);
    fs::remove(dir + "/job.prn", ec);
    row.r = RunChild(index, pages, dir);
    if (row.r.state != 0) break;
    row.enginePeak = std::max(row.enginePeak, row.r.enginePeak);
    if (round == 0) {
      std::string error;
      if (!ReadPlanes(dir + "/job.prn", &planes, &error)) {
        row.r.state = 2;
        std::snprintf(row.r.message, sizeof row.r.message, "%s", error.c_str());
        break;
      }
      row.planes = int(planes.size());
    }
    if (round % 2 == 0) timeJbig(), runOther();
    const double driver = PageSeconds(row.r);
    row.driverSeconds.push_back(driver);
    row.jbigSeconds.push_back(jbig / row.r.pages);
    if (jbig > 0) row.ratios.push_back(driver * row.r.pages / jbig);
    if (other > 0 && driver > 0) row.againstRatios.push_back(other / driver);
  }
  if (!keep) fs::remove_all(dir, ec);
  return row;
}

void PrintRow(const Row& row) {
  const Case& c = row.c;
  std::printf("%-16s %-6s %-6s %5d ", c.name.c_str(), c.banded ? "banded" : "direct",
              c.mono ? "mono" : "colour", c.pages);
  if (row.r.state != 0) {
    std::printf("%s: %s\n", row.r.state == 1 ? "not drawn" : "failed", row.r.message);
    return;
  }
  const double jbig = Median(row.jbigSeconds);
  std::printf("%7.3f %8.3f ", Median(row.driverSeconds), jbig);
  if (c.paired && !row.ratios.empty())
    std::printf("%5.2f [%4.2f, %4.2f] ", Median(row.ratios),
                *std::min_element(row.ratios.begin(), row.ratios.end()),
                *std::max_element(row.ratios.begin(), row.ratios.end()));
  else
    std::printf("%19s ", "-");
  std::printf("%6d %7.1f %7.1f %8.1f %7.3f", row.planes, row.r.rssPeakKb / 1024.0,
              (row.r.rssPeakKb - row.r.rssBeforeKb) / 1024.0, row.enginePeak / 1048576.0,
              row.r.setupSeconds);
  if (!row.againstRatios.empty())
    std::printf("  %5.2f [%4.2f, %4.2f]", Median(row.againstRatios),
                *std::min_element(row.againstRatios.begin(), row.againstRatios.end()),
                *std::max_element(row.againstRatios.begin(), row.againstRatios.end()));
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int pages = 2, rounds = 11;
  std::string only, against;
  bool keep = false;
  // A job process: --child INDEX PAGES DIR FD.
  if (argc == 6 && !std::strcmp(argv[1], "--child")) {
    const std::vector<Case> cases = AllCases(std::max(1, std::atoi(argv[3])));
    const size_t index = size_t(std::atol(argv[2]));
    const int fd = std::atoi(argv[5]);
    if (index >= cases.size()) Report(fd, ChildReport{}, "no such case");
    RunCase(cases[index], argv[4], fd);
  }
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--pages") && i + 1 < argc) {
      pages = std::clamp(std::atoi(argv[++i]), 1, kMaxPages);
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else if (!std::strcmp(argv[i], "--against") && i + 1 < argc) {
      against = fs::absolute(argv[++i]).string();
    } else {
      std::fprintf(stderr,
                   "usage: bench_e2e [--pages N] [--rounds N] [--only NAME] [--keep] "
                   "[--against DIR]\n");
      return 2;
    }
  }
  // The driver's modules are found beside the engine, the model data in the
  // source tree, as the print command finds them.
  const std::vector<Case> cases = AllCases(pages);

  std::printf(
      "600-dpi A4 pages through the driver into a job file (default long-edge duplex),\n"
      "in thread CPU seconds per page (medians of %d interleaved rounds); libjbig = its\n"
      "encoder alone coding the same pages' planes (one layer, TPBON, LRLTWO, L0 256, MX =\n"
      "the plane's adaptive-pixel offset); ratio = driver / libjbig per round, median\n"
      "[min, max]. peak = the job process's peak resident size during the job (libraries\n"
      "and the application's picture included); job = that peak less the process just\n"
      "before the job; engine = the most the driver's engine allocations held at once.\n%s\n",
      rounds,
      against.empty() ? ""
                      : "before = the page time of the build in --against over this one's, per "
                        "round.\n");
  std::printf("%-16s %-6s %-6s %5s %7s %8s %19s %6s %7s %7s %8s %7s%s\n", "case", "path", "ink",
              "pages", "s/page", "libjbig", "ratio [min, max]", "planes", "peak MB", "job MB",
              "engineMB", "setup s", against.empty() ? "" : "   before [min, max]");
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!only.empty() && cases[i].name.rfind(only, 0) != 0) continue;
    PrintRow(Run(cases[i], i, pages, rounds, keep, against));
  }
  return 0;
}
