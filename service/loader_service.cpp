#include "service/loader_service.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/svc/svc.h"
#include "service/loader_names.h"
#include "service/printer_check.h"
#include "service/program_file.h"
#include "service/rpc_server.h"

namespace varnsens {
namespace {

// The process's service state (the dispatcher runs one service).
struct Service {
  LoaderNames names;
  std::unique_ptr<RpcServer> rpc;
  SERVICE_STATUS_HANDLE status = nullptr;
  std::atomic<DWORD> current{SERVICE_START_PENDING};
  std::atomic<bool> run{false};
  std::mutex lock;
  std::condition_variable stopped;
  bool stopEvent = false;  // manual reset, under lock
  std::thread watch;
};

Service& service() {
  static auto* s = new Service;
  return *s;
}

// Waits on the stop event; true when it is signalled.
bool waitStop(std::chrono::milliseconds ms) {
  Service& s = service();
  std::unique_lock g(s.lock);
  return s.stopped.wait_for(g, ms, [&] { return s.stopEvent; });
}

bool setStatus(DWORD state, DWORD win32, DWORD specific, DWORD checkPoint, DWORD waitHint) {
  SERVICE_STATUS st{};
  st.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  st.dwCurrentState = state;
  st.dwControlsAccepted =
      state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;
  st.dwWin32ExitCode = specific ? ERROR_SERVICE_SPECIFIC_ERROR : win32;
  st.dwServiceSpecificExitCode = specific;
  st.dwCheckPoint = checkPoint;
  st.dwWaitHint = waitHint;
  return SetServiceStatus(service().status, &st) != FALSE;
}

// Clears the run flag, signals the stop event and reports SERVICE_STOPPED.
// It reports directly, so a failing report cannot lead back here.
void StopService(DWORD win32 = NO_ERROR) {
  Service& s = service();
  s.run = false;
  {
    std::lock_guard g(s.lock);
    s.stopEvent = true;
  }
  s.stopped.notify_all();
  s.current = SERVICE_STOPPED;
  setStatus(SERVICE_STOPPED, win32, 0, 0, 0);
}

int ReportServiceStatus(DWORD state, DWORD win32, DWORD specific, DWORD checkPoint,
                        DWORD waitHint) {
  if (setStatus(state, win32, specific, checkPoint, waitHint)) return 1;
  StopService(GetLastError());
  return 0;
}

void StopRpcServer() {
  service().rpc->Stop();
}

// Ends the service from inside: used where the manager can no longer reach it.
void StopFromInside() {
  StopRpcServer();
  StopService();
}

// The Spooler service's state; 0 when it cannot be read, which counts as
// not running.
DWORD GetSpoolerState() {
  DWORD state = 0;
  SC_HANDLE scm = OpenSCManagerW(nullptr, u"ServicesActive", GENERIC_READ);
  if (!scm) return 0;
  if (SC_HANDLE spooler = OpenServiceW(scm, u"Spooler", SERVICE_QUERY_STATUS)) {
    SERVICE_STATUS st{};
    if (QueryServiceStatus(spooler, &st)) state = st.dwCurrentState;
    CloseServiceHandle(spooler);
  }
  CloseServiceHandle(scm);
  return state;
}

// Sets the service to demand start and sends it the stop control, which
// reaches ServiceCtrlHandler of this process.
int StopLoaderService() {
  const Service& s = service();
  SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE);
  if (!scm) return 0;
  int sent = 0;
  if (SC_HANDLE h = OpenServiceW(scm, s.names.service.c_str(), SERVICE_ALL_ACCESS)) {
    ChangeServiceConfigW(h, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         s.names.display.c_str());
    SERVICE_STATUS st{};
    sent = ControlService(h, SERVICE_CONTROL_STOP, &st) ? 1 : 0;
    CloseServiceHandle(h);
  }
  CloseServiceHandle(scm);
  return sent;
}

// Deletes the registration key and the service entry; 1 when the entry went.
int DeleteLoaderService() {
  const Service& s = service();
  const std::u16string& key = s.names.registrationKey;
  const size_t cut = key.rfind(u'\\');
  HKEY parent = nullptr;
  if (cut != std::u16string::npos && RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.substr(0, cut).c_str(),
                                                   0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS) {
    RegDeleteKeyW(parent, key.substr(cut + 1).c_str());
    RegCloseKey(parent);
  }
  SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!scm) return 0;
  int deleted = 0;
  if (SC_HANDLE h = OpenServiceW(scm, s.names.service.c_str(), SERVICE_ALL_ACCESS)) {
    deleted = DeleteService(h) ? 1 : 0;
    CloseServiceHandle(h);
  }
  CloseServiceHandle(scm);
  return deleted;
}

