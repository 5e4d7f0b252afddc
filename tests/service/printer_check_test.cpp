// The loader's verdict on the printers and its registration key, and the
// RPC server's start and stop, in this process.
#include "service/printer_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/spool/spool.h"
#include "service/rpc_server.h"
#include "tests/support/machine_root.h"
#include "tests/support/wait.h"

namespace {

using varnsens::Verdict;

constexpr const char16_t* kKey = u"SYSTEM\\CurrentControlSet\\Services\\VarnSens\\Printers";

class PrinterCheck : public MachineRootTest {
 protected:
  void AddPrinter(const std::u16string& name, const std::u16string& driver, bool shared) {
    DRIVER_INFO_2W d{};
    d.cVersion = 2;
    d.pName = const_cast<LPWSTR>(driver.c_str());
    d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
    d.pDataFile = const_cast<LPWSTR>(u"VARN.DAT");
    d.pConfigFile = const_cast<LPWSTR>(u"VARNPROP.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name.c_str());
    p.pShareName = shared ? const_cast<LPWSTR>(u"share") : nullptr;
    p.pDriverName = const_cast<LPWSTR>(driver.c_str());
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    p.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    p.Attributes = shared ? PRINTER_ATTRIBUTE_SHARED : 0;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
  }
  void Register(const std::u16string& driver) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    if (!driver.empty()) {
      const DWORD one = 1;
      ASSERT_EQ(
          RegSetValueExW(k, driver.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
          ERROR_SUCCESS);
    }
    RegCloseKey(k);
  }
};

TEST_F(PrinterCheck, VerdictsOfTheServiceAndOfTheWindows9xProgram) {
  const std::u16string model = u"VYR VELLORA Color 3500";
  const std::u16string longModel(64, u'L');  // as long as a value name may be read
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, bool>> printers;  // driver, shared
    bool key;
    std::vector<std::u16string> registered;
    Verdict service, win9x;
  };
  const Case cases[] = {
      {"no printers", {}, true, {model}, varnsens::kNothingLeft, varnsens::kNothingLeft},
      {"no registration key",
       {{model, true}},
       false,
       {},
       varnsens::kNothingLeft,
       varnsens::kNothingLeft},
      {"a key without values",
       {{model, true}},
       true,
       {},
       varnsens::kNoSharedUse,
       varnsens::kNothingLeft},
      {"registered, not shared",
       {{model, false}},
       true,
       {model},
       varnsens::kNoSharedUse,
       varnsens::kNothingLeft},
      {"registered and shared",
       {{model, false}, {model, true}},
       true,
       {u"other", model},
       varnsens::kServe,
       varnsens::kServe},
      {"names compare without case",
       {{model, true}},
       true,
       {u"vyr vellora COLOR 3500"},
       varnsens::kServe,
       varnsens::kServe},
      {"a name of exactly 64 characters",
       {{longModel, true}},
       true,
       {longModel},
       varnsens::kServe,
       varnsens::kServe},
      // Read with 64 characters, the longer name would turn into the shared driver's.
      {"a longer name is refused, not cut",
       {{longModel, true}},
       true,
       {longModel + u"-2"},
       varnsens::kNoSharedUse,
       varnsens::kNothingLeft},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (const auto& [driver, shared] : c.printers)
      AddPrinter(u"P" + std::u16string(1, char16_t(u'0' + n++)), driver, shared);
    if (c.key) {
      Register(u"");
      for (const auto& r : c.registered) Register(r);
    }
    EXPECT_EQ(varnsens::CheckRegisteredPrinters(kKey), c.service);
    EXPECT_EQ(varnsens::CheckRegisteredPrinters9x(kKey), c.win9x);
  }
}

TEST_F(PrinterCheck, RegisteringADriverWritesItsValue) {
  AddPrinter(u"P", u"VYR VELLORA Color 3500", true);
  EXPECT_FALSE(varnsens::RegisterDriverAndCheck(kKey, nullptr)) << "no key yet";
  EXPECT_FALSE(varnsens::RegisterDriverAndCheck(kKey, u"VYR VELLORA Mono 1800"));
  EXPECT_TRUE(varnsens::RegisterDriverAndCheck(kKey, u"VYR VELLORA Color 3500"));
  EXPECT_TRUE(varnsens::RegisterDriverAndCheck(kKey, nullptr));
  EXPECT_FALSE(varnsens::RegisterDriverAndCheck(kKey, std::u16string(65, u'x').c_str()))
      << "too long to be read back";
}

// The printer is deleted once the wait watches (its first stop() question);
// the wait has no time-out of its own here, so only the change can end it:
// stop() turns true only after many more questions, as a guard, and marks
// the change as missed.
TEST_F(PrinterCheck, AChangeEndsTheWait) {
  AddPrinter(u"P", u"VYR VELLORA Color 3500", true);
  Register(u"VYR VELLORA Color 3500");
  std::mutex m;
  std::condition_variable cv;
  bool watching = false;
  int asked = 0;
  bool missed = false;
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return watching; });
    lock.unlock();
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, nullptr));
    ASSERT_TRUE(DeletePrinter(h));
    ClosePrinter(h);
  });
  const auto stop = [&] {
    std::lock_guard<std::mutex> lock(m);
    if (!watching) {
      watching = true;
      cv.notify_all();
    }
    missed = ++asked > 600;  // a minute of 100 ms turns
    return missed;
  };
  EXPECT_EQ(varnsens::WaitPrinterChange(kKey, false, stop, std::chrono::hours(1)),
            varnsens::kNothingLeft);
  other.join();
  EXPECT_FALSE(missed) << "the wait ended by the guard, not by the change";
  // Told to stop at once, the wait gives its verdict without waiting.
  int stops = 0;
  EXPECT_EQ(varnsens::WaitPrinterChange(kKey, false, [&] { return ++stops > 0; }),
            varnsens::kNothingLeft);
  EXPECT_EQ(stops, 1);
}

