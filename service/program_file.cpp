/*
 * Locates the running executable through /proc/self/exe and derives its directory and base name.
 */
#include "service/program_file.h"

#include <unistd.h>

#include <climits>

namespace varnsens {

std::string ProgramPath() {
  char buf[PATH_MAX + 1];
  ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return {};
  // readlink adds no terminator, so the length must come from n.
  return std::string(buf, size_t(n));
}

std::string ProgramDirectory() {
  std::string p = ProgramPath();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

std::string ProgramBaseName() {
  std::string p = ProgramPath();
  // Without a slash, npos + 1 wraps to 0 and keeps everything.
  p = p.substr(p.rfind('/') + 1);
  return p.substr(0, p.rfind('.'));
}

}  // namespace varnsens
