#include "platform/svc/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/files/files.h"
#include "platform/svc/records.h"
#include "platform/svc/svc.h"
#include "platform/win/wstr.h"

extern char** environ;

namespace svc::process {
namespace {

constexpr int kReadyFd = 3;
constexpr int kConnectMs = 30000;  // as long as a service may take to reach its dispatcher

struct Children {
  std::mutex lock;
  std::set<pid_t> pids;
};
Children& children() {
  static auto* c = new Children;
  return *c;
}

}  // namespace

std::string ProgramOf(std::u16string_view binaryPath) {
  std::u16string_view file = binaryPath;
  if (!file.empty() && file[0] == u'"') {
    file.remove_prefix(1);
    file = file.substr(0, file.find(u'"'));
  } else {
    file = file.substr(0, file.find(u' '));
  }
  if (file.empty()) return {};
  std::string host = files::HostPath(file);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::access(host.c_str(), X_OK) != 0)
    return {};
  return host;
}

long Start(const std::string& program, const std::u16string& serviceName, DWORD& error) {
  Reap();
  error = ERROR_SERVICE_REQUEST_TIMEOUT;
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return 0;
  // Above the standard descriptors, so the child's dup2 onto kReadyFd always clears close-on-exec.
  int writeEnd = ::fcntl(ready[1], F_DUPFD_CLOEXEC, 10);
  ::close(ready[1]);
  if (writeEnd < 0) {
    ::close(ready[0]);
    return 0;
  }

  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "VL_ROOT=", 8) && std::strncmp(*e, "VL_SERVICE_NAME=", 16) &&
        std::strncmp(*e, "VL_SERVICE_READY_FD=", 20))
      env.emplace_back(*e);
  env.push_back("VL_ROOT=" + files::MachineRoot());
  env.push_back("VL_SERVICE_NAME=" + wstr::ToUtf8(serviceName));
  env.push_back("VL_SERVICE_READY_FD=" + std::to_string(kReadyFd));
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  // A service has no terminal: it runs in a session of its own, so the
  // starter's terminal and its signals (Ctrl-C) do not reach it, and writes
  // its output to its log file, not into the starter's output, which would
  // otherwise stay open for whoever reads it until the service ends.
  const std::string log = records::LogFilePath(serviceName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, kReadyFd);
  // Nor does it keep the starter's other descriptors (a pipe someone reads to its end).
  posix_spawn_file_actions_addclosefrom_np(&actions, kReadyFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(writeEnd);
  if (spawned != 0) {
    ::close(ready[0]);
    error = spawned == ENOEXEC ? ERROR_BAD_EXE_FORMAT : files::ErrorFromErrno(spawned);
    return 0;
  }
  {
    std::lock_guard g(children().lock);
    children().pids.insert(pid);
  }

  char byte = 0;
  ssize_t got = 0;
  for (;;) {
    pollfd pf{ready[0], POLLIN, 0};
    int r = ::poll(&pf, 1, kConnectMs);
    if (r < 0 && errno == EINTR) continue;
    if (r > 0) got = ::read(ready[0], &byte, 1);
    break;
  }
  ::close(ready[0]);
  if (got == 1) {
    error = ERROR_SUCCESS;
    return pid;
  }
  // Ended before its dispatcher connected, or too slow: it does not run.
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::lock_guard g(children().lock);
  children().pids.erase(pid);
  return 0;
}

void Reap() {
  std::lock_guard g(children().lock);
  for (auto it = children().pids.begin(); it != children().pids.end();) {
    if (::waitpid(*it, nullptr, WNOHANG) != 0)
      it = children().pids.erase(it);
    else
      ++it;
  }
}

}  // namespace svc::process
