#include "service/sensor_density_rpc.h"

#include "platform/rpc/interface.h"
#include "platform/rpc/ndr.h"

namespace {

struct PipeState {
  rpc::ndr::CharPipeIn in;
  rpc::ndr::CharPipeOut out;
};

void Pull(char* state, unsigned char* buf, unsigned long esize, unsigned long* ecount) {
  auto* s = reinterpret_cast<PipeState*>(state);
  std::uint32_t room = esize > 0xFFFFFFFFul ? 0xFFFFFFFFu : std::uint32_t(esize);
  *ecount = s->in.Pull(buf, room);
}

void Push(char* state, unsigned char* buf, unsigned long ecount) {
  auto* s = reinterpret_cast<PipeState*>(state);
  // A count beyond 32 bits is beyond the stub limit too; the pipe refuses it.
  s->out.Push(buf, ecount > 0xFFFFFFFFul ? 0xFFFFFFFFu : std::uint32_t(ecount));
}

// The request is the [in] long and the whole pipe, nothing after it but
// alignment padding.
RPC_STATUS GetSensorDensityStub(rpc::StubCall& call) {
  rpc::ndr::Reader in(call.in);
  std::int32_t reserved = 0;
  PipeState state{{}, rpc::ndr::CharPipeOut(call.out, rpc::kMaxStubBytes)};
  if (!in.Long(reserved) || !state.in.Read(in) || in.Remaining() >= 8) return RPC_X_BAD_STUB_DATA;
  RpcGetSensorDensity(reserved, CHAR_PIPE_TYPE{Pull, Push, reinterpret_cast<char*>(&state)});
  if (state.out.Broken()) return RPC_S_SERVER_OUT_OF_MEMORY;
  if (!state.out.Ended()) return RPC_X_PIPE_DISCIPLINE_ERROR;
  return RPC_S_OK;
}

RPC_STATUS StopServerStub(rpc::StubCall& call) {
  return call.in.size() < 8 ? RPC_S_OK : RPC_X_BAD_STUB_DATA;
}

constexpr rpc::ServerStub kStubs[] = {GetSensorDensityStub, StopServerStub};

const rpc::ServerInterface kSensorDensityRpc{
    {*rpc::ParseUuid("704d3ef4-f563-4eb1-bd99-5bd8835679f4"), 1, 0}, kStubs, 2};

}  // namespace

RPC_IF_HANDLE SensorDensityRpc_v1_0_s_ifspec =
    const_cast<rpc::ServerInterface*>(&kSensorDensityRpc);
