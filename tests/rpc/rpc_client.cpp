#include "tests/rpc/rpc_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rpc/endpoint.h"
#include "platform/rpc/ndr.h"

namespace rpctest {
namespace pdu = rpc::pdu;

Client::Client(const std::string& protseq, const std::string& endpoint) {
  if (protseq == "ncacn_ip_tcp") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(std::stoi(endpoint)));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  } else {
    std::string path = rpc::PipeSocketPath(endpoint);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (path.empty() || connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
}

Client::~Client() {
  if (fd_ >= 0) close(fd_);
}

bool Client::SendRaw(View bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(std::size_t(n));
  }
  return true;
}

void Client::ShutdownWrite() {
  shutdown(fd_, SHUT_WR);
}

static bool ReadExactly(int fd, std::uint8_t* buf, std::size_t n) {
  while (n > 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) return false;
    ssize_t got = recv(fd, buf, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buf += got;
    n -= std::size_t(got);
  }
  return true;
}

bool Client::ReadFragment(Bytes& frag) {
  frag.resize(pdu::kHeaderSize);
  if (!ReadExactly(fd_, frag.data(), frag.size())) return false;
  pdu::Header h;
  if (pdu::DecodeHeader(frag, h) != pdu::Error::None) return false;
  frag.resize(h.fragLength);
  return ReadExactly(fd_, frag.data() + pdu::kHeaderSize, frag.size() - pdu::kHeaderSize);
}

bool Client::ServerCloses(int waitMs) {
  std::uint8_t b;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return false;
  return recv(fd_, &b, 1, 0) <= 0;
}

BindOutcome Client::Bind(const rpc::SyntaxId& abstract, std::uint16_t maxFrag) {
  pdu::Bind bind;
  bind.maxXmitFrag = bind.maxRecvFrag = maxFrag;
  bind.contexts.push_back({0, abstract, {rpc::NdrTransferSyntax()}});
  return Bind(bind);
}

BindOutcome Client::Bind(const pdu::Bind& bind) {
  BindOutcome out;
  if (!SendRaw(pdu::EncodeBind(nextCallId_++, bind))) return out;
  Bytes frag;
  if (!ReadFragment(frag)) return out;
  pdu::Header h;
  if (pdu::DecodeBindAck(frag, h, out.ack) == pdu::Error::None) {
    out.answered = out.acked = true;
  } else if (pdu::DecodeBindNak(frag, h, out.nak) == pdu::Error::None) {
    out.answered = true;
  }
  return out;
}

CallOutcome Client::Call(std::uint16_t opnum, View stub, std::uint16_t maxFrag,
                         std::uint16_t contextId) {
  for (const Bytes& f : pdu::EncodeRequest(nextCallId_++, contextId, opnum, stub, maxFrag))
    if (!SendRaw(f)) return {};
  return ReadCallAnswer();
}

CallOutcome Client::ReadCallAnswer() {
  CallOutcome out;
  Bytes frag;
  for (;;) {
    if (!ReadFragment(frag)) return CallOutcome{};
    pdu::Header h;
    pdu::Fault fault;
    if (pdu::DecodeFault(frag, h, fault) == pdu::Error::None) {
      out.answered = out.fault = true;
      out.status = fault.status;
      out.didNotExecute = h.flags & pdu::PFC_DID_NOT_EXECUTE;
      return out;
    }
    pdu::Response resp;
    if (pdu::DecodeResponse(frag, h, resp) != pdu::Error::None) return CallOutcome{};
    out.stub.insert(out.stub.end(), resp.stub.begin(), resp.stub.end());
    ++out.fragments;
    if (h.flags & pdu::PFC_LAST_FRAG) {
      out.answered = true;
      return out;
    }
  }
}

Bytes SensorRequestStub(std::int32_t reserved, const std::vector<std::string>& chunks) {
  rpc::ndr::Writer w;
  w.Long(reserved);
  for (const std::string& c : chunks) {
    w.UnsignedLong(std::uint32_t(c.size()));
    w.Bytes(View(reinterpret_cast<const std::uint8_t*>(c.data()), c.size()));
  }
  w.UnsignedLong(0);
  return w.Data();
}

Bytes SensorReplyStub(std::uint32_t result, const std::string& text) {
  std::string reply(4, '\0');
  for (int i = 0; i < 4; ++i) reply[i] = char(result >> (8 * i));
  reply += text;
  reply += '\0';
  rpc::ndr::Writer w;
  w.UnsignedLong(std::uint32_t(reply.size()));
  w.Bytes(View(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
  w.UnsignedLong(0);
  return w.Data();
}

rpc::SyntaxId SensorDensitySyntax() {
  return {*rpc::ParseUuid("704d3ef4-f563-4eb1-bd99-5bd8835679f4"), 1, 0};
}

}  // namespace rpctest
