// What the printer calls need of the jobs: ending a handle's job and
// counting a printer's open ones.
#pragma once

#include <string>

#include "platform/spool/spool_state.h"

namespace spool {

// Ends the handle's open job with this status (a cancelled job stays
// deleted and loses its spooled bytes) and closes its file.
void CloseJob(Handle* h, DWORD status);
// Jobs of the printer still spooling.
DWORD OpenJobs(const std::u16string& printer);

}  // namespace spool
