/*
 * Detects printer and driver changes by comparing stored records with an earlier look, since
 * nothing here is told of a change. A handle on one printer compares a fingerprint of its
 * settings; a handle on the server compares stamps of all printer and driver records. Each look
 * adds what it finds to a pending set, and the object is signalled while that set meets the
 * caller's filter. FindNextPrinterChangeNotification reports the set, empties it and so arms the
 * object for the next wait.
 */
#include "platform/spool/notify.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/spool/printer_key.h"
#include "platform/spool/spool.h"
#include "platform/spool/store.h"
#include "platform/win/wstr.h"

namespace {

// Everything a change can touch, as one string; nullopt once the printer is gone.
std::optional<std::string> fingerprint(const std::u16string& name) {
  auto p = spool::LoadPrinter(name);
  if (!p) return std::nullopt;
  std::string f;
  // The separator keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would give
  // the same string.
  auto add = [&f](const std::u16string& s) { f += wstr::ToUtf8(s) + '\x1f'; };
  for (const auto* s :
       {&p->name, &p->shareName, &p->portName, &p->driverName, &p->comment, &p->location,
        &p->sepFile, &p->printProcessor, &p->datatype, &p->parameters})
    add(*s);
  for (DWORD n :
       {p->attributes, p->priority, p->defaultPriority, p->startTime, p->untilTime, p->status})
    f += std::to_string(n) + '\x1f';
  f.append(p->devmode.begin(), p->devmode.end());
  for (const auto& d : spool::PrinterValues(p->name)) {
    add(d.name);
    f += std::to_string(d.type) + '\x1f';
    f.append(d.bytes.begin(), d.bytes.end());
  }
  return f;
}

// Watches one printer. seen is the state at the last report and is not moved by polling, while
// pending keeps a change once noticed, even if the setting is put back before the caller asks.
struct Notification : win::Waitable {
  std::u16string printer;
  DWORD filter = 0;
  std::mutex lock;
  std::optional<std::string> seen;
  DWORD pending = 0;

  bool Signalled() override {
    std::lock_guard g(lock);
    const auto now = fingerprint(printer);
    // Without a fingerprint the printer is gone, which counts as a deletion; any other difference
    // counts as a changed printer.
    if (now != seen) pending |= now ? PRINTER_CHANGE_SET_PRINTER : PRINTER_CHANGE_DELETE_PRINTER;
    return (pending & filter) != 0;
  }
};

// The changes between two stamp maps of one kind of record.
DWORD compare(const std::map<std::string, std::string>& was,
              const std::map<std::string, std::string>& now, DWORD added, DWORD changed,
              DWORD deleted) {
  // The result says which kinds of change occurred, not how many. With a and b before, and a with
  // a new stamp and c now, it holds changed, added and deleted together.
  DWORD out = 0;
  for (const auto& [file, stamp] : now) {
    auto it = was.find(file);
    out |= it == was.end() ? added : it->second != stamp ? changed : 0;
  }
  for (const auto& [file, stamp] : was)
    if (!now.count(file)) out |= deleted;
  return out;
}

// The local print server's notification: printer and driver records.
struct ServerNotification : win::Waitable {
  DWORD filter = 0;
  std::mutex lock;
  std::map<std::string, std::string> printers, drivers;
  DWORD pending = 0;

  // Moves the stamps forward on every look, so a difference is found only once and must be kept in
  // pending. Callers hold lock, except while the object is still being set up.
  void Look() {
    auto p = spool::RecordStamps("printers");
    auto d = spool::RecordStamps("drivers");
    pending |= compare(printers, p, PRINTER_CHANGE_ADD_PRINTER, PRINTER_CHANGE_SET_PRINTER,
                       PRINTER_CHANGE_DELETE_PRINTER) |
               compare(drivers, d, PRINTER_CHANGE_ADD_PRINTER_DRIVER,
                       PRINTER_CHANGE_SET_PRINTER_DRIVER, PRINTER_CHANGE_DELETE_PRINTER_DRIVER);
    printers = std::move(p);
    drivers = std::move(d);
  }
  bool Signalled() override {
    std::lock_guard g(lock);
    Look();
    return (pending & filter) != 0;
  }
};

// The server object records no other changes, so a filter without any of these bits could never be
// signalled and is refused.
constexpr DWORD kServerChanges = PRINTER_CHANGE_ADD_PRINTER | PRINTER_CHANGE_SET_PRINTER |
                                 PRINTER_CHANGE_DELETE_PRINTER | PRINTER_CHANGE_PRINTER_DRIVER;

}  // namespace

HANDLE FindFirstPrinterChangeNotification(HANDLE printer, DWORD filter, DWORD, LPVOID) {
  if (spool::IsServerHandle(printer)) {
    if (!(filter & kServerChanges)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    auto* n = new ServerNotification;
    n->filter = filter;
    // The first look compares with empty maps and finds every existing record added. Clearing
    // pending afterwards leaves just the stamps as the starting point.
    n->Look();
    n->pending = 0;
    return win::AddObject(n);
  }
  DWORD need = 0;
  // The first call only asks for the size. If it stays zero the handle gave no printer, and the
  // error is left as GetPrinterW set it.
  GetPrinterW(printer, 4, nullptr, 0, &need);
  std::vector<BYTE> info(need ? need : 1);
  if (!need || !GetPrinterW(printer, 4, info.data(), need, &need)) return INVALID_HANDLE_VALUE;
  if (!(filter & (PRINTER_CHANGE_SET_PRINTER | PRINTER_CHANGE_DELETE_PRINTER))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto* n = new Notification;
  n->printer = reinterpret_cast<PRINTER_INFO_4W*>(info.data())->pPrinterName;
  n->filter = filter;
  // Taken before the object gets its handle, so a wait sees only changes made after this call.
  n->seen = fingerprint(n->printer);
  return win::AddObject(n);
}

BOOL FindNextPrinterChangeNotification(HANDLE change, PDWORD changes, LPVOID, LPVOID* info) {
  if (auto* server = win::Find<ServerNotification>(change)) {
    std::lock_guard g(server->lock);
    server->Look();
    if (changes) *changes = server->pending & server->filter;
    if (info) *info = nullptr;
    server->pending = 0;
    return TRUE;
  }
  auto* n = win::Find<Notification>(change);
  if (!n) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Called before taking the lock, because Signalled locks the same mutex, which cannot be locked
  // twice by one thread.
  n->Signalled();
  std::lock_guard g(n->lock);
  if (changes) *changes = n->pending & n->filter;
  if (info) *info = nullptr;
  // Clears bits outside the filter as well, and the new fingerprint becomes the state that later
  // changes are measured against.
  n->pending = 0;
  n->seen = fingerprint(n->printer);
  return TRUE;
}

BOOL FindClosePrinterChangeNotification(HANDLE change) {
  // Checks the kind of object first, so a handle of another kind is refused and not closed.
  if (!win::Find<Notification>(change) && !win::Find<ServerNotification>(change)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(change);
}
