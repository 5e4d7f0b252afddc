// A service's program run as a child process of the process that starts
// it, in a session of its own, standard input from /dev/null, standard
// output and error appended to its log file (services/<name>.log), no
// other descriptor of the starter's but the readiness one. The
// child gets the machine root (VL_ROOT), its service name
// (VL_SERVICE_NAME) and the descriptor it reports readiness on
// (VL_SERVICE_READY_FD); its dispatcher writes one byte there once its
// control socket listens.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace svc::process {

// The host file of the program a binary path names (the quoted part, or up
// to the first blank); empty when that is no executable file on the machine
// root.
std::string ProgramOf(std::u16string_view binaryPath);

// Runs the program and waits until its dispatcher is ready; the process ID,
// or 0 with the error (ERROR_SERVICE_REQUEST_TIMEOUT when it ended or did
// not connect in time).
long Start(const std::string& program, const std::u16string& serviceName, DWORD& error);

// Collects the children of this process that have ended.
void Reap();

}  // namespace svc::process
