// VARNSENS.EXE as a person meets it: installed and started for a shared
// printer by the printer event, run by the service control manager as a
// child process, asked over RPC by an independent client (impacket), and
// following the printers: stopping when unshared, deleting itself when no
// printer is left. Also the Windows 9x way of running it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/svc/records.h"
#include "tests/rpc/rpc_client.h"
#include "tests/support/command.h"
#include "tests/support/ports.h"
#include "tests/support/wait.h"
#include "tests/ui/printer_fixture.h"
#include "ui/printer/printerevent.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char16_t* kService = u"VarnSens";
constexpr const char16_t* kRegistration =
    u"SYSTEM\\CurrentControlSet\\Services\\VarnSens\\Printers";
const std::string kDensity = "\x80\x80\x80\x80";  // the DLL's nominal C, M, Y, K

// The change awaited: asked again every few milliseconds, up to the limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
  return testsupport::WaitUntil(done, limit);
}

std::string Hex(const std::vector<std::uint8_t>& b) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (auto c : b) s += d[c >> 4], s += d[c & 15];
  return s;
}

std::string Hex(const std::string& b) {
  return Hex(std::vector<std::uint8_t>(b.begin(), b.end()));
}

bool Listens(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

class LoaderService : public PrinterSetUpTest {
 protected:
  void SetUp() override {
    PrinterSetUpTest::SetUp();
    if (HasFatalFailure()) return;
    const fs::path bin = std::getenv("VL_BUILD_BIN");
    for (const char* f : {"VARNSENS.EXE", "VARNSENS.DLL"})
      fs::copy_file(bin / f, fs::path(driverDir_) / f);
    port_ = testsupport::FreeLoopbackPort();
    setenv("VL_SENSOR_PORT", std::to_string(port_).c_str(), 1);
  }
  void TearDown() override {
    // Every process this test started ends here, whatever the test did.
    if (auto s = svc::Find(kService); s && s->pid) pids_.push_back(s->pid);
    for (long pid : pids_) {
      kill(pid_t(pid), SIGKILL);
      waitpid(pid_t(pid), nullptr, 0);
    }
    unsetenv("VL_SENSOR_PORT");
    PrinterSetUpTest::TearDown();
  }

  // A shared printer of the Color 3500, initialised: the service is started.
  HANDLE SharedPrinter() {
    HANDLE h = AddPrinter(u"Vellora", kC35, PRINTER_ATTRIBUTE_SHARED, u"vellora");
    EXPECT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(u"Vellora"), PRINTER_EVENT_INITIALIZE, 0, 0));
    return h;
  }
  DWORD State() {
    auto s = svc::Find(kService);
    return s ? s->state : 0;
  }
  // The service runs as a process and its RPC server listens.
  void ExpectServing() {
    ASSERT_TRUE(WaitFor([&] { return State() == SERVICE_RUNNING; })) << State();
    pid_ = svc::Find(kService)->pid;
    ASSERT_GT(pid_, 0) << "a real process";
    pids_.push_back(pid_);
    ASSERT_TRUE(WaitFor([&] { return Listens(port_); }));
  }
  // Waits for the service's process to end; its exit status (-1 when it did not end).
  int WaitExit(long pid, std::chrono::milliseconds limit = 15s) {
    int result = -1;
    WaitFor(
        [&] {
          int status = 0;
          const pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
          if (r == pid_t(pid))
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          else if (r < 0)
            result = kill(pid_t(pid), 0) == 0 ? -1 : 0;  // reaped by the manager
          return r != 0;
        },
        limit);
    return result;
  }
  std::string Client(const std::string& args) {
    const char* py = std::getenv("VL_PYTHON");
    const std::string cmd = std::string(py && *py ? py : "/usr/bin/python3") + " " +
                            std::getenv("VL_SOURCE_DIR") + "/tests/service/sensor_client.py " +
                            args;
    std::string out = testsupport::RunCommand(cmd).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string Call(const std::string& share) {
    return Client("call " + std::to_string(port_) + " " + (share.empty() ? "''" : Hex(share)));
  }
  static std::string Reply(std::uint32_t result, const std::string& text) {
    return "response " + Hex(rpctest::SensorReplyStub(result, text));
  }
  static bool KeyExists(const char16_t* path) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  void Unshare(HANDLE h) {
    PRINTER_INFO_2W p{};
    p.pShareName = nullptr;
    p.Attributes = 0;
    p.Priority = p.DefaultPriority = 1;
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&p), 0));
  }

  int port_ = 0;
  long pid_ = 0;
  std::vector<long> pids_;
};

