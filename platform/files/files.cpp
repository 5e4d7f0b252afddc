#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/files/temp_files.h"
#include "platform/win/wstr.h"

namespace {

struct State {
  std::mutex lock;
  std::string root;                // chosen root, empty: from the environment
  std::set<std::string> prepared;  // roots whose standard folders exist
  std::vector<std::pair<std::u16string, std::u16string>> pending;
};

State& state() {
  static State* s = new State;
  return *s;
}

// A relative folder is taken from the current folder, as the shell means it;
// every path of the machine must be a host path from the root on.
std::string absoluteFolder(const std::string& folder) {
  if (folder.empty() || folder[0] == '/') return folder;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return folder;
  std::string rest = folder;
  while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
  if (rest == ".") rest.clear();
  std::string out = cwd;
  if (out != "/" && !rest.empty()) out += '/';
  return out + rest;
}

std::string environmentRoot() {
  if (const char* r = std::getenv("VL_ROOT"); r && *r) return absoluteFolder(r);
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/vellora";
}

void makeDirs(const std::string& path) {
  std::string cur;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    cur = path.substr(0, pos);
    if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
  }
}

bool isHostPath(std::u16string_view p) {
  return !p.empty() && p[0] == u'/';
}

bool startsWithI(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && wstr::EqualI(s.substr(0, prefix.size()), prefix);
}

bool validComponent(std::u16string_view c) {
  for (char16_t ch : c) {
    if (ch < 0x20 || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"' || ch == u'<' ||
        ch == u'>' || ch == u'|' || ch == u'/')
      return false;
  }
  return true;
}

