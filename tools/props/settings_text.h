// A printer's settings record in readable form, one setting a line.
#pragma once

#include <string>

#include "model/devmode.h"
#include "tools/printsetup/printer_setup.h"

namespace vl::props {

std::string SettingsText(const vl::print::Printer& printer, const VLDEVMODE& dm);

}  // namespace vl::props
