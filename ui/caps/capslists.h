// The lists the capability query reports: the papers a model offers in its
// paper order (with the user-defined papers after them) and the bins (the
// installed sources, then the paper types), each built once so that a count
// always matches the entries written.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "model/records.h"

namespace vl::ui {

struct CapsPaper {
  WORD id;
  LONG width;  // 0.1 mm
  LONG length;
  std::u16string name;  // at most 63 characters
};
// info: a copy of the model's record whose wFinisherType bit 15 tells the finisher.
std::vector<CapsPaper> ListCapsPapers(const PRINFO* info, const VLDEVMODE* dm);

struct CapsBin {
  WORD id;
  std::u16string name;  // at most 23 characters
};
std::vector<CapsBin> ListCapsBins(const PRINFO* info, const VLDEVMODE* dm);

}  // namespace vl::ui