// On Windows NT only the owner-only named pipe, unless a TCP port is
// configured; on Windows 9x TCP, at port 101 unless another is configured.
TEST(ServerEndpoints, ThePipeOnNtAndTcpOnlyWhereAPortIsConfiguredOrOn9x) {
  const struct {
    bool win9x;
    const char* port;  // VL_SENSOR_PORT, nullptr: unset
    const char* endpoints;
  } cases[] = {
      {false, nullptr, "ncacn_np \\pipe\\pipe_VARNSENS required"},
      {false, "", "ncacn_np \\pipe\\pipe_VARNSENS required"},
      {false, "4711", "ncacn_np \\pipe\\pipe_VARNSENS required; ncacn_ip_tcp 4711"},
      {true, nullptr, "ncacn_ip_tcp 101 required"},
      {true, "4711", "ncacn_ip_tcp 4711 required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.win9x ? "9x " : "NT ") + (c.port ? c.port : "(unset)"));
    if (c.port)
      setenv("VL_SENSOR_PORT", c.port, 1);
    else
      unsetenv("VL_SENSOR_PORT");
    std::string got;
    for (const varnsens::Endpoint& e : varnsens::ServerEndpoints(c.win9x, "VARNSENS"))
      got += (got.empty() ? "" : "; ") + e.protseq + " " + e.endpoint +
             (e.required ? " required" : "");
    EXPECT_EQ(got, c.endpoints);
  }
  unsetenv("VL_SENSOR_PORT");
}

TEST_F(PrinterCheck, TheRpcServerStartsAndStopsAsOftenAsAsked) {
  varnsens::RpcServer rpc({{"ncacn_np", "\\pipe\\pipe_VLCHECK", true}});
  rpc.Stop();  // before any start
  for (int round = 0; round < 3; ++round) {
    rpc.Start();
    rpc.Start();
    EXPECT_TRUE(rpc.Running());
    // Stops from two threads at once: one stops, the other finds nothing to do.
    std::thread a([&] { rpc.Stop(); });
    std::thread b([&] { rpc.Stop(); });
    a.join();
    b.join();
    EXPECT_FALSE(rpc.Running());
  }
  // A required endpoint that cannot be opened: the thread ends by itself.
  varnsens::RpcServer bad({{"ncacn_ip_tcp", "not-a-port", true}});
  bad.Start();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !bad.Running(); }, std::chrono::seconds(5)));
  EXPECT_FALSE(bad.Running());
  bad.Stop();
}

}  // namespace
