#include "platform/svc/svc.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/files/files.h"
#include "platform/win/wstr.h"

struct SC_HANDLE__ {
  bool manager;
  DWORD access;
  std::u16string name;  // the service's, as stored
};

namespace {

std::atomic<bool> denied{false};

struct Handles {
  std::mutex lock;
  std::set<SC_HANDLE> live;
};
Handles& handles() {
  static auto* h = new Handles;
  return *h;
}

SC_HANDLE track(SC_HANDLE h) {
  std::lock_guard g(handles().lock);
  handles().live.insert(h);
  return h;
}

SC_HANDLE__* live(SC_HANDLE h, bool manager) {
  std::lock_guard g(handles().lock);
  if (!handles().live.count(h) || h->manager != manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

std::string folder() {
  std::string dir = files::MachineRoot() + "/services";
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

class FolderLock {
 public:
  FolderLock() : fd_(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

std::string hex(const std::u16string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : wstr::ToUtf8(s)) out += digits[c >> 4], out += digits[c & 15];
  return out.empty() ? "-" : out;
}

std::u16string unhex(const std::string& s) {
  if (s == "-" || s.size() % 2) return {};
  std::string bytes;
  for (size_t i = 0; i < s.size(); i += 2) {
    auto d = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    bytes += char(d(s[i]) * 16 + d(s[i + 1]));
  }
  return wstr::FromUtf8(bytes);
}

// Record files are named by the hex of the upper-cased name, so no name reaches outside.
std::string recordPath(std::u16string_view name) {
  return folder() + "/" + hex(wstr::Upper(name)) + ".rec";
}

std::optional<svc::Service> load(std::u16string_view name) {
  std::ifstream in(recordPath(name));
  if (!in) return std::nullopt;
  svc::Service s;
  std::string key, value;
  while (in >> key >> value) {
    if (key == "name") s.name = unhex(value);
    if (key == "display") s.displayName = unhex(value);
    if (key == "binary") s.binaryPath = unhex(value);
    if (key == "group") s.loadOrderGroup = unhex(value);
    if (key == "account") s.account = unhex(value);
    if (key == "depends") s.dependencies.push_back(unhex(value));
    DWORD n = DWORD(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "type") s.type = n;
    if (key == "start") s.startType = n;
    if (key == "error") s.errorControl = n;
    if (key == "state") s.state = n;
    if (key == "starts") s.starts = n;
  }
  if (s.name.empty()) return std::nullopt;
  return s;
}

bool save(const svc::Service& s) {
  std::ostringstream o;
  o << "name " << hex(s.name) << "\ndisplay " << hex(s.displayName) << "\nbinary "
    << hex(s.binaryPath) << "\ngroup " << hex(s.loadOrderGroup) << "\naccount " << hex(s.account)
    << "\ntype " << s.type << "\nstart " << s.startType << "\nerror " << s.errorControl
    << "\nstate " << s.state << "\nstarts " << s.starts << "\n";
  for (const auto& d : s.dependencies) o << "depends " << hex(d) << "\n";
  return files::WriteHostFileAtomic(recordPath(s.name), o.str()) == 0;
}

// The spooler's own entry exists on every machine root.
void ensureSpooler() {
  if (load(u"Spooler")) return;
  svc::Service s;
  s.name = u"Spooler";
  s.displayName = u"Print Spooler";
  s.binaryPath = u"C:\\WINDOWS\\system32\\spoolsv.exe";
  s.account = u"LocalSystem";
  s.startType = SERVICE_AUTO_START;
  s.state = SERVICE_RUNNING;
  save(s);
}

bool validName(std::u16string_view n) {
  return !n.empty() && n.size() <= 256 && n.find_first_of(u"/\\") == std::u16string_view::npos;
}

std::vector<std::u16string> multiString(LPCWSTR list) {
  std::vector<std::u16string> out;
  for (LPCWSTR p = list; p && *p; p += wstr::Len(p) + 1) out.emplace_back(p);
  return out;
}

// The service of a handle that has the right, read fresh.
std::optional<svc::Service> serviceOf(SC_HANDLE h, DWORD right) {
  SC_HANDLE__* s = live(h, false);
  if (!s) return std::nullopt;
  if ((s->access & right) != right) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  auto r = load(s->name);
  if (!r) SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
  return r;
}

void statusOf(const svc::Service& s, SERVICE_STATUS* out) {
  *out = {};
  out->dwServiceType = s.type;
  out->dwCurrentState = s.state;
  out->dwControlsAccepted = s.state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
}

// Starts a stopped service after its dependencies (under the folder lock).
DWORD start(const std::u16string& name, int depth) {
  auto s = load(name);
  if (!s) return depth ? ERROR_SERVICE_DEPENDENCY_FAIL : ERROR_SERVICE_DOES_NOT_EXIST;
  if (s->state == SERVICE_RUNNING) return depth ? ERROR_SUCCESS : ERROR_SERVICE_ALREADY_RUNNING;
  if (s->startType == SERVICE_DISABLED)
    return depth ? ERROR_SERVICE_DEPENDENCY_FAIL : ERROR_SERVICE_DISABLED;
  if (depth > 16) return ERROR_SERVICE_DEPENDENCY_FAIL;  // a dependency loop
  for (const auto& d : s->dependencies)
    if (start(d, depth + 1) != ERROR_SUCCESS) return ERROR_SERVICE_DEPENDENCY_FAIL;
  s->state = SERVICE_RUNNING;
  ++s->starts;
  return save(*s) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace

SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD desiredAccess) {
  if (denied) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if ((machineName && *machineName) ||
      (databaseName && !wstr::EqualI(databaseName, u"ServicesActive"))) {
    SetLastError(machineName && *machineName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    FolderLock lock;
    ensureSpooler();
  }
  return track(new SC_HANDLE__{true, desiredAccess, {}});
}

SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName,
                         DWORD desiredAccess, DWORD serviceType, DWORD startType,
                         DWORD errorControl, LPCWSTR binaryPathName, LPCWSTR loadOrderGroup,
                         LPDWORD tagId, LPCWSTR dependencies, LPCWSTR serviceStartName,
                         LPCWSTR) {
  SC_HANDLE__* m = live(manager, true);
  if (!m) return nullptr;
  if (!(m->access & SC_MANAGER_CREATE_SERVICE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (!serviceName || !validName(serviceName) || !binaryPathName || !*binaryPathName ||
      startType > SERVICE_DISABLED || errorControl > SERVICE_ERROR_CRITICAL ||
      !(serviceType & (SERVICE_KERNEL_DRIVER | SERVICE_WIN32_OWN_PROCESS |
                       SERVICE_WIN32_SHARE_PROCESS))) {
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
    FolderLock lock;
    if (load(s.name)) {
      SetLastError(ERROR_SERVICE_EXISTS);
      return nullptr;
    }
    if (!save(s)) {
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
  auto s = load(serviceName);
  if (!s) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  return track(new SC_HANDLE__{false, desiredAccess, s->name});
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  {
    std::lock_guard g(handles().lock);
    if (!handles().live.erase(handle)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  delete handle;
  return TRUE;
}

BOOL StartServiceW(SC_HANDLE service, DWORD, LPCWSTR*) {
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
  const DWORD right = control == SERVICE_CONTROL_STOP          ? SERVICE_STOP
                      : control == SERVICE_CONTROL_INTERROGATE ? SERVICE_INTERROGATE
                                                               : 0;
  if (!right) {
    SetLastError(ERROR_INVALID_SERVICE_CONTROL);
    return FALSE;
  }
  auto s = serviceOf(service, right);
  if (!s) return FALSE;
  FolderLock lock;
  s = load(s->name);
  if (!s || s->state != SERVICE_RUNNING) {
    if (s) statusOf(*s, status);
    SetLastError(s ? ERROR_SERVICE_NOT_ACTIVE : ERROR_SERVICE_MARKED_FOR_DELETE);
    return FALSE;
  }
  if (control == SERVICE_CONTROL_STOP) {
    s->state = SERVICE_STOPPED;
    if (!save(*s)) {
      SetLastError(ERROR_CANTWRITE);
      return FALSE;
    }
  }
  statusOf(*s, status);
  return TRUE;
}

BOOL DeleteService(SC_HANDLE service) {
  auto s = serviceOf(service, SERVICE_DELETE);
  if (!s) return FALSE;
  FolderLock lock;
  if (::unlink(recordPath(s->name).c_str()) != 0) {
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
  auto s = serviceOf(service, SERVICE_QUERY_STATUS);
  if (!s) return FALSE;
  statusOf(*s, status);
  return TRUE;
}

BOOL ChangeServiceConfigW(SC_HANDLE service, DWORD serviceType, DWORD startType,
                          DWORD errorControl, LPCWSTR binaryPathName, LPCWSTR loadOrderGroup,
                          LPDWORD tagId, LPCWSTR dependencies, LPCWSTR serviceStartName, LPCWSTR,
                          LPCWSTR displayName) {
  auto s = serviceOf(service, SERVICE_CHANGE_CONFIG);
  if (!s) return FALSE;
  if ((startType != SERVICE_NO_CHANGE && startType > SERVICE_DISABLED) ||
      (errorControl != SERVICE_NO_CHANGE && errorControl > SERVICE_ERROR_CRITICAL) ||
      (binaryPathName && !*binaryPathName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FolderLock lock;
  s = load(s->name);
  if (!s) {
    SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
    return FALSE;
  }
  if (serviceType != SERVICE_NO_CHANGE) s->type = serviceType;
  if (startType != SERVICE_NO_CHANGE) s->startType = startType;
  if (errorControl != SERVICE_NO_CHANGE) s->errorControl = errorControl;
  if (binaryPathName) s->binaryPath = binaryPathName;
  if (loadOrderGroup) s->loadOrderGroup = loadOrderGroup;
  if (tagId) *tagId = 0;
  if (dependencies) s->dependencies = multiString(dependencies);
  if (serviceStartName && *serviceStartName) s->account = serviceStartName;
  if (displayName && *displayName) s->displayName = displayName;
  if (!save(*s)) {
    SetLastError(ERROR_CANTWRITE);
    return FALSE;
  }
  return TRUE;
}

namespace svc {

std::optional<Service> Find(std::u16string_view name) {
  FolderLock lock;
  ensureSpooler();
  return load(name);
}

bool SetState(std::u16string_view name, DWORD state) {
  FolderLock lock;
  ensureSpooler();
  auto s = load(name);
  if (!s) return false;
  s->state = state;
  return save(*s);
}

bool SetStartType(std::u16string_view name, DWORD startType) {
  FolderLock lock;
  ensureSpooler();
  auto s = load(name);
  if (!s) return false;
  s->startType = startType;
  return save(*s);
}

void DenyManager(bool deny) {
  denied = deny;
}

}  // namespace svc
