// A model's papers, paper sources and media types with their names, for
// choosing them by name and for showing them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/printsetup/printer_setup.h"

namespace vl::print {

// Prints the shipped models, one a line, as --list-models does; 1 with the
// reason on standard error, after "program: ", when there are none.
int ListModels(const char* program);

struct PaperRow {
  int id = 0;
  std::string name;       // as the system shows it: "A4 210 x 297 mm", "User size %s x %smm"
  std::string shortName;  // without its size: "A4", "Envelope #10", "User size"
  double widthMm = 0, lengthMm = 0;  // the table size; a user size's own is given with it
  bool userSize = false;     // 256, 263 or 264: printed at the size the user gives
  bool userDefined = false;  // one of the user-defined papers (IDs from 276)
};
// The model's papers in the order its paper list has them, then the
// user-defined papers that lie within the model's size limits.
std::vector<PaperRow> ModelPapers(const std::u16string& model);
std::vector<std::pair<int, std::string>> ModelSources(const std::u16string& model);
// The model's paper types, which the source list offers after its trays: ID and name.
std::vector<std::pair<int, std::string>> ModelPaperTypes(const std::u16string& model);
// The model's media types: ID and name.
std::vector<std::pair<int, std::string>> ModelMediaTypes(const Printer& printer);

// A paper's name as the Setup page shows it, with the size the record gives a
// user size or a user-defined paper: "User size 150.0 x 200.0mm".
std::string PaperText(const std::u16string& model, int id, SHORT width, SHORT length);

}  // namespace vl::print
