/*
 * Keeps each service as a small text file of key and value pairs in the services folder, beside
 * its run, log and socket files. Save writes strings as hex and numbers in decimal, and Load reads
 * them back by key. Load also checks the run file's lock, so a service whose program died is seen
 * as stopped. Callers that change a record hold a FolderLock from Load to Save, since neither
 * function takes it.
 */
#include "platform/svc/records.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/win/wstr.h"

namespace svc::records {
namespace {

// Created on first use; on later calls mkdir just fails because the folder is there.
std::string folder() {
  std::string dir = files::MachineRoot() + "/services";
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

// Hex keeps blanks and line breaks out of the file: "A b" becomes 412062. An empty string becomes
// "-", since Load splits at white space and would otherwise take the next key as the value.
std::string hex(const std::u16string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : wstr::ToUtf8(s)) out += digits[c >> 4], out += digits[c & 15];
  return out.empty() ? "-" : out;
}

// An odd length gives an empty string, and a character that is no lower-case hex digit counts as
// 0.
std::u16string unhex(const std::string& s) {
  if (s == "-" || s.size() % 2) return {};
  std::string bytes;
  auto d = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
  };
  for (size_t i = 0; i < s.size(); i += 2) bytes += char(d(s[i]) * 16 + d(s[i + 1]));
  return wstr::FromUtf8(bytes);
}

// Record files are named by the hex of the upper-cased name, so no name reaches outside.
std::string recordPath(std::u16string_view name) {
  // Upper-casing makes lookups ignore case: "Spooler" and "SPOOLER" both lead to
  // 53504f4f4c4552.rec.
  return folder() + "/" + hex(wstr::Upper(name)) + ".rec";
}

}  // namespace

// Locks the folder itself and waits for its turn; a signal only restarts the wait. Each object
// opens the folder anew, so a second FolderLock taken while the first is alive would block even in
// the same thread.
FolderLock::FolderLock() : fd_(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ >= 0)
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

// Unknown keys are skipped and missing ones keep the defaults of Service. A record without a name
// counts as none.
std::optional<Service> Load(std::u16string_view name) {
  std::string text;
  if (!files::ReadHostFile(recordPath(name), &text, size_t(1) << 20).ok()) return std::nullopt;
  std::istringstream in(text);
  Service s;
  std::string key, value;
  while (in >> key >> value) {
    if (key == "name") s.name = unhex(value);
    if (key == "display") s.displayName = unhex(value);
    if (key == "binary") s.binaryPath = unhex(value);
    if (key == "group") s.loadOrderGroup = unhex(value);
    if (key == "account") s.account = unhex(value);
    // One line for each dependency, so repeated keys add up in file order.
    if (key == "depends") s.dependencies.push_back(unhex(value));
    DWORD n = DWORD(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "type") s.type = n;
    if (key == "start") s.startType = n;
    if (key == "error") s.errorControl = n;
    if (key == "state") s.state = n;
    if (key == "starts") s.starts = n;
    if (key == "pid") s.pid = std::strtol(value.c_str(), nullptr, 10);
    if (key == "accepted") s.controlsAccepted = n;
    if (key == "exit") s.win32ExitCode = n;
    if (key == "specific") s.specificExitCode = n;
    if (key == "checkpoint") s.checkPoint = n;
    if (key == "waithint") s.waitHint = n;
  }
  if (s.name.empty()) return std::nullopt;
  // Only the returned copy is corrected, not the file: a running state with pid 1234 but no held
  // run lock comes back as stopped with pid 0. A record with pid 0, such as the one EnsureSpooler
  // writes, has no program to check and keeps its state.
  if (s.pid && s.state != SERVICE_STOPPED && !ProgramRuns(s.name)) {
    // The program ended without saying so: the manager sees it stopped.
    s.state = SERVICE_STOPPED;
    s.controlsAccepted = 0;
    s.pid = 0;
  }
  return s;
}

bool Save(const Service& s) {
  std::ostringstream o;
  o << "name " << hex(s.name) << "\ndisplay " << hex(s.displayName) << "\nbinary "
    << hex(s.binaryPath) << "\ngroup " << hex(s.loadOrderGroup) << "\naccount " << hex(s.account)
    << "\ntype " << s.type << "\nstart " << s.startType << "\nerror " << s.errorControl
    << "\nstate " << s.state << "\nstarts " << s.starts << "\npid " << s.pid << "\naccepted "
    << s.controlsAccepted << "\nexit " << s.win32ExitCode << "\nspecific " << s.specificExitCode
    << "\ncheckpoint " << s.checkPoint << "\nwaithint " << s.waitHint << "\n";
  for (const auto& d : s.dependencies) o << "depends " << hex(d) << "\n";
  return files::WriteHostFileAtomic(recordPath(s.name), o.str()) == 0;
}

bool Remove(std::u16string_view name) {
  return ::unlink(recordPath(name).c_str()) == 0;
}

// An existing record is left alone, whatever its settings. The new one is marked running without a
// pid, so Load goes on reporting it as running.
void EnsureSpooler() {
  if (Load(u"Spooler")) return;
  Service s;
  s.name = u"Spooler";
  s.displayName = u"Print Spooler";
  s.binaryPath = u"C:\\WINDOWS\\system32\\spoolsv.exe";
  s.account = u"LocalSystem";
  s.startType = SERVICE_AUTO_START;
  s.state = SERVICE_RUNNING;
  Save(s);
}

std::string RunFilePath(std::u16string_view name) {
  return folder() + "/" + hex(wstr::Upper(name)) + ".run";
}

std::string LogFilePath(std::u16string_view name) {
  return folder() + "/" + hex(wstr::Upper(name)) + ".log";
}

// Tries a shared lock, which fails while the dispatcher holds its exclusive one. The file stays
// behind after the program ends, so its existence proves nothing; the lock decides.
bool ProgramRuns(std::u16string_view name) {
  int fd = ::open(RunFilePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// The chmod also corrects a folder that already existed with wider rights. A path too long for
// sun_path gives an empty string and is not cut short, which could name another process's socket.
std::string ControlSocketPath(long pid) {
  std::string dir = folder() + "/control";
  ::mkdir(dir.c_str(), 0700);
  ::chmod(dir.c_str(), 0700);
  std::string path = dir + "/" + std::to_string(pid);
  return path.size() < sizeof(sockaddr_un{}.sun_path) ? path : std::string();
}

}  // namespace svc::records
