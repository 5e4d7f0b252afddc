// A model's papers, paper sources and media types with their names, for
// choosing them by name and for showing them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/print/printer_setup.h"

namespace vl::print {

// Prints the shipped models, one a line, as --list-models does; 1 with the
// reason on standard error, after "program: ", when there are none.
int ListModels(const char* program);

struct PaperRow {
  int id = 0;
  std::string name;
  double widthMm = 0, lengthMm = 0;
};
std::vector<PaperRow> ModelPapers(const std::u16string& model);
std::vector<std::pair<int, std::string>> ModelSources(const std::u16string& model);
// The model's media types: ID and name.
std::vector<std::pair<int, std::string>> ModelMediaTypes(const Printer& printer);

}  // namespace vl::print
