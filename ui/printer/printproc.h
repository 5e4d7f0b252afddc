// The printer family's print processor: installed from the interface DLL's
// directory at a printer's first initialisation on Windows NT 4.0, and
// switched to on later systems once the processor is installed.
#pragma once

#include <string>

#include "platform/spool/spool.h"
#include "platform/win/types.h"

namespace vl::ui {

struct PrintProcessorName {
  std::u16string name;  // as the printer names it
  std::u16string file;  // its file in the print-processor directory
};
// From the .DAT item of the system (PrintProcessor_V2 on NT 4.0, else _V3):
// the file is the name and ".dll"; an item that names the file already
// (ends in ".dll") gives the name without it.
PrintProcessorName PrintProcessorFor(const std::u16string& model, bool nt4);

}  // namespace vl::ui

// Local printers only. Failures of the copies and the add are not reported;
// the printer is switched to the processor only once it is installed.
void InstallPrintProcessor(HANDLE printer);
// Nothing on NT 4.0, for a remote printer, when the printer uses the
// processor already or when it is not installed.
void SwitchPrintProcessor(const PRINTER_INFO_2W* info);
