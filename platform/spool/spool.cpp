// The spooler API over the on-disk store.
#include "platform/spool/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include "platform/files/files.h"
#include "platform/spool/printer_key.h"
#include "platform/spool/printerdata.h"
#include "platform/spool/publish.h"
#include "platform/spool/store.h"
#include "platform/spool/user_devmode.h"
#include "platform/win/wstr.h"

namespace {

struct Handle {
  bool server = false;
  std::u16string name;  // the printer's name as stored
  DWORD jobId = 0;      // open job, 0 when none
  int fd = -1;
  bool pageOpen = false;
};

struct Job {
  std::u16string printer, document, datatype;
  std::string outPath;
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD pages = 0;
  SYSTEMTIME submitted{};
};

struct State {
  std::mutex lock;
  std::set<Handle*> handles;
  std::map<DWORD, Job> jobs;
  std::map<std::u16string, std::string> outputs;  // upper-cased printer name -> host file
};

State& state() {
  static State* s = new State;
  return *s;
}

Handle* handleOf(HANDLE h) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.handles.find(static_cast<Handle*>(h));
  if (it == s.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return *it;
}

// The printer of a handle, read fresh from the store.
std::optional<spool::Printer> printerOf(HANDLE h, Handle** out = nullptr) {
  Handle* hd = handleOf(h);
  if (out) *out = hd;
  if (!hd) return std::nullopt;
  if (hd->server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
  }
  auto p = spool::LoadPrinter(hd->name);
  if (!p) SetLastError(ERROR_INVALID_PRINTER_NAME);
  return p;
}

std::u16string text(LPCWSTR s) {
  return std::u16string(wstr::View(s));
}

// Lays a record and its strings into a caller's buffer: a first pass with no
// buffer measures, the second writes. Empty strings become NULL.
class Packer {
 public:
  Packer(LPBYTE base, size_t fixed) : base_(base), pos_(fixed) {}
  LPWSTR str(const std::u16string& s) {
    if (s.empty()) return nullptr;
    pos_ = (pos_ + 1) & ~size_t(1);
    auto* p = base_ ? reinterpret_cast<LPWSTR>(base_ + pos_) : nullptr;
    if (p) {
      std::memcpy(p, s.data(), s.size() * 2);
      p[s.size()] = 0;
    }
    pos_ += (s.size() + 1) * 2;
    return p;
  }
  LPSTR astr(const std::u16string& s) {
    if (s.empty()) return nullptr;
    std::string a = wstr::ToAnsi(s);
    auto* p = base_ ? reinterpret_cast<LPSTR>(base_ + pos_) : nullptr;
    if (p) std::memcpy(p, a.c_str(), a.size() + 1);
    pos_ += a.size() + 1;
    return p;
  }
  LPWSTR multi(const std::vector<std::u16string>& list) {
    if (list.empty()) return nullptr;
    pos_ = (pos_ + 1) & ~size_t(1);
    auto* p = base_ ? reinterpret_cast<LPWSTR>(base_ + pos_) : nullptr;
    size_t at = 0;
    for (const auto& s : list) {
      if (p) std::memcpy(p + at, s.data(), s.size() * 2), p[at + s.size()] = 0;
      at += s.size() + 1;
    }
    if (p) p[at] = 0;
    pos_ += (at + 1) * 2;
    return p;
  }
  void* bytes(const std::vector<BYTE>& b) {
    if (b.empty()) return nullptr;
    pos_ = (pos_ + 7) & ~size_t(7);
    void* p = base_ ? base_ + pos_ : nullptr;
    if (p) std::memcpy(p, b.data(), b.size());
    pos_ += b.size();
    return p;
  }
  size_t size() const { return pos_; }
  void reserve(size_t n) { pos_ = (pos_ + 7) & ~size_t(7), pos_ += n; }

