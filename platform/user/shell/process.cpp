// CreateProcessW without a hook: the program named by its full Windows path
// is started from the host file it maps to, with no arguments, inheriting
// the environment; a command line is not supported here.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/files/files.h"
#include "platform/user/shell/shell.h"
#include "platform/win/types.h"

extern char** environ;

namespace user {

BOOL SpawnProgram(LPCWSTR applicationName, LPCWSTR commandLine,
                  PROCESS_INFORMATION* processInformation) {
  if (!applicationName || !applicationName[0] || (commandLine && commandLine[0])) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = files::HostPath(applicationName);
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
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
