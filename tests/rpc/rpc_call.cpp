// One call through the tests' client, for scripts that compare it with
// another client:
//   vl_rpc_call PROTSEQ ENDPOINT OPNUM STUBHEX
// binds to the sensor-density interface and prints "response HEX" or
// "fault 0xSTATUS"; exit status 1 when the server does not answer.
#include <cstdio>
#include <string>

#include "tests/rpc/rpc_client.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  std::string hex = argv[4];
  rpctest::Bytes stub;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    stub.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  rpctest::Client client(argv[1], argv[2]);
  if (!client.Connected()) return 1;
  rpctest::BindOutcome bind = client.Bind(rpctest::SensorDensitySyntax());
  if (!bind.acked || bind.ack.results.empty() || bind.ack.results[0].result != 0) {
    std::printf("bind rejected\n");
    return 0;
  }
  rpctest::CallOutcome call = client.Call(std::uint16_t(std::stoi(argv[3])), stub);
  if (!call.answered) return 1;
  if (call.fault) {
    std::printf("fault 0x%08x\n", unsigned(call.status));
  } else {
    std::printf("response ");
    for (std::uint8_t b : call.stub) std::printf("%02x", b);
    std::printf("\n");
  }
  return 0;
}
