#include "platform/rpc/connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/rpc/pdu.h"

namespace rpc {
namespace {

using pdu::Bytes;
using pdu::View;
using Clock = std::chrono::steady_clock;

std::atomic<std::uint32_t> nextAssocGroup{0x1000};

// What poll waits until the deadline: at least 0 ms, at most INT_MAX.
int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > INT_MAX ? INT_MAX : int(left);
}

std::chrono::milliseconds envMs(const char* name, std::chrono::milliseconds fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  errno = 0;
  const long long ms = std::strtoll(v, &end, 10);
  if (errno || *end || ms < 1 || ms > 86400000) return fallback;
  return std::chrono::milliseconds(ms);
}

class Connection {
 public:
  Connection(int fd, const std::string& secondaryAddress, CallHost& host, ConnectionSlot& slot,
             const ConnectionTimeouts& timeouts)
      : fd_(fd),
        secondaryAddress_(secondaryAddress),
        host_(host),
        slot_(slot),
        timeouts_(timeouts) {}
  void Run();

 private:
  enum class Next { Continue, Close };
  // true once fd has input (or its end); false when the server stops, the
  // connection is to give way, the deadline passes or poll fails.
  bool WaitReadable(Clock::time_point deadline);
  bool ReadExactly(std::uint8_t* buf, std::size_t n, Clock::time_point deadline);
  bool Send(View bytes);
  Next OnBind(View frag);
  Next OnRequest(View frag);
  Next Dispatch();
  // A fault for the call, then the connection closes when close is set.
  Next Fail(std::uint32_t callId, std::uint16_t contextId, std::uint32_t status, bool close);

  int fd_;
  const std::string& secondaryAddress_;
  CallHost& host_;
  ConnectionSlot& slot_;
  const ConnectionTimeouts& timeouts_;
  bool bound_ = false;
  std::uint16_t maxXmit_ = pdu::kMinFragSize;  // largest fragment the client takes
  std::uint16_t maxRecv_ = kMaxFragSize;       // largest fragment we take
  std::map<std::uint16_t, SyntaxId> contexts_;
  // The request being reassembled.
  bool inCall_ = false;
  std::uint32_t callId_ = 0;
  std::uint16_t contextId_ = 0;
  std::uint16_t opnum_ = 0;
  std::vector<std::uint8_t> stub_;
};

bool Connection::WaitReadable(Clock::time_point deadline) {
  for (;;) {
    pollfd fds[3] = {{fd_, POLLIN, 0}, {host_.StopFd(), POLLIN, 0}, {slot_.WakeFd(), POLLIN, 0}};
    const int r = poll(fds, 3, msUntil(deadline));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents || fds[2].revents) return false;  // stop, or give way
    if (fds[0].revents) return true;
    if (Clock::now() >= deadline) return false;
  }
}

