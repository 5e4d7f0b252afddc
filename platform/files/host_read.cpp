#include "platform/files/host_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace files {

namespace {

HostRead Failure(int err, std::string why = {}) {
  HostRead r;
  r.error = err;
  r.why = why.empty() ? std::strerror(err) : std::move(why);
  return r;
}

HostRead TooLarge(size_t limit) {
  return Failure(EFBIG, "larger than " + std::to_string(limit) + " bytes");
}

template <class Bytes>
HostRead ReadWhole(const std::string& path, Bytes* bytes, size_t limit, ReadFrom from) {
  bytes->clear();
  // Non-blocking, so that opening a FIFO never waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Failure(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return Failure(errno);
  if (S_ISDIR(st.st_mode)) return Failure(EISDIR);
  const bool regular = S_ISREG(st.st_mode);
  if (!regular) {
    if (from == ReadFrom::RegularFile) return Failure(EINVAL, "not a regular file");
    // Pipes and devices are read with waiting for their data.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Failure(errno);
  } else if (uintmax_t(st.st_size) > limit) {
    return TooLarge(limit);
  }
  Bytes out;
  if (regular) out.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(errno);
    if (n == 0) break;
    if (size_t(n) > limit - out.size()) return TooLarge(limit);
    out.insert(out.end(), buf, buf + n);
  }
  *bytes = std::move(out);
  HostRead done;
  done.stream = !regular;
  return done;
}

}  // namespace

HostRead ReadHostFile(const std::string& path, std::string* bytes, size_t limit, ReadFrom from) {
  return ReadWhole(path, bytes, limit, from);
}

HostRead ReadHostFile(const std::string& path, std::vector<unsigned char>* bytes, size_t limit,
                      ReadFrom from) {
  return ReadWhole(path, bytes, limit, from);
}

}  // namespace files
