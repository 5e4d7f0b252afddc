// vl-inspect: checks a printer job file block by block, prints every page's
// summary and, with --png DIR, draws each page as DIR/page-NNN.png.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/host_read.h"
#include "tools/jobfile/job_summary.h"
#include "tools/jobfile/page_png.h"
#include "tools/jobfile/band_reader.h"

namespace {

const char kUsage[] =
    "usage: vl-inspect [--strict] [--png DIR] JOBFILE\n"
    "Checks a job file block by block, prints a summary of every page and, with\n"
    "--png, draws each page. JOBFILE - reads the job from standard input.\n"
    "  --strict   no application (passthrough) bytes between blocks\n"
    "  --png DIR  write every page as DIR/page-NNN.png\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "vl-inspect: %s\nTry 'vl-inspect --help' for more information.\n",
               message.c_str());
  return 2;
}

// A job file larger than this is refused before it is read whole.
constexpr size_t kLargestJob = size_t(4) << 30;

// The whole file, or standard input for "-"; false with the system's reason.
// A FIFO is opened without waiting for a writer, and a device that never
// ends stops at the bound.
bool readAll(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  if (path != "-") {
    const files::HostRead r =
        files::ReadHostFile(path, bytes, kLargestJob, files::ReadFrom::AnyStream);
    if (!r.ok()) *error = r.why;
    return r.ok();
  }
  uint8_t buffer[65536];
  size_t n;
  errno = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    if (n > kLargestJob - bytes->size()) {
      *error = "larger than " + std::to_string(kLargestJob) + " bytes";
      return false;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  if (std::ferror(stdin)) *error = std::strerror(errno ? errno : EIO);
  return !std::ferror(stdin);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path, pngDir;
  bool havePath = false;
  vl::jobfile::ParseOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--png") {
      if (i + 1 >= argc) return usageError("--png needs a value");
      pngDir = argv[++i];
    } else if (a == "--strict") {
      options.allowPassthrough = false;
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError("unknown option " + a);
    } else if (havePath) {
      return usageError("one job file at a time, not also " + a);
    } else {
      path = a;
      havePath = true;
    }
  }
  if (!havePath) return usageError("no job file given");
  if (path.empty()) return usageError("the job file name is empty");

  const std::string name = path == "-" ? "standard input" : path;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readAll(path, &bytes, &error)) {
    std::fprintf(stderr, "vl-inspect: cannot read %s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  const vl::jobfile::ParseResult parsed = vl::jobfile::parseJob(std::move(bytes), options);
  if (!parsed.ok) {
    std::fprintf(stderr, "vl-inspect: %s: malformed job: %s\n", name.c_str(),
                 parsed.error.message().c_str());
    return 1;
  }
  std::fputs(vl::jobfile::summarize(parsed.job).c_str(), stdout);
  if (!pngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(pngDir, ec);
    if (ec) {
      std::fprintf(stderr, "vl-inspect: cannot make the folder %s: %s\n", pngDir.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  int status = 0;
  for (size_t i = 0; i < parsed.job.pages.size(); ++i) {
    const vl::jobfile::Page& page = parsed.job.pages[i];
    if (page.end == vl::jobfile::PageEnd::Cancelled) continue;
    // Pages marked droppable are decoded even without --png: ink on one would be lost.
    const bool blank = page.end == vl::jobfile::PageEnd::Blank;
    if (pngDir.empty() && !blank) continue;
    // Both read the page a band at a time, so that memory stays at a band's.
    if (blank) {
      std::string fault;
      if (vl::jobfile::pageHasInk(parsed.job, page, &fault)) {
        std::fprintf(stderr,
                     "vl-inspect: %s: page %zu has ink but its footer (offset %zu) marks it "
                     "blank, so the printer may drop it\n",
                     name.c_str(), i + 1, page.endOffset);
        status = 1;
      } else if (!fault.empty()) {
        std::fprintf(stderr, "vl-inspect: %s: page %zu does not decode: %s\n", name.c_str(), i + 1,
                     fault.c_str());
        status = 1;
        continue;
      }
    }
    if (pngDir.empty()) continue;
    char file[32];
    std::snprintf(file, sizeof file, "page-%03zu.png", i + 1);
    const std::string out = (std::filesystem::path(pngDir) / file).string();
    bool decodeFault = false;
    const std::string err = vl::inspect::writePagePng(out, parsed.job, page, &decodeFault);
    if (!err.empty()) {
      if (decodeFault)
        std::fprintf(stderr, "vl-inspect: %s: page %zu does not decode: %s\n", name.c_str(), i + 1,
                     err.c_str());
      else
        std::fprintf(stderr, "vl-inspect: %s\n", err.c_str());
      status = 1;
      continue;
    }
    std::printf("page %zu drawn to %s\n", i + 1, out.c_str());
  }
  return status;
}
