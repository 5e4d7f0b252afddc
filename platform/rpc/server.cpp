// The server: registered interfaces, listening endpoints, the listen loop
// that accepts connections, and one thread per connection that runs its calls.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rpc/connection.h"
#include "platform/rpc/endpoint.h"
#include "platform/rpc/interface.h"
#include "platform/rpc/rpc.h"

namespace rpc {
namespace {

class Server final : public CallHost {
 public:
  Server() : stopFd_(eventfd(0, EFD_CLOEXEC)) {}

  RPC_STATUS Register(const ServerInterface* iface) {
    std::lock_guard lock(mu_);
    for (const ServerInterface* i : interfaces_)
      if (i->syntax.uuid == iface->syntax.uuid && i->syntax.major == iface->syntax.major)
        return RPC_S_ALREADY_REGISTERED;
    interfaces_.push_back(iface);
    return RPC_S_OK;
  }

  RPC_STATUS Unregister(const ServerInterface* iface, bool wait) {
    std::unique_lock lock(mu_);
    if (iface) {
      auto it = std::find(interfaces_.begin(), interfaces_.end(), iface);
      if (it == interfaces_.end()) return RPC_S_UNKNOWN_IF;
      interfaces_.erase(it);
    } else {
      interfaces_.clear();
    }
    if (wait) idle_.wait(lock, [&] { return activeCalls_ == 0; });
    return RPC_S_OK;
  }

  RPC_STATUS Use(std::string_view protseq, unsigned backlog, std::string_view endpoint) {
    std::lock_guard lock(mu_);
    for (const Listener& l : listeners_)
      if (l.protseq == protseq && (l.endpoint == endpoint || l.bound == endpoint)) return RPC_S_OK;
    Listener l;
    RPC_STATUS status = OpenListener(protseq, endpoint, backlog, l);
    if (status == RPC_S_OK) listeners_.push_back(std::move(l));
    return status;
  }

  std::string Bound(std::string_view protseq) {
    std::lock_guard lock(mu_);
    for (const Listener& l : listeners_)
      if (l.protseq == protseq) return l.bound;
    return {};
  }

  RPC_STATUS Listen(unsigned maxCalls) {
    {
      std::lock_guard lock(mu_);
      if (stopFd_ < 0) return RPC_S_OUT_OF_RESOURCES;
      if (listening_) return RPC_S_ALREADY_LISTENING;
      if (listeners_.empty()) return RPC_S_NO_PROTSEQS_REGISTERED;
      listening_ = true;
      stopping_ = false;
      callCap_ = std::clamp(maxCalls, 1u, kMaxConcurrentCalls);
    }
    timeouts_ = ConnectionTimeoutsFromEnvironment();
    AcceptUntilStopped();
    Stop();  // also when the loop ended on an error: the connections must end
    for (Conn& c : conns_) c.thread.join();
    conns_.clear();
    std::lock_guard lock(mu_);
    std::uint64_t drained;
    ssize_t ignored = read(stopFd_, &drained, sizeof drained);
    (void)ignored;
    listening_ = false;
    stopping_ = false;
    return RPC_S_OK;
  }

  RPC_STATUS Stop() {
    std::lock_guard lock(mu_);
    if (!listening_) return RPC_S_NOT_LISTENING;
    if (!stopping_) {
      stopping_ = true;
      std::uint64_t one = 1;
      ssize_t ignored = write(stopFd_, &one, sizeof one);
      (void)ignored;
      slots_.notify_all();
    }
    return RPC_S_OK;
  }

  const ServerInterface* FindInterface(const SyntaxId& abstract) override {
    std::lock_guard lock(mu_);
    for (const ServerInterface* i : interfaces_)
      if (i->syntax.uuid == abstract.uuid && i->syntax.major == abstract.major &&
          abstract.minor <= i->syntax.minor)
        return i;
    return nullptr;
  }

  bool BeginCall() override {
    std::unique_lock lock(mu_);
    slots_.wait(lock, [&] { return stopping_ || activeCalls_ < callCap_; });
    if (stopping_) return false;
    ++activeCalls_;
    return true;
  }

  void EndCall() override {
    std::lock_guard lock(mu_);
    --activeCalls_;
    slots_.notify_one();
    idle_.notify_all();
  }

  int StopFd() const override { return stopFd_; }

 private:
  struct Conn {
    std::thread thread;
    std::shared_ptr<ConnectionSlot> slot;
    std::string peer;
  };

  // The connections that hold a place (not ended, not asked to give way),
  // all of them or those of one peer.
  std::size_t Held(const std::string* peer) const {
    std::size_t n = 0;
    for (const Conn& c : conns_)
      n += (!peer || c.peer == *peer) && !c.slot->Done() && !c.slot->GivenWay();
    return n;
  }

