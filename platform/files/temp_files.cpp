#include "platform/files/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

namespace files {
namespace {

// The start stamp of a running process (field 22 of /proc/<pid>/stat), or
// 0 when no such process runs.
unsigned long long startStamp(long pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[1024];
  ssize_t n;
  do n = ::read(fd, buf, sizeof buf - 1);
  while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return 0;
  buf[n] = 0;
  // The command name may hold blanks and parentheses: fields count from
  // the last ')'.
  std::string_view s(buf, size_t(n));
  size_t at = s.rfind(')');
  if (at == std::string_view::npos) return 0;
  at += 1;
  for (int field = 3; field <= 22; ++field) {
    while (at < s.size() && s[at] == ' ') ++at;
    const size_t end = s.find(' ', at);
    if (field == 22) return std::strtoull(std::string(s.substr(at, end - at)).c_str(), nullptr, 10);
    if (end == std::string_view::npos) return 0;
    at = end;
  }
  return 0;
}

struct Self {
  long pid;
  unsigned long long stamp;
};

// This process's ID and stamp, made anew in a forked child.
Self self() {
  static std::atomic<long> cachedPid{0};
  static std::atomic<unsigned long long> cachedStamp{0};
  const long pid = long(::getpid());
  if (cachedPid.load() != pid) {
    cachedStamp = startStamp(pid);
    cachedPid = pid;
  }
  return {pid, cachedStamp.load()};
}

std::atomic<unsigned> g_serial{0};

bool digits(std::string_view s) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process ID and stamp of a temporary's name; false when it is none.
bool parse(std::string_view name, long* pid, unsigned long long* stamp) {
  const size_t mark = name.rfind(".~");
  if (mark == std::string_view::npos) return false;
  std::string_view rest = name.substr(mark + 2);
  const size_t dash1 = rest.find('-');
  const size_t dash2 = dash1 == std::string_view::npos ? dash1 : rest.find('-', dash1 + 1);
  const size_t dot = dash2 == std::string_view::npos ? dash2 : rest.find('.', dash2 + 1);
  if (dot == std::string_view::npos) return false;
  const std::string_view p = rest.substr(0, dash1), st = rest.substr(dash1 + 1, dash2 - dash1 - 1),
                         serial = rest.substr(dash2 + 1, dot - dash2 - 1),
                         suffix = rest.substr(dot + 1);
  if (!digits(p) || !digits(st) || !digits(serial) || suffix.empty()) return false;
  for (char c : suffix)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  *pid = std::strtol(std::string(p).c_str(), nullptr, 10);
  *stamp = std::strtoull(std::string(st).c_str(), nullptr, 10);
  return *pid > 0;
}

std::string folderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

std::string TempNameBeside(const std::string& target, std::string_view suffix) {
  const Self s = self();
  std::string name = target + ".~" + std::to_string(s.pid) + "-" + std::to_string(s.stamp) + "-" +
                     std::to_string(++g_serial);
  name += suffix;
  return name;
}

int CreateTempBeside(const std::string& target, std::string_view suffix, std::string* name,
                     mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TempNameBeside(target, suffix);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      *name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool IsTempName(std::string_view name) {
  long pid;
  unsigned long long stamp;
  return parse(name, &pid, &stamp);
}

bool IsDeadTemp(std::string_view name) {
  long pid;
  unsigned long long stamp;
  if (!parse(name, &pid, &stamp)) return false;
  return startStamp(pid) != stamp;
}

int RemoveDeadTemps(const std::string& folder) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* d = ::fdopendir(dirFd);
  if (!d) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  const uid_t me = ::geteuid();
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (!IsTempName(name) || !IsDeadTemp(name)) continue;
    struct stat st;
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != me) continue;
    if (S_ISDIR(st.st_mode)) {
      // A folder being made (a registry key): its files, then itself.
      const int sub = ::openat(dirFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      if (DIR* sd = ::fdopendir(sub)) {
        while (dirent* f = ::readdir(sd))
          if (std::string_view(f->d_name) != "." && std::string_view(f->d_name) != "..")
            ::unlinkat(sub, f->d_name, 0);
        ::closedir(sd);
      } else {
        ::close(sub);
      }
      if (::unlinkat(dirFd, e->d_name, AT_REMOVEDIR) == 0) ++removed;
    } else if (::unlinkat(dirFd, e->d_name, 0) == 0) {
      ++removed;
    }
  }
  ::closedir(d);
  return removed;
}

void RemoveDeadTempsOnce(const std::string& file) {
  static std::mutex lock;
  static auto* done = new std::set<std::string>;
  const std::string folder = folderOf(file);
  {
    std::lock_guard g(lock);
    if (!done->insert(folder).second) return;
  }
  RemoveDeadTemps(folder);
}

}  // namespace files