 private:
  LPBYTE base_;
  size_t pos_;
};

void fill2(const spool::Printer& p, PRINTER_INFO_2W* out, Packer& pk, DWORD jobs) {
  PRINTER_INFO_2W r{};
  r.pPrinterName = pk.str(p.name);
  r.pShareName = pk.str(p.shareName);
  r.pPortName = pk.str(p.portName);
  r.pDriverName = pk.str(p.driverName);
  r.pComment = pk.str(p.comment);
  r.pLocation = pk.str(p.location);
  r.pDevMode = static_cast<LPDEVMODEW>(pk.bytes(p.devmode));
  r.pSepFile = pk.str(p.sepFile);
  r.pPrintProcessor = pk.str(p.printProcessor);
  r.pDatatype = pk.str(p.datatype);
  r.pParameters = pk.str(p.parameters);
  r.Attributes = p.attributes;
  r.Priority = p.priority;
  r.DefaultPriority = p.defaultPriority;
  r.StartTime = p.startTime;
  r.UntilTime = p.untilTime;
  r.Status = p.status;
  r.cJobs = jobs;
  if (out) *out = r;
}

void fill2a(const spool::Printer& p, PRINTER_INFO_2A* out, Packer& pk) {
  PRINTER_INFO_2A r{};
  r.pPrinterName = pk.astr(p.name);
  r.pShareName = pk.astr(p.shareName);
  r.pPortName = pk.astr(p.portName);
  r.pDriverName = pk.astr(p.driverName);
  r.pComment = pk.astr(p.comment);
  r.pLocation = pk.astr(p.location);
  r.pSepFile = pk.astr(p.sepFile);
  r.pPrintProcessor = pk.astr(p.printProcessor);
  r.pDatatype = pk.astr(p.datatype);
  r.pParameters = pk.astr(p.parameters);
  r.Attributes = p.attributes;
  r.Priority = p.priority;
  r.DefaultPriority = p.defaultPriority;
  r.Status = p.status;
  if (out) *out = r;
}

void fill1(const spool::Printer& p, PRINTER_INFO_1W* out, Packer& pk) {
  PRINTER_INFO_1W r{};
  r.pDescription = pk.str(p.name + u"," + p.driverName + u"," + p.location);
  r.pName = pk.str(p.name);
  r.pComment = pk.str(p.comment);
  if (out) *out = r;
}

void fill4(const spool::Printer& p, PRINTER_INFO_4W* out, Packer& pk) {
  PRINTER_INFO_4W r{};
  r.pPrinterName = pk.str(p.name);
  r.Attributes = p.attributes;
  if (out) *out = r;
}

size_t recordSize(DWORD level) {
  switch (level) {
    case 1:
      return sizeof(PRINTER_INFO_1W);
    case 2:
      return sizeof(PRINTER_INFO_2W);
    case 4:
      return sizeof(PRINTER_INFO_4W);
    case 7:
      return sizeof(PRINTER_INFO_7W);
    case 9:
      return sizeof(PRINTER_INFO_9W);
    default:
      return 0;
  }
}

DWORD openJobs(const std::u16string& printer) {
  State& s = state();
  std::lock_guard g(s.lock);
  DWORD n = 0;
  for (const auto& [id, j] : s.jobs)
    if (j.status & JOB_STATUS_SPOOLING && wstr::EqualI(j.printer, printer)) ++n;
  return n;
}

BOOL sized(size_t need, DWORD cbBuf, LPDWORD cbNeeded, LPBYTE buffer) {
  if (cbNeeded) *cbNeeded = DWORD(need);
  if (!buffer || cbBuf < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

// Full path of a driver file: names without a folder lie in the driver directory.
std::u16string driverFile(const std::u16string& f) {
  if (f.empty() || f.find(u'\\') != std::u16string::npos) return f;
  return files::DriverDirectory() + u"\\" + f;
}

std::u16string fileName(LPWSTR f) {
  std::u16string s = text(f);
  size_t slash = s.find_last_of(u"\\/");
  // Files of the driver directory are kept by name; others by their path.
  if (slash != std::u16string::npos && wstr::EqualI(s.substr(0, slash), files::DriverDirectory()))
    return s.substr(slash + 1);
  return s;
}

void removeOutput(const Job& j) {
  if (!j.outPath.empty()) ::unlink(j.outPath.c_str());
}

void closeJob(Handle* h, DWORD status) {
  if (h->fd >= 0) ::close(h->fd);
  h->fd = -1;
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(h->jobId);
  if (it != s.jobs.end()) {
    bool cancelled = it->second.status & JOB_STATUS_DELETED;
    it->second.status = cancelled ? JOB_STATUS_DELETED : status;
    if (it->second.status & JOB_STATUS_DELETED) removeOutput(it->second);
  }
  h->jobId = 0;
  h->pageOpen = false;
}

}  // namespace

BOOL OpenPrinterW(LPWSTR printerName, HANDLE* printer, PRINTER_DEFAULTSW*) {
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *printer = nullptr;
  auto* h = new Handle;
  if (!printerName || !*printerName) {
    h->server = true;
  } else {
    auto p = spool::LoadPrinter(printerName);
    if (!p) {
      delete h;
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return FALSE;
    }
    h->name = p->name;
  }
  State& s = state();
  std::lock_guard g(s.lock);
  s.handles.insert(h);
  *printer = h;
  return TRUE;
}

BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, void*) {
  if (!printerName) return OpenPrinterW(nullptr, printer, nullptr);
  std::u16string name = wstr::FromAnsi(printerName);
  return OpenPrinterW(name.data(), printer, nullptr);
}

BOOL ClosePrinter(HANDLE printer) {
  Handle* h = handleOf(printer);
  if (!h) return FALSE;
  if (h->jobId) closeJob(h, JOB_STATUS_PRINTED);
  State& s = state();
  {
    std::lock_guard g(s.lock);
    s.handles.erase(h);
  }
  delete h;
  return TRUE;
}

HANDLE AddPrinterW(LPWSTR, DWORD level, LPBYTE info) {
  if (level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return nullptr;
  }
  auto* i = reinterpret_cast<PRINTER_INFO_2W*>(info);
  if (!i || !i->pPrinterName || !*i->pPrinterName || !i->pDriverName || !i->pPortName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (std::u16string_view(i->pPrinterName).find_first_of(u"\\,!") != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  {
    spool::StoreLock lock;
    if (!spool::LoadDriver(i->pDriverName)) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return nullptr;
    }
    if (spool::LoadPrinter(i->pPrinterName)) {
      SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
      return nullptr;
    }
    spool::Printer p;
    p.name = text(i->pPrinterName);
    p.shareName = text(i->pShareName);
    p.portName = text(i->pPortName);
    p.driverName = text(i->pDriverName);
    p.comment = text(i->pComment);
    p.location = text(i->pLocation);
    p.sepFile = text(i->pSepFile);
    p.printProcessor = i->pPrintProcessor ? text(i->pPrintProcessor) : u"WinPrint";
    p.datatype = i->pDatatype ? text(i->pDatatype) : u"RAW";
    p.parameters = text(i->pParameters);
    p.attributes = i->Attributes;
    p.priority = i->Priority;
    p.defaultPriority = i->DefaultPriority;
    p.startTime = i->StartTime;
    p.untilTime = i->UntilTime;
    if (i->pDevMode) {
      size_t n = size_t(i->pDevMode->dmSize) + i->pDevMode->dmDriverExtra;
      auto* b = reinterpret_cast<const BYTE*>(i->pDevMode);
      p.devmode.assign(b, b + n);
    }
    spool::RemovePrinterValues(p.name);  // a new printer starts without data
    if (!spool::SavePrinter(p)) {
      SetLastError(ERROR_CANTWRITE);
      return nullptr;
    }
  }
  HANDLE h = nullptr;
  OpenPrinterW(i->pPrinterName, &h, nullptr);
  return h;
}

BOOL DeletePrinter(HANDLE printer) {
  Handle* h = nullptr;
  auto p = printerOf(printer, &h);
  if (!p) return FALSE;
  spool::StoreLock lock;
  if (!spool::RemovePrinter(p->name)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  spool::RemovePrinterValues(p->name);
  return TRUE;
}

BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD cbNeeded) {
  if (cbNeeded) *cbNeeded = 0;
  auto p = printerOf(printer);
  if (!p) return FALSE;
  if (!recordSize(level)) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  DWORD jobs = openJobs(p->name);
  std::vector<BYTE> userDevMode;
  if (level == 9) userDevMode = spool::UserDevMode(p->name);
  auto fill = [&](LPBYTE base) {
    Packer pk(base, recordSize(level));
    if (level == 1) fill1(*p, reinterpret_cast<PRINTER_INFO_1W*>(base), pk);
    if (level == 2) fill2(*p, reinterpret_cast<PRINTER_INFO_2W*>(base), pk, jobs);
    if (level == 4) fill4(*p, reinterpret_cast<PRINTER_INFO_4W*>(base), pk);
    if (level == 7 && base) *reinterpret_cast<PRINTER_INFO_7W*>(base) = {nullptr, DSPRINT_UNPUBLISH};
    if (level == 9) {
      auto* dm = static_cast<LPDEVMODEW>(pk.bytes(userDevMode));
      if (base) reinterpret_cast<PRINTER_INFO_9W*>(base)->pDevMode = dm;
    }
    return pk.size();
  };
  if (!sized(fill(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  fill(buffer);
  return TRUE;
}

BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD) {
  Handle* h = handleOf(printer);
  if (!h || h->server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (level == 0) return TRUE;
  if (level == 7) return spool::SetPublishing(h->name, reinterpret_cast<PRINTER_INFO_7W*>(info));
  if (level == 9) {
    if (!info) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return spool::SetUserDevMode(h->name, reinterpret_cast<PRINTER_INFO_9W*>(info)->pDevMode);
  }
  if (level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  auto* i = reinterpret_cast<PRINTER_INFO_2W*>(info);
  if (!i) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  spool::StoreLock lock;
  auto p = spool::LoadPrinter(h->name);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  if (i->pDriverName && !wstr::EqualI(i->pDriverName, p->driverName)) {
    if (!spool::LoadDriver(i->pDriverName)) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return FALSE;
    }
    p->driverName = text(i->pDriverName);
  }
  p->shareName = text(i->pShareName);
  if (i->pPortName) p->portName = text(i->pPortName);
  p->comment = text(i->pComment);
  p->location = text(i->pLocation);
  p->sepFile = text(i->pSepFile);
  if (i->pPrintProcessor) p->printProcessor = text(i->pPrintProcessor);
  if (i->pDatatype) p->datatype = text(i->pDatatype);
  p->parameters = text(i->pParameters);
  p->attributes = i->Attributes;
  p->priority = i->Priority;
  p->defaultPriority = i->DefaultPriority;
  p->startTime = i->StartTime;
  p->untilTime = i->UntilTime;
  if (i->pDevMode) {
    size_t n = size_t(i->pDevMode->dmSize) + i->pDevMode->dmDriverExtra;
    auto* b = reinterpret_cast<const BYTE*>(i->pDevMode);
    p->devmode.assign(b, b + n);
  }
  if (!spool::SavePrinter(*p)) {
    SetLastError(ERROR_CANTWRITE);
    return FALSE;
  }
  return TRUE;
}

namespace {

template <class Fill>
BOOL enumPrinters(DWORD flags, DWORD level, size_t record, LPBYTE buffer, DWORD cbBuf,
                  LPDWORD cbNeeded, LPDWORD returned, Fill fill) {
  if (returned) *returned = 0;
  if (cbNeeded) *cbNeeded = 0;
  if (!record) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  (void)level;
  std::vector<spool::Printer> all;
  if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME |
               PRINTER_ENUM_SHARED | PRINTER_ENUM_DEFAULT))
    for (auto& p : spool::AllPrinters())
      if (!(flags & PRINTER_ENUM_SHARED) || (p.attributes & PRINTER_ATTRIBUTE_SHARED))
        all.push_back(std::move(p));
  auto pass = [&](LPBYTE base) {
    Packer pk(base, record * all.size());
    for (size_t i = 0; i < all.size(); ++i) fill(all[i], base ? base + record * i : nullptr, pk);
    return pk.size();
  };
  if (!sized(pass(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  pass(buffer);
  if (returned) *returned = DWORD(all.size());
  return TRUE;
}

}  // namespace

BOOL EnumPrintersW(DWORD flags, LPWSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD cbNeeded,
                   LPDWORD returned) {
  return enumPrinters(flags, level, recordSize(level), buffer, cbBuf, cbNeeded, returned,
                      [&](const spool::Printer& p, LPBYTE at, Packer& pk) {
                        if (level == 1) fill1(p, reinterpret_cast<PRINTER_INFO_1W*>(at), pk);
                        if (level == 2)
                          fill2(p, reinterpret_cast<PRINTER_INFO_2W*>(at), pk, openJobs(p.name));
                        if (level == 4) fill4(p, reinterpret_cast<PRINTER_INFO_4W*>(at), pk);
                      });
}

BOOL EnumPrintersA(DWORD flags, LPSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD cbNeeded,
                   LPDWORD returned) {
  return enumPrinters(flags, level, level == 2 ? sizeof(PRINTER_INFO_2A) : 0, buffer, cbBuf,
                      cbNeeded, returned, [&](const spool::Printer& p, LPBYTE at, Packer& pk) {
                        fill2a(p, reinterpret_cast<PRINTER_INFO_2A*>(at), pk);
                      });
}

BOOL AddPrinterDriverW(LPWSTR, DWORD level, LPBYTE info) {
  if (level != 2 && level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  auto* i = reinterpret_cast<DRIVER_INFO_3W*>(info);  // level 2 is its prefix
  if (!i || !i->pName || !*i->pName || !i->pDriverPath || !i->pDataFile || !i->pConfigFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  spool::Driver d;
  d.version = i->cVersion;
  d.name = text(i->pName);
  d.environment = i->pEnvironment ? text(i->pEnvironment) : u"Windows NT x86";
  d.driverPath = fileName(i->pDriverPath);
  d.dataFile = fileName(i->pDataFile);
  d.configFile = fileName(i->pConfigFile);
  if (level == 3) {
    d.helpFile = fileName(i->pHelpFile);
    d.monitorName = text(i->pMonitorName);
    d.defaultDataType = text(i->pDefaultDataType);
    for (LPWSTR f = i->pDependentFiles; f && *f; f += wstr::Len(f) + 1)
      d.dependentFiles.push_back(fileName(f));
  }
  spool::StoreLock lock;
  if (!spool::SaveDriver(d)) {
    SetLastError(ERROR_CANTWRITE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetPrinterDriverW(HANDLE printer, LPWSTR, DWORD level, LPBYTE buffer, DWORD cbBuf,
                       LPDWORD cbNeeded) {
  if (cbNeeded) *cbNeeded = 0;
  auto p = printerOf(printer);
  if (!p) return FALSE;
  if (level != 2 && level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  auto d = spool::LoadDriver(p->driverName);
  if (!d) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  auto fill = [&](LPBYTE base) {
    size_t record = level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    Packer pk(base, record);
    DRIVER_INFO_3W r{};
    r.cVersion = d->version;
    r.pName = pk.str(d->name);
    r.pEnvironment = pk.str(d->environment);
    r.pDriverPath = pk.str(driverFile(d->driverPath));
    r.pDataFile = pk.str(driverFile(d->dataFile));
    r.pConfigFile = pk.str(driverFile(d->configFile));
    if (level == 3) {
      r.pHelpFile = pk.str(driverFile(d->helpFile));
      std::vector<std::u16string> deps;
      for (const auto& f : d->dependentFiles) deps.push_back(driverFile(f));
      r.pDependentFiles = pk.multi(deps);
      r.pMonitorName = pk.str(d->monitorName);
      r.pDefaultDataType = pk.str(d->defaultDataType);
    }
    if (base) std::memcpy(base, &r, record);
    return pk.size();
  };
  if (!sized(fill(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  fill(buffer);
  return TRUE;
}

BOOL AddPrintProcessorW(LPWSTR, LPWSTR, LPWSTR pathName, LPWSTR name) {
  if (!pathName || !name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The file lies in the print-processor directory, named without a folder.
  const std::u16string file = text(pathName);
  struct stat st;
  if (file.find_first_of(u"\\/:") != std::u16string::npos ||
      ::stat(files::HostPath(u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86\\" + file).c_str(),
             &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  spool::StoreLock lock;
  return spool::AddPrintProcessorName(text(name)) ? TRUE : FALSE;
}

BOOL EnumPrintProcessorsW(LPWSTR, LPWSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD cbNeeded,
                          LPDWORD returned) {
  if (returned) *returned = 0;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  std::vector<std::u16string> all = {u"WinPrint"};
  for (auto& n : spool::PrintProcessors()) all.push_back(n);
  auto pass = [&](LPBYTE base) {
    Packer pk(base, sizeof(PRINTPROCESSOR_INFO_1W) * all.size());
    for (size_t i = 0; i < all.size(); ++i) {
      LPWSTR s = pk.str(all[i]);
      if (base) reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(base)[i].pName = s;
    }
    return pk.size();
  };
  if (!sized(pass(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  pass(buffer);
  if (returned) *returned = DWORD(all.size());
  return TRUE;
}

DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                      LPDWORD cbNeeded) {
  if (!valueName || !cbNeeded) return ERROR_INVALID_PARAMETER;
  auto p = printerOf(printer);
  if (!p) return GetLastError();
  spool::DataValue v;
  if (spool::PrinterValue(p->name, valueName, &v) != ERROR_SUCCESS) {
    *cbNeeded = 0;
    return ERROR_FILE_NOT_FOUND;
  }
  if (type) *type = v.type;
  *cbNeeded = DWORD(v.bytes.size());
  if (!data || size < v.bytes.size()) return v.bytes.empty() ? ERROR_SUCCESS : ERROR_MORE_DATA;
  if (!v.bytes.empty()) std::memcpy(data, v.bytes.data(), v.bytes.size());
  return ERROR_SUCCESS;
}

DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD cbData) {
  if (!valueName || !*valueName || (!data && cbData)) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
  Handle* h = handleOf(printer);
  if (!h || h->server) return ERROR_INVALID_HANDLE;
  if (spool::PrinterDataWriteFails()) return ERROR_CANTWRITE;
  spool::StoreLock lock;
  auto p = spool::LoadPrinter(h->name);
  if (!p) return ERROR_INVALID_PRINTER_NAME;
  const DWORD r =
      spool::SetPrinterValue(p->name, valueName, type, std::vector<BYTE>(data, data + cbData));
  return r == ERROR_SUCCESS ? r : ERROR_CANTWRITE;
}

DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName) {
  if (!valueName) return ERROR_INVALID_PARAMETER;
  Handle* h = handleOf(printer);
  if (!h || h->server) return ERROR_INVALID_HANDLE;
  spool::StoreLock lock;
  auto p = spool::LoadPrinter(h->name);
  if (!p) return ERROR_INVALID_PRINTER_NAME;
  const DWORD r = spool::DeletePrinterValue(p->name, valueName);
  return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? r : ERROR_CANTWRITE;
}

DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo) {
  Handle* h = nullptr;
  auto p = printerOf(printer, &h);
  if (!p) return 0;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  if (h->jobId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto* di = reinterpret_cast<DOC_INFO_1W*>(docInfo);
  DWORD id;
  {
    spool::StoreLock lock;
    id = spool::NextJobId();
  }
  std::string out;
  if (di && di->pOutputFile && *di->pOutputFile) {
    out = files::HostPath(di->pOutputFile);
  } else {
    State& s = state();
    std::lock_guard g(s.lock);
    auto it = s.outputs.find(wstr::Upper(p->name));
    if (it != s.outputs.end()) out = it->second;
  }
  if (out.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "\\%05u.SPL", unsigned(id));
    out = files::HostPath(u"C:\\WINDOWS\\system32\\spool\\PRINTERS" + wstr::FromUtf8(name));
  }
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return 0;
  }
  Job j;
  j.printer = p->name;
  j.document = di ? text(di->pDocName) : u"";
  j.datatype = di && di->pDatatype ? text(di->pDatatype) : p->datatype;
  j.outPath = out;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  j.submitted = {WORD(tm.tm_year + 1900), WORD(tm.tm_mon + 1), WORD(tm.tm_wday), WORD(tm.tm_mday),
                 WORD(tm.tm_hour),        WORD(tm.tm_min),     WORD(tm.tm_sec),  0};
  State& s = state();
  std::lock_guard g(s.lock);
  s.jobs[id] = j;
  h->jobId = id;
  h->fd = fd;
  return id;
}

// The handle of a printer with a document started, or NULL with the error set.
static Handle* jobHandleOf(HANDLE printer) {
  Handle* h = handleOf(printer);
  if (h && !h->jobId) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  return h;
}

BOOL StartPagePrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  h->pageOpen = true;
  return TRUE;
}

BOOL EndPagePrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  h->pageOpen = false;
  State& s = state();
  std::lock_guard g(s.lock);
  ++s.jobs[h->jobId].pages;
  return TRUE;
}

BOOL WritePrinter(HANDLE printer, LPVOID buffer, DWORD cbBuf, LPDWORD written) {
  if (written) *written = 0;
  Handle* h = handleOf(printer);
  if (!h) return FALSE;
  if (!h->jobId || h->fd < 0) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return FALSE;
  }
  {
    State& s = state();
    std::lock_guard g(s.lock);
    if (s.jobs[h->jobId].status & JOB_STATUS_DELETED) {
      SetLastError(ERROR_PRINT_CANCELLED);
      return FALSE;
    }
  }
  if (!buffer && cbBuf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD done = DWORD(files::WriteAllBytes(h->fd, buffer, cbBuf));
  if (done < cbBuf) {
    SetLastError(errno ? files::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
    if (written) *written = done;
    return FALSE;
  }
  if (written) *written = done;
  return TRUE;
}

BOOL EndDocPrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  closeJob(h, JOB_STATUS_PRINTED);
  return TRUE;
}

BOOL AbortPrinter(HANDLE printer) {
  Handle* h = jobHandleOf(printer);
  if (!h) return FALSE;
  closeJob(h, JOB_STATUS_DELETED);
  return TRUE;
}

BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD cbBuf,
             LPDWORD cbNeeded) {
  if (cbNeeded) *cbNeeded = 0;
  if (!handleOf(printer)) return FALSE;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  Job j;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    auto it = s.jobs.find(jobId);
    if (it == s.jobs.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    j = it->second;
  }
  std::u16string machine = u"LOCALHOST";
  char host[256];
  if (::gethostname(host, sizeof host) == 0) machine = wstr::Upper(wstr::FromUtf8(host));
  auto fill = [&](LPBYTE base) {
    Packer pk(base, sizeof(JOB_INFO_1W));
    JOB_INFO_1W r{};
    r.JobId = jobId;
    r.pPrinterName = pk.str(j.printer);
    r.pMachineName = pk.str(u"\\\\" + machine);
    r.pUserName = pk.str(files::UserName());
    r.pDocument = pk.str(j.document);
    r.pDatatype = pk.str(j.datatype);
    r.Status = j.status;
    r.Priority = 1;
    r.Position = 1;
    r.TotalPages = j.pages;
    r.Submitted = j.submitted;
    if (base) std::memcpy(base, &r, sizeof r);
    return pk.size();
  };
  if (!sized(fill(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  fill(buffer);
  return TRUE;
}

BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE, DWORD command) {
  if (!handleOf(printer)) return FALSE;
  if (level != 0) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(jobId);
  if (it == s.jobs.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Job& j = it->second;
  switch (command) {
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE: {
      bool open = j.status & JOB_STATUS_SPOOLING;
      j.status = JOB_STATUS_DELETED;
      if (!open) removeOutput(j);  // an open job loses its bytes when it ends
      return TRUE;
    }
    case JOB_CONTROL_PAUSE:
      j.status |= JOB_STATUS_PAUSED;
      return TRUE;
    case JOB_CONTROL_RESUME:
      j.status &= ~JOB_STATUS_PAUSED;
      return TRUE;
    case JOB_CONTROL_RESTART:
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

namespace spool {

bool IsServerHandle(HANDLE printer) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.handles.find(static_cast<Handle*>(printer));
  return it != s.handles.end() && (*it)->server;
}

void SetJobOutput(const std::u16string& printerName, const std::string& hostPath) {
  State& s = state();
  std::lock_guard g(s.lock);
  if (hostPath.empty())
    s.outputs.erase(wstr::Upper(printerName));
  else
    s.outputs[wstr::Upper(printerName)] = hostPath;
}

std::string JobOutputPath(DWORD jobId) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(jobId);
  return it == s.jobs.end() ? std::string() : it->second.outPath;
}

DWORD JobStatus(DWORD jobId) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.jobs.find(jobId);
  return it == s.jobs.end() ? 0 : it->second.status;
}

}  // namespace spool
