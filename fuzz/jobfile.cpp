// A job file through the job parser and what vl-inspect does with it: the
// summary, both plane decoders and the page drawing.
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "tools/jobfile/band_reader.h"
#include "tools/jobfile/job_summary.h"
#include "tools/jobfile/page_png.h"
#include "tools/jobfile/plane_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool passthrough : {true, false}) {
    vl::jobfile::ParseOptions options;
    options.allowPassthrough = passthrough;
    const vl::jobfile::ParseResult r =
        vl::jobfile::parseJob(std::vector<uint8_t>(data, data + size), options);
    if (!r.ok) {
      r.error.message();
      continue;
    }
    vl::jobfile::summarize(r.job);
    for (size_t i = 0; i < r.job.pages.size() && i < 4; ++i) {
      const vl::jobfile::DecodeResult d = vl::jobfile::decodePage(r.job, r.job.pages[i]);
      // The band reader's decoder and the whole-image one agree on every page.
      std::string fault;
      const bool ink = vl::jobfile::pageHasInk(r.job, r.job.pages[i], &fault);
      if (fault.empty() != d.ok || (d.ok && ink != d.hasInk()))
        __builtin_trap();
      if (i == 0 && passthrough) {
        if (d.ok) vl::inspect::writePagePng(fuzz::Root() + "/page.png", d.planes);
        vl::inspect::writePagePng(fuzz::Root() + "/bands.png", r.job, r.job.pages[i]);
      }
    }
  }
  return 0;
}
