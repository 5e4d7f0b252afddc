// vl-inspect: checks a printer job file block by block, prints every page's
// summary and, with --png DIR, draws each page as DIR/page-NNN.png.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/jobfile/job_summary.h"
#include "tools/jobfile/page_png.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: vl-inspect [--strict] [--png DIR] JOBFILE\n"
               "  --strict   no application (passthrough) bytes between blocks\n"
               "  --png DIR  write every page as DIR/page-NNN.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path, pngDir;
  vl::jobfile::ParseOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      pngDir = argv[++i];
    } else if (std::strcmp(argv[i], "--strict") == 0) {
      options.allowPassthrough = false;
    } else if (argv[i][0] == '-' || !path.empty()) {
      return usage();
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) return usage();

  const vl::jobfile::ParseResult parsed = vl::jobfile::parseJobFile(path, options);
  if (!parsed.ok) {
    std::fprintf(stderr, "vl-inspect: %s: malformed job: %s\n", path.c_str(),
                 parsed.error.message().c_str());
    return 1;
  }
  std::fputs(vl::jobfile::summarize(parsed.job).c_str(), stdout);
  if (!pngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(pngDir, ec);
  }
  int status = 0;
  for (size_t i = 0; i < parsed.job.pages.size(); ++i) {
    const vl::jobfile::Page& page = parsed.job.pages[i];
    if (page.end == vl::jobfile::PageEnd::Cancelled) continue;
    // Pages marked droppable are decoded even without --png: ink on one would be lost.
    const bool blank = page.end == vl::jobfile::PageEnd::Blank;
    if (pngDir.empty() && !blank) continue;
    const vl::jobfile::DecodeResult decoded = vl::jobfile::decodePage(parsed.job, page);
    if (!decoded.ok) {
      std::fprintf(stderr, "vl-inspect: %s: page %zu does not decode: %s\n", path.c_str(), i + 1,
                   decoded.error.c_str());
      status = 1;
      continue;
    }
    if (blank && decoded.hasInk()) {
      std::fprintf(stderr,
                   "vl-inspect: %s: page %zu has ink but its footer (offset %zu) marks it blank, "
                   "so the printer may drop it\n",
                   path.c_str(), i + 1, page.endOffset);
      status = 1;
    }
    if (pngDir.empty()) continue;
    char name[32];
    std::snprintf(name, sizeof name, "page-%03zu.png", i + 1);
    const std::string file = (std::filesystem::path(pngDir) / name).string();
    const std::string error = vl::inspect::writePagePng(file, decoded.planes);
    if (!error.empty()) {
      std::fprintf(stderr, "vl-inspect: %s\n", error.c_str());
      status = 1;
      continue;
    }
    std::printf("page %zu drawn to %s\n", i + 1, file.c_str());
  }
  return status;
}
