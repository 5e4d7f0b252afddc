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

// The Windows 9x form has no service manager: sharing starts the loader as
// a program of its own, which registers the driver, puts its RunServices
// entry in place and answers on TCP; unsharing ends it.
class SharingCommand9x : public SharingCommand {
 protected:
  void TearDown() override {
    if (const long pid = LoaderProcess()) kill(pid_t(pid), SIGKILL);
    SharingCommand::TearDown();
  }
  CommandRun Props9x(const std::string& args) {
    return PrintCommandFixture::Run(
        "vl-props", "--device " + args,
        "VL_SYSTEM_VERSION=win9x VL_SENSOR_PORT=" + std::to_string(port_) + " ");
  }
  // The loader's process: the program installed with this machine root's driver.
  static long LoaderProcess() {
    const fs::path exe = fs::path(files::HostPath(files::DriverDirectory())) / "VARNSENS.EXE";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      if (fs::read_symlink(e.path() / "exe", ec) == exe && Runs(std::stol(name)))
        return std::stol(name);
    }
    return 0;
  }
  static std::u16string RunServicesValue() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      u"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", 0, KEY_READ,
                      &k) != ERROR_SUCCESS)
      return u"(no key)";
    WCHAR buf[1024] = {};
    DWORD type = 0, size = sizeof buf - 2;
    const LSTATUS r =
        RegQueryValueExW(k, kService, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(k);
    return r == ERROR_SUCCESS ? std::u16string(buf) : u"(none)";
  }
};

TEST_F(SharingCommand9x, SharingStartsTheProgramThatAnswersAndUnsharingEndsIt) {
  CommandRun shared =
      Props9x("-e 'page \"Sharing\"; click \"Shared as:\"; type 104 \"vellora\"; ok'");
  ASSERT_EQ(shared.status, 0) << shared.out;
  EXPECT_NE(shared.out.find("shared as vellora"), std::string::npos) << shared.out;
  EXPECT_FALSE(svc::Find(kService)) << "no service manager on Windows 9x";
  long pid = 0;
  ASSERT_TRUE(WaitFor([&] { return (pid = LoaderProcess()) != 0; })) << "the program runs";
  EXPECT_EQ(getsid(pid_t(pid)), pid_t(pid)) << "in a session of its own";
  ASSERT_TRUE(WaitFor([&] { return Call("vellora").rfind("response", 0) == 0; }));
  EXPECT_EQ(Call("vellora"), std::string("response ") + kDensityReply);
  EXPECT_EQ(Call("nobody"), std::string("response ") + kUnknownReply);
  EXPECT_TRUE(Registered());
  EXPECT_NE(RunServicesValue(), u"(none)") << "started again at the next boot";

  // Another run finds it running: the second program it starts ends at once.
  CommandRun again = Props9x("-e ok");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(Call("vellora"), std::string("response ") + kDensityReply);
  EXPECT_TRUE(Runs(pid));

  CommandRun unshared = Props9x("-e 'page \"Sharing\"; click \"Not shared\"; ok'");
  ASSERT_EQ(unshared.status, 0) << unshared.out;
  EXPECT_TRUE(WaitFor([&] { return !Runs(pid); })) << "it ends when nothing is shared";
  EXPECT_EQ(RunServicesValue(), u"(none)");
  EXPECT_FALSE(Registered());
  EXPECT_NE(Call("vellora").rfind("response", 0), 0u) << "nobody listens";
}

}  // namespace
