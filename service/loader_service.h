// VARNSENS.EXE as a Windows NT service: the main routine, the control
// handler, the status reports and the printer-watch thread that keeps the
// RPC server listening while a shared printer uses a registered driver,
// stops the service when none does and deletes it when nothing is left.
#pragma once

#include "platform/win/types.h"

namespace varnsens {

// Runs the service control dispatcher; the dispatcher's result.
int RunAsService();

}  // namespace varnsens
