// Runs one body in several forked processes at once, for tests of what
// processes sharing a machine root do to each other.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// Forks n children that wait at a common start, then run body(i) and exit
// with 0 when it returns true. Returns how many children failed (or could
// not be started).
inline int RunInProcesses(int n, const std::function<bool(int)>& body) {
  int gate[2];
  if (pipe(gate) != 0) return n;
  std::vector<pid_t> kids;
  for (int i = 0; i < n; ++i) {
    pid_t k = fork();
    if (k < 0) break;
    if (k == 0) {
      ::close(gate[1]);
      char c;
      while (::read(gate[0], &c, 1) > 0) {
      }
      _exit(body(i) ? 0 : 1);
    }
    kids.push_back(k);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // end of file opens the gate for every child at once
  int failed = n - int(kids.size());
  for (pid_t k : kids) {
    int status = 0;
    if (waitpid(k, &status, 0) != k || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}
