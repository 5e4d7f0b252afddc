// The controls of the logging printer driver (GDIFAKE.DLL), reached through
// the same loaded module as the engine's.
#pragma once

#include <dlfcn.h>

#include <string>

#include "platform/eng/driver_host.h"

struct FakeGdiDriver {
  void* module = nullptr;
  const char* (*log)() = nullptr;
  // Clears the log; banded 1 draws bands of 40 lines, 2 one band of the
  // page; confirmJob 0 makes the job escape fail. Accepts resets again.
  void (*reset)(int banded, int confirmJob) = nullptr;
  void (*refuseReset)(int on) = nullptr;  // DrvResetPDEV answers FALSE
  int (*live)() = nullptr;
  void (*write)(int on) = nullptr;  // pages written through EngWritePrinter
  // The last banded page's pixels, 200 x 100, 3 bytes each in the device
  // palette's order (red, green, blue).
  const BYTE* (*page)() = nullptr;
  // DrvEnableDriver and DrvDisableDriver calls since the module was loaded.
  int (*enables)() = nullptr;
  int (*disables)() = nullptr;
  explicit FakeGdiDriver(std::string path = eng::DriverHost::EngineDirectory() + "GDIFAKE.DLL") {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return;
    log = reinterpret_cast<const char* (*)()>(dlsym(module, "FakeGdiLog"));
    reset = reinterpret_cast<void (*)(int, int)>(dlsym(module, "FakeGdiReset"));
    refuseReset = reinterpret_cast<void (*)(int)>(dlsym(module, "FakeGdiRefuseReset"));
    live = reinterpret_cast<int (*)()>(dlsym(module, "FakeGdiLive"));
    write = reinterpret_cast<void (*)(int)>(dlsym(module, "FakeGdiWrite"));
    page = reinterpret_cast<const BYTE* (*)()>(dlsym(module, "FakeGdiPage"));
    enables = reinterpret_cast<int (*)()>(dlsym(module, "FakeGdiDriverEnables"));
    disables = reinterpret_cast<int (*)()>(dlsym(module, "FakeGdiDriverDisables"));
  }
  ~FakeGdiDriver() {
    if (module) dlclose(module);
  }
  FakeGdiDriver(const FakeGdiDriver&) = delete;
  FakeGdiDriver& operator=(const FakeGdiDriver&) = delete;
  bool complete() const {
    return log && reset && refuseReset && live && write && page && enables && disables;
  }
};
