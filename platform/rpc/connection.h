// One client connection of the server: reads fragments, negotiates the
// presentation contexts at bind, reassembles fragmented requests, runs each
// complete call through its interface's server stub and sends the response
// or a fault. Calls on one connection run one after another.
#pragma once

#include <string>

#include "platform/rpc/interface.h"
#include "platform/rpc/syntax.h"

namespace rpc {

// What a connection needs of the server that owns it.
class CallHost {
 public:
  virtual ~CallHost() = default;
  // The registered interface a bind names (same major, minor not above ours).
  virtual const ServerInterface* FindInterface(const SyntaxId& abstract) = 0;
  // Waits for a free call slot; false when the server stops listening.
  virtual bool BeginCall() = 0;
  virtual void EndCall() = 0;
  // Readable once the server stops listening.
  virtual int StopFd() const = 0;
};

// Largest fragment the server sends or accepts.
inline constexpr std::uint16_t kMaxFragSize = 4280;

// Serves the connection until the client leaves, breaks the protocol or the
// server stops; closes fd.
void ServeConnection(int fd, const std::string& secondaryAddress, CallHost& host);

}  // namespace rpc