  // Asks the connection that has waited longest without a whole request (of
  // one peer, or of any) to give way; false when none waits.
  bool FreeAPlace(const std::string* peer) {
    for (;;) {
      ConnectionSlot* oldest = nullptr;
      ConnectionSlot::Clock::time_point oldestSince{}, since{};
      for (const Conn& c : conns_)
        if ((!peer || c.peer == *peer) && c.slot->WaitingSince(&since) &&
            (!oldest || since < oldestSince)) {
          oldest = c.slot.get();
          oldestSince = since;
        }
      if (!oldest) return false;
      if (oldest->GiveWay()) return true;
      // Its request came whole meanwhile: look again.
    }
  }

  // Whether a newcomer of the peer gets a place. A peer holds at most its
  // share: beyond it, its own connection that has waited longest gives way,
  // so a client still gets in beside others of its address (on the loopback
  // address every TCP client has the same one). When all places are taken,
  // the connection that has waited longest gives way. A half-sent request
  // waits as an idle connection does, so neither can lock newcomers out;
  // only connections with whole requests keep their places.
  bool MakeRoom(const std::string& peer) {
    if (Held(&peer) >= kMaxConnectionsPerPeer) return FreeAPlace(&peer);
    return Held(nullptr) < kMaxConnections || FreeAPlace(nullptr);
  }

  void AcceptUntilStopped() {
    for (;;) {
      std::vector<pollfd> fds{{stopFd_, POLLIN, 0}};
      std::vector<std::string> addresses, protseqs;
      {
        std::lock_guard lock(mu_);
        for (const Listener& l : listeners_) {
          fds.push_back({l.fd, POLLIN, 0});
          addresses.push_back(l.secondaryAddress);
          protseqs.push_back(l.protseq);
        }
      }
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents) return;
      Reap();
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        int fd = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // When no place can be freed the client sees the close.
        std::string peer = PeerIdentity(fd, protseqs[i - 1]);
        if (!MakeRoom(peer)) {
          close(fd);
          continue;
        }
        auto slot = std::make_shared<ConnectionSlot>();
        conns_.push_back({std::thread([this, fd, slot, address = addresses[i - 1]] {
                            ServeConnection(fd, address, *this, *slot, timeouts_);
                            slot->SetDone();
                          }),
                          slot, std::move(peer)});
      }
    }
  }

  // Joins the threads of connections that have ended.
  void Reap() {
    for (auto it = conns_.begin(); it != conns_.end();) {
      if (it->slot->Done()) {
        it->thread.join();
        it = conns_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mu_;
  std::condition_variable slots_;
  std::condition_variable idle_;
  std::vector<const ServerInterface*> interfaces_;
  std::vector<Listener> listeners_;
  bool listening_ = false;
  bool stopping_ = false;
  unsigned callCap_ = 1;
  unsigned activeCalls_ = 0;
  int stopFd_;
  ConnectionTimeouts timeouts_;  // set as a listen begins, read by its connections
  std::list<Conn> conns_;        // only the listening thread touches it
};

// Never destroyed: a program may end (exit) while it listens, with call
// threads still running. A pipe's socket file left behind is replaced by the
// next server that opens the endpoint.
Server& TheServer() {
  static Server& server = *new Server;
  return server;
}

}  // namespace

std::string BoundEndpoint(std::string_view protseq) {
  return TheServer().Bound(protseq);
}

}  // namespace rpc

RPC_STATUS RpcServerRegisterIf(RPC_IF_HANDLE IfSpec, UUID* MgrTypeUuid, RPC_MGR_EPV* MgrEpv) {
  if (!IfSpec) return RPC_S_INVALID_ARG;
  if (MgrTypeUuid || MgrEpv) return RPC_S_UNKNOWN_MGR_TYPE;
  return rpc::TheServer().Register(static_cast<const rpc::ServerInterface*>(IfSpec));
}

RPC_STATUS RpcServerUnregisterIf(RPC_IF_HANDLE IfSpec, UUID* MgrTypeUuid,
                                 unsigned WaitForCallsToComplete) {
  if (MgrTypeUuid) return RPC_S_UNKNOWN_MGR_TYPE;
  return rpc::TheServer().Unregister(static_cast<const rpc::ServerInterface*>(IfSpec),
                                     WaitForCallsToComplete != 0);
}

RPC_STATUS RpcServerUseProtseqEpA(const char* Protseq, unsigned MaxCalls, const char* Endpoint,
                                  void* SecurityDescriptor) {
  if (!Protseq) return RPC_S_INVALID_RPC_PROTSEQ;
  if (!Endpoint) return RPC_S_INVALID_ENDPOINT_FORMAT;
  if (SecurityDescriptor) return RPC_S_INVALID_ARG;
  return rpc::TheServer().Use(Protseq, MaxCalls, Endpoint);
}

RPC_STATUS RpcServerListen(unsigned MinimumCallThreads, unsigned MaxCalls, unsigned DontWait) {
  if (DontWait || MinimumCallThreads == 0 || MaxCalls < MinimumCallThreads)
    return RPC_S_INVALID_ARG;
  return rpc::TheServer().Listen(MaxCalls);
}

RPC_STATUS RpcMgmtStopServerListening(RPC_BINDING_HANDLE Binding) {
  if (Binding) return RPC_S_INVALID_ARG;
  return rpc::TheServer().Stop();
}
