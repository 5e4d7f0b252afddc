// vl-print: prints PNG and JPEG pictures and text files, or the built-in
// sample document, to a job file for a printer of a shipped model.
#include <csignal>
#include <cstdio>

#include "platform/locale/locale.h"
#include "tools/print/job_output.h"
#include "tools/print/options.h"
#include "tools/print/print_job.h"

int main(int argc, char** argv) {
  // A reader that goes away (a pipe into head, a FIFO's reader) shows as a
  // failed write, which ends the job with a message and no file left over.
  std::signal(SIGPIPE, SIG_IGN);
  // Ended from outside (a FIFO nobody reads, Ctrl-C), it leaves no file behind.
  vl::print::EndOnSignals();
  vl::print::Options options;
  std::string error;
  if (!vl::print::ParseOptions(argc, argv, &options, &error)) {
    if (error.empty()) {
      std::fputs(vl::print::Usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "vl-print: %s (see vl-print --help)\n", error.c_str());
    return 2;
  }
  // The locale decides the default paper and the papers listed.
  if (const std::string bad = locale::UserDefaultSettingError(); !bad.empty()) {
    std::fprintf(stderr, "vl-print: %s\n", bad.c_str());
    return 2;
  }
  if (options.listModels) return vl::print::ListModels();
  if (!options.listPapers.empty()) return vl::print::ListPapers(options.listPapers);
  return vl::print::RunPrint(options);
}
