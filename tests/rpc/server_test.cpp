// The server with the sensor-density interface and the echo manager, reached
// through the tests' client over both protocol sequences: calls, bind
// negotiation, faults, malformed input from a raw socket, stopping, and load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/files/files.h"
#include "platform/rpc/endpoint.h"
#include "platform/rpc/interface.h"
#include "platform/rpc/rpc.h"
#include "service/sensor_density_rpc.h"
#include "tests/rpc/rpc_client.h"
#include "tests/support/wait.h"

namespace {

namespace pdu = rpc::pdu;
using rpctest::Bytes;
using rpctest::Client;
using rpctest::SensorReplyStub;
using rpctest::SensorRequestStub;
using rpctest::View;

constexpr const char* kPipe = "\\pipe\\pipe_VLRPCTEST";

// One machine root and one set of endpoints for the whole binary: the run
// time keeps its endpoints for the life of the process.
class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-rpc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    files::SetMachineRoot(root_);
    ASSERT_EQ(RpcServerRegisterIf(SensorDensityRpc_v1_0_s_ifspec, nullptr, nullptr), RPC_S_OK);
    ASSERT_EQ(RpcServerUseProtseqEpA("ncacn_np", RPC_C_PROTSEQ_MAX_REQS_DEFAULT, kPipe, nullptr),
              RPC_S_OK);
    ASSERT_EQ(RpcServerUseProtseqEpA("ncacn_ip_tcp", RPC_C_PROTSEQ_MAX_REQS_DEFAULT, "0", nullptr),
              RPC_S_OK);
  }
  void TearDown() override {
    RpcServerUnregisterIf(nullptr, nullptr, 0);
    files::SetMachineRoot("");
    std::filesystem::remove_all(root_);
  }
  std::string root_;
};

ServerEnvironment* const env =
    static_cast<ServerEnvironment*>(::testing::AddGlobalTestEnvironment(new ServerEnvironment));

