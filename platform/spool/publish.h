// Level 7 of the printer information: publishing the printer in a
// directory. The stand-in machine has no directory service, so a printer is
// never published; the actions callers ask for are checked and kept.
#pragma once

#include <string>

#include "platform/win/types.h"

inline constexpr DWORD DSPRINT_PUBLISH = 0x1;
inline constexpr DWORD DSPRINT_UPDATE = 0x2;
inline constexpr DWORD DSPRINT_UNPUBLISH = 0x4;
inline constexpr DWORD DSPRINT_REPUBLISH = 0x8;
inline constexpr DWORD DSPRINT_PENDING = 0x80000000;

struct PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
};

namespace spool {
// SetPrinterW level 7: one known action; ERROR_INVALID_PARAMETER otherwise.
BOOL SetPublishing(const std::u16string& printer, const PRINTER_INFO_7W* info);
// The action last asked for on the printer in this process (0 when none).
DWORD LastPublishAction(const std::u16string& printer);
}  // namespace spool
