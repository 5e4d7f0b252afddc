// The sensor-density loader service for shared printers: created once
// (auto start, LocalSystem, after the spooler), each registered driver
// named under its registration key, and started when it is not running.
// On Windows 9x, which has no services, the loader program is started as a
// process with the driver's name, and registers it itself.
#pragma once

#include "platform/spool/spool.h"

// 1 on success; 0 when the service control manager cannot be opened or the
// service cannot be created (on Windows 9x: the program cannot be started).
int RegisterLoaderService(const PRINTER_INFO_2W* info);

namespace vl::ui {
// Whether the printer gets the loader service here: shared, and on this
// machine. A connection to another machine's printer (server name set)
// gets no auto-start LocalSystem service: the service belongs to the
// machine that shares the printer.
bool IsRemotePrinter(const PRINTER_INFO_2W& info);
bool WantsLoaderService(const PRINTER_INFO_2W& info);
}  // namespace vl::ui
