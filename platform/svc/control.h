// The control channel between the manager and a service's process: a Unix
// stream socket per process under the machine root (services/control/<pid>,
// owner-only, peers of another user refused). The manager sends the control
// code as a 32-bit little-endian word; the process answers with its
// handler's result and its status, eight 32-bit words.
#pragma once

#include "platform/svc/svc.h"

namespace svc::control {

struct Reply {
  DWORD result = 0;
  SERVICE_STATUS status{};
};

// Delivers a control and waits for the answer; false with the last error set
// (ERROR_SERVICE_NOT_ACTIVE when nobody listens, ERROR_SERVICE_REQUEST_TIMEOUT
// when no answer comes in time).
bool Send(long pid, DWORD control, Reply& reply, int timeoutMs);

// The process's listening socket (-1 on failure); Close removes its file.
int Listen(long pid);
void Close(int listener, long pid);
// Reads the control of one accepted connection; false for a peer of another
// user, a short or late message.
bool ReadControl(int connection, DWORD& control);
void WriteReply(int connection, const Reply& reply);

}  // namespace svc::control
