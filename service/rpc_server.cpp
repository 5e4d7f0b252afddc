#include "service/rpc_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/rpc/rpc.h"
#include "service/sensor_density_rpc.h"

namespace varnsens {

std::vector<Endpoint> ServerEndpoints(bool win9x, const std::string& baseName) {
  std::vector<Endpoint> out;
  const char* port = std::getenv("VL_SENSOR_PORT");
  const bool configured = port && *port;
  if (win9x) {
    out.push_back({"ncacn_ip_tcp", configured ? port : "101", true});
    return out;
  }
  out.push_back({"ncacn_np", "\\pipe\\pipe_" + baseName, true});
  if (configured) out.push_back({"ncacn_ip_tcp", port, false});
  return out;
}

void RpcServer::Start() {
  std::lock_guard c(control_);
  if (thread_.joinable()) {
    {
      std::lock_guard g(lock_);
      if (!done_) return;
    }
    thread_.join();  // it ended by itself (an endpoint could not be opened)
  }
  {
    std::lock_guard g(lock_);
    done_ = false;
    stopping_ = false;
  }
  thread_ = std::thread([this] { Serve(); });
}

void RpcServer::Serve() {
  auto finish = [this] {
    std::lock_guard g(lock_);
    done_ = true;
  };
  RPC_STATUS s = RpcServerRegisterIf(SensorDensityRpc_v1_0_s_ifspec, nullptr, nullptr);
  if (s != RPC_S_OK && s != RPC_S_ALREADY_REGISTERED) {
    std::fprintf(stderr, "%s returned with error: %ld\n", "RpcServerRegisterIf", long(s));
    return finish();
  }
  for (const Endpoint& e : endpoints_) {
    s = RpcServerUseProtseqEpA(e.protseq.c_str(), RPC_C_PROTSEQ_MAX_REQS_DEFAULT,
                               e.endpoint.c_str(), nullptr);
    if (s == RPC_S_OK) continue;
    // Once: the watch logic starts the server again on every pass.
    if (!reported_)
      std::fprintf(stderr, "%s returned with error: %ld (%s %s)\n", "RpcServerUseProtseqEpA",
                   long(s), e.protseq.c_str(), e.endpoint.c_str());
    reported_ = true;
    if (e.required) {
      RpcServerUnregisterIf(nullptr, nullptr, 0);
      return finish();
    }
  }
  {
    std::lock_guard g(lock_);
    if (stopping_) {
      done_ = true;
      return;
    }
  }
  s = RpcServerListen(1, kMaxCalls, 0);
  if (s != RPC_S_OK)
    std::fprintf(stderr, "%s returned with error: %ld\n", "RpcServerListen", long(s));
  finish();
}

void RpcServer::Stop() {
  std::lock_guard c(control_);
  if (!thread_.joinable()) return;
  std::unique_lock g(lock_);
  stopping_ = true;
  // The thread may not have reached RpcServerListen yet: ask until it is out.
  while (!done_) {
    g.unlock();
    if (RpcMgmtStopServerListening(nullptr) != RPC_S_OK)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g.lock();
  }
  g.unlock();
  thread_.join();
  RpcServerUnregisterIf(nullptr, nullptr, 0);
}

bool RpcServer::Running() {
  std::lock_guard c(control_);
  std::lock_guard g(lock_);
  return thread_.joinable() && !done_;
}

}  // namespace varnsens