bool Connection::ReadExactly(std::uint8_t* buf, std::size_t n, Clock::time_point deadline) {
  while (n > 0) {
    if (!WaitReadable(deadline)) return false;
    ssize_t got = recv(fd_, buf, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the client left, maybe in mid-fragment
    buf += got;
    n -= std::size_t(got);
  }
  return true;
}

bool Connection::Send(View bytes) {
  // A reply still goes out while the server stops, as long as the socket
  // takes it; a client that stops reading is given up once stop is asked,
  // or when it has not taken the bytes within the PDU time-out.
  slot_.Replying();
  const Clock::time_point deadline = Clock::now() + timeouts_.pdu;
  while (!bytes.empty()) {
    ssize_t put = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      bytes = bytes.subspan(std::size_t(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {host_.StopFd(), POLLIN, 0}};
    const int r = poll(fds, 2, msUntil(deadline));
    if (r < 0 && errno != EINTR) return false;
    if (fds[1].revents && !fds[0].revents) return false;
    if (r == 0 && Clock::now() >= deadline) return false;
  }
  return true;
}

Connection::Next Connection::Fail(std::uint32_t callId, std::uint16_t contextId,
                                  std::uint32_t status, bool close) {
  bool sent = Send(pdu::EncodeFault(callId, contextId, status, true));
  inCall_ = false;
  stub_.clear();
  return sent && !close ? Next::Continue : Next::Close;
}

Connection::Next Connection::OnBind(View frag) {
  pdu::Header header;
  pdu::Bind bind;
  pdu::Error e = pdu::DecodeBind(frag, header, bind);
  auto nak = [&](std::uint16_t reason) {
    pdu::BindNak n;
    n.reason = reason;
    n.versions = {{5, 0}};
    Send(pdu::EncodeBindNak(header.callId, n));
    return Next::Close;
  };
  // A connection carries one association; contexts beyond the first bind
  // would need alter_context, which this server does not offer.
  if (e != pdu::Error::None || bound_) return nak(pdu::kNakReasonNotSpecified);
  if (bind.maxXmitFrag < pdu::kMinFragSize || bind.maxRecvFrag < pdu::kMinFragSize)
    return nak(pdu::kNakReasonNotSpecified);
  maxXmit_ = std::min(bind.maxRecvFrag, kMaxFragSize);
  maxRecv_ = std::min(bind.maxXmitFrag, kMaxFragSize);
  pdu::BindAck ack;
  ack.maxXmitFrag = maxXmit_;
  ack.maxRecvFrag = maxRecv_;
  ack.assocGroup = bind.assocGroup ? bind.assocGroup : nextAssocGroup++;
  ack.secondaryAddress = secondaryAddress_;
  const SyntaxId ndr = NdrTransferSyntax();
  for (const pdu::ContextElem& c : bind.contexts) {
    pdu::ContextResult r;
    bool ndrOffered = false;
    for (const SyntaxId& t : c.transfers) ndrOffered |= t == ndr;
    if (!host_.FindInterface(c.abstract)) {
      r.result = pdu::kProviderRejection;
      r.reason = pdu::kAbstractSyntaxNotSupported;
    } else if (!ndrOffered || contexts_.count(c.contextId)) {
      r.result = pdu::kProviderRejection;
      r.reason = pdu::kTransferSyntaxesNotSupported;
    } else {
      r.transfer = ndr;
      contexts_[c.contextId] = c.abstract;
    }
    ack.results.push_back(r);
  }
  bound_ = true;
  return Send(pdu::EncodeBindAck(header.callId, ack)) ? Next::Continue : Next::Close;
}

Connection::Next Connection::OnRequest(View frag) {
  pdu::Header header;
  pdu::Request req;
  pdu::Error e = pdu::DecodeRequest(frag, header, req);
  if (e != pdu::Error::None || !bound_) return Fail(header.callId, 0, pdu::nca_proto_error, true);
  bool first = header.flags & pdu::PFC_FIRST_FRAG;
  if (first) {
    if (inCall_) return Fail(callId_, contextId_, pdu::nca_proto_error, true);
    if (req.allocHint > kMaxStubBytes)
      return Fail(header.callId, req.contextId, RPC_S_SERVER_OUT_OF_MEMORY, true);
    inCall_ = true;
    callId_ = header.callId;
    contextId_ = req.contextId;
    opnum_ = req.opnum;
    stub_.clear();
  } else if (!inCall_ || header.callId != callId_ || req.contextId != contextId_ ||
             req.opnum != opnum_) {
    return Fail(header.callId, req.contextId, pdu::nca_proto_error, true);
  }
  if (req.stub.size() > kMaxStubBytes - stub_.size())
    return Fail(callId_, contextId_, RPC_S_SERVER_OUT_OF_MEMORY, true);
  stub_.insert(stub_.end(), req.stub.begin(), req.stub.end());
  if (!(header.flags & pdu::PFC_LAST_FRAG)) return Next::Continue;
  // Whole: from here the connection keeps its place until the call is answered.
  if (!slot_.BeginRequest()) return Next::Close;
  const Next next = Dispatch();
  slot_.EndRequest();
  return next;
}

Connection::Next Connection::Dispatch() {
  inCall_ = false;
  auto ctx = contexts_.find(contextId_);
  const ServerInterface* iface =
      ctx == contexts_.end() ? nullptr : host_.FindInterface(ctx->second);
  if (!iface) return Fail(callId_, contextId_, pdu::nca_unk_if, false);
  if (opnum_ >= iface->procedureCount)
    return Fail(callId_, contextId_, pdu::nca_op_rng_error, false);
  if (!host_.BeginCall()) return Fail(callId_, contextId_, pdu::nca_server_too_busy, false);
  StubCall call{View(stub_), {}};
  RPC_STATUS status = iface->stubs[opnum_](call);
  host_.EndCall();
  if (status != RPC_S_OK) {
    if (!Send(pdu::EncodeFault(callId_, contextId_, std::uint32_t(status), false)))
      return Next::Close;
    return Next::Continue;
  }
  for (const Bytes& f : pdu::EncodeResponse(callId_, contextId_, call.out.Data(), maxXmit_))
    if (!Send(f)) return Next::Close;
  stub_.clear();
  return Next::Continue;
}

void Connection::Run() {
  std::vector<std::uint8_t> frag;
  for (;;) {
    frag.resize(pdu::kHeaderSize);
    // Between calls the connection is idle; a PDU once begun, and the next
    // fragment of a request being reassembled, run against the PDU deadline.
    // Each wait ends when the connection is asked to give way.
    if (!inCall_ && !WaitReadable(Clock::now() + timeouts_.idle)) return;
    const Clock::time_point deadline = Clock::now() + timeouts_.pdu;
    if (!ReadExactly(frag.data(), pdu::kHeaderSize, deadline)) return;
    pdu::Header header;
    pdu::Error e = pdu::DecodeHeader(frag, header);
    if (e != pdu::Error::None) {
      // A bind from another protocol version learns which one we speak; with
      // a header that cannot be trusted the fragment cannot be framed.
      if (e == pdu::Error::Version && frag[2] == std::uint8_t(pdu::Type::Bind)) {
        pdu::BindNak nak;
        nak.reason = pdu::kNakProtocolVersionNotSupported;
        nak.versions = {{5, 0}};
        Send(pdu::EncodeBindNak(header.callId, nak));
      }
      return;
    }
    if (header.fragLength > maxRecv_) {
      if (header.type == pdu::Type::Request) Fail(header.callId, 0, pdu::nca_proto_error, true);
      return;
    }
    frag.resize(header.fragLength);
    if (!ReadExactly(frag.data() + pdu::kHeaderSize, header.fragLength - pdu::kHeaderSize,
                     deadline))
      return;
    Next next = Next::Close;
    switch (header.type) {
      case pdu::Type::Bind:
        next = OnBind(frag);
        break;
      case pdu::Type::Request:
        next = OnRequest(frag);
        break;
      case pdu::Type::CoCancel:
        next = Next::Continue;  // calls are not cancellable; the call runs on
        break;
      case pdu::Type::Orphaned:
        inCall_ = false;  // the client gave up the call it was sending
        stub_.clear();
        next = Next::Continue;
        break;
      default:
        break;  // nothing a client may send here, or not offered: close
    }
    if (next == Next::Close) return;
  }
}

}  // namespace

ConnectionTimeouts ConnectionTimeoutsFromEnvironment() {
  ConnectionTimeouts t;
  t.pdu = envMs("VL_RPC_PDU_TIMEOUT_MS", t.pdu);
  t.idle = envMs("VL_RPC_IDLE_TIMEOUT_MS", t.idle);
  return t;
}

ConnectionSlot::ConnectionSlot() : waitingSince_(Clock::now()), wakeFd_(eventfd(0, EFD_CLOEXEC)) {}

ConnectionSlot::~ConnectionSlot() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void ConnectionSlot::Replying() {
  std::lock_guard lock(mu_);
  repliedAt_ = Clock::now();
  replied_ = true;
}

bool ConnectionSlot::BeginRequest() {
  std::lock_guard lock(mu_);
  if (givenWay_) return false;
  serving_ = true;
  replied_ = false;
  return true;
}

void ConnectionSlot::EndRequest() {
  std::lock_guard lock(mu_);
  serving_ = false;
  waitingSince_ = replied_ ? repliedAt_ : Clock::now();
}

bool ConnectionSlot::GivenWay() const {
  std::lock_guard lock(mu_);
  return givenWay_;
}

bool ConnectionSlot::WaitingSince(Clock::time_point* since) const {
  std::lock_guard lock(mu_);
  if (serving_ || givenWay_ || done_) return false;
  *since = waitingSince_;
  return true;
}

bool ConnectionSlot::GiveWay() {
  std::lock_guard lock(mu_);
  if (serving_ || givenWay_ || done_) return false;
  givenWay_ = true;
  const std::uint64_t one = 1;
  ssize_t ignored = write(wakeFd_, &one, sizeof one);
  (void)ignored;
  return true;
}

void ServeConnection(int fd, const std::string& secondaryAddress, CallHost& host,
                     ConnectionSlot& slot, const ConnectionTimeouts& timeouts) {
  if (slot.WakeFd() < 0) {  // without its wake-up the connection could not give way
    close(fd);
    return;
  }
  {
    Connection c(fd, secondaryAddress, host, slot, timeouts);
    c.Run();
  }
  // One that gave way owes its client nothing: it goes at once, so taking
  // its place costs the server no lingering thread.
  if (slot.GivenWay()) {
    close(fd);
    return;
  }
  // A close with unread input would reset the connection and could take the
  // last fault or reply with it: end our side, then read what the client
  // still sends, for a bounded amount and time, before closing.
  shutdown(fd, SHUT_WR);
  std::uint8_t sink[4096];
  const Clock::time_point until =
      Clock::now() + std::min<std::chrono::milliseconds>(timeouts.pdu, std::chrono::seconds(1));
  for (std::size_t drained = 0; drained < 256 * 1024;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {host.StopFd(), POLLIN, 0}};
    if (poll(fds, 2, std::min(200, msUntil(until))) <= 0 || fds[1].revents) break;
    ssize_t got = recv(fd, sink, sizeof sink, 0);
    if (got <= 0) break;
    drained += std::size_t(got);
  }
  close(fd);
}

}  // namespace rpc
