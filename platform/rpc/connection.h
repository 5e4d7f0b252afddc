// One client connection of the server: reads fragments, negotiates the
// presentation contexts at bind, reassembles fragmented requests, runs each
// complete call through its interface's server stub and sends the response
// or a fault. Calls on one connection run one after another.
//
// A connection holds one of the server's few places, so it may not hold it
// for nothing: once the first byte of a PDU has come, the whole PDU (and the
// next fragment of a request being reassembled) must follow within the PDU
// time-out, whatever the pace of the bytes; a connection that waits for its
// next PDU is idle and is closed after the idle time-out. Until a request
// has come whole (idle, or with a PDU or a request half sent) the connection
// waits, and when the server's places are all taken it may be asked to give
// way; once a request is whole it keeps its place until it is answered.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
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

struct ConnectionTimeouts {
  std::chrono::milliseconds pdu{5000};
  std::chrono::milliseconds idle{60000};
};

// The time-outs of a listen: the defaults above, or the milliseconds of the
// environment's VL_RPC_PDU_TIMEOUT_MS and VL_RPC_IDLE_TIMEOUT_MS (1 to
// 86400000; other values keep the default).
ConnectionTimeouts ConnectionTimeoutsFromEnvironment();

// What the listening thread and a connection's thread share.
class ConnectionSlot {
 public:
  using Clock = std::chrono::steady_clock;
  ConnectionSlot();
  ~ConnectionSlot();
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

  // The connection's side. A reply is about to go out: once the request
  // ends the connection waits again from this moment, since its client may
  // act on the reply before the thread has ended the request.
  void Replying();
  // A request has come whole and is served now, so the connection no longer
  // gives way; false when it was asked to give way first (it then closes).
  bool BeginRequest();
  // The request is answered: waiting again, from its reply.
  void EndRequest();
  // Readable once the connection is asked to give way.
  int WakeFd() const { return wakeFd_; }
  void SetDone() { done_ = true; }

  // The listening thread's side.
  bool Done() const { return done_; }
  bool GivenWay() const;
  // Since when it waits without a whole request (from its accept, or from
  // its last reply to a request); false while it serves one, or is gone.
  bool WaitingSince(Clock::time_point* since) const;
  // Asks a waiting connection to close; false when it serves a request (or is gone).
  bool GiveWay();

 private:
  mutable std::mutex mu_;
  bool serving_ = false;  // a whole request is being served
  bool givenWay_ = false;
  Clock::time_point waitingSince_;
  Clock::time_point repliedAt_{};
  bool replied_ = false;  // a reply went out since the request began
  std::atomic<bool> done_{false};
  int wakeFd_;
};

// Serves the connection until the client leaves, breaks the protocol, runs
// out of time, gives way or the server stops; closes fd.
void ServeConnection(int fd, const std::string& secondaryAddress, CallHost& host,
                     ConnectionSlot& slot, const ConnectionTimeouts& timeouts);

}  // namespace rpc
