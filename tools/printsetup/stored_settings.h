// Settings kept between commands: settings files (a DEVMODE's bytes as the
// interface DLL gives them) and the printer's and the user's stored
// defaults, read back the way an application gets them.
#pragma once

#include <string>
#include <vector>

#include "model/devmode.h"
#include "tools/printsetup/printer_setup.h"

namespace vl::print {

// A settings file: its bytes must be one whole DEVMODE (dmSize plus
// dmDriverExtra bytes, the public part no longer than DEVMODEW).
bool ReadSettingsFile(const std::string& path, std::vector<BYTE>* devmode, std::string* error);
// Why a settings file cannot go at path, where something other than a
// regular file is there (a folder, a FIFO, a device, a socket; a link counts
// as what it names); empty when nothing or a regular file is there.
std::string NotForSettingsFile(const std::string& path);
// Written to a temporary file beside path and renamed over it; refused,
// leaving it as it is, where NotForSettingsFile names something in the way.
bool WriteSettingsFile(const std::string& path, const DEVMODEW& devmode, std::string* error);

// The settings to start a job from: the settings file when one is named,
// else the user's or the printer's stored defaults, as the interface DLL's
// DocumentPropertiesW answer gives them (the model's defaults merged with
// them where the DLL offers no document sheet). false with *error empty
// when nothing is stored and no file is named; false with *error on failure.
bool StoredSettings(const Printer& printer, const std::string& file, VLDEVMODE* base,
                    std::string* error);

}  // namespace vl::print
