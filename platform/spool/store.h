// The spooler's records on disk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace spool {

struct DataValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

struct Printer {
  std::u16string name, shareName, portName, driverName, comment, location, sepFile, printProcessor,
      datatype, parameters;
  DWORD attributes = 0, priority = 1, defaultPriority = 1, startTime = 0, untilTime = 0, status = 0;
  std::vector<BYTE> devmode;
  std::vector<DataValue> data;  // in the order first set
};

struct Driver {
  DWORD version = 2;
  std::u16string name, environment, driverPath, dataFile, configFile, helpFile, monitorName,
      defaultDataType;
  std::vector<std::u16string> dependentFiles;
};

// Holds the store's exclusive lock while alive.
class StoreLock {
 public:
  StoreLock();
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

std::optional<Printer> LoadPrinter(std::u16string_view name);
bool SavePrinter(const Printer& p);  // under StoreLock
bool RemovePrinter(std::u16string_view name);
std::vector<Printer> AllPrinters();

std::optional<Driver> LoadDriver(std::u16string_view name);
bool SaveDriver(const Driver& d);

// A stamp per record file of a kind ("printers", "drivers"): every add,
// change or removal of a record changes the map.
std::map<std::string, std::string> RecordStamps(const char* kind);

std::vector<std::u16string> PrintProcessors();
bool AddPrintProcessorName(const std::u16string& name);

// The next job ID of the machine root (under StoreLock).
DWORD NextJobId();

}  // namespace spool
