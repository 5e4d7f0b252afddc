// The options installed in a printer, as its printer properties store them
// (vl-props --device), and what they allow: the print command refuses an
// option the printer lacks, and settings stored before an option went are
// repaired as the sheets repair them when it is unticked.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "model/records.h"
#include "tools/printsetup/printer_setup.h"

namespace vl::print {

struct Installed {
  WORD options = 0;       // VLOPT_DUPLEX, VLOPT_HDD, VLOPT_FINISHER, VLOPT_JOBSPOOL
  WORD sourceOption = 0;  // bits 0-3 the optional trays, 0x100 the extra tray
  int trays() const { return (sourceOption & 0x0F) + 1; }
};

// The printer's installed options, as its interface DLL hands them to every
// settings record; those of fallback when it hands none.
Installed InstalledOf(const Printer& printer, const VLDEVMODE& fallback);

// Why the printer cannot feed paper from the source: a tray or the extra
// tray that is not installed; empty when it can (automatic, tray 1, the
// front tray, the paper types, and every tray installed).
std::string MissingSource(int source, const Installed& installed);

// Brings settings in line with the options installed, as the device page
// does when an option is unticked: one page per sheet instead of a booklet
// and single-sided without the duplex unit, a normal job without the hard
// disk, the stacker's upper bin and no finishing without the finisher, the
// model's default source for a tray that is not installed. Each repair is
// told in one line: what was asked, what prints, and why.
std::vector<std::string> FitToInstalled(const Printer& printer, const Installed& installed,
                                        VLDEVMODE* dm);

}  // namespace vl::print
