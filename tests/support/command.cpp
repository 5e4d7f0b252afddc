/*
 * Runs a line through popen, reads its output to the end before pclose waits for the shell, and
 * reduces the wait status to an exit code.
 */
#include "tests/support/command.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

CommandRun RunCommand(const std::string& line) {
  CommandRun r;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace testsupport
