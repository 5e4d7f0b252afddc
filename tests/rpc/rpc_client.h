// A small DCE/RPC client for the tests: connects to a local endpoint, binds
// and makes calls with raw NDR stub data, and can send arbitrary bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rpc/pdu.h"
#include "platform/rpc/syntax.h"

namespace rpctest {

using rpc::pdu::Bytes;
using rpc::pdu::View;

struct BindOutcome {
  bool answered = false;  // a bind_ack or bind_nak arrived
  bool acked = false;
  rpc::pdu::BindAck ack;
  rpc::pdu::BindNak nak;
};

struct CallOutcome {
  bool answered = false;  // a whole response or a fault arrived
  bool fault = false;
  std::uint32_t status = 0;
  bool didNotExecute = false;
  Bytes stub;
  unsigned fragments = 0;
};

class Client {
 public:
  // "ncacn_ip_tcp" with a port, or "ncacn_np" with "\pipe\NAME".
  Client(const std::string& protseq, const std::string& endpoint);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  bool Connected() const { return fd_ >= 0; }

  BindOutcome Bind(const rpc::SyntaxId& abstract, std::uint16_t maxFrag = 4280);
  BindOutcome Bind(const rpc::pdu::Bind& bind);
  // Sends the stub in fragments of at most maxFrag bytes.
  CallOutcome Call(std::uint16_t opnum, View stub, std::uint16_t maxFrag = 4280,
                   std::uint16_t contextId = 0);
  // Reads the answer to a request already sent with SendRaw.
  CallOutcome ReadCallAnswer();
  bool SendRaw(View bytes);
  void ShutdownWrite();
  // One whole fragment; false when the server closed the connection (or sent
  // no more within a generous bound, so a broken server cannot hang the test).
  bool ReadFragment(Bytes& frag);
  // True when the server closes the connection instead of answering (within
  // waitMs; a generous bound by default, so a broken server cannot hang the test).
  bool ServerCloses(int waitMs = 20000);

 private:
  int fd_ = -1;
  std::uint32_t nextCallId_ = 1;
};

// The NDR stub of RpcGetSensorDensity: the long, then the chunks and the empty chunk.
Bytes SensorRequestStub(std::int32_t reserved, const std::vector<std::string>& chunks);
// The stub of the reply: one chunk of the result and text, then the empty chunk.
Bytes SensorReplyStub(std::uint32_t result, const std::string& text);
rpc::SyntaxId SensorDensitySyntax();

}  // namespace rpctest
