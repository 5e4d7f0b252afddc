// vl-print: prints PNG and JPEG pictures and text files, or the built-in
// sample document, to a job file for a printer of a shipped model.
#include <cstdio>

#include "tools/print/options.h"
#include "tools/print/print_job.h"

int main(int argc, char** argv) {
  vl::print::Options options;
  std::string error;
  if (!vl::print::ParseOptions(argc, argv, &options, &error)) {
    if (error.empty()) {
      std::fputs(vl::print::Usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "vl-print: %s\n%s", error.c_str(), vl::print::Usage().c_str());
    return 2;
  }
  if (options.listModels) return vl::print::ListModels();
  if (!options.listPapers.empty()) return vl::print::ListPapers(options.listPapers);
  return vl::print::RunPrint(options);
}
