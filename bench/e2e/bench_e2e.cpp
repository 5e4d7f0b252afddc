// End to end: 600-dpi A4 pages printed through the device-context front end
// and the rendering driver into a job file, in both pipelines, beside the time
// libjbig's encoder alone (one layer, TPBON and LRLTWO, L0 256) takes to code
// the planes the driver wrote. Every job runs in a freshly started process of
// its own (the bench program run again), so that the peak resident size is the
// job's and does not depend on the allocator state earlier cases left behind.
//
//   bench_e2e [--pages N] [--only NAME] [--keep]
//     --pages N   pages of the timed jobs (default 3)
//     --only NAME run only the cases whose name starts with NAME
//     --keep      keep each job's folder (the machine root and the job file),
//                 e.g. for a profiler to find the driver modules afterwards
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "tools/print/printer_setup.h"
#include "tools/print/settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Image: a 300-dpi picture stretched over the page; DeviceImage: a picture at
// the device's resolution, drawn unstretched.
enum class Content { Image, DeviceImage, Text };

struct Case {
  std::string name;
  Content content;
  bool mono;
  bool banded;
  int pages;
};

// What a child reports through its pipe.
struct ChildReport {
  int state = 2;  // 0 printed, 1 the driver declined the job or a drawing, 2 failed
  double setupSeconds = 0;
  double pageSeconds = 0;  // the median page, StartPage to EndPage (the last one to EndDoc)
  unsigned long long enginePeak = 0;
  long rssBeforeKb = 0;  // the process before the job: libraries, the picture
  long rssPeakKb = 0;    // the process's peak during the job
  char message[240] = {};
};

struct Row {
  Case c;
  ChildReport r;
  double jbigSeconds = -1;  // libjbig coding the first page's planes
  int planes = 0;
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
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
  // From here on a refusal is the driver's.
  r.state = 1;
  if (c.content == Content::Image) dib = PictureDib(2480, 3508, &bmi);
  if (c.content == Content::DeviceImage) {
    // The picture is as large as the printable area, which a first DC tells.
    HDC probe = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
    if (!probe) Report(fd, r, "the driver cannot be started");
    dib = PictureDib(GetDeviceCaps(probe, HORZRES), GetDeviceCaps(probe, VERTRES), &bmi);
    DeleteDC(probe);
  }
  ResetPeakRss();
  r.rssBeforeKb = StatusKb("VmRSS");
  eng::MemResetPeak();

