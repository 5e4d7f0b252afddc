// Level 9 of the printer information: the user's own default settings for a
// printer, kept on the user's registry key (Printers\DevModePerUser, a
// binary value named after the printer). A printer without one answers a
// NULL pDevMode; setting NULL removes it.
#pragma once

#include <string>
#include <vector>

#include "platform/win/devmode.h"

struct PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
};

namespace spool {

// The user's DEVMODE bytes for the printer; empty when there are none or
// they do not hold a whole DEVMODE.
std::vector<BYTE> UserDevMode(const std::u16string& printer);
// Stores dm (dmSize + dmDriverExtra bytes), or removes the user's DEVMODE
// when dm is NULL; false with the last error set.
bool SetUserDevMode(const std::u16string& printer, const DEVMODEW* dm);

}  // namespace spool
