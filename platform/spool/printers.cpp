// Printers: handles, adding, removing, reading and changing printers, and
// their enumeration.
#include <cstring>
#include <vector>

#include "platform/spool/jobs.h"
#include "platform/spool/packer.h"
#include "platform/spool/printer_key.h"
#include "platform/spool/publish.h"
#include "platform/spool/spool.h"
#include "platform/spool/spool_state.h"
#include "platform/spool/store.h"
#include "platform/spool/user_devmode.h"
#include "platform/win/wstr.h"

using spool::CloseJob;
using spool::Handle;
using spool::HandleOf;
using spool::OpenJobs;
using spool::Packer;
using spool::PrinterOf;
using spool::ProcessState;
using spool::Sized;
using spool::State;
using spool::Text;

namespace {

void fill2(const spool::Printer& p, PRINTER_INFO_2W* out, Packer& pk, DWORD jobs) {
  PRINTER_INFO_2W r{};
  r.pServerName = pk.str(spool::ServerOf(p.name));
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
  r.pServerName = pk.astr(spool::ServerOf(p.name));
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
  State& s = ProcessState();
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
  Handle* h = HandleOf(printer);
  if (!h) return FALSE;
  if (h->jobId) CloseJob(h, JOB_STATUS_PRINTED);
  State& s = ProcessState();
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
    p.name = Text(i->pPrinterName);
    p.shareName = Text(i->pShareName);
    p.portName = Text(i->pPortName);
    p.driverName = Text(i->pDriverName);
    p.comment = Text(i->pComment);
    p.location = Text(i->pLocation);
    p.sepFile = Text(i->pSepFile);
    p.printProcessor = i->pPrintProcessor ? Text(i->pPrintProcessor) : u"WinPrint";
    p.datatype = i->pDatatype ? Text(i->pDatatype) : u"RAW";
    p.parameters = Text(i->pParameters);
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
  auto p = PrinterOf(printer, &h);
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
  auto p = PrinterOf(printer);
  if (!p) return FALSE;
  if (!recordSize(level)) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  DWORD jobs = OpenJobs(p->name);
  std::vector<BYTE> userDevMode;
  if (level == 9) userDevMode = spool::UserDevMode(p->name);
  auto fill = [&](LPBYTE base) {
    Packer pk(base, recordSize(level));
    if (level == 1) fill1(*p, reinterpret_cast<PRINTER_INFO_1W*>(base), pk);
    if (level == 2) fill2(*p, reinterpret_cast<PRINTER_INFO_2W*>(base), pk, jobs);
    if (level == 4) fill4(*p, reinterpret_cast<PRINTER_INFO_4W*>(base), pk);
    if (level == 7 && base)
      *reinterpret_cast<PRINTER_INFO_7W*>(base) = {nullptr, DSPRINT_UNPUBLISH};
    if (level == 9) {
      auto* dm = static_cast<LPDEVMODEW>(pk.bytes(userDevMode));
      if (base) reinterpret_cast<PRINTER_INFO_9W*>(base)->pDevMode = dm;
    }
    return pk.size();
  };
  if (!Sized(fill(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  fill(buffer);
  return TRUE;
}

BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD) {
  Handle* h = HandleOf(printer);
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
    p->driverName = Text(i->pDriverName);
  }
  p->shareName = Text(i->pShareName);
  if (i->pPortName) p->portName = Text(i->pPortName);
  p->comment = Text(i->pComment);
  p->location = Text(i->pLocation);
  p->sepFile = Text(i->pSepFile);
  if (i->pPrintProcessor) p->printProcessor = Text(i->pPrintProcessor);
  if (i->pDatatype) p->datatype = Text(i->pDatatype);
  p->parameters = Text(i->pParameters);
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
  if (!Sized(pass(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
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
                          fill2(p, reinterpret_cast<PRINTER_INFO_2W*>(at), pk, OpenJobs(p.name));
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

namespace spool {

std::u16string ServerOf(const std::u16string& printerName) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.servers.find(wstr::Upper(printerName));
  return it == s.servers.end() ? std::u16string() : it->second;
}

void ServeFromOtherMachine(const std::u16string& printerName, const std::u16string& server) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  if (server.empty())
    s.servers.erase(wstr::Upper(printerName));
  else
    s.servers[wstr::Upper(printerName)] = server;
}

int OpenHandlesOn(const std::u16string& printerName) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  const std::u16string name = wstr::Upper(printerName);
  int n = 0;
  for (const Handle* h : s.handles)
    if (!h->server && wstr::Upper(h->name) == name) ++n;
  return n;
}

bool IsServerHandle(HANDLE printer) {
  State& s = ProcessState();
  std::lock_guard g(s.lock);
  auto it = s.handles.find(static_cast<Handle*>(printer));
  return it != s.handles.end() && (*it)->server;
}

}  // namespace spool
