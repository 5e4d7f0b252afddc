// The system's Sharing page of the printer properties: "Not shared" or
// "Shared as:" with the share name. OK or Apply sets the printer's share
// name and shared attribute with SetPrinterW level 2 (a printer no longer
// shared keeps no share name), so the spooler's change notification tells
// whoever watches the printer. The page's template and texts live in the
// system's resource file SYSPAGES.DLL beside the window manager, in English
// and German.
#pragma once

#include "platform/user/propsheet/propsheet.h"

namespace user {

// Control IDs of the page.
inline constexpr int IDC_SHARING_PRINTER = 101;
inline constexpr int IDC_SHARING_NOT_SHARED = 102;
inline constexpr int IDC_SHARING_SHARED_AS = 103;
inline constexpr int IDC_SHARING_NAME = 104;

// Share names are at most this long.
inline constexpr size_t kMostShareNameChars = 80;

// The page for the printer (the caller's handle, kept open while the page
// lives); read-only unless mayChange. NULL when the system's resource file
// cannot be loaded.
HPROPSHEETPAGE CreateSharingPage(HANDLE printer, bool mayChange);

}  // namespace user
