// The network-extension DLL as the device options page uses it: loaded
// once per process from the driver's directory, asked whether it serves the
// printer, told to read the printer's options, and asked for its data file.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace vl::ui {

// The extension for the model (.DAT item NetworkExtensionFile, a bare file
// name, else the default), loaded from the driver's directory, the default
// name there when the configured one does not load; NULL when neither
// does. The module stays loaded for the life of the process.
HMODULE LoadNetworkExtension(const std::u16string& model);

// IsValidPort and then GetNetextCapability; a missing export counts as 0.
bool NetworkExtensionServes(HMODULE dll, const char* printer);

// ReadPrinterOption32 and GetDataFileName: the data file's path, empty
// when the extension did not read the options or lacks either export.
std::u16string ReadNetworkOptions(HMODULE dll, const char* printer, void* owner);

}  // namespace vl::ui
