// The system's text for an error the Windows stand-in reports, so that a
// failed job says why in the words the rest of the system uses.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace vl::print {

// "No space left on device" for ERROR_DISK_FULL and the like; "error N"
// for codes without a system text.
std::string SystemErrorText(DWORD code);

}  // namespace vl::print
