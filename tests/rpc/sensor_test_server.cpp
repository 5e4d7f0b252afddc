// A server of the sensor-density interface with the echo manager, for
// outside clients:
//   vl_rpc_test_server [--tcp PORT] [--np \pipe\NAME]
// prints "tcp PORT" and/or "np ENDPOINT" once it listens, and ends when a
// client's "stop" request or SIGTERM stops the listening.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/rpc/rpc.h"
#include "service/sensor_density_rpc.h"

int main(int argc, char** argv) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  if (RpcServerRegisterIf(SensorDensityRpc_v1_0_s_ifspec, nullptr, nullptr) != RPC_S_OK) return 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* protseq = std::strcmp(argv[i], "--tcp") == 0  ? "ncacn_ip_tcp"
                          : std::strcmp(argv[i], "--np") == 0 ? "ncacn_np"
                                                              : nullptr;
    if (!protseq) return 2;
    RPC_STATUS s =
        RpcServerUseProtseqEpA(protseq, RPC_C_PROTSEQ_MAX_REQS_DEFAULT, argv[i + 1], nullptr);
    if (s != RPC_S_OK) {
      std::fprintf(stderr, "RpcServerUseProtseqEpA %s %s: %ld\n", protseq, argv[i + 1], long(s));
      return 3;
    }
    std::printf("%s %s\n", argv[i] + 2, rpc::BoundEndpoint(protseq).c_str());
  }
  std::fflush(stdout);

  std::thread signals([&] {
    int sig = 0;
    sigwait(&set, &sig);
    if (sig == SIGTERM || sig == SIGINT) RpcMgmtStopServerListening(nullptr);
  });
  RPC_STATUS s = RpcServerListen(1, RPC_C_LISTEN_MAX_CALLS_DEFAULT, 0);
  RpcServerUnregisterIf(nullptr, nullptr, 0);
  // Wakes the signal thread if the listening ended through a client.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  return s == RPC_S_OK ? 0 : 4;
}
