// The names the loader service shares with the printer set-up that installs
// it: service name, display name and registration key come from the driver
// configuration file's [General] items, with the program's built-in names
// when an item is missing, so both sides always use one definition.
#pragma once

#include <string>

namespace varnsens {

struct LoaderNames {
  std::u16string service;          // service name; RunServices value name
  std::u16string display;          // display name; the instance lock's name
  std::u16string registrationKey;  // HKEY_LOCAL_MACHINE, one value per registered driver
};

// Reads the configuration file beside the program (the module path must be set).
LoaderNames ReadLoaderNames();

inline constexpr char16_t kSensorDll[] = u"VARNSENS.DLL";
inline constexpr char16_t kRunServicesKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";

}  // namespace varnsens
