// What the shared printers say about the service's work: whether a shared
// printer uses a driver named under the registration key.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace varnsens {

enum Verdict {
  kServe = 0,         // a shared printer uses a registered driver
  kNoSharedUse = 1,   // drivers registered, but no shared printer uses one
  kNothingLeft = 2,   // no printers, or no registration key
  kEnumFailed = 4,    // the printers could not be enumerated
};

// Value names are read with up to this many characters; a longer name is
// refused rather than cut to a prefix that might name another driver.
inline constexpr unsigned kDriverNameChars = 64;

// The service's verdict; the Windows 9x form gives kNothingLeft where the
// service's gives kNoSharedUse.
Verdict CheckRegisteredPrinters(const std::u16string& registrationKey);
Verdict CheckRegisteredPrinters9x(const std::u16string& registrationKey);

// Registers the driver (when a name is given), then true when a registered
// driver is used by a shared printer.
bool RegisterDriverAndCheck(const std::u16string& registrationKey, const char16_t* driverName);

// Waits up to timeout (the service's 4000 ms) for a change of the printers
// or drivers, ending early when stop() turns true, then gives the verdict.
// stop() is first asked once the change is watched.
Verdict WaitPrinterChange(const std::u16string& registrationKey, bool win9x,
                          const std::function<bool()>& stop,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(4000));

}  // namespace varnsens