  const auto t0 = Clock::now();
  HDC dc = CreateDCW(nullptr, printer.name.c_str(), nullptr, &dm.dm);
  if (!dc) Report(fd, r, "the driver cannot be started");
  const vl::print::PageArea area{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                 GetDeviceCaps(dc, LOGPIXELSX)};
  std::vector<std::u16string> lines;
  if (c.content == Content::Text) {
    std::vector<std::vector<std::u16string>> pages;
    if (!vl::print::PaginateText(dc, text, area, &pages))
      Report(fd, r, "the text font cannot be measured");
    lines = pages.at(0);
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
  const auto t1 = Clock::now();
  std::vector<double> times;
  for (int page = 0; page < c.pages; ++page) {
    const auto p0 = Clock::now();
    if (StartPage(dc) <= 0) Report(fd, r, "StartPage failed");
    if (c.content != Content::Text) {
      if (StretchDIBits(dc, 0, 0, area.width, area.height, 0, 0, bmi.bmiHeader.biWidth,
                        bmi.bmiHeader.biHeight, dib.data(), &bmi, DIB_RGB_COLORS, SRCCOPY) <= 0)
        Report(fd, r, "the driver did not draw the picture");
    } else {
      error = vl::print::DrawTextPage(dc, area, lines);
      if (!error.empty()) Report(fd, r, error);
    }
    if (EndPage(dc) <= 0) Report(fd, r, "EndPage failed");
    if (page + 1 == c.pages && EndDoc(dc) <= 0) Report(fd, r, "EndDoc failed");
    times.push_back(Seconds(p0, Clock::now()));
  }
  DeleteDC(dc);
  r.rssPeakKb = StatusKb("VmHWM");
  r.state = 0;
  r.setupSeconds = Seconds(t0, t1);
  std::sort(times.begin(), times.end());
  r.pageSeconds = times[times.size() / 2];
  r.enginePeak = eng::MemPeakBytes();
  Report(fd, r, "");
}

void DiscardOut(unsigned char*, size_t, void*) {}

// libjbig coding one plane, the median of five runs.
double JbigSeconds(const vl::jobfile::PlaneBits& p) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    std::vector<uint8_t> copy = p.bits;  // the encoder may touch its input
    unsigned char* planes[1] = {copy.data()};
    const auto t0 = Clock::now();
    jbg_enc_state s;
    jbg_enc_init(&s, p.width, p.height, 1, planes, DiscardOut, nullptr);
    jbg_enc_layers(&s, 0);
    jbg_enc_options(&s, 0, JBG_TPBON | JBG_LRLTWO, 256, 0, 0);
    jbg_enc_out(&s);
    jbg_enc_free(&s);
    times.push_back(Seconds(t0, Clock::now()));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The cases in the order they run; a child finds its case by its index.
std::vector<Case> AllCases(int pages) {
  std::vector<Case> cases;
  for (bool banded : {false, true}) {
    cases.push_back({"image-colour", Content::Image, false, banded, pages});
    cases.push_back({"image600-colour", Content::DeviceImage, false, banded, pages});
    cases.push_back({"text", Content::Text, false, banded, pages});
    cases.push_back({"image-mono", Content::Image, true, banded, pages});
  }
  // Memory against job length: the colour picture page repeated.
  for (bool banded : {false, true})
    for (int n : {1, 4, 16}) cases.push_back({"length-colour", Content::Image, false, banded, n});
  return cases;
}

// Runs case index of AllCases(pages) in a new process started from this
// program's own file, which reports through fd.
Row Run(const Case& c, size_t index, int pages, bool keep) {
  Row row{c, {}, -1, 0};
  char tmpl[] = "/tmp/vl-bench-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::snprintf(row.r.message, sizeof row.r.message, "no temporary folder");
    return row;
  }
  const std::string dir = tmpl;
  int fds[2];
  if (pipe(fds) != 0) return row;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string args[] = {"bench_e2e",           "--child", std::to_string(index),
                          std::to_string(pages), dir,       std::to_string(fds[1])};
    char* argv[7] = {};
    for (int i = 0; i < 6; ++i) argv[i] = args[i].data();
    execv("/proc/self/exe", argv);
    _exit(4);
  }
  close(fds[1]);
  ChildReport r;
  const bool got = pid > 0 && read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (got) {
    row.r = r;
  } else {
    std::snprintf(row.r.message, sizeof row.r.message, "the job process died (status %d)", status);
  }

  if (row.r.state == 0) {
    vl::jobfile::ParseResult parsed = vl::jobfile::parseJobFile(dir + "/job.prn");
    if (!parsed.ok || parsed.job.pages.empty()) {
      row.r.state = 2;
      std::snprintf(row.r.message, sizeof row.r.message, "the job does not read back");
    } else {
      vl::jobfile::DecodeResult page = vl::jobfile::decodePage(parsed.job, parsed.job.pages[0]);
      if (!page.ok) {
        row.r.state = 2;
        std::snprintf(row.r.message, sizeof row.r.message, "page 1 does not decode");
      } else {
        row.jbigSeconds = 0;
        row.planes = int(page.planes.size());
        for (const auto& p : page.planes) row.jbigSeconds += JbigSeconds(p);
      }
    }
  }
  std::error_code ec;
  if (!keep) fs::remove_all(dir, ec);
  return row;
}

void PrintRow(const Row& row) {
  const Case& c = row.c;
  std::printf("%-14s %-7s %5d ", c.name.c_str(), c.banded ? "banded" : "direct", c.pages);
  if (row.r.state != 0) {
    std::printf("%s: %s\n", row.r.state == 1 ? "not drawn" : "failed", row.r.message);
    return;
  }
  const double ratio = row.jbigSeconds > 0 ? row.r.pageSeconds / row.jbigSeconds : 0;
  std::printf("%8.3f %7.2f %6d %9.3f %6.2f %8.1f %8.1f %8.1f %7.3f\n", row.r.pageSeconds,
              1 / row.r.pageSeconds, row.planes, row.jbigSeconds, ratio, row.r.rssPeakKb / 1024.0,
              (row.r.rssPeakKb - row.r.rssBeforeKb) / 1024.0, row.r.enginePeak / 1048576.0,
              row.r.setupSeconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int pages = 3;
  std::string only;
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
      pages = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: bench_e2e [--pages N] [--only NAME] [--keep]\n");
      return 2;
    }
  }
  // The driver's modules are found beside the engine, the model data in the
  // source tree, as the print command finds them.
  const std::vector<Case> cases = AllCases(pages);

  std::printf(
      "600-dpi A4 pages through the driver into a job file; libjbig = its encoder alone\n"
      "coding the first page's planes (one layer, TPBON, LRLTWO, L0 256).\n"
      "peak = the job process's peak resident size during the job (libraries and the\n"
      "application's picture included); job = that peak less the process just before the\n"
      "job; engine = peak of the driver's engine allocations.\n\n");
  std::printf("%-14s %-7s %5s %8s %7s %6s %9s %6s %8s %8s %8s %7s\n", "case", "path", "pages",
              "s/page", "page/s", "planes", "libjbig s", "ratio", "peak MB", "job MB", "engineMB",
              "setup s");
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!only.empty() && cases[i].name.rfind(only, 0) != 0) continue;
    PrintRow(Run(cases[i], i, pages, keep));
  }
  return 0;
}
