// The job's settings record: the model's defaults with the command line's
// settings merged in and checked against the model's lists.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "tools/print/options.h"
#include "tools/print/printer_setup.h"

namespace vl::print {

struct PaperRow {
  int id = 0;
  std::string name;
  double widthMm = 0, lengthMm = 0;
};
std::vector<PaperRow> ModelPapers(const std::u16string& model);
std::vector<std::pair<int, std::string>> ModelSources(const std::u16string& model);
// The model's media types: ID and name.
std::vector<std::pair<int, std::string>> ModelMediaTypes(const Printer& printer);

// Fills dm; on failure returns false with a message.
bool BuildSettings(const Printer& printer, const Options& options, VLDEVMODE* dm,
                   std::string* error);

}  // namespace vl::print
