// Sharing a printer the way a user does, end to end: the Sharing page of
// the printer properties worked through vl-props, the sensor-density loader
// service started by the service manager as a process of its own, asked by
// an independent DCE/RPC client (impacket), left alone by further vl-props
// and vl-print runs, stopped by unsharing and deleted with the printer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/spool/spool.h"
#include "platform/svc/svc.h"
#include "print_command_fixture.h"
#include "tests/support/command.h"
#include "tests/support/ports.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char16_t* kService = u"VarnSens";
constexpr const char16_t* kRegistration =
    u"SYSTEM\\CurrentControlSet\\Services\\VarnSens\\Printers";
constexpr const char16_t* kModel = u"VYR VELLORA Color 3500";
// The replies' stub data, written out by hand: the chunk's count, the
// 32-bit result, the DLL's text and its NUL, padding to 4, the empty chunk.
constexpr const char* kDensityReply =
    "09000000"
    "01000000"
    "80808080"
    "00"
    "000000"
    "00000000";
constexpr const char* kUnknownReply =
    "05000000"
    "02000000"
    "00"
    "000000"
    "00000000";

// The change awaited: asked again every few milliseconds, up to the limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  return testsupport::WaitUntil(done, limit);
}

// A process that runs (not ended, not a zombie waiting to be collected).
bool Runs(long pid) {
  if (pid <= 0 || kill(pid_t(pid), 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

class SharingCommand : public PrintCommandFixture {
 protected:
  void SetUp() override {
    PrintCommandFixture::SetUp();
    port_ = testsupport::FreeLoopbackPort();
    // This process looks at the same machine root as the commands.
    files::SetMachineRoot(dir_ + "/root");
  }
  void TearDown() override {
    // The service outlives the commands that started it: it ends here.
    if (auto s = svc::Find(kService); s && s->pid) kill(pid_t(s->pid), SIGKILL);
    files::SetMachineRoot("");
    PrintCommandFixture::TearDown();
  }
  // The commands run with the TCP port the loader listens on besides its
  // named pipe.
  CommandRun Run(const std::string& command, const std::string& args) {
    return PrintCommandFixture::Run(command, args, "VL_SENSOR_PORT=" + std::to_string(port_) + " ");
  }
  CommandRun Props(const std::string& args) { return Run("vl-props", "--device " + args); }
  // Procedure 0 asked by the independent client over the loader's TCP port.
  std::string Call(const std::string& share) {
    const char* py = std::getenv("VL_PYTHON");
    std::string hex;
    for (unsigned char c : share) {
      static const char d[] = "0123456789abcdef";
      hex += d[c >> 4], hex += d[c & 15];
    }
    const std::string cmd = std::string(py && *py ? py : "/usr/bin/python3") + " '" +
                            std::getenv("VL_SOURCE_DIR") +
                            "/tests/service/sensor_client.py' call " + std::to_string(port_) + " " +
                            (hex.empty() ? "''" : hex) + " 2>&1";
    std::string out = testsupport::RunCommand(cmd).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  static DWORD State() {
    auto s = svc::Find(kService);
    return s ? s->state : 0;
  }
  static bool Registered() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistration, 0, KEY_READ, &k) != ERROR_SUCCESS)
      return false;
    DWORD type = 0, v = 0, size = sizeof v;
    const bool found = RegQueryValueExW(k, kModel, nullptr, &type, reinterpret_cast<LPBYTE>(&v),
                                        &size) == ERROR_SUCCESS &&
                       type == REG_DWORD && v == 1;
    RegCloseKey(k);
    return found;
  }
  // The loader runs as its own process and listens; its process ID.
  long ExpectServing() {
    EXPECT_TRUE(WaitFor([] { return State() == SERVICE_RUNNING; })) << State();
    auto s = svc::Find(kService);
    if (!s) return 0;
    EXPECT_TRUE(Runs(s->pid));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(s->pid) + "/exe"),
              fs::path(files::HostPath(files::DriverDirectory())) / "VARNSENS.EXE")
        << "the program installed with the driver";
    return s->pid;
  }
  int port_ = 0;
};

TEST_F(SharingCommand, SharingStartsTheLoaderUnsharingStopsItRemovingThePrinterDeletesIt) {
  const std::string share = "-e 'page \"Sharing\"; click \"Shared as:\"; type 104 \"vellora\"; ok'";
  CommandRun shared = Props(share);
  ASSERT_EQ(shared.status, 0) << shared.out;
  EXPECT_NE(shared.out.find("shared as vellora"), std::string::npos) << shared.out;
  const long pid = ExpectServing();
  EXPECT_TRUE(Registered());
  EXPECT_EQ(Call("vellora"), std::string("response ") + kDensityReply);
  EXPECT_EQ(Call("VELLORA"), std::string("response ") + kDensityReply);
  EXPECT_EQ(Call("nobody"), std::string("response ") + kUnknownReply);

  // Further runs of the commands neither start a second loader nor stop it.
  CommandRun again = Props("-e ok");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("shared as vellora"), std::string::npos) << again.out;
  CommandRun printed = Run("vl-print", "--sample -q -o '" + dir_ + "/sample.prn'");
  ASSERT_EQ(printed.status, 0) << printed.out;
  EXPECT_EQ(State(), DWORD(SERVICE_RUNNING));
  EXPECT_EQ(svc::Find(kService)->pid, pid);
  EXPECT_EQ(svc::Find(kService)->starts, 1u);
  EXPECT_EQ(Call("vellora"), std::string("response ") + kDensityReply);

  CommandRun unshared = Props("-e 'page \"Sharing\"; click \"Not shared\"; ok'");
  ASSERT_EQ(unshared.status, 0) << unshared.out;
  EXPECT_NE(unshared.out.find("not shared"), std::string::npos) << unshared.out;
  EXPECT_TRUE(WaitFor([&] { return State() == SERVICE_STOPPED && !Runs(pid); })) << State();
  EXPECT_EQ(svc::Find(kService)->startType, DWORD(SERVICE_DEMAND_START));
  EXPECT_NE(Call("vellora").rfind("response", 0), 0u) << "nobody listens";

  // Shared again, then the printer removed: the loader deletes itself.
  ASSERT_EQ(Props(share).status, 0);
  const long second = ExpectServing();
  EXPECT_EQ(svc::Find(kService)->starts, 2u);
  EXPECT_EQ(Call("vellora"), std::string("response ") + kDensityReply);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kModel), &printer, nullptr));
  ASSERT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  EXPECT_TRUE(WaitFor([&] { return !svc::Find(kService) && !Runs(second); }));
  EXPECT_FALSE(Registered());
}

}  // namespace