void PrinterWatchThread() {
  Service& s = service();
  const auto stop = [&] { return !s.run.load(); };
  bool held = false;  // said once that a stopped spooler keeps the service
  while (s.run) {
    const Verdict v = WaitPrinterChange(s.names.registrationKey, false, stop);
    if (!s.run) break;
    auto pause = std::chrono::milliseconds(1000);
    if (v != kNothingLeft) held = false;
    switch (v) {
      case kServe:
        s.rpc->Start();
        break;
      case kNoSharedUse:
        StopRpcServer();
        if (!StopLoaderService()) StopFromInside();
        break;
      case kNothingLeft:
        // Only while the spooler surely runs: a stopped spooler shows no printers.
        if (GetSpoolerState() == SERVICE_RUNNING) {
          held = false;
          if (DeleteLoaderService())
            StopFromInside();  // the manager no longer knows the service
          else if (!StopLoaderService())
            StopFromInside();
        } else if (!held) {
          held = true;
          std::fprintf(stderr, "no printers seen while the spooler is not running: kept\n");
        }
        break;
      case kEnumFailed:
        pause = std::chrono::milliseconds(500);
        break;
    }
    waitStop(pause);
  }
}

// 1, or 0 when the watch thread cannot be created.
int StartServiceThreads() {
  Service& s = service();
  if (CheckRegisteredPrinters(s.names.registrationKey) == kServe && !s.rpc->Running())
    s.rpc->Start();
  s.run = true;  // before the thread looks at it
  try {
    s.watch = std::thread(PrinterWatchThread);
  } catch (const std::system_error&) {
    s.run = false;
    return 0;
  }
  return 1;
}

void ServiceCtrlHandler(DWORD control) {
  Service& s = service();
  if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
    s.current = SERVICE_STOP_PENDING;
    if (!ReportServiceStatus(SERVICE_STOP_PENDING, NO_ERROR, 0, 1, 3000)) return;
    StopRpcServer();
    StopService();
    return;
  }
  ReportServiceStatus(s.current, NO_ERROR, 0, 0, 0);
}

void ServiceMain(DWORD, LPWSTR*) {
  Service& s = service();
  s.status = RegisterServiceCtrlHandlerW(s.names.service.c_str(), ServiceCtrlHandler);
  if (!s.status) return;
  if (ReportServiceStatus(SERVICE_START_PENDING, NO_ERROR, 0, 1, 3000) &&
      ReportServiceStatus(SERVICE_START_PENDING, NO_ERROR, 0, 2, 1000)) {
    if (!StartServiceThreads()) {
      StopRpcServer();
      StopService(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      s.current = SERVICE_RUNNING;
      ReportServiceStatus(SERVICE_RUNNING, NO_ERROR, 0, 0, 0);
    }
  }
  {
    std::unique_lock g(s.lock);
    s.stopped.wait(g, [&] { return s.stopEvent; });
  }
  // Nothing of the service outlives its main routine.
  s.run = false;
  if (s.watch.joinable()) s.watch.join();
  StopRpcServer();
}

}  // namespace

int RunAsService() {
  Service& s = service();
  s.names = ReadLoaderNames();
  s.rpc = std::make_unique<RpcServer>(ServerEndpoints(false, ProgramBaseName()));
  std::u16string name = s.names.service;
  const SERVICE_TABLE_ENTRYW table[] = {{name.data(), ServiceMain}, {nullptr, nullptr}};
  if (StartServiceCtrlDispatcherW(table)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT)
    std::fprintf(stderr, "VARNSENS.EXE runs as a service: the service control manager starts it\n");
  return int(error);
}

}  // namespace varnsens
