// CreateProcessW without a hook: the program named by its full Windows path
// is started from the host file it maps to, inheriting the environment. A
// program of the window system has no console: it runs in a session of its
// own, reads nothing, writes to its log file under the machine root and
// keeps none of the starter's descriptors, so it outlives the starter and
// never holds open a pipe that someone reads from the starter to its end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/files/files.h"
#include "platform/user/shell/shell.h"
#include "platform/win/types.h"
#include "platform/win/wstr.h"

extern char** environ;

namespace user {
namespace {

// What the program's entry gets as its command line: the command line
// without its first word (the program, quoted or up to the first blank),
// without the blanks after it.
std::u16string Arguments(LPCWSTR commandLine) {
  if (!commandLine) return {};
  std::u16string_view line = commandLine;
  if (!line.empty() && line[0] == u'"') {
    const std::size_t close = line.find(u'"', 1);
    line.remove_prefix(close == line.npos ? line.size() : close + 1);
  } else {
    line.remove_prefix(std::min(line.size(), line.find_first_of(u" \t")));
  }
  const std::size_t first = line.find_first_not_of(u" \t");
  return first == line.npos ? std::u16string() : std::u16string(line.substr(first));
}

// <machine root>/programs/<program file name>.log, in an owner-only folder;
// /dev/null when the folder cannot be made.
std::string LogFile(const std::string& program) {
  const std::string folder = files::MachineRoot() + "/programs";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "/dev/null";
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return "/dev/null";
  return folder + "/" + program.substr(program.rfind('/') + 1) + ".log";
}

}  // namespace

BOOL SpawnProgram(LPCWSTR applicationName, LPCWSTR commandLine,
                  PROCESS_INFORMATION* processInformation) {
  if (!applicationName || !applicationName[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = files::HostPath(applicationName);
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string program = path;
  std::string arguments = wstr::ToUtf8(Arguments(commandLine));
  char* argv[] = {program.data(), arguments.empty() ? nullptr : arguments.data(), nullptr};

  const std::string log = LogFile(path);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    SetLastError(spawned == ENOEXEC ? ERROR_BAD_EXE_FORMAT : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Nobody here waits for the program: a thread reaps it when it ends.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  if (processInformation) {
    *processInformation = PROCESS_INFORMATION{};
    processInformation->dwProcessId = DWORD(pid);
  }
  return TRUE;
}

}  // namespace user
