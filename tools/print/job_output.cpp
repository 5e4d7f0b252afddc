#include "tools/print/job_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files/temp_files.h"

namespace vl::print {

namespace fs = std::filesystem;

namespace {

std::string Why(int err) {
  return std::strerror(err);
}

// The spool file that a signal removes, held where the handler can read it
// without allocating: its absolute name, armed once the file exists and
// disarmed once it is renamed into place or removed. A signal between the
// rename and the disarming removes a name that is no longer there.
char gSpool[PATH_MAX];
std::atomic<bool> gSpoolArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void ArmSpool(const std::string& spool) {
  gSpoolArmed = false;
  std::error_code ec;
  const std::string absolute = fs::absolute(spool, ec).string();
  // A name too long to hold is left for the next run to remove.
  if (ec || absolute.size() >= sizeof gSpool) return;
  std::memcpy(gSpool, absolute.c_str(), absolute.size() + 1);
  gSpoolArmed = true;
}

void EndOnSignal(int sig) {
  if (gSpoolArmed) ::unlink(gSpool);
  const char* what = sig == SIGINT ? "vl-print: interrupted\n"
                     : sig == SIGHUP ? "vl-print: hung up\n"
                                     : "vl-print: terminated\n";
  const ssize_t ignored = ::write(STDERR_FILENO, what, std::strlen(what));
  (void)ignored;
  ::_exit(128 + sig);
}

// The path a chain of symbolic links ends at (the path itself when it is
// none); false when the chain does not end.
bool FollowLinks(fs::path p, fs::path* end, std::string* error) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *end = p;
      return true;
    }
    std::error_code ec;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) {
      *error = "cannot read the link " + p.string() + ": " + ec.message();
      return false;
    }
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  *error = "cannot write " + p.string() + ": " + Why(ELOOP);
  return false;
}

// A new empty temporary file beside target, made exclusively and named so
// that a later run removes it when this one is killed; its name, or empty
// with errno set. The leftovers of ended runs in the folder go first.
std::string MakeTemp(const std::string& target, std::string_view suffix) {
  files::RemoveDeadTempsOnce(target);
  std::string name;
  const int fd = files::CreateTempBeside(target, suffix, &name);
  if (fd < 0) return "";
  ::close(fd);
  return name;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

// Copies the spool file's bytes to fd; false with errno set.
bool CopyTo(const std::string& spool, int fd, bool* readFailed) {
  const int in = ::open(spool.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *readFailed = true;
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *readFailed = true;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(fd, buf, size_t(n))) {
      ok = false;
      break;
    }
  }
  const int saved = errno;
  ::close(in);
  errno = saved;
  return ok;
}

}  // namespace

bool PrepareOutput(const std::string& given, JobOutput* out, std::string* error) {
  out->given = given;
  if (given.empty()) {
    *error = "no job file given (-o JOBFILE)";
    return false;
  }
  if (given == "-") {
    out->stream = out->toStdout = true;
    out->target = "standard output";
  } else {
    fs::path real;
    if (!FollowLinks(fs::path(given), &real, error)) return false;
    out->target = real.string();
    struct stat st;
    if (::stat(real.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        *error = "cannot write " + given + ": " + Why(EISDIR);
        return false;
      }
      out->stream = !S_ISREG(st.st_mode);
      if (::access(real.c_str(), W_OK) != 0) {
        *error = "cannot write " + given + ": " + Why(errno);
        return false;
      }
    } else if (errno != ENOENT) {
      *error = "cannot write " + given + ": " + Why(errno);
      return false;
    } else {
      // A new file: its folder must be there, and is never made.
      const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
      struct stat dst;
      if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
        *error = "cannot write " + given + ": the folder " + folder.string() + " does not exist";
        return false;
      }
    }
  }
  if (out->stream) {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    out->spool = MakeTemp((tmp / "vl-print").string(), ".prn");
  } else {
    out->spool = MakeTemp(out->target, ".part");
  }
  if (out->spool.empty()) {
    *error = "cannot write " + given + ": " + Why(errno);
    return false;
  }
  ArmSpool(out->spool);
  return true;
}

bool DeliverOutput(const JobOutput& out, std::string* error) {
  if (!out.stream) {
    struct stat st;
    const mode_t mode = ::stat(out.target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    ::chmod(out.spool.c_str(), mode);
    if (::rename(out.spool.c_str(), out.target.c_str()) != 0) {
      *error = "cannot write " + out.given + ": " + Why(errno);
      DiscardOutput(out);
      return false;
    }
    gSpoolArmed = false;
    return true;
  }
  bool ok = true, readFailed = false;
  if (out.toStdout) {
    ok = CopyTo(out.spool, STDOUT_FILENO, &readFailed);
  } else {
    const int fd = ::open(out.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      ok = false;
    } else {
      ok = CopyTo(out.spool, fd, &readFailed);
      const int copyErr = errno;
      // A device or remote file can report the failed write only at close.
      if (::close(fd) != 0 && ok)
        ok = false;
      else
        errno = copyErr;
    }
  }
  const int err = errno;
  DiscardOutput(out);
  if (!ok) {
    *error = readFailed     ? "cannot read the finished job " + out.spool + ": " + Why(err)
             : err == EPIPE ? "output closed: the reader of " + out.target + " has gone"
                            : "cannot write " + out.given + ": " + Why(err);
    return false;
  }
  return true;
}

void DiscardOutput(const JobOutput& out) {
  if (!out.spool.empty()) ::unlink(out.spool.c_str());
  gSpoolArmed = false;
}

void EndOnSignals() {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = EndOnSignal;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
  }
}

}  // namespace vl::print
