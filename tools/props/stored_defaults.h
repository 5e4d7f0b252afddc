// What of the settings is kept as a printer's or a user's stored defaults:
// everything but the private job's PIN, which belongs to one job.
#pragma once

#include "model/devmode.h"

namespace vl::props {

// The settings without the PIN. A proof or secure job then asks for its
// name and PIN when it prints, with the PIN field empty.
VLDEVMODE WithoutJobPin(const VLDEVMODE& dm);

}  // namespace vl::props
