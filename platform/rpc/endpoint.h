// Listening endpoints of the two protocol sequences: a Unix-domain socket for
// "ncacn_np" and a TCP socket on the loopback address for "ncacn_ip_tcp".
#pragma once

#include <string>
#include <string_view>

#include "platform/rpc/rpc.h"

namespace rpc {

struct Listener {
  int fd = -1;
  std::string protseq;
  std::string endpoint;          // as asked for
  std::string bound;             // the port that was bound, or the pipe's endpoint
  std::string socketPath;        // the Unix socket's file
  std::string secondaryAddress;  // what bind_ack names as the server's address
};

// The host file of a named pipe "\pipe\NAME" (prefix and name without regard
// to case): <machine root>/pipe/<name in lower case>. Empty when the endpoint
// is not such a name or the path would not fit a Unix socket address.
std::string PipeSocketPath(std::string_view endpoint);

// Who is at the other end of an accepted connection, as the server tells
// its clients apart: on a named pipe the peer process's credentials (user
// and process ID), on TCP its address. Empty when that cannot be learnt.
std::string PeerIdentity(int fd, std::string_view protseq);

// Opens and binds a listener; RPC_S_OK, RPC_S_PROTSEQ_NOT_SUPPORTED,
// RPC_S_INVALID_ENDPOINT_FORMAT, RPC_S_DUPLICATE_ENDPOINT (in use by a live
// server) or RPC_S_CANT_CREATE_ENDPOINT.
RPC_STATUS OpenListener(std::string_view protseq, std::string_view endpoint, unsigned backlog,
                        Listener& out);

}  // namespace rpc