TEST_F(LoaderService, AnswersForAKnownShareAnUnknownShareAndWithoutTheDll) {
  SharedPrinter();
  ExpectServing();
  EXPECT_EQ(Call("vellora"), Reply(1, kDensity));
  EXPECT_EQ(Call("VELLORA"), Reply(1, kDensity)) << "share names compare without case";
  // An unknown share still asks the DLL, with an empty printer name.
  EXPECT_EQ(Call("nobody"), Reply(2, ""));
  EXPECT_EQ(Call(""), Reply(2, ""));
  // The Windows NT endpoint: the program's named pipe, reached by our own client.
  {
    rpctest::Client c("ncacn_np", "\\pipe\\pipe_VARNSENS");
    ASSERT_TRUE(c.Connected());
    ASSERT_TRUE(c.Bind(rpctest::SensorDensitySyntax()).acked);
    auto r = c.Call(0, rpctest::SensorRequestStub(0, {std::string("vellora\0", 8)}));
    ASSERT_TRUE(r.answered && !r.fault) << std::hex << r.status;
    EXPECT_EQ(r.stub, rpctest::SensorReplyStub(1, kDensity));
  }
  // Procedure 1 is answered and stops nothing.
  EXPECT_EQ(Client("stop " + std::to_string(port_)), "response ");
  EXPECT_EQ(State(), DWORD(SERVICE_RUNNING));
  // The DLL is loaded for each call from the program's folder only.
  fs::remove(DriverFile("VARNSENS.DLL"));
  fs::copy_file(std::string(std::getenv("VL_BUILD_BIN")) + "/VARNSENS.DLL",
                SystemFile("VARNSENS.DLL"));
  EXPECT_EQ(Call("vellora"), Reply(0, ""));
}

TEST_F(LoaderService, UnsharingThePrinterStopsTheServiceForDemandStart) {
  HANDLE h = SharedPrinter();
  ExpectServing();
  Unshare(h);
  EXPECT_TRUE(WaitFor([&] { return State() == SERVICE_STOPPED; })) << State();
  EXPECT_EQ(WaitExit(pid_), 0) << "a clean end, nothing leaked";
  auto s = svc::Find(kService);
  ASSERT_TRUE(s) << "stopped, not deleted";
  EXPECT_EQ(s->startType, DWORD(SERVICE_DEMAND_START));
  EXPECT_TRUE(KeyExists(kRegistration));
  EXPECT_FALSE(Listens(port_));

  // Shared again: the printer event starts it again.
  PRINTER_INFO_2W p{};
  p.pShareName = const_cast<LPWSTR>(u"vellora");
  p.Attributes = PRINTER_ATTRIBUTE_SHARED;
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&p), 0));
  ASSERT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(u"Vellora"), PRINTER_EVENT_INITIALIZE, 0, 0));
  ExpectServing();
  EXPECT_EQ(svc::Find(kService)->starts, 2u);
  EXPECT_EQ(Call("vellora"), Reply(1, kDensity));
}

TEST_F(LoaderService, TheLastPrinterGoneDeletesTheServiceAndItsKey) {
  HANDLE h = SharedPrinter();
  ExpectServing();
  ASSERT_TRUE(DeletePrinter(h));
  EXPECT_TRUE(WaitFor([&] { return !svc::Find(kService); }));
  EXPECT_EQ(WaitExit(pid_), 0) << "it ends once deleted";
  EXPECT_FALSE(KeyExists(kRegistration));
  EXPECT_TRUE(KeyExists(u"SYSTEM\\CurrentControlSet\\Services\\VarnSens")) << "only its own key";
}

