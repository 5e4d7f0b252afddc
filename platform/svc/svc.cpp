/*
 * Carries out the service manager calls on top of the record files. A handle holds only its kind,
 * the access asked for and the stored service name, so each call on a service checks the handle
 * against the process-wide set of live handles, checks the right, and loads the record afresh.
 * Changes are made as load, modify and save under one FolderLock, so that processes sharing the
 * folder don't overwrite each other's work. Services with a process get their controls through its
 * control socket after the lock is released; those without one are answered from the record alone.
 */
#include "platform/svc/svc.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/svc/control.h"
#include "platform/svc/process.h"
#include "platform/svc/records.h"
#include "platform/win/wstr.h"

// One type serves both kinds of handle. For a manager handle the name stays empty; for a service
// handle access is what later calls are checked against.
struct SC_HANDLE__ {
  bool manager;
  DWORD access;
  std::u16string name;  // the service's, as stored
};

namespace {

// Read only when a manager is opened, so handles opened earlier go on working after it is set.
std::atomic<bool> denied{false};

struct Handles {
  std::mutex lock;
  std::set<SC_HANDLE> live;
};
// Allocated once and not freed, so handles can still be checked or closed while static objects are
// being destroyed at exit.
Handles& handles() {
  static auto* h = new Handles;
  return *h;
}

SC_HANDLE track(SC_HANDLE h) {
  std::lock_guard g(handles().lock);
  handles().live.insert(h);
  return h;
}

// The pointer is looked up in the set before it is read, so a closed or made-up handle gives
// ERROR_INVALID_HANDLE instead of a read of freed memory. A handle of the wrong kind fails the
// same way. The handle must stay open while the caller uses the result.
SC_HANDLE__* live(SC_HANDLE h, bool manager) {
  std::lock_guard g(handles().lock);
  if (!handles().live.count(h) || h->manager != manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

using svc::records::FolderLock;
using svc::records::Load;
using svc::records::Save;

// A name of 256 characters passes and one of 257 fails, as does a slash of either kind anywhere in
// it.
bool validName(std::u16string_view n) {
  return !n.empty() && n.size() <= 256 && n.find_first_of(u"/\\") == std::u16string_view::npos;
}

std::vector<std::u16string> multiString(LPCWSTR list) {
  std::vector<std::u16string> out;
  // Steps over each string and its NUL and stops at the first empty string: "A", NUL, "B", NUL,
  // NUL gives A and B. A null list gives none.
  for (LPCWSTR p = list; p && *p; p += wstr::Len(p) + 1) out.emplace_back(p);
  return out;
}

// The service of a handle that has the right, read fresh.
std::optional<svc::Service> serviceOf(SC_HANDLE h, DWORD right) {
  SC_HANDLE__* s = live(h, false);
  if (!s) return std::nullopt;
  // Each bit of the wanted right must have been asked for when the handle was opened.
  if ((s->access & right) != right) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  auto r = Load(s->name);
  // The record existed when the handle was made, so a missing one now means it was deleted since.
  if (!r) SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
  return r;
}

void statusOf(const svc::Service& s, SERVICE_STATUS* out) {
  *out = {};
  out->dwServiceType = s.type;
  out->dwCurrentState = s.state;
  // With a process, the fields are what the program last reported. Without one, the manager itself
  // stands in: a running service accepts a stop, and check point and wait hint stay 0.
  if (s.pid) {
    out->dwControlsAccepted = s.controlsAccepted;
    out->dwWin32ExitCode = s.win32ExitCode;
    out->dwServiceSpecificExitCode = s.specificExitCode;
    out->dwCheckPoint = s.checkPoint;
    out->dwWaitHint = s.waitHint;
  } else {
    out->dwControlsAccepted = s.state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    out->dwWin32ExitCode = s.win32ExitCode;
  }
}

// How long a program's handler may take to answer a control.
constexpr int kControlMs = 30000;

// Starts a stopped service after its dependencies (under the folder lock).
DWORD start(const std::u16string& name, int depth) {
  // Depth 0 is the service the caller named, deeper levels are its dependencies. A dependency's
  // own error is folded into ERROR_SERVICE_DEPENDENCY_FAIL, and one that is in any state but
  // stopped, start pending included, counts as started.
  auto s = Load(name);
  if (!s) return depth ? ERROR_SERVICE_DEPENDENCY_FAIL : ERROR_SERVICE_DOES_NOT_EXIST;
  if (s->state != SERVICE_STOPPED) return depth ? ERROR_SUCCESS : ERROR_SERVICE_ALREADY_RUNNING;
  if (s->startType == SERVICE_DISABLED)
    return depth ? ERROR_SERVICE_DEPENDENCY_FAIL : ERROR_SERVICE_DISABLED;
  // A service's state changes only after its dependencies have started, so with A needing B and B
  // needing A both still read as stopped and the calls would recurse without end. Depth 17 ends
  // it.
  if (depth > 16) return ERROR_SERVICE_DEPENDENCY_FAIL;  // a dependency loop
  // Dependencies already started stay started when a later one fails.
  for (const auto& d : s->dependencies)
    if (start(d, depth + 1) != ERROR_SUCCESS) return ERROR_SERVICE_DEPENDENCY_FAIL;
  // Counted before the program is launched, so an attempt that fails below is saved in the count
  // too.
  ++s->starts;
  // Clears what the previous run reported, so old exit codes and hints don't show up in the new
  // run.
  s->controlsAccepted = s->win32ExitCode = s->specificExitCode = s->checkPoint = s->waitHint = 0;
  const std::string program = svc::process::ProgramOf(s->binaryPath);
  // No program to run: the record alone says running, and pid 0 tells ControlService to answer by
  // itself.
  if (program.empty()) {
    s->state = SERVICE_RUNNING;
    s->pid = 0;
    return Save(*s) ? ERROR_SUCCESS : ERROR_CANTWRITE;
  }
  // The folder stays locked until the record says start pending, so the
  // program's first status report comes after it.
  DWORD error = ERROR_SUCCESS;
  s->pid = svc::process::Start(program, s->name, error);
  // The failed start is recorded as stopped with the error as its exit code, and the caller gets
  // that same error.
  if (!s->pid) {
    s->state = SERVICE_STOPPED;
    s->win32ExitCode = error;
    Save(*s);
    return error;
  }
  s->state = SERVICE_START_PENDING;
  return Save(*s) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace

SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD desiredAccess) {
  if (denied) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A null or empty machine name means this one. The database name may be null or ServicesActive
  // in any case.
  if ((machineName && *machineName) ||
      (databaseName && !wstr::EqualI(databaseName, u"ServicesActive"))) {
    SetLastError(machineName && *machineName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    // The block drops the folder lock before the handle is made.
    FolderLock lock;
    svc::records::EnsureSpooler();
  }
  return track(new SC_HANDLE__{true, desiredAccess, {}});
}

SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName,
                         DWORD desiredAccess, DWORD serviceType, DWORD startType,
                         DWORD errorControl, LPCWSTR binaryPathName, LPCWSTR loadOrderGroup,
                         LPDWORD tagId, LPCWSTR dependencies, LPCWSTR serviceStartName, LPCWSTR) {
  SC_HANDLE__* m = live(manager, true);
  if (!m) return nullptr;
  if (!(m->access & SC_MANAGER_CREATE_SERVICE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Any one of the three service type bits is enough; other bits may be set beside it.
  if (!serviceName || !validName(serviceName) || !binaryPathName || !*binaryPathName ||
      startType > SERVICE_DISABLED || errorControl > SERVICE_ERROR_CRITICAL ||
      !(serviceType &
        (SERVICE_KERNEL_DRIVER | SERVICE_WIN32_OWN_PROCESS | SERVICE_WIN32_SHARE_PROCESS))) {
    // A bad name is reported ahead of other bad arguments, while a missing name counts as a bad
    // parameter.
    SetLastError(serviceName && !validName(serviceName) ? ERROR_INVALID_NAME
                                                        : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (tagId) *tagId = 0;
  svc::Service s;
  s.name = serviceName;
  s.displayName = displayName && *displayName ? displayName : serviceName;
  s.binaryPath = binaryPathName;
  s.loadOrderGroup = loadOrderGroup ? loadOrderGroup : u"";
  s.account = serviceStartName && *serviceStartName ? serviceStartName : u"LocalSystem";
  s.type = serviceType;
  s.startType = startType;
  s.errorControl = errorControl;
  s.dependencies = multiString(dependencies);
  {
    // The check for an existing record and the save share one lock; otherwise two processes could
    // both find the name free and the later one would replace the earlier record.
    FolderLock lock;
    if (Load(s.name)) {
      SetLastError(ERROR_SERVICE_EXISTS);
      return nullptr;
    }
    if (!Save(s)) {
      SetLastError(ERROR_CANTWRITE);
      return nullptr;
    }
  }
  return track(new SC_HANDLE__{false, desiredAccess, s.name});
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD desiredAccess) {
  if (!live(manager, true)) return nullptr;
  if (!serviceName || !validName(serviceName)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Read without the lock: records are replaced by a rename, so a reader finds either the old
  // record or the new one, whole.
  auto s = Load(serviceName);
  if (!s) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  // Keeps the name as stored, which may differ in case from the caller's spelling.
  return track(new SC_HANDLE__{false, desiredAccess, s->name});
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  {
    std::lock_guard g(handles().lock);
    // Erasing under the lock lets one of two closing threads win; the other gets the error and
    // doesn't delete a second time.
    if (!handles().live.erase(handle)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  delete handle;
  return TRUE;
}

BOOL StartServiceW(SC_HANDLE service, DWORD, LPCWSTR*) {
  // Checks the handle and its right; the state is judged later, when start loads the record again
  // under the lock.
  auto s = serviceOf(service, SERVICE_START);
  if (!s) return FALSE;
  FolderLock lock;
  DWORD r = start(s->name, 0);
  if (r != ERROR_SUCCESS) {
    SetLastError(r);
    return FALSE;
  }
  return TRUE;
}

BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
  if (!status) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Stop and interrogate are the only controls passed on, each with its own right. Others map to 0
  // and are refused.
  const DWORD right = control == SERVICE_CONTROL_STOP          ? SERVICE_STOP
                      : control == SERVICE_CONTROL_INTERROGATE ? SERVICE_INTERROGATE
                                                               : 0;
  if (!right) {
    SetLastError(ERROR_INVALID_SERVICE_CONTROL);
    return FALSE;
  }
  svc::process::Reap();
  auto s = serviceOf(service, right);
  if (!s) return FALSE;
  long pid = 0;
  {
    FolderLock lock;
    // The service may have changed or gone before the lock was taken, so the record is read again.
    s = Load(s->name);
    if (!s || s->state == SERVICE_STOPPED) {
      // A stopped service still fills in the caller's status, although the call fails.
      if (s) statusOf(*s, status);
      SetLastError(s ? ERROR_SERVICE_NOT_ACTIVE : ERROR_SERVICE_MARKED_FOR_DELETE);
      return FALSE;
    }
    if (!s->pid) {
      if (control == SERVICE_CONTROL_STOP) {
        s->state = SERVICE_STOPPED;
        if (!Save(*s)) {
          SetLastError(ERROR_CANTWRITE);
          return FALSE;
        }
      }
      statusOf(*s, status);
      return TRUE;
    }
    // Filled in before the checks below, so a refused caller still sees the current state.
    statusOf(*s, status);
    // While a start or stop is under way, only an interrogate goes through to the program.
    if (control != SERVICE_CONTROL_INTERROGATE &&
        (s->state == SERVICE_START_PENDING || s->state == SERVICE_STOP_PENDING)) {
      SetLastError(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
      return FALSE;
    }
    if (control == SERVICE_CONTROL_STOP && !(s->controlsAccepted & SERVICE_ACCEPT_STOP)) {
      SetLastError(ERROR_INVALID_SERVICE_CONTROL);
      return FALSE;
    }
    pid = s->pid;
  }
  // Not under the lock: the program's handler reports its status meanwhile.
  svc::control::Reply reply;
  if (!svc::control::Send(pid, control, reply, kControlMs)) return FALSE;
  *status = reply.status;
  if (reply.result != NO_ERROR) {
    SetLastError(reply.result);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteService(SC_HANDLE service) {
  auto s = serviceOf(service, SERVICE_DELETE);
  if (!s) return FALSE;
  FolderLock lock;
  if (!svc::records::Remove(s->name)) {
    SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
    return FALSE;
  }
  return TRUE;
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
  if (!status) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  svc::process::Reap();
  auto s = serviceOf(service, SERVICE_QUERY_STATUS);
  if (!s) return FALSE;
  statusOf(*s, status);
  return TRUE;
}

BOOL ChangeServiceConfigW(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                          LPCWSTR binaryPathName, LPCWSTR loadOrderGroup, LPDWORD tagId,
                          LPCWSTR dependencies, LPCWSTR serviceStartName, LPCWSTR,
                          LPCWSTR displayName) {
  auto s = serviceOf(service, SERVICE_CHANGE_CONFIG);
  if (!s) return FALSE;
  // SERVICE_NO_CHANGE is tested first because, as the largest DWORD, it would otherwise fail the
  // range check.
  if ((startType != SERVICE_NO_CHANGE && startType > SERVICE_DISABLED) ||
      (errorControl != SERVICE_NO_CHANGE && errorControl > SERVICE_ERROR_CRITICAL) ||
      (binaryPathName && !*binaryPathName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FolderLock lock;
  // Loaded again under the lock so that a change saved since the first read isn't written over
  // with old values.
  s = Load(s->name);
  if (!s) {
    SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
    return FALSE;
  }
  if (serviceType != SERVICE_NO_CHANGE) s->type = serviceType;
  if (startType != SERVICE_NO_CHANGE) s->startType = startType;
  if (errorControl != SERVICE_NO_CHANGE) s->errorControl = errorControl;
  if (binaryPathName) s->binaryPath = binaryPathName;
  // An empty group or dependency list clears the setting, whereas an empty account or display name
  // below keeps the old one.
  if (loadOrderGroup) s->loadOrderGroup = loadOrderGroup;
  if (tagId) *tagId = 0;
  if (dependencies) s->dependencies = multiString(dependencies);
  if (serviceStartName && *serviceStartName) s->account = serviceStartName;
  if (displayName && *displayName) s->displayName = displayName;
  if (!Save(*s)) {
    SetLastError(ERROR_CANTWRITE);
    return FALSE;
  }
  return TRUE;
}

namespace svc {

std::optional<Service> Find(std::u16string_view name) {
  FolderLock lock;
  // Must run under the lock, which is why this lookup takes it although it only reads a record.
  svc::records::EnsureSpooler();
  return Load(name);
}

// Rewrites the state in the record only; no program is started and no control is sent.
bool SetState(std::u16string_view name, DWORD state) {
  FolderLock lock;
  svc::records::EnsureSpooler();
  auto s = Load(name);
  if (!s) return false;
  s->state = state;
  return Save(*s);
}

bool SetStartType(std::u16string_view name, DWORD startType) {
  FolderLock lock;
  svc::records::EnsureSpooler();
  auto s = Load(name);
  if (!s) return false;
  s->startType = startType;
  return Save(*s);
}

void DenyManager(bool deny) {
  denied = deny;
}

}  // namespace svc
