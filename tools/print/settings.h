// The job's settings record: the model's defaults with the command line's
// settings merged in and checked against the model's lists and the options
// installed in the printer.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "tools/print/options.h"
#include "tools/printsetup/model_lists.h"
#include "tools/printsetup/printer_setup.h"

namespace vl::print {

// What making the settings says besides the record.
struct SettingsReport {
  std::string error;  // why the settings cannot be made; empty when they are
  // The error is an option value the printer does not take (a usage error).
  bool badOption = false;
  // Stored settings the printer cannot print as they stand, repaired, one
  // line each: what was asked, what prints, and why.
  std::vector<std::string> repaired;
};

// Fills dm from the model's defaults, or from stored settings (base) when
// given, with the command line's settings merged in (from stored settings
// only those given); on failure returns false with report->error.
bool BuildSettings(const Printer& printer, const Options& options, VLDEVMODE* dm,
                   SettingsReport* report, const VLDEVMODE* base = nullptr);
// The same, with only the error.
bool BuildSettings(const Printer& printer, const Options& options, VLDEVMODE* dm,
                   std::string* error, const VLDEVMODE* base = nullptr);

// Why a job of these settings cannot be printed by a command that has no
// one to ask: a proof or secure job whose PIN is not four digits, or has
// not been given and would be asked for at print time. Empty when it can.
std::string PrivateJobProblem(const VLDEVMODE& dm);

}  // namespace vl::print
