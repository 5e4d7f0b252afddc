// What the spooler's calls share within a process: the open printer
// handles and the jobs spooled through them, under one lock.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/spool/spool.h"
#include "platform/spool/store.h"

namespace spool {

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
  unsigned long long endSerial = 0;  // its place among the jobs that ended (from 1); 0 while open
};

struct State {
  std::mutex lock;
  std::set<Handle*> handles;
  std::map<DWORD, Job> jobs;
  // The jobs that ended (ID and end serial), in the order they ended.
  std::deque<std::pair<DWORD, unsigned long long>> ended;
  unsigned long long endSerials = 0;
  std::map<std::u16string, std::string> outputs;     // upper-cased printer name -> host file
  std::map<std::u16string, std::u16string> servers;  // upper-cased printer name -> "\\\\machine"
};

// The machine a printer reads as shared from (ServeFromOtherMachine); empty for a local one.
std::u16string ServerOf(const std::u16string& printerName);

State& ProcessState();

// The handle behind h, or NULL with ERROR_INVALID_HANDLE.
Handle* HandleOf(HANDLE h);
// The printer of a handle, read fresh from the store; *out gets the handle.
std::optional<Printer> PrinterOf(HANDLE h, Handle** out = nullptr);

// A caller's string; empty for NULL.
std::u16string Text(LPCWSTR s);

}  // namespace spool
