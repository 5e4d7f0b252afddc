// A printer for one settings call (the caller's handle, or one opened by
// name) and its driver's interface DLL, loaded from the driver record's
// configuration file for the call.
#pragma once

#include <string>

#include "platform/res/res.h"
#include "platform/spool/spool.h"

namespace spool {

class CallPrinter {
 public:
  // false (last error set) when name is NULL or no printer has it.
  bool open(HANDLE given, LPCWSTR name);
  ~CallPrinter();
  HANDLE handle() const { return handle_; }
  // The printer's name from its record, or the name it was opened by.
  std::u16string& name() { return name_; }

 private:
  HANDLE handle_ = nullptr;
  bool owned_ = false;
  std::u16string name_;
};

class InterfaceDll {
 public:
  // false (last error set) when the driver record names no loadable file.
  bool load(HANDLE printer);
  ~InterfaceDll();
  // The export, or NULL with ERROR_PROC_NOT_FOUND.
  template <class F>
  F find(const char* name) const {
    FARPROC p = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<F>(p);
  }

 private:
  HMODULE module_ = nullptr;
};

// A DEVMODE a caller hands in: its public part no shorter than the fields
// through dmFields and no longer than the record, and its private part
// no larger than 64 KB.
bool PlausibleDevMode(const DEVMODEW* dm);

}  // namespace spool
