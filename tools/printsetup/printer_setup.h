// Installs a printer of a shipped model on the stand-in spooler: the model
// data and driver modules in the printer-driver directory, the driver and the
// printer, the table caches and the printer data the rendering driver reads.
#pragma once

#include <string>
#include <vector>

#include "platform/files/host_lock.h"
#include "platform/win/types.h"
#include "tools/jobsetup/jobsetup.h"

namespace vl::print {

// Held while a process sets up a printer or changes printer data for its
// job, until the driver has read them: print commands sharing a machine root
// then never see a printer half set up, nor start their driver on another
// job's printer data. Set-up takes it itself.
class SetupLock {
 public:
  SetupLock();

 private:
  files::HostLock lock_;
};

// The models the shipped configuration file lists, in its order.
std::vector<std::string> ShippedModels();

// A printer of the model, set up and opened; on failure printer is NULL and
// error says why.
struct Printer {
  HANDLE printer = nullptr;
  std::u16string name;
  std::u16string model;
  std::string error;
};
Printer InstallPrinter(const std::string& model);
void ClosePrinterHandle(Printer* p);
// A text of the model's language resource file; empty when it has none.
std::string LangText(const Printer& p, UINT id);
// Gives the paper sources their names from the language resource file, as
// the interface DLL does once the tables are loaded (InstallPrinter does it).
void LoadSourceNames(const Printer& p);
// Whether the rendering driver's file is in the driver directory.
bool DriverInstalled();

// On models with the permanent-overlay flag: the overlay bitmap and
// parameters and the key-command switch from the language resource files,
// each unless the printer data switches it off.
void OverlaySetup(const Printer& p, jobsetup::JobSetupInfo* info);

// Printer-data values the driver reads at every enable: JBIG coding of the
// stripes on or off.
bool SetCompression(const Printer& p, bool on);

}  // namespace vl::print
