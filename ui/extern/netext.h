// Interface of the network-extension DLL (ZARIVAZU.DLL): the four exports
// the device options page binds by name, C calling convention, ANSI names.
#pragma once

#include "platform/win/types.h"

inline constexpr int NETEXT_PATH_BYTES = 260;

extern "C" {
// Non-zero when the printer's port belongs to the extension.
using PFN_IsValidPort = int (*)(const char* printer);
// Non-zero when the installed options can be read from this printer.
using PFN_GetNetextCapability = int (*)(const char* printer);
// 1 when the options were read and the data file written.
using PFN_ReadPrinterOption32 = int (*)(const char* printer, void* owner, DWORD, DWORD);
// Writes the ANSI path of the data file (at most size bytes with the NUL).
using PFN_GetDataFileName = int (*)(const char* printer, char* path, int size);
}
