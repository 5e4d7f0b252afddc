// A library planted where no module name from a data file may lead: loading
// it runs its constructor, which leaves a line in the file that
// VL_PLANTED_MARK names.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
  const char* mark = std::getenv("VL_PLANTED_MARK");
  if (!mark || !*mark) return;
  const int fd = ::open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const char line[] = "loaded\n";
  if (::write(fd, line, sizeof line - 1) < 0) {
  }
  ::close(fd);
}

}  // namespace