// The entry of dir whose name equals name without regard to case, or name itself.
std::string lookupName(const std::string& dir, const std::string& name, bool& exists) {
  struct stat st;
  std::string exact = dir + "/" + name;
  if (::lstat(exact.c_str(), &st) == 0) {
    exists = true;
    return name;
  }
  exists = false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return name;
  std::u16string wanted = wstr::FromUtf8(name);
  std::string found = name;
  while (dirent* e = ::readdir(d)) {
    if (wstr::EqualI(wstr::FromUtf8(e->d_name), wanted)) {
      found = e->d_name;
      exists = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

struct FileObject : win::KernelObject {
  int fd = -1;
  std::string deleteOnClose;
  ~FileObject() override {
    if (fd >= 0) ::close(fd);
    if (!deleteOnClose.empty()) ::unlink(deleteOnClose.c_str());
  }
};

FileObject* fileOf(HANDLE h) {
  auto* f = win::Find<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

bool parentExists(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  struct stat st;
  return ::stat(host.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void setErrno(int err, const std::string& host) {
  DWORD code = files::ErrorFromErrno(err);
  if (code == ERROR_FILE_NOT_FOUND && !parentExists(host)) code = ERROR_PATH_NOT_FOUND;
  SetLastError(code);
}

std::string hostOrError(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(name ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return {};
  }
  std::string host = files::HostPath(name);
  if (host.empty()) SetLastError(ERROR_INVALID_NAME);
  return host;
}

UINT copyOut(const std::u16string& s, LPWSTR buffer, UINT size) {
  if (!buffer || size <= s.size()) return UINT(s.size() + 1);
  wstr::Copy(buffer, size, s);
  return UINT(s.size());
}

BOOL copyOutBytes(const std::u16string& s, DWORD level, LPBYTE out, DWORD cbBuf, LPDWORD cbNeeded) {
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  DWORD need = DWORD((s.size() + 1) * sizeof(WCHAR));
  if (cbNeeded) *cbNeeded = need;
  if (!out || cbBuf < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(out, s.c_str(), need);
  return TRUE;
}

BOOL copyOutChars(const std::u16string& s, LPWSTR out, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD need = DWORD(s.size() + 1);
  if (!out || *size < need) {
    *size = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  wstr::Copy(out, *size, s);
  *size = need;
  return TRUE;
}

// Copies a file's bytes to a new file: to, or with temp set a new temporary
// beside to (its name in *temp), created exclusively.
bool copyHost(const std::string& from, const std::string& to, std::string* temp = nullptr) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = temp ? files::CreateTempBeside(to, ".tmp", temp, 0644)
                 : ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (files::WriteAllBytes(out, buf, size_t(n)) < size_t(n)) {
      ok = false;
      break;
    }
  }
  int e = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  errno = e;
  return ok;
}

}  // namespace

namespace files {

std::string MachineRoot() {
  State& s = state();
  std::lock_guard g(s.lock);
  std::string root = s.root.empty() ? environmentRoot() : s.root;
  if (s.prepared.insert(root).second) {
    for (const char* sub :
         {"/C/WINDOWS/system32/spool/drivers/w32x86", "/C/WINDOWS/system32/spool/prtprocs/w32x86",
          "/C/WINDOWS/system32/spool/PRINTERS", "/C/WINDOWS/Temp"})
      makeDirs(root + sub);
  }
  return root;
}

void SetMachineRoot(const std::string& hostFolder) {
  State& s = state();
  std::lock_guard g(s.lock);
  s.root = hostFolder;
  s.prepared.erase(hostFolder);
  s.pending.clear();
}

std::u16string UserName() {
  for (const char* name : {"VL_USER", "USER", "LOGNAME"})
    if (const char* u = std::getenv(name); u && *u) return wstr::FromUtf8(u);
  // A session without its login in the environment (a service, cron, env -i)
  // still runs as someone: the name of the account it runs under.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return wstr::FromUtf8(found->pw_name);
  return u"User";
}

std::u16string WindowsDirectory() {
  return u"C:\\WINDOWS";
}
std::u16string SystemDirectory() {
  return u"C:\\WINDOWS\\system32";
}
std::u16string DriverDirectory() {
  return u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
}
std::u16string UserProfileDirectory() {
  return u"C:\\Documents and Settings\\" + UserName();
}

std::string HostPath(const WCHAR* windowsPath) {
  return HostPath(wstr::View(windowsPath));
}

std::string HostPath(std::u16string_view p) {
  if (p.empty()) return {};
  for (char16_t c : p)
    if (c == 0) return {};
  if (isHostPath(p)) return wstr::ToUtf8(p);

  std::u16string path(p);
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  if (startsWithI(path, u"\\??\\") || startsWithI(path, u"\\\\?\\")) path.erase(0, 4);
  if (startsWithI(path, u"\\SystemRoot\\") || wstr::EqualI(path, u"\\SystemRoot"))
    path = WindowsDirectory() + path.substr(11);

  char16_t drive = u'C';
  std::u16string rest;
  if (path.size() >= 2 && path[1] == u':' &&
      ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'))) {
    drive = wstr::UpperChar(path[0]);
    rest = path.substr(2);
  } else if (path[0] == u'\\') {
    if (path.size() > 1 && path[1] == u'\\') return {};  // network names have no host folder
    rest = path;
  } else {
    rest = SystemDirectory().substr(2) + u"\\" + path;
  }

  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(u'\\', start);
    if (end == std::u16string::npos) end = rest.size();
    std::u16string c = rest.substr(start, end - start);
    start = end + 1;
    if (c.empty() || c == u".") continue;
    if (c == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!validComponent(c)) return {};
    parts.push_back(c);
  }

  std::string host = MachineRoot() + "/" + char(drive);
  bool exists = true;
  for (const auto& c : parts) {
    std::string name = wstr::ToUtf8(c);
    if (exists) name = lookupName(host, name, exists);
    host += "/" + name;
  }
  return host;
}

std::vector<std::pair<std::u16string, std::u16string>> PendingMoves() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.pending;
}

void RunPendingMoves() {
  std::vector<std::pair<std::u16string, std::u16string>> moves;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    moves.swap(s.pending);
  }
  for (const auto& [from, to] : moves) {
    if (to.empty())
      DeleteFileW(from.c_str());
    else
      MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  }
}

size_t WriteAllBytes(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = 0;
      return done;
    }
    done += size_t(w);
  }
  return done;
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace files

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, void*, DWORD disposition, DWORD flags,
                   HANDLE) {
  std::string host = hostOrError(fileName);
  if (host.empty()) return INVALID_HANDLE_VALUE;
  bool rd = access & (GENERIC_READ | GENERIC_ALL);
  bool wr = access & (GENERIC_WRITE | GENERIC_ALL);
  int oflags = O_CLOEXEC | (rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW:
      oflags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      oflags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      oflags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      oflags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  bool existed = ::stat(host.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (disposition == CREATE_NEW && existed) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  int fd = ::open(host.c_str(), oflags, 0644);
  if (fd < 0) {
    if (errno == EEXIST)
      SetLastError(ERROR_FILE_EXISTS);
    else
      setErrno(errno, host);
    return INVALID_HANDLE_VALUE;
  }
  auto* f = new FileObject;
  f->fd = fd;
  if (flags & FILE_FLAG_DELETE_ON_CLOSE) f->deleteOnClose = host;
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return win::AddObject(f);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void*) {
  if (read) *read = 0;
  FileObject* f = fileOf(file);
  if (!f) return FALSE;
  if (!buffer && toRead) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(files::ErrorFromErrno(errno));
      if (read) *read = done;
      return FALSE;
    }
    if (n == 0) break;
    done += DWORD(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void*) {
  if (written) *written = 0;
  FileObject* f = fileOf(file);
  if (!f) return FALSE;
  if (!buffer && toWrite) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD done = DWORD(files::WriteAllBytes(f->fd, buffer, toWrite));
  if (done < toWrite) {
    SetLastError(errno ? files::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
    if (written) *written = done;
    return FALSE;
  }
  if (written) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  FileObject* f = fileOf(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  if (method > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  std::int64_t off = distanceHigh ? std::int64_t(std::uint64_t(std::uint32_t(*distanceHigh)) << 32 |
                                                 std::uint32_t(distance))
                                  : std::int64_t(distance);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = ::lseek(f->fd, 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    base = ::fstat(f->fd, &st) == 0 ? st.st_size : 0;
  }
  if (base + off < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t pos = ::lseek(f->fd, off_t(off), whence);
  if (pos < 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = LONG(std::uint64_t(pos) >> 32);
  SetLastError(ERROR_SUCCESS);
  return DWORD(std::uint64_t(pos) & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
  FileObject* f = fileOf(file);
  if (!f) return FALSE;
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  FileObject* f = fileOf(file);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  if (sizeHigh) *sizeHigh = DWORD(std::uint64_t(st.st_size) >> 32);
  SetLastError(ERROR_SUCCESS);
  return DWORD(std::uint64_t(st.st_size) & 0xFFFFFFFF);
}

BOOL DeleteFileW(LPCWSTR fileName) {
  std::string host = hostOrError(fileName);
  if (host.empty()) return FALSE;
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(host.c_str()) != 0) {
    setErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  std::string host = hostOrError(fileName);
  if (host.empty()) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    setErrno(errno, host);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR newFile, BOOL failIfExists) {
  std::string from = hostOrError(existing);
  if (from.empty()) return FALSE;
  std::string to = hostOrError(newFile);
  if (to.empty()) return FALSE;
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) {
    setErrno(errno, from);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (failIfExists && ::stat(to.c_str(), &st) == 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  // Copy beside the target and rename, so a reader never sees half a file.
  files::RemoveDeadTempsOnce(to);
  std::string tmp;
  if (!copyHost(from, to, &tmp)) {
    setErrno(errno, to);
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return FALSE;
  }
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    setErrno(errno, to);
    ::unlink(tmp.c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newFile, DWORD flags) {
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
    if (!existing) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    State& s = state();
    std::lock_guard g(s.lock);
    s.pending.emplace_back(existing, newFile ? newFile : u"");
    return TRUE;
  }
  std::string from = hostOrError(existing);
  if (from.empty()) return FALSE;
  if (!newFile) return DeleteFileW(existing);
  std::string to = hostOrError(newFile);
  if (to.empty()) return FALSE;
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) {
    setErrno(errno, from);
    return FALSE;
  }
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(to.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED)) {
    if (copyHost(from, to) && ::unlink(from.c_str()) == 0) return TRUE;
  }
  setErrno(errno, to);
  return FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
  std::string host = hostOrError(path);
  if (host.empty()) return FALSE;
  if (::mkdir(host.c_str(), 0755) != 0) {
    if (errno == ENOENT)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      setErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string host = hostOrError(path);
  if (host.empty()) return FALSE;
  if (::rmdir(host.c_str()) != 0) {
    setErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return copyOut(files::WindowsDirectory(), buffer, size);
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return copyOut(files::SystemDirectory(), buffer, size);
}

BOOL GetPrinterDriverDirectoryW(LPWSTR, LPWSTR, DWORD level, LPBYTE out, DWORD cbBuf,
                                LPDWORD cbNeeded) {
  return copyOutBytes(files::DriverDirectory(), level, out, cbBuf, cbNeeded);
}

BOOL GetPrintProcessorDirectoryW(LPWSTR, LPWSTR, DWORD level, LPBYTE out, DWORD cbBuf,
                                 LPDWORD cbNeeded) {
  return copyOutBytes(u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86", level, out, cbBuf,
                      cbNeeded);
}

BOOL GetUserProfileDirectoryW(HANDLE, LPWSTR dir, LPDWORD size) {
  std::string host = files::HostPath(files::UserProfileDirectory());
  makeDirs(host);
  return copyOutChars(files::UserProfileDirectory(), dir, size);
}

BOOL GetProfilesDirectoryW(LPWSTR dir, LPDWORD size) {
  return copyOutChars(u"C:\\Documents and Settings", dir, size);
}

namespace files {

int WriteHostFileAtomic(const std::string& hostPath, std::string_view bytes, int mode) {
  RemoveDeadTempsOnce(hostPath);
  struct stat st;
  const bool keep = mode < 0 && ::stat(hostPath.c_str(), &st) == 0;
  // A new file gets the mode less the umask; with no mode asked for, a
  // replaced one keeps its own.
  std::string tmp;
  int fd = CreateTempBeside(hostPath, ".tmp", &tmp, mode >= 0 ? mode_t(mode & 07777) : 0644);
  if (fd < 0) return errno;
  int err = 0;
  if (keep && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
  if (!err && WriteAllBytes(fd, bytes.data(), bytes.size()) < bytes.size())
    err = errno ? errno : EIO;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), hostPath.c_str()) != 0) err = errno;
  if (err) ::unlink(tmp.c_str());
  return err;
}

}  // namespace files
