// The RPC listening thread of the sensor-density interface, started and
// stopped by the watch logic. One object owns the thread; Start and Stop are
// locked, and Stop may be called as often as wanted.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnsens {

struct Endpoint {
  std::string protseq, endpoint;
  bool required;  // without it the server does not listen
};

// The endpoints of a program: on Windows NT the named pipe "\pipe\pipe_" +
// base name (reachable by its owner only), and TCP on the loopback address
// only when VL_SENSOR_PORT names a port, not required; on Windows 9x TCP on
// the loopback address at the port of VL_SENSOR_PORT (default "101"), the
// one endpoint.
std::vector<Endpoint> ServerEndpoints(bool win9x, const std::string& baseName);

// At most this many calls run at once.
inline constexpr unsigned kMaxCalls = 16;

class RpcServer {
 public:
  explicit RpcServer(std::vector<Endpoint> endpoints) : endpoints_(std::move(endpoints)) {}
  ~RpcServer() { Stop(); }
  // Starts the listening thread when none runs (RpcServerThread).
  void Start();
  // Stops listening, waits for the thread, unregisters the interface (StopRpcServer).
  void Stop();
  bool Running();

 private:
  void Serve();

  std::vector<Endpoint> endpoints_;
  std::mutex control_;  // one Start or Stop at a time, each whole
  std::mutex lock_;     // the flags the listening thread shares
  std::thread thread_;  // only Start and Stop touch it, under control_
  bool done_ = false;      // the thread has left RpcServerListen (under lock_)
  bool stopping_ = false;  // a Stop is waiting for it (under lock_)
  bool reported_ = false;  // an endpoint failure was printed once (listening thread)
};

}  // namespace varnsens
