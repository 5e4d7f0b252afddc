// A server interface as a program registers it: its UUID and version and one
// server stub per procedure number. A stub unmarshals the request's stub
// data, calls its manager routine and marshals the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/rpc/ndr.h"
#include "platform/rpc/rpc.h"
#include "platform/rpc/syntax.h"

namespace rpc {

// Largest stub data of one call, each way.
inline constexpr std::size_t kMaxStubBytes = 64 * 1024;

struct StubCall {
  std::span<const std::uint8_t> in;  // the request's stub data
  ndr::Writer out;                   // the reply's stub data
};

// RPC_S_OK sends out as the response; any other status a fault with it.
using ServerStub = RPC_STATUS (*)(StubCall& call);

struct ServerInterface {
  SyntaxId syntax;
  const ServerStub* stubs;
  std::uint16_t procedureCount;
};

}  // namespace rpc
