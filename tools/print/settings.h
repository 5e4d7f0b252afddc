// The job's settings record: the model's defaults with the command line's
// settings merged in and checked against the model's lists.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "tools/print/model_lists.h"
#include "tools/print/options.h"
#include "tools/print/printer_setup.h"

namespace vl::print {

// Fills dm from the model's defaults, or from stored settings (base) when
// given, with the command line's settings merged in (from stored settings
// only those given); on failure returns false with a message.
bool BuildSettings(const Printer& printer, const Options& options, VLDEVMODE* dm,
                   std::string* error, const VLDEVMODE* base = nullptr);

}  // namespace vl::print