TEST_F(LoaderService, WhileTheSpoolerIsStoppedNothingIsDeleted) {
  HANDLE h = SharedPrinter();
  ExpectServing();
  ASSERT_TRUE(svc::SetState(u"Spooler", SERVICE_STOPPED));
  ASSERT_TRUE(DeletePrinter(h));
  // The service says when a pass has found nothing left and kept it.
  const std::string log = svc::records::LogFilePath(kService);
  EXPECT_TRUE(WaitFor([&] {
    std::ifstream in(log);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return text.find("the spooler is not running") != std::string::npos;
  })) << log;
  EXPECT_EQ(State(), DWORD(SERVICE_RUNNING));
  EXPECT_TRUE(KeyExists(kRegistration));
  ASSERT_TRUE(svc::SetState(u"Spooler", SERVICE_RUNNING));
  EXPECT_TRUE(WaitFor([&] { return !svc::Find(kService); }));
  EXPECT_EQ(WaitExit(pid_), 0);
}

TEST_F(LoaderService, ManagerStopsItAndAProgramThatDiedReadsStopped) {
  SharedPrinter();
  ExpectServing();
  // Stops reach the program through a socket only its owner may open.
  struct stat dir {
  }, sock{};
  ASSERT_EQ(stat((root_ + "/services/control").c_str(), &dir), 0);
  ASSERT_EQ(stat((root_ + "/services/control/" + std::to_string(pid_)).c_str(), &sock), 0);
  EXPECT_EQ(dir.st_mode & 0777, 0700u);
  EXPECT_TRUE(S_ISSOCK(sock.st_mode));
  EXPECT_EQ(sock.st_mode & 0777, 0600u);
  SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = OpenServiceW(scm, kService, SERVICE_ALL_ACCESS);
  ASSERT_NE(s, nullptr);
  SERVICE_STATUS st{};
  ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_INTERROGATE, &st));
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_RUNNING));
  EXPECT_EQ(st.dwControlsAccepted, DWORD(SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN));
  ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED));
  EXPECT_EQ(WaitExit(pid_), 0);
  EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_NOT_ACTIVE));

  ASSERT_TRUE(StartServiceW(s, 0, nullptr));
  ExpectServing();
  EXPECT_FALSE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_ALREADY_RUNNING));
  kill(pid_t(pid_), SIGKILL);
  WaitExit(pid_);
  ASSERT_TRUE(QueryServiceStatus(s, &st));
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED)) << "no process, so not running";
  CloseServiceHandle(s);
  CloseServiceHandle(scm);
}

// A service has no terminal: it runs in a session of its own (the starter's
// Ctrl-C does not reach it), its output goes to its log file and it keeps
// none of the starter's descriptors (a pipe the starter's reader waits on
// to its end would otherwise stay open until the service ends).
TEST_F(LoaderService, RunsInASessionOfItsOwnWritingToItsLog) {
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  struct stat heldPipe {};
  ASSERT_EQ(fstat(held[1], &heldPipe), 0);
  SharedPrinter();
  ExpectServing();
  close(held[0]);
  close(held[1]);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec))
    // A descriptor the service closes meanwhile reads as empty.
    EXPECT_NE(fs::read_symlink(e.path(), ec).string(),
              "pipe:[" + std::to_string(heldPipe.st_ino) + "]")
        << e.path();
  EXPECT_EQ(getsid(pid_t(pid_)), pid_t(pid_));
  const std::string fd = "/proc/" + std::to_string(pid_) + "/fd/";
  const fs::path log = fs::read_symlink(fd + "1");
  EXPECT_EQ(log.parent_path(), fs::path(root_) / "services");
  EXPECT_EQ(log.extension(), ".log");
  EXPECT_EQ(fs::read_symlink(fd + "2"), log);
  struct stat st {};
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LoaderService, BadInputOnTheWireFaultsOrClosesAndOthersAreStillServed) {
  SharedPrinter();
  ExpectServing();
  EXPECT_EQ(Client("bad " + std::to_string(port_) + " vellora " +
                   Hex(rpctest::SensorReplyStub(1, kDensity))),
            "0 failures");
  EXPECT_EQ(State(), DWORD(SERVICE_RUNNING));
}

