/*
 * Carries one control code to a service's process and its answer back, over a Unix socket whose
 * path comes from the process ID. The sending side calls Send, which connects, writes 4 bytes and
 * waits for 32. The serving side calls Listen once, then ReadControl and WriteReply on an accepted
 * connection, and Close at the end. A connection carries a single exchange, and both directions
 * use the same fixed word layout, so the two sides must change together.
 */
#include "platform/svc/control.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/svc/records.h"

namespace svc::control {
namespace {

constexpr size_t kReplyBytes = 8 * 4;

// ControlSocketPath answers an empty path when it would not fit sun_path, so the copy below has
// room for the terminating zero.
bool address(long pid, sockaddr_un& a) {
  std::string path = records::ControlSocketPath(pid);
  if (path.empty()) return false;
  a = {};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads exactly n bytes before the deadline.
bool readAll(int fd, unsigned char* p, size_t n, std::chrono::steady_clock::time_point deadline) {
  // The time left is worked out again on each pass, so a peer that sends byte by byte cannot
  // stretch the wait: with 2 s allowed and 1.5 s used, the next poll waits at most 500 ms.
  while (n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return false;
    pollfd pf{fd, POLLIN, 0};
    int r = ::poll(&pf, 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t got = ::recv(fd, p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the peer closed before all n bytes came, which is a failure here.
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}

bool writeAll(int fd, const unsigned char* p, size_t n) {
  while (n) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
    // process.
    ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= size_t(put);
  }
  return true;
}

// Lowest byte first whatever the host's order: 0x0102 is stored as 02 01 00 00, and word()
// reverses it.
void putWord(unsigned char* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}
DWORD word(const unsigned char* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

}  // namespace

// The reply is filled only after all 32 bytes have arrived; on failure the caller's object stays
// as it was.
bool Send(long pid, DWORD control, Reply& reply, int timeoutMs) {
  sockaddr_un a;
  if (!address(pid, a)) {
    SetLastError(ERROR_SERVICE_NOT_ACTIVE);
    return false;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  unsigned char msg[4];
  putWord(msg, control);
  unsigned char in[kReplyBytes];
  bool ok = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    SetLastError(ERROR_SERVICE_NOT_ACTIVE);
  } else if (!writeAll(fd, msg, sizeof msg) || !readAll(fd, in, sizeof in, deadline)) {
    SetLastError(ERROR_SERVICE_REQUEST_TIMEOUT);
  } else {
    reply.result = word(in);
    // The seven DWORDs of SERVICE_STATUS are walked as an array in declaration order. Word 0 is
    // the result, so field i sits at byte 4 + 4 * i and the last one ends at byte 32.
    DWORD* fields = &reply.status.dwServiceType;
    for (int i = 0; i < 7; ++i) fields[i] = word(in + 4 + 4 * i);
    ok = true;
  }
  ::close(fd);
  return ok;
}

int Listen(long pid) {
  sockaddr_un a;
  if (!address(pid, a)) return -1;
  ::unlink(a.sun_path);  // a file left by an earlier process of this number
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Owner-only from the start: no other user can connect before the chmod.
  mode_t old = ::umask(077);
  int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::umask(old);
  if (bound != 0 || ::chmod(a.sun_path, 0600) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A negative listener, as a failed Listen returns, is ignored and no file is touched.
void Close(int listener, long pid) {
  if (listener < 0) return;
  ::close(listener);
  std::string path = records::ControlSocketPath(pid);
  if (!path.empty()) ::unlink(path.c_str());
}

// The peer's user is checked before any byte is read. The 2 second limit keeps a silent peer from
// holding up a caller that serves connections one after another.
bool ReadControl(int connection, DWORD& control) {
  ucred peer{};
  socklen_t len = sizeof peer;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 ||
      peer.uid != ::geteuid())
    return false;
  unsigned char msg[4];
  if (!readAll(connection, msg, sizeof msg,
               std::chrono::steady_clock::now() + std::chrono::seconds(2)))
    return false;
  control = word(msg);
  return true;
}

// A failed write is not reported; the sender then gets a short answer and fails with its timeout
// error.
void WriteReply(int connection, const Reply& reply) {
  unsigned char out[kReplyBytes];
  putWord(out, reply.result);
  const DWORD* fields = &reply.status.dwServiceType;
  for (int i = 0; i < 7; ++i) putWord(out + 4 + 4 * i, fields[i]);
  writeAll(connection, out, sizeof out);
}

}  // namespace svc::control
