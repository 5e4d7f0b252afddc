// The dispatcher side of a service's program: the control loop on the
// thread that called StartServiceCtrlDispatcherW, the main routine on its
// own thread, the handler and the status reports.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/svc/control.h"
#include "platform/svc/records.h"
#include "platform/svc/svc.h"
#include "platform/win/wstr.h"

// Completes the opaque handle type so that Dispatcher can derive from it and its address can serve
// as the handle.
struct SERVICE_STATUS_HANDLE__ {};

namespace {

// The state shared by the control loop, the main routine's thread and whichever threads report
// status. The lock guards the fields except wake, which is set before the main routine starts and
// stays open for later runs.
struct Dispatcher : SERVICE_STATUS_HANDLE__ {
  std::mutex lock;
  bool dispatching = false;
  std::u16string name;
  LPHANDLER_FUNCTION handler = nullptr;
  LPHANDLER_FUNCTION_EX handlerEx = nullptr;
  LPVOID context = nullptr;
  bool registered = false;
  bool mainReturned = false;
  SERVICE_STATUS status{};
  int wake = -1;  // eventfd: the control loop looks at its end condition

  void Wake() {
    std::uint64_t one = 1;
    ssize_t ignored = ::write(wake, &one, sizeof one);
    (void)ignored;
  }
  // A program that never registered a handler is done when its main routine returns. A registered
  // one must also have reported SERVICE_STOPPED, since its work may go on in other threads after
  // the return.
  bool Done() {
    std::lock_guard g(lock);
    return mainReturned && (!registered || status.dwCurrentState == SERVICE_STOPPED);
  }
};

// Allocated once and not freed, so a thread still running while the process exits can go on using
// it.
Dispatcher& dispatcher() {
  static auto* d = new Dispatcher;
  return *d;
}

// Holds the service's run file locked for the life of the dispatcher; -1 when
// another process of the service holds it.
int lockRunFile(const std::u16string& name) {
  // The kernel drops this lock when the process ends, even by a crash, which is how
  // records::ProgramRuns tells a live program from a dead one. LOCK_NB makes a second process fail
  // at once and not wait.
  int fd = ::open(svc::records::RunFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

// Tells the starter, which waits on the other end of the pipe, that controls can now be delivered.
// Without the variable nobody is waiting, and numbers below 3 are refused so a standard stream is
// not written to and closed.
void signalReady() {
  const char* v = std::getenv("VL_SERVICE_READY_FD");
  if (!v) return;
  int fd = std::atoi(v);
  if (fd < 3) return;
  char one = 1;
  ssize_t ignored = ::write(fd, &one, 1);
  (void)ignored;
  ::close(fd);
}

// Runs one control through the handler and answers with the status after it.
void serve(Dispatcher& d, int connection) {
  DWORD control = 0;
  if (!svc::control::ReadControl(connection, control)) return;
  LPHANDLER_FUNCTION handler;
  LPHANDLER_FUNCTION_EX handlerEx;
  LPVOID context;
  {
    // The handler is copied out and called without the lock, because it may call SetServiceStatus,
    // which takes the same non-recursive mutex and would deadlock.
    std::lock_guard g(d.lock);
    handler = d.handler;
    handlerEx = d.handlerEx;
    context = d.context;
  }
  svc::control::Reply reply;
  if (handlerEx)
    reply.result = handlerEx(control, 0, nullptr, context);
  else if (handler)
    handler(control);
  else
    reply.result = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
  {
    // Read after the handler ran, so the answer includes a status it reported, such as
    // SERVICE_STOP_PENDING.
    std::lock_guard g(d.lock);
    reply.status = d.status;
  }
  svc::control::WriteReply(connection, reply);
}

// Both handler fields are replaced together, so the latest registration wins and serve never finds
// an old handler of the other kind. It works only while the dispatcher runs.
SERVICE_STATUS_HANDLE registerHandler(LPHANDLER_FUNCTION handler, LPHANDLER_FUNCTION_EX handlerEx,
                                      LPVOID context) {
  Dispatcher& d = dispatcher();
  std::lock_guard g(d.lock);
  if (!d.dispatching) {
    SetLastError(ERROR_SERVICE_NOT_IN_EXE);
    return nullptr;
  }
  if (!handler && !handlerEx) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A program of its own process has one service: the name is not checked.
  d.handler = handler;
  d.handlerEx = handlerEx;
  d.context = context;
  d.registered = true;
  return &d;
}

}  // namespace

// Blocks the calling thread until the service has ended. It claims the dispatcher, takes the run
// lock, opens the socket, signals readiness, and then serves controls while the main routine runs
// on its own thread.
BOOL StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* table) {
  if (!table || !table[0].lpServiceName || !table[0].lpServiceProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The starter sets this variable; a program run by hand lacks it and gets the same error as when
  // no service controller started it.
  const char* started = std::getenv("VL_SERVICE_NAME");
  if (!started || !*started) {
    SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    return FALSE;
  }
  const std::u16string name = wstr::FromUtf8(started);
  // Without a name match the first table entry runs; among several matches the last one wins.
  const SERVICE_TABLE_ENTRYW* entry = table;
  for (const SERVICE_TABLE_ENTRYW* e = table; e->lpServiceName; ++e)
    if (wstr::EqualI(e->lpServiceName, name)) entry = e;

  Dispatcher& d = dispatcher();
  {
    std::lock_guard g(d.lock);
    if (d.dispatching) {
      SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
      return FALSE;
    }
    // Claimed under the lock before the slower setup, so a second call fails at once. The state of
    // an earlier run is cleared here too.
    d.dispatching = true;
    d.name = name;
    d.registered = d.mainReturned = false;
    d.handler = nullptr;
    d.handlerEx = nullptr;
    d.status = {SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};
  }
  const long pid = long(::getpid());
  // The order matters: the run lock shows that this is the only process of the service, and the
  // socket must listen before signalReady, because the starter may send a control as soon as the
  // byte arrives.
  int runFd = lockRunFile(name);
  int listener = runFd >= 0 ? svc::control::Listen(pid) : -1;
  if (d.wake < 0) d.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (listener < 0 || d.wake < 0) {
    if (runFd >= 0) ::close(runFd);
    std::lock_guard g(d.lock);
    d.dispatching = false;
    SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    return FALSE;
  }
  signalReady();

  std::u16string arg0 = entry->lpServiceName;
  // The thread borrows d and arg0 by reference; that holds because it is joined before this
  // function returns. The main routine gets only the service name as its argument.
  std::thread main([&d, &arg0, proc = entry->lpServiceProc] {
    LPWSTR argv[] = {arg0.data(), nullptr};
    proc(1, argv);
    {
      std::lock_guard g(d.lock);
      d.mainReturned = true;
    }
    d.Wake();
  });

  while (!d.Done()) {
    // A wake written between the Done check and this poll is not lost: the eventfd keeps its
    // count, so poll returns at once.
    pollfd fds[] = {{listener, POLLIN, 0}, {d.wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      std::uint64_t n;
      // Reading sets the count back to zero; otherwise poll would return again and again without
      // waiting.
      ssize_t ignored = ::read(d.wake, &n, sizeof n);
      (void)ignored;
    }
    if (fds[0].revents & POLLIN) {
      int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        // Controls run one at a time on this thread, so a slow handler delays the next control and
        // the check for the end.
        serve(d, c);
        ::close(c);
      }
    }
  }
  main.join();
  svc::control::Close(listener, pid);
  ::close(runFd);
  std::lock_guard g(d.lock);
  d.dispatching = false;
  return TRUE;
}

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerW(LPCWSTR, LPHANDLER_FUNCTION handler) {
  return registerHandler(handler, nullptr, nullptr);
}

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerExW(LPCWSTR, LPHANDLER_FUNCTION_EX handler,
                                                    LPVOID context) {
  return registerHandler(nullptr, handler, context);
}

// Updates the status in memory first, which serve answers from, and then the record on disk. The
// two locks are not held together.
BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, SERVICE_STATUS* status) {
  Dispatcher& d = dispatcher();
  std::u16string name;
  {
    std::lock_guard g(d.lock);
    if (handle != &d || !d.registered) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (!status || status->dwCurrentState < SERVICE_STOPPED ||
        status->dwCurrentState > SERVICE_PAUSED) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    d.status = *status;
    name = d.name;
  }
  bool written = true;
  {
    // Held from Load to Save, so a change another process makes to the record in between is not
    // overwritten.
    svc::records::FolderLock lock;
    // A deleted service has no record to write; its program still ends normally.
    if (auto s = svc::records::Load(name)) {
      // A zero service type keeps the recorded one.
      s->type = status->dwServiceType ? status->dwServiceType : s->type;
      s->state = status->dwCurrentState;
      s->controlsAccepted = status->dwControlsAccepted;
      s->win32ExitCode = status->dwWin32ExitCode;
      s->specificExitCode = status->dwServiceSpecificExitCode;
      s->checkPoint = status->dwCheckPoint;
      s->waitHint = status->dwWaitHint;
      if (!s->pid) s->pid = long(::getpid());
      written = svc::records::Save(*s);
    }
  }
  // Needed when the main routine returned before this report: its own wake was already used up,
  // and the loop would otherwise stay in poll.
  if (status->dwCurrentState == SERVICE_STOPPED) d.Wake();
  if (!written) SetLastError(ERROR_CANTWRITE);
  return written;
}