// RpcServerListen on its own thread for one test.
class Listening {
 public:
  Listening() {
    thread_ = std::thread([this] {
      status_ = RpcServerListen(1, RPC_C_LISTEN_MAX_CALLS_DEFAULT, 0);
      done_ = true;
    });
  }
  ~Listening() {
    Stop();
    Wait();
  }
  void Stop() {
    // The listen may not have begun yet; stop once it runs.
    while (!done_ && RpcMgmtStopServerListening(nullptr) == RPC_S_NOT_LISTENING)
      std::this_thread::yield();
  }
  RPC_STATUS Wait() {
    if (thread_.joinable()) thread_.join();
    return status_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> done_{false};
  RPC_STATUS status_ = -1;
};

struct Transport {
  const char* protseq;
  std::string endpoint() const {
    return std::string(protseq) == "ncacn_np" ? kPipe : rpc::BoundEndpoint("ncacn_ip_tcp");
  }
};
const Transport kTransports[] = {{"ncacn_np"}, {"ncacn_ip_tcp"}};

std::unique_ptr<Client> Bound(const Transport& t) {
  auto c = std::make_unique<Client>(t.protseq, t.endpoint());
  if (!c->Connected()) return nullptr;
  rpctest::BindOutcome b = c->Bind(rpctest::SensorDensitySyntax());
  if (!b.acked || b.ack.results.size() != 1 || b.ack.results[0].result != pdu::kAcceptance)
    return nullptr;
  return c;
}

// A call that the echo manager answers with the bytes it kept and their text.
void ExpectEcho(Client& c, const std::vector<std::string>& chunks, std::uint32_t kept,
                const std::string& text, std::uint16_t maxFrag = 4280) {
  rpctest::CallOutcome r = c.Call(0, SensorRequestStub(0, chunks), maxFrag);
  ASSERT_TRUE(r.answered);
  ASSERT_FALSE(r.fault) << std::hex << r.status;
  EXPECT_EQ(r.stub, SensorReplyStub(kept, text));
}

TEST(RpcServer, ChunksAreAppendedAndCutAtTheManagersBuffer) {
  Listening listening;
  for (const Transport& t : kTransports) {
    SCOPED_TRACE(t.protseq);
    auto c = Bound(t);
    ASSERT_TRUE(c);
    ExpectEcho(*c, {std::string("PRN", 3), std::string("1\0", 2)}, 5, "PRN1");
    ExpectEcho(*c, {std::string(1, '\0')}, 1, "");
    // 1500 bytes in three chunks over fragments of the smallest size.
    ExpectEcho(*c, {std::string(500, 'x'), std::string(500, 'y'), std::string(500, 'z')}, 1000,
               std::string(500, 'x') + std::string(11, 'y'), 1432);
  }
}

TEST(RpcServer, BindAckNamesTheEndpointAndTheNegotiatedFragmentSizes) {
  Listening listening;
  Client c("ncacn_ip_tcp", rpc::BoundEndpoint("ncacn_ip_tcp"));
  rpctest::BindOutcome b = c.Bind(rpctest::SensorDensitySyntax(), 1500);
  ASSERT_TRUE(b.acked);
  EXPECT_EQ(b.ack.secondaryAddress, rpc::BoundEndpoint("ncacn_ip_tcp"));
  EXPECT_EQ(b.ack.maxXmitFrag, 1500);
  EXPECT_EQ(b.ack.maxRecvFrag, 1500);
  EXPECT_NE(b.ack.assocGroup, 0u);
  Client p("ncacn_np", kPipe);
  b = p.Bind(rpctest::SensorDensitySyntax(), 8000);
  ASSERT_TRUE(b.acked);
  EXPECT_EQ(b.ack.secondaryAddress, "\\PIPE\\pipe_VLRPCTEST");
  EXPECT_EQ(b.ack.maxXmitFrag, 4280);
}

TEST(RpcServer, TheNamedPipeIsAnOwnerOnlySocketUnderTheMachineRoot) {
  std::string path = rpc::PipeSocketPath(kPipe);
  EXPECT_EQ(path, env->root_ + "/pipe/pipe_vlrpctest");
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((env->root_ + "/pipe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The pipe's name is found without regard to case.
  Listening listening;
  Client c("ncacn_np", "\\PIPE\\Pipe_VlRpcTest");
  EXPECT_TRUE(c.Bind(rpctest::SensorDensitySyntax()).acked);
}

// The kernel's table of TCP sockets names each listener's local address.
TEST(RpcServer, TcpListensOnTheLoopbackAddressOnly) {
  std::ifstream table("/proc/net/tcp");
  ASSERT_TRUE(table);
  char port[8];
  std::snprintf(port, sizeof port, "%04X", unsigned(std::stoi(rpc::BoundEndpoint("ncacn_ip_tcp"))));
  std::string line, listeners;
  std::getline(table, line);  // column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "0A" && local.substr(local.find(':') + 1) == port) listeners += local + " ";
  }
  EXPECT_EQ(listeners, std::string("0100007F:") + port + " ");
}

TEST(RpcServer, BindNegotiationRejectsWhatIsNotServed) {
  Listening listening;
  rpc::SyntaxId other = rpctest::SensorDensitySyntax();
  other.uuid[0] ^= 1;
  rpc::SyntaxId newerMinor = rpctest::SensorDensitySyntax();
  newerMinor.minor = 1;
  rpc::SyntaxId otherMajor = rpctest::SensorDensitySyntax();
  otherMajor.major = 2;
  rpc::SyntaxId ndr64{*rpc::ParseUuid("71710533-beba-4937-8319-b5dbef9ccc36"), 1, 0};
  const struct {
    const char* what;
    rpc::SyntaxId abstract;
    rpc::SyntaxId transfer;
    std::uint16_t reason;
  } cases[] = {
      {"another interface", other, rpc::NdrTransferSyntax(), pdu::kAbstractSyntaxNotSupported},
      {"a newer minor version", newerMinor, rpc::NdrTransferSyntax(),
       pdu::kAbstractSyntaxNotSupported},
      {"another major version", otherMajor, rpc::NdrTransferSyntax(),
       pdu::kAbstractSyntaxNotSupported},
      {"another transfer syntax", rpctest::SensorDensitySyntax(), ndr64,
       pdu::kTransferSyntaxesNotSupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Client client("ncacn_ip_tcp", rpc::BoundEndpoint("ncacn_ip_tcp"));
    pdu::Bind bind;
    bind.maxXmitFrag = bind.maxRecvFrag = 4280;
    bind.contexts.push_back({0, c.abstract, {c.transfer}});
    rpctest::BindOutcome b = client.Bind(bind);
    ASSERT_TRUE(b.acked);
    ASSERT_EQ(b.ack.results.size(), 1u);
    EXPECT_EQ(b.ack.results[0].result, pdu::kProviderRejection);
    EXPECT_EQ(b.ack.results[0].reason, c.reason);
    EXPECT_EQ(b.ack.results[0].transfer, rpc::SyntaxId{});
    // A call on the rejected context faults and the connection stays.
    rpctest::CallOutcome r = client.Call(0, SensorRequestStub(0, {"a"}));
    ASSERT_TRUE(r.answered);
    EXPECT_TRUE(r.fault);
    EXPECT_EQ(r.status, pdu::nca_unk_if);
    EXPECT_TRUE(r.didNotExecute);
  }
  // Of two contexts, the served one is accepted and usable.
  Client client("ncacn_np", kPipe);
  pdu::Bind bind;
  bind.maxXmitFrag = bind.maxRecvFrag = 4280;
  bind.contexts.push_back({0, other, {rpc::NdrTransferSyntax()}});
  bind.contexts.push_back({1, rpctest::SensorDensitySyntax(), {ndr64, rpc::NdrTransferSyntax()}});
  rpctest::BindOutcome b = client.Bind(bind);
  ASSERT_TRUE(b.acked);
  ASSERT_EQ(b.ack.results.size(), 2u);
  EXPECT_EQ(b.ack.results[0].result, pdu::kProviderRejection);
  EXPECT_EQ(b.ack.results[1].result, pdu::kAcceptance);
  EXPECT_EQ(b.ack.results[1].transfer, rpc::NdrTransferSyntax());
  rpctest::CallOutcome r = client.Call(0, SensorRequestStub(0, {"ok"}), 4280, 1);
  ASSERT_TRUE(r.answered);
  EXPECT_FALSE(r.fault);
  EXPECT_EQ(r.stub, SensorReplyStub(2, "ok"));
}

TEST(RpcServer, BadCallsFaultAndTheConnectionGoesOn) {
  Listening listening;
  auto c = Bound(kTransports[0]);
  ASSERT_TRUE(c);
  const Bytes longOnly = {0, 0, 0, 0};
  const Bytes truncated = {0, 0, 0, 0, 5, 0, 0, 0, 'a'};
  const Bytes trailing = [] {
    Bytes b = SensorRequestStub(0, {"a"});
    b.resize(b.size() + 8, 0);
    return b;
  }();
  const struct {
    const char* what;
    std::uint16_t opnum;
    Bytes stub;
    std::uint32_t status;  // 0: an empty response
  } cases[] = {
      {"opnum out of range", 2, {}, pdu::nca_op_rng_error},
      {"pipe missing", 0, longOnly, RPC_X_BAD_STUB_DATA},
      {"chunk cut short", 0, truncated, RPC_X_BAD_STUB_DATA},
      {"bytes after the pipe", 0, trailing, RPC_X_BAD_STUB_DATA},
      {"stop procedure with arguments", 1, Bytes(8, 0), RPC_X_BAD_STUB_DATA},
      {"stop procedure", 1, {}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    rpctest::CallOutcome r = c->Call(k.opnum, k.stub);
    ASSERT_TRUE(r.answered);
    if (k.status == 0) {
      EXPECT_FALSE(r.fault);
      EXPECT_TRUE(r.stub.empty());
    } else {
      EXPECT_TRUE(r.fault);
      EXPECT_EQ(r.status, k.status);
    }
    ExpectEcho(*c, {"still"}, 5, "still");
  }
}

// Raw bytes, after a bind or without one; the server faults or closes, and
// keeps serving other clients.
TEST(RpcServer, MalformedInputFaultsOrClosesThatConnectionOnly) {
  Listening listening;
  auto header = [](std::uint8_t type, std::uint8_t flags, std::uint16_t fragLength,
                   std::uint16_t authLength = 0) {
    return Bytes{5,
                 0,
                 type,
                 flags,
                 0x10,
                 0,
                 0,
                 0,
                 std::uint8_t(fragLength),
                 std::uint8_t(fragLength >> 8),
                 std::uint8_t(authLength),
                 std::uint8_t(authLength >> 8),
                 0x33,
                 0,
                 0,
                 0};
  };
  auto request = [&](std::uint8_t flags, std::uint32_t allocHint, std::size_t stubBytes,
                     std::uint16_t authLength = 0) {
    Bytes b = header(0, flags, std::uint16_t(24 + stubBytes), authLength);
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(allocHint >> (8 * i)));
    b.insert(b.end(), {0, 0, 0, 0});
    b.resize(24 + stubBytes, 0);
    return b;
  };
  enum Expect { Close, Fault, Nak, Leave };
  const Bytes bind = pdu::EncodeBind(1, [] {
    pdu::Bind b;
    b.maxXmitFrag = b.maxRecvFrag = 4280;
    b.contexts.push_back({0, rpctest::SensorDensitySyntax(), {rpc::NdrTransferSyntax()}});
    return b;
  }());
  Bytes oversized;
  {
    Bytes first = request(pdu::PFC_FIRST_FRAG, 100, 4256);
    oversized = first;
    for (int i = 0; i < 16; ++i) {
      Bytes more = request(0, 100, 4256);
      oversized.insert(oversized.end(), more.begin(), more.end());
    }
  }
  Bytes version4Bind = bind;
  version4Bind[0] = 4;
  Bytes shortBind = bind;
  shortBind[24] = 5;  // five contexts in a body that holds one
  Bytes bigEndian = bind;
  bigEndian[4] = 0;
  Bytes tinyFrags = bind;
  tinyFrags[16] = 0x00;  // max_xmit_frag 256, below the minimum
  tinyFrags[17] = 0x01;
  Bytes hugeFrag = header(0, 3, 0xffff);
  Bytes alter = bind;
  alter[2] = std::uint8_t(pdu::Type::AlterContext);
  const struct {
    const char* what;
    bool bindFirst;
    Bytes bytes;
    Expect expect;
    std::uint32_t detail;  // fault status or nak reason
  } cases[] = {
      {"text instead of a header", false,
       Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '1', '2', '3', '4', '5'}, Close,
       0},
      {"bind of protocol version 4", false, version4Bind, Nak,
       pdu::kNakProtocolVersionNotSupported},
      {"bind body shorter than its counts", false, shortBind, Nak, pdu::kNakReasonNotSpecified},
      {"bind with fragments below the minimum", false, tinyFrags, Nak, pdu::kNakReasonNotSpecified},
      {"second bind", true, bind, Nak, pdu::kNakReasonNotSpecified},
      {"big-endian data representation", false, bigEndian, Close, 0},
      {"frag_length below the header", true, header(0, 3, 10), Close, 0},
      {"frag_length above the negotiated size", true, hugeFrag, Fault, pdu::nca_proto_error},
      {"request before bind", false, request(3, 0, 8), Fault, pdu::nca_proto_error},
      {"request with an authentication verifier", true, request(3, 0, 16, 8), Fault,
       pdu::nca_proto_error},
      {"request announcing more than the limit", true, request(3, 70000, 8), Fault,
       RPC_S_SERVER_OUT_OF_MEMORY},
      {"fragments beyond the limit", true, oversized, Fault, RPC_S_SERVER_OUT_OF_MEMORY},
      {"middle fragment without a first", true, request(0, 0, 8), Fault, pdu::nca_proto_error},
      {"second first fragment", true,
       [&] {
         Bytes a = request(pdu::PFC_FIRST_FRAG, 16, 8), b = request(pdu::PFC_FIRST_FRAG, 16, 8);
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }(),
       Fault, pdu::nca_proto_error},
      {"alter_context", true, alter, Close, 0},
      {"response from a client", true, pdu::EncodeResponse(5, 0, {}, 4280)[0], Close, 0},
      {"half a header, then gone", true, Bytes{5, 0, 0}, Leave, 0},
      {"first fragment of a call, then gone", true, request(pdu::PFC_FIRST_FRAG, 64, 8), Leave, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (const Transport& t : kTransports) {
      SCOPED_TRACE(t.protseq);
      {
        Client c(t.protseq, t.endpoint());
        ASSERT_TRUE(c.Connected());
        if (k.bindFirst) {
          ASSERT_TRUE(c.Bind(rpctest::SensorDensitySyntax()).acked);
        }
        c.SendRaw(k.bytes);
        if (k.expect == Close) {
          EXPECT_TRUE(c.ServerCloses());
        } else if (k.expect == Fault) {
          rpctest::CallOutcome r = c.ReadCallAnswer();
          ASSERT_TRUE(r.answered);
          EXPECT_TRUE(r.fault);
          EXPECT_EQ(r.status, k.detail);
          EXPECT_TRUE(c.ServerCloses());
        } else if (k.expect == Nak) {
          Bytes frag;
          ASSERT_TRUE(c.ReadFragment(frag));
          pdu::Header h;
          pdu::BindNak nak;
          ASSERT_EQ(pdu::DecodeBindNak(frag, h, nak), pdu::Error::None);
          EXPECT_EQ(nak.reason, k.detail);
          ASSERT_EQ(nak.versions.size(), 1u);
          EXPECT_EQ(nak.versions[0], (std::pair<std::uint8_t, std::uint8_t>(5, 0)));
          EXPECT_TRUE(c.ServerCloses());
        }
      }  // the client leaves here, for the cases that end in mid-PDU
      auto good = Bound(t);
      ASSERT_TRUE(good);
      ExpectEcho(*good, {"next"}, 4, "next");
    }
  }
}

TEST(RpcServer, StoppingFromAManagerRoutineAnswersTheCallAndEndsTheListen) {
  Listening listening;
  auto idle = Bound(kTransports[1]);  // an idle connection is closed at the stop
  ASSERT_TRUE(idle);
  auto c = Bound(kTransports[0]);
  ASSERT_TRUE(c);
  ExpectEcho(*c, {"stop"}, 4, "stop");
  EXPECT_EQ(listening.Wait(), RPC_S_OK);
  EXPECT_TRUE(c->ServerCloses());
  EXPECT_TRUE(idle->ServerCloses());
  EXPECT_EQ(RpcMgmtStopServerListening(nullptr), RPC_S_NOT_LISTENING);
  // Listening again serves again, on the same endpoints.
  Listening again;
  auto d = Bound(kTransports[0]);
  ASSERT_TRUE(d);
  ExpectEcho(*d, {"again"}, 5, "again");
}

TEST(RpcServer, StopIsIdempotentWhileTheListenRuns) {
  Listening listening;
  auto c = Bound(kTransports[1]);  // the listen is running once a bind is answered
  ASSERT_TRUE(c);
  EXPECT_EQ(RpcMgmtStopServerListening(nullptr), RPC_S_OK);
  RPC_STATUS second = RpcMgmtStopServerListening(nullptr);
  EXPECT_TRUE(second == RPC_S_OK || second == RPC_S_NOT_LISTENING) << second;
  EXPECT_EQ(listening.Wait(), RPC_S_OK);
}

TEST(RpcServer, ApiCallsCheckTheirArguments) {
  const struct {
    const char* what;
    RPC_STATUS got;
    RPC_STATUS expected;
  } cases[] = {
      {"pipe without prefix", RpcServerUseProtseqEpA("ncacn_np", 10, "pipe_x", nullptr),
       RPC_S_INVALID_ENDPOINT_FORMAT},
      {"pipe in a sub-folder", RpcServerUseProtseqEpA("ncacn_np", 10, "\\pipe\\a\\b", nullptr),
       RPC_S_INVALID_ENDPOINT_FORMAT},
      {"pipe named ..", RpcServerUseProtseqEpA("ncacn_np", 10, "\\pipe\\..", nullptr),
       RPC_S_INVALID_ENDPOINT_FORMAT},
      {"port not a number", RpcServerUseProtseqEpA("ncacn_ip_tcp", 10, "10x", nullptr),
       RPC_S_INVALID_ENDPOINT_FORMAT},
      {"port too large", RpcServerUseProtseqEpA("ncacn_ip_tcp", 10, "70000", nullptr),
       RPC_S_INVALID_ENDPOINT_FORMAT},
      {"unknown protocol sequence", RpcServerUseProtseqEpA("ncalrpc", 10, "x", nullptr),
       RPC_S_PROTSEQ_NOT_SUPPORTED},
      {"the same pipe again", RpcServerUseProtseqEpA("ncacn_np", 10, kPipe, nullptr), RPC_S_OK},
      {"a security descriptor", RpcServerUseProtseqEpA("ncacn_np", 10, kPipe, (void*)1),
       RPC_S_INVALID_ARG},
      {"interface twice", RpcServerRegisterIf(SensorDensityRpc_v1_0_s_ifspec, nullptr, nullptr),
       RPC_S_ALREADY_REGISTERED},
      {"listen without waiting", RpcServerListen(1, 10, 1), RPC_S_INVALID_ARG},
      {"stop while not listening", RpcMgmtStopServerListening(nullptr), RPC_S_NOT_LISTENING},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(RpcServer, UnregisteredInterfaceFaultsCallsOnBoundContexts) {
  Listening listening;
  auto c = Bound(kTransports[0]);
  ASSERT_TRUE(c);
  ASSERT_EQ(RpcServerUnregisterIf(SensorDensityRpc_v1_0_s_ifspec, nullptr, 1), RPC_S_OK);
  rpctest::CallOutcome r = c->Call(0, SensorRequestStub(0, {"a"}));
  ASSERT_EQ(RpcServerRegisterIf(SensorDensityRpc_v1_0_s_ifspec, nullptr, nullptr), RPC_S_OK);
  ASSERT_TRUE(r.answered);
  EXPECT_TRUE(r.fault);
  EXPECT_EQ(r.status, pdu::nca_unk_if);
}

// Over the cap, the connection idle the longest gives way to the newcomer:
// the others stay served, and the freed places are taken again.
TEST(RpcServer, ConnectionsBeyondTheCapTakeThePlaceOfTheLongestIdle) {
  Listening listening;
  std::vector<std::unique_ptr<Client>> held;
  for (unsigned i = 0; i < rpc::kMaxConnections; ++i) {
    held.push_back(Bound(kTransports[i % 2]));
    ASSERT_TRUE(held.back()) << i;
  }
  auto over = Bound(kTransports[0]);
  ASSERT_TRUE(over) << "an idle connection gives way";
  ExpectEcho(*over, {"over"}, 4, "over");
  EXPECT_TRUE(held.front()->ServerCloses()) << "the longest idle";
  for (size_t i = 1; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectEcho(*held[i], {"kept"}, 4, "kept");
  }
  held.clear();
  over.reset();
  // The freed places are taken again once the server has seen the clients go.
  std::unique_ptr<Client> again;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        again = Bound(kTransports[0]);
        return again != nullptr;
      },
      std::chrono::seconds(10)));
  ExpectEcho(*again, {"room"}, 4, "room");
}

// The connection time-outs of the listens begun while it lives.
class ScopedTimeouts {
 public:
  ScopedTimeouts(int pduMs, int idleMs) {
    setenv("VL_RPC_PDU_TIMEOUT_MS", std::to_string(pduMs).c_str(), 1);
    setenv("VL_RPC_IDLE_TIMEOUT_MS", std::to_string(idleMs).c_str(), 1);
  }
  ~ScopedTimeouts() {
    unsetenv("VL_RPC_PDU_TIMEOUT_MS");
    unsetenv("VL_RPC_IDLE_TIMEOUT_MS");
  }
};

Bytes SensorBindPdu() {
  pdu::Bind b;
  b.maxXmitFrag = b.maxRecvFrag = 4280;
  b.contexts.push_back({0, rpctest::SensorDensitySyntax(), {rpc::NdrTransferSyntax()}});
  return pdu::EncodeBind(1, b);
}

// 100 clients that connect and send nothing or five bytes of a bind, held
// open: a good client on each transport still gets its answer, and the
// half-sent ones are closed at their PDU deadline without one.
TEST(RpcServer, IdleAndHalfSentConnectionsDoNotShutOutAGoodClient) {
  ScopedTimeouts timeouts(1000, 600000);
  Listening listening;
  const Bytes bind = SensorBindPdu();
  std::vector<std::unique_ptr<Client>> idle, halfSent;
  for (int i = 0; i < 100; ++i) {
    auto c = std::make_unique<Client>(kTransports[i % 2].protseq, kTransports[i % 2].endpoint());
    ASSERT_TRUE(c->Connected()) << i;
    if ((i / 2) % 2) {
      ASSERT_TRUE(c->SendRaw(View(bind).first(5))) << i;
      halfSent.push_back(std::move(c));
    } else {
      idle.push_back(std::move(c));
    }
  }
  for (const Transport& t : kTransports) {
    SCOPED_TRACE(t.protseq);
    auto good = Bound(t);
    ASSERT_TRUE(good);
    ExpectEcho(*good, {"through"}, 7, "through");
  }
  for (size_t i = 0; i < halfSent.size(); ++i) EXPECT_TRUE(halfSent[i]->ServerCloses()) << i;
}

// 100 clients of one peer (this process on the pipe, its address on TCP)
// that send no whole request: nothing at all, or five bytes of a bind. The
// deadlines are far off, so only giving way makes room: a one-shot call on
// either transport is answered, and the crowd keeps no more than its share,
// the newest of it, which is still served.
TEST(RpcServer, ClientsWithoutAWholeRequestMakeRoomForAOneShotCall) {
  ScopedTimeouts timeouts(600000, 600000);
  const Bytes bind = SensorBindPdu();
  constexpr unsigned kCrowd = 100;
  // The crowd beyond the share gives way to its newcomers, and one more to
  // the good call of its peer.
  constexpr unsigned kGone = kCrowd - rpc::kMaxConnectionsPerPeer + 1;
  const struct {
    const char* what;
    std::size_t sent;
  } kinds[] = {{"idle", 0}, {"half-sent bind", 5}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    for (const Transport& crowd : kTransports) {
      SCOPED_TRACE(std::string("crowd on ") + crowd.protseq);
      Listening listening;  // each round on a table of its own
      std::vector<std::unique_ptr<Client>> held;
      for (unsigned i = 0; i < kCrowd; ++i) {
        held.push_back(std::make_unique<Client>(crowd.protseq, crowd.endpoint()));
        ASSERT_TRUE(held.back()->Connected()) << i;
        if (kind.sent) {
          ASSERT_TRUE(held.back()->SendRaw(View(bind).first(kind.sent))) << i;
        }
      }
      for (const Transport& t : kTransports) {
        SCOPED_TRACE(t.protseq);
        auto good = Bound(t);
        ASSERT_TRUE(good) << "shut out";
        ExpectEcho(*good, {"through"}, 7, "through");
      }
      for (unsigned i = 0; i < kGone; ++i)
        if (!held[i]->ServerCloses()) {
          ADD_FAILURE() << "the crowd holds more than its share: " << i << " kept";
          break;
        }
      for (unsigned i = kGone; i < kCrowd; ++i) {
        ASSERT_TRUE(held[i]->SendRaw(View(bind).subspan(kind.sent))) << i;
        Bytes frag;
        pdu::Header h;
        pdu::BindAck ack;
        ASSERT_TRUE(held[i]->ReadFragment(frag)) << i;
        EXPECT_EQ(pdu::DecodeBindAck(frag, h, ack), pdu::Error::None) << i;
      }
    }
  }
}

// One byte a second keeps no connection: the PDU's deadline runs from its
// first byte, not from the last.
TEST(RpcServer, APduTrickledOneByteASecondIsCutAtItsDeadline) {
  ScopedTimeouts timeouts(1500, 600000);
  Listening listening;
  const Bytes bind = SensorBindPdu();
  for (const Transport& t : kTransports) {
    SCOPED_TRACE(t.protseq);
    Client c(t.protseq, t.endpoint());
    ASSERT_TRUE(c.Connected());
    size_t sent = 0;
    bool closed = false;
    // The wait between two bytes is the wait for the server's close.
    while (!closed && sent < 6) {
      ASSERT_TRUE(c.SendRaw(View(bind).subspan(sent, 1))) << sent;
      ++sent;
      closed = c.ServerCloses(1000);
    }
    EXPECT_TRUE(closed) << "after " << sent << " of " << bind.size() << " bytes";
    EXPECT_LE(sent, 3u);
  }
}

// A connection that waits for its next call longer than the idle time-out
// is closed.
TEST(RpcServer, AnIdleConnectionIsClosedAfterTheIdleTimeOut) {
  ScopedTimeouts timeouts(5000, 1000);
  Listening listening;
  for (const Transport& t : kTransports) {
    SCOPED_TRACE(t.protseq);
    auto c = Bound(t);
    ASSERT_TRUE(c);
    ExpectEcho(*c, {"first"}, 5, "first");
    EXPECT_TRUE(c->ServerCloses());
  }
}

// An interface whose one procedure waits at a gate, counting the calls
// inside it at once.
struct Gate {
  std::mutex mu;
  std::condition_variable cv;
  int inside = 0;
  int most = 0;
  bool open = false;
};
Gate gate;

RPC_STATUS GateStub(rpc::StubCall&) {
  std::unique_lock lock(gate.mu);
  gate.most = std::max(gate.most, ++gate.inside);
  gate.cv.notify_all();
  gate.cv.wait(lock, [] { return gate.open; });
  --gate.inside;
  gate.cv.notify_all();
  return RPC_S_OK;
}

constexpr rpc::ServerStub kGateStubs[] = {GateStub};
const rpc::ServerInterface kGate{
    {*rpc::ParseUuid("0b5e3f8c-41d2-4c1e-9a07-3f6d2e8c1a55"), 1, 0}, kGateStubs, 1};

TEST(RpcServer, CallsBeyondTheCapWaitForAFreeSlot) {
  ASSERT_EQ(RpcServerRegisterIf(const_cast<rpc::ServerInterface*>(&kGate), nullptr, nullptr),
            RPC_S_OK);
  Listening listening;
  constexpr int kCallers = int(rpc::kMaxConcurrentCalls) + 4;
  std::atomic<int> answered{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([i, &answered] {
      Client c(kTransports[i % 2].protseq, kTransports[i % 2].endpoint());
      if (!c.Bind(kGate.syntax).acked) return;
      rpctest::CallOutcome r = c.Call(0, {});
      if (r.answered && !r.fault) ++answered;
    });
  }
  bool filled = false;
  {
    // A bound, not a timing: a broken cap lets more in and never shows exactly 16.
    std::unique_lock lock(gate.mu);
    filled = gate.cv.wait_for(lock, std::chrono::seconds(20),
                              [] { return gate.inside == int(rpc::kMaxConcurrentCalls); });
    gate.open = true;
    gate.cv.notify_all();
  }
  for (std::thread& t : callers) t.join();
  EXPECT_TRUE(filled);
  EXPECT_EQ(answered, kCallers);
  EXPECT_EQ(gate.most, int(rpc::kMaxConcurrentCalls));
  EXPECT_EQ(RpcServerUnregisterIf(const_cast<rpc::ServerInterface*>(&kGate), nullptr, 0), RPC_S_OK);
}

TEST(RpcServer, AClientThatLeavesWhileItsCallRunsDisturbsNoOther) {
  ASSERT_EQ(RpcServerRegisterIf(const_cast<rpc::ServerInterface*>(&kGate), nullptr, nullptr),
            RPC_S_OK);
  {
    std::lock_guard lock(gate.mu);
    gate.open = false;
  }
  Listening listening;
  for (const Transport& t : kTransports) {
    SCOPED_TRACE(t.protseq);
    bool entered = false;
    {
      Client leaving(t.protseq, t.endpoint());
      ASSERT_TRUE(leaving.Bind(kGate.syntax).acked);
      for (const Bytes& f : pdu::EncodeRequest(9, 0, 0, {}, 4280)) leaving.SendRaw(f);
      std::unique_lock lock(gate.mu);
      entered = gate.cv.wait_for(lock, std::chrono::seconds(20), [] { return gate.inside == 1; });
    }  // gone before its reply
    {
      std::lock_guard lock(gate.mu);
      gate.open = true;
      gate.cv.notify_all();
    }
    EXPECT_TRUE(entered);
    auto c = Bound(t);
    ASSERT_TRUE(c);
    ExpectEcho(*c, {"after"}, 5, "after");
    std::unique_lock lock(gate.mu);
    gate.cv.wait(lock, [] { return gate.inside == 0; });  // the left call is through
    gate.open = false;
  }
  EXPECT_EQ(RpcServerUnregisterIf(const_cast<rpc::ServerInterface*>(&kGate), nullptr, 1), RPC_S_OK);
}

// Whatever crowds in, a connection whose request is whole keeps its place:
// a peer's share filled with calls at the gate and idle connections, 100
// half-sent binds of the same peer take only the idle places, and every
// call is answered once the gate opens.
TEST(RpcServer, ConnectionsServingARequestKeepTheirPlaces) {
  ASSERT_EQ(RpcServerRegisterIf(const_cast<rpc::ServerInterface*>(&kGate), nullptr, nullptr),
            RPC_S_OK);
  {
    std::lock_guard lock(gate.mu);
    gate.open = false;
  }
  ScopedTimeouts timeouts(600000, 600000);
  Listening listening;
  const Transport& tcp = kTransports[1];
  constexpr int kCalls = int(rpc::kMaxConcurrentCalls);
  std::vector<std::unique_ptr<Client>> calling, idle, crowd;
  for (int i = 0; i < kCalls; ++i) {
    calling.push_back(std::make_unique<Client>(tcp.protseq, tcp.endpoint()));
    ASSERT_TRUE(calling.back()->Bind(kGate.syntax).acked) << i;
    for (const Bytes& f : pdu::EncodeRequest(7, 0, 0, {}, 4280)) calling.back()->SendRaw(f);
  }
  bool inside = false;
  {
    std::unique_lock lock(gate.mu);
    inside = gate.cv.wait_for(lock, std::chrono::seconds(20),
                              [] { return gate.inside == int(rpc::kMaxConcurrentCalls); });
  }
  EXPECT_TRUE(inside);
  while (calling.size() + idle.size() < rpc::kMaxConnectionsPerPeer) {
    idle.push_back(Bound(tcp));
    ASSERT_TRUE(idle.back());
  }
  const Bytes bind = SensorBindPdu();
  for (int i = 0; i < 100; ++i) {
    crowd.push_back(std::make_unique<Client>(tcp.protseq, tcp.endpoint()));
    crowd.back()->SendRaw(View(bind).first(5));
  }
  for (size_t i = 0; i < idle.size(); ++i) EXPECT_TRUE(idle[i]->ServerCloses()) << i;
  {
    std::lock_guard lock(gate.mu);
    gate.open = true;
    gate.cv.notify_all();
  }
  for (int i = 0; i < kCalls; ++i) {
    rpctest::CallOutcome r = calling[i]->ReadCallAnswer();
    EXPECT_TRUE(r.answered && !r.fault) << i;
  }
  crowd.clear();
  calling.clear();
  {
    std::unique_lock lock(gate.mu);
    gate.cv.wait(lock, [] { return gate.inside == 0; });
    gate.open = false;
  }
  EXPECT_EQ(RpcServerUnregisterIf(const_cast<rpc::ServerInterface*>(&kGate), nullptr, 1), RPC_S_OK);
}

// 16 clients, 50 calls each, on both transports at once.
TEST(RpcServer, ManyClientsAtOnceAllGetTheirOwnReplies) {
  Listening listening;
  constexpr int kClients = 16, kCalls = 50;
  std::atomic<int> good{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([i, &good] {
      auto c = Bound(kTransports[i % 2]);
      if (!c) return;
      for (int k = 0; k < kCalls; ++k) {
        std::string text = "client" + std::to_string(i) + "-call" + std::to_string(k);
        std::string half = text.substr(0, text.size() / 2);
        rpctest::CallOutcome r = c->Call(
            0, SensorRequestStub(k, {half, text.substr(half.size()) + std::string(1, '\0')}));
        if (r.answered && !r.fault &&
            r.stub == SensorReplyStub(std::uint32_t(text.size() + 1), text))
          ++good;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(good, kClients * kCalls);
}

}  // namespace
