// What a client sends on one RPC connection, through the server's connection
// code (framing, bind, reassembly, dispatch) into the sensor-density
// interface's stubs and the loader's manager routine, which looks the share
// up among the spooler's printers and asks the sensor-density DLL. The input
// is the client's whole byte stream on a socket pair; the client side reads
// every reply to the end, so the server never waits on it.
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "fuzz/machine.h"
#include "platform/rpc/connection.h"
#include "platform/rpc/interface.h"
#include "platform/spool/spool.h"
#include "service/sensor_density_rpc.h"

namespace {

// The server's side as its listening loop provides it: the registered
// interface found by the rule of a bind (same major, minor not above ours),
// a free call slot every time, and a stop that never comes.
class Host final : public rpc::CallHost {
 public:
  Host() : stop_(eventfd(0, EFD_CLOEXEC)) {}
  const rpc::ServerInterface* FindInterface(const rpc::SyntaxId& abstract) override {
    const auto* i = static_cast<const rpc::ServerInterface*>(SensorDensityRpc_v1_0_s_ifspec);
    return i->syntax.uuid == abstract.uuid && i->syntax.major == abstract.major &&
                   abstract.minor <= i->syntax.minor
               ? i
               : nullptr;
  }
  bool BeginCall() override { return true; }
  void EndCall() override {}
  int StopFd() const override { return stop_; }

 private:
  int stop_;
};

Host* g_host;

// Writes the input, ends the client's sending and reads until the server closes.
void Client(int fd, const uint8_t* data, size_t size) {
  bool writing = true;
  uint8_t sink[4096];
  for (;;) {
    if (writing && size == 0) {
      shutdown(fd, SHUT_WR);
      writing = false;
    }
    pollfd p{fd, short(POLLIN | (writing ? POLLOUT : 0)), 0};
    if (poll(&p, 1, -1) < 0) continue;
    if (p.revents & POLLIN) {
      if (recv(fd, sink, sizeof sink, 0) <= 0) break;
    } else if (writing && (p.revents & POLLOUT)) {
      const ssize_t put = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put > 0) {
        data += put;
        size -= size_t(put);
      } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
        size = 0;  // the server closed: nothing more goes in
      }
    } else if (p.revents & (POLLHUP | POLLERR)) {
      break;
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Root();
  // A printer shared as "vellora", so a request can name a share that exists.
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(u"Fuzz driver");
  driver.pDriverPath = const_cast<LPWSTR>(u"DRIVER.DLL");
  driver.pDataFile = const_cast<LPWSTR>(u"DATA.DAT");
  driver.pConfigFile = const_cast<LPWSTR>(u"CONFIG.DLL");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver))) std::abort();
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(u"Shared printer");
  p.pShareName = const_cast<LPWSTR>(u"vellora");
  p.pPortName = const_cast<LPWSTR>(u"FILE:");
  p.pDriverName = driver.pName;
  p.Attributes = PRINTER_ATTRIBUTE_SHARED;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (!h) std::abort();
  ClosePrinter(h);
  // The manager loads the sensor-density DLL beside the program for every
  // call; it stays mapped, since the fuzzer keeps counters inside it.
  dlopen((fuzz::BinDir() + "/VARNSENS.DLL").c_str(), RTLD_NOW | RTLD_NODELETE);
  g_host = new Host;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  std::thread client(Client, fds[1], data, size);
  rpc::ConnectionSlot slot;
  // Generous bounds that a whole stream never reaches: every byte is there.
  const rpc::ConnectionTimeouts timeouts{std::chrono::milliseconds(20000),
                                         std::chrono::milliseconds(20000)};
  rpc::ServeConnection(fds[0], "", *g_host, slot, timeouts);
  client.join();
  return 0;
}
