// The manager's records on disk: one file per service under
// <machine root>/services, replaced through a temporary file and a rename
// under an exclusive flock of the folder. A service whose program runs holds
// an exclusive flock on its run file for the life of the process, so any
// process can tell whether it still runs; the control sockets of running
// programs lie in services/control (owner-only).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/svc/svc.h"

namespace svc::records {

class FolderLock {
 public:
  FolderLock();
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// The record as stored; a service whose program has ended without reporting
// SERVICE_STOPPED reads as stopped.
std::optional<Service> Load(std::u16string_view name);
bool Save(const Service& s);            // under FolderLock
bool Remove(std::u16string_view name);  // under FolderLock
// The spooler's own entry exists on every machine root (under FolderLock).
void EnsureSpooler();

// The run file a service's process holds locked while it runs.
std::string RunFilePath(std::u16string_view name);
bool ProgramRuns(std::u16string_view name);
// The control socket of a service process; empty when the path does not fit
// a Unix socket address.
std::string ControlSocketPath(long pid);
// The file a service's program writes its output to (owner-only, appended).
std::string LogFilePath(std::u16string_view name);

}  // namespace svc::records
