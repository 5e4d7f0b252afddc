#include "platform/rpc/endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>

#include "platform/files/files.h"

namespace rpc {
namespace {

constexpr std::string_view kPipePrefix = "\\pipe\\";

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

RPC_STATUS BindError(int err) {
  return err == EADDRINUSE ? RPC_S_DUPLICATE_ENDPOINT : RPC_S_CANT_CREATE_ENDPOINT;
}

RPC_STATUS OpenTcp(std::string_view endpoint, unsigned backlog, Listener& out) {
  unsigned port = 0;
  auto [end, ec] = std::from_chars(endpoint.data(), endpoint.data() + endpoint.size(), port);
  if (endpoint.empty() || ec != std::errc() || end != endpoint.data() + endpoint.size() ||
      port > 65535)
    return RPC_S_INVALID_ENDPOINT_FORMAT;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return RPC_S_CANT_CREATE_ENDPOINT;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(std::uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(fd, int(backlog)) != 0) {
    RPC_STATUS status = BindError(errno);
    close(fd);
    return status;
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  out.fd = fd;
  out.bound = std::to_string(ntohs(addr.sin_port));
  out.secondaryAddress = out.bound;
  return RPC_S_OK;
}

bool FillUnixAddress(const std::string& path, sockaddr_un& addr) {
  addr = sockaddr_un{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  path.copy(addr.sun_path, path.size());
  return true;
}

// True when a live server answers on the socket file.
bool SocketAnswers(const sockaddr_un& addr) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool live = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return live;
}

RPC_STATUS OpenPipe(std::string_view endpoint, unsigned backlog, Listener& out) {
  std::string path = PipeSocketPath(endpoint);
  if (path.empty()) return RPC_S_INVALID_ENDPOINT_FORMAT;
  sockaddr_un addr;
  FillUnixAddress(path, addr);
  // Only the owner may reach the pipes: the folder is 0700, each socket 0600.
  std::string folder = path.substr(0, path.rfind('/'));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return RPC_S_CANT_CREATE_ENDPOINT;
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      chmod(folder.c_str(), 0700) != 0)
    return RPC_S_CANT_CREATE_ENDPOINT;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return RPC_S_CANT_CREATE_ENDPOINT;
    if (SocketAnswers(addr)) return RPC_S_DUPLICATE_ENDPOINT;
    unlink(path.c_str());  // left behind by a server that is gone
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return RPC_S_CANT_CREATE_ENDPOINT;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    RPC_STATUS status = BindError(errno);
    close(fd);
    return status;
  }
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, int(backlog)) != 0) {
    close(fd);
    unlink(path.c_str());
    return RPC_S_CANT_CREATE_ENDPOINT;
  }
  out.fd = fd;
  out.socketPath = path;
  out.bound = std::string(endpoint);
  out.secondaryAddress = "\\PIPE\\" + std::string(endpoint.substr(kPipePrefix.size()));
  return RPC_S_OK;
}

}  // namespace

std::string PipeSocketPath(std::string_view endpoint) {
  if (endpoint.size() <= kPipePrefix.size()) return {};
  for (std::size_t i = 0; i < kPipePrefix.size(); ++i)
    if (Lower(endpoint[i]) != kPipePrefix[i]) return {};
  std::string name;
  for (char c : endpoint.substr(kPipePrefix.size())) {
    if (c == '\\' || c == '/' || c == '\0') return {};
    name += Lower(c);
  }
  if (name == "." || name == "..") return {};
  std::string path = files::MachineRoot() + "/pipe/" + name;
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

std::string PeerIdentity(int fd, std::string_view protseq) {
  if (protseq == "ncacn_np") {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return {};
    return "np:" + std::to_string(cred.uid) + "/" + std::to_string(cred.pid);
  }
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* host = nullptr;
  if (addr.ss_family == AF_INET)
    host = &reinterpret_cast<const sockaddr_in*>(&addr)->sin_addr;
  else if (addr.ss_family == AF_INET6)
    host = &reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_addr;
  if (!host || !inet_ntop(addr.ss_family, host, text, sizeof text)) return {};
  return "tcp:" + std::string(text);
}

RPC_STATUS OpenListener(std::string_view protseq, std::string_view endpoint, unsigned backlog,
                        Listener& out) {
  out = Listener{};
  out.protseq = std::string(protseq);
  out.endpoint = std::string(endpoint);
  // The queue of connections not yet accepted is the system's longest, so a
  // burst of clients is not left to the system's retry of a dropped connect
  // (a second or more) while the server has places to give.
  backlog = std::clamp<unsigned>(backlog, SOMAXCONN, INT_MAX);
  if (protseq == "ncacn_ip_tcp") return OpenTcp(endpoint, backlog, out);
  if (protseq == "ncacn_np") return OpenPipe(endpoint, backlog, out);
  return RPC_S_PROTSEQ_NOT_SUPPORTED;
}

}  // namespace rpc