TEST_F(LoaderService, ManyClientsAtOnceAllGetTheirReplies) {
  SharedPrinter();
  ExpectServing();
  EXPECT_EQ(Client("load " + std::to_string(port_) + " vellora " +
                   Hex(rpctest::SensorReplyStub(1, kDensity)) + " 12 20"),
            "0 failures");
  // Stopped through the manager afterwards, it ends cleanly: nothing leaked.
  SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = OpenServiceW(scm, kService, SERVICE_ALL_ACCESS);
  SERVICE_STATUS st{};
  EXPECT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(WaitExit(pid_), 0);
  CloseServiceHandle(s);
  CloseServiceHandle(scm);
}

// The Windows 9x program, started with the driver to register.
class Loader9x : public LoaderService {
 protected:
  long Run(const std::string& driver) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("VL_ROOT=" + root_);
    env.push_back("VL_SYSTEM_VERSION=win9x");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = DriverFile("VARNSENS.EXE");
    std::vector<std::string> args{exe};
    if (!driver.empty()) args.push_back(driver);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    pids_.push_back(pid);
    return pid;
  }
  static std::u16string RunServicesValue() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      u"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", 0, KEY_READ,
                      &k) != ERROR_SUCCESS)
      return u"(no key)";
    WCHAR buf[1024] = {};
    DWORD type = 0, size = sizeof buf - 2;
    LSTATUS r =
        RegQueryValueExW(k, u"VarnSens", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(k);
    return r == ERROR_SUCCESS ? std::u16string(buf) : u"(none)";
  }
};

TEST_F(Loader9x, RegistersItsDriverServesAndEndsWhenUnshared) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  HANDLE h = AddPrinter(u"Vellora", kC35, PRINTER_ATTRIBUTE_SHARED, u"vellora");
  // Without a driver name and without a registration there is nothing to do.
  EXPECT_EQ(WaitExit(Run("")), 0);
  EXPECT_FALSE(KeyExists(kRegistration));

  const long first = Run("VYR VELLORA Color 3500");
  ASSERT_TRUE(WaitFor([&] { return Listens(port_); }));
  EXPECT_TRUE(KeyExists(kRegistration));
  EXPECT_EQ(RunServicesValue(), wstr::FromUtf8(DriverFile("VARNSENS.EXE")));
  EXPECT_EQ(Call("vellora"), Reply(1, kDensity));
  // A second instance ends at once.
  EXPECT_EQ(WaitExit(Run("VYR VELLORA Color 3500"), 5s), 0);
  EXPECT_EQ(Call("vellora"), Reply(1, kDensity));

  Unshare(h);
  EXPECT_EQ(WaitExit(first), 0);
  EXPECT_EQ(RunServicesValue(), u"(none)");
  EXPECT_FALSE(KeyExists(kRegistration));
  EXPECT_FALSE(Listens(port_));
}

// The program listens from its first pass: once it has put its RunServices
// entry in place, right before its watch begins, the RPC server follows at
// once, with no printer change to wait for (a wait of up to 4 s before the
// first verdict would leave it deaf for that long).
TEST_F(Loader9x, ListensFromItsFirstVerdict) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  AddPrinter(u"Vellora", kC35, PRINTER_ATTRIBUTE_SHARED, u"vellora");
  Run("VYR VELLORA Color 3500");
  ASSERT_TRUE(WaitFor([&] { return RunServicesValue() != u"(none)"; }));
  EXPECT_TRUE(WaitFor([&] { return Listens(port_); }, 2s));
  EXPECT_EQ(Call("vellora"), Reply(1, kDensity));
}

}  // namespace
