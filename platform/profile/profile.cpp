#include "platform/profile/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"
#include "platform/win/wstr.h"

namespace {

enum class Encoding { Utf8, Utf8Bom, Ansi, Utf16 };

struct Ini {
  Encoding encoding = Encoding::Utf8;
  std::u16string eol = u"\r\n";
  std::vector<std::u16string> lines;
  // Of a file kept for reading: the first header line of each section by
  // its upper-cased name, so that a key read does not walk the whole file.
  bool indexed = false;
  std::unordered_map<std::u16string, size_t> sections;
};

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "[name]" (anything after the bracket ignored); a header without its
// closing bracket still opens a section, as the system reads it.
bool sectionOf(std::u16string_view line, std::u16string_view& name) {
  line = trim(line);
  if (line.empty() || line[0] != u'[') return false;
  size_t close = line.find(u']');
  name = trim(line.substr(1, close == std::u16string_view::npos ? line.size() - 1 : close - 1));
  return true;
}

bool keyOf(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
  std::u16string_view t = trim(line);
  if (t.empty() || t[0] == u';' || t[0] == u'[') return false;
  size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) return false;
  key = trim(t.substr(0, eq));
  value = trim(t.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

bool validUtf8(const std::string& s) {
  return wstr::ToUtf8(wstr::FromUtf8(s)) == s;
}

Ini decode(const std::string& bytes) {
  Ini ini;
  std::u16string text;
  if (bytes.size() >= 2 && BYTE(bytes[0]) == 0xFF && BYTE(bytes[1]) == 0xFE) {
    ini.encoding = Encoding::Utf16;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += char16_t(BYTE(bytes[i]) | BYTE(bytes[i + 1]) << 8);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    ini.encoding = Encoding::Utf8Bom;
    text = wstr::FromUtf8(std::string_view(bytes).substr(3));
  } else if (validUtf8(bytes)) {
    text = wstr::FromUtf8(bytes);
  } else {
    ini.encoding = Encoding::Ansi;
    text = wstr::FromAnsi(bytes);
  }
  size_t crlf = text.find(u"\r\n"), lf = text.find(u'\n');
  if (lf != std::u16string::npos && (crlf == std::u16string::npos || lf < crlf)) ini.eol = u"\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    ini.lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
      ++end;
    start = end + 1;
  }
  return ini;
}

// The file with its section index, for reading only.
Ini indexed(Ini ini) {
  std::u16string_view name;
  for (size_t i = 0; i < ini.lines.size(); ++i)
    if (sectionOf(ini.lines[i], name)) ini.sections.emplace(wstr::Upper(name), i);
  ini.indexed = true;
  return ini;
}

std::string encode(const Ini& ini) {
  std::u16string text;
  for (const auto& l : ini.lines) text += l + ini.eol;
  switch (ini.encoding) {
    case Encoding::Utf16: {
      std::string out = "\xFF\xFE";
      for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
      }
      return out;
    }
    case Encoding::Utf8Bom:
      return "\xEF\xBB\xBF" + wstr::ToUtf8(text);
    case Encoding::Ansi:
      return wstr::ToAnsi(text);
    case Encoding::Utf8:
      break;
  }
  return wstr::ToUtf8(text);
}

std::string hostFileName(LPCWSTR fileName) {
  std::u16string_view f = wstr::View(fileName);
  if (f.empty()) return {};
  if (f.find_first_of(u"\\/:") == std::u16string_view::npos)
    return files::HostPath(files::WindowsDirectory() + u"\\" + std::u16string(f));
  return files::HostPath(f);
}

// The error of a profile file that is no regular file (a FIFO, a device, a
// folder): it is refused rather than read, which could block or never end.
constexpr int kNotRegular = -1;

bool readAll(const std::string& host, std::string& bytes, int& err) {
  // Opened without blocking, so a FIFO without a writer cannot hold the
  // caller before it is seen to be no file.
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    err = errno;
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = kNotRegular;
    ::close(fd);
    return false;
  }
  bytes.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

DWORD errorOf(int err) {
  return err == kNotRegular ? ERROR_ACCESS_DENIED : files::ErrorFromErrno(err);
}

// Parsed files kept while their identity on disk is unchanged; a write
// replaces the file by rename, which gives it a new inode. Readers share
// the kept lines rather than copy a whole file for every key they read.
struct CacheEntry {
  ino_t ino;
  off_t size;
  timespec mtime;
  timespec ctime;
  std::shared_ptr<const Ini> ini;
};

std::mutex g_cacheLock;
std::map<std::string, CacheEntry>& cache() {
  static auto* c = new std::map<std::string, CacheEntry>;
  return *c;
}

std::shared_ptr<const Ini> load(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  {
    std::lock_guard g(g_cacheLock);
    auto it = cache().find(host);
    if (it != cache().end() && it->second.ino == st.st_ino && it->second.size == st.st_size &&
        it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec &&
        it->second.ctime.tv_sec == st.st_ctim.tv_sec &&
        it->second.ctime.tv_nsec == st.st_ctim.tv_nsec)
      return it->second.ini;
  }
  std::string bytes;
  int err = 0;
  if (!readAll(host, bytes, err)) return nullptr;
  auto ini = std::make_shared<const Ini>(indexed(decode(bytes)));
  struct stat after;
  if (::stat(host.c_str(), &after) == 0 && after.st_ino == st.st_ino &&
      after.st_size == off_t(bytes.size())) {
    std::lock_guard g(g_cacheLock);
    cache()[host] = CacheEntry{after.st_ino, after.st_size, after.st_mtim, after.st_ctim, ini};
  }
  return ini;
}

// The host files that Windows names were found at, per machine root.
// Finding one walks every folder of its path without regard to case, and
// the model and settings files are read key by key, thousands of times a
// run; a kept file is used while it is there, then its name is looked up
// again.
struct FoundName {
  std::string root;
  std::string host;
};
std::mutex g_namesLock;
std::unordered_map<std::u16string, FoundName>& foundNames() {
  static auto* n = new std::unordered_map<std::u16string, FoundName>;
  return *n;
}

// The file a reader reads, NULL when it is not there.
std::shared_ptr<const Ini> loadByName(LPCWSTR fileName) {
  std::u16string_view f = wstr::View(fileName);
  if (f.empty()) return nullptr;
  std::string root = files::MachineRoot();
  std::u16string name(f);
  std::string kept;
  {
    std::lock_guard g(g_namesLock);
    auto it = foundNames().find(name);
    if (it != foundNames().end() && it->second.root == root) kept = it->second.host;
  }
  if (!kept.empty())
    if (auto ini = load(kept)) return ini;
  std::string host = hostFileName(fileName);
  auto ini = host.empty() ? nullptr : load(host);
  if (ini) {
    std::lock_guard g(g_namesLock);
    foundNames()[std::move(name)] = {std::move(root), std::move(host)};
  }
  return ini;
}

// Index of the first header line of the section, or -1.
long findSection(const Ini& ini, std::u16string_view section) {
  if (ini.indexed) {
    auto it = ini.sections.find(wstr::Upper(section));
    return it == ini.sections.end() ? -1 : long(it->second);
  }
  std::u16string_view name;
  for (size_t i = 0; i < ini.lines.size(); ++i)
    if (sectionOf(ini.lines[i], name) && wstr::EqualI(name, section)) return long(i);
  return -1;
}

// One past the last line of the section starting at header.
size_t sectionEnd(const Ini& ini, size_t header) {
  std::u16string_view name;
  size_t i = header + 1;
  while (i < ini.lines.size() && !sectionOf(ini.lines[i], name)) ++i;
  return i;
}

// Copies a NUL-separated list with a final NUL; a list that does not fit
// is cut at the buffer and double-terminated, returning size - 2.
DWORD copyList(const std::vector<std::u16string>& items, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  DWORD pos = 0;
  for (const auto& item : items) {
    for (char16_t c : item) {
      if (pos + 2 >= size) goto cut;
      buffer[pos++] = c;
    }
    if (pos + 2 >= size) goto cut;
    buffer[pos++] = 0;
  }
  buffer[pos] = 0;
  if (pos == 0) buffer[1] = 0;  // an empty list is double-terminated too
  return pos;
cut:
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

DWORD copyValue(std::u16string_view value, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  return DWORD(wstr::Copy(buffer, size, value));
}

bool hasLineBreak(LPCWSTR s) {
  for (; s && *s; ++s)
    if (*s == u'\r' || *s == u'\n') return true;
  return false;
}

// The write lock of a folder: an exclusive flock on it, taken once per
// process however deep the holding thread nests it; other threads of the
// process wait on the mutex.
struct HeldFolder {
  std::recursive_mutex thread;
  int fd = -1;
  int depth = 0;
};

HeldFolder& heldFolder(const std::string& dir) {
  static std::mutex lock;
  static auto* folders = new std::map<std::string, HeldFolder>;
  std::lock_guard g(lock);
  return (*folders)[dir];
}

std::string folderOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

// The file's folder, locked exclusively until destroyed.
struct FolderLock {
  HeldFolder* held = nullptr;
  int fd = -1;
  explicit FolderLock(const std::string& host) {
    const std::string dir = folderOf(host);
    held = &heldFolder(dir);
    held->thread.lock();
    if (held->depth++ == 0) {
      held->fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (held->fd >= 0)
        while (::flock(held->fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    fd = held->fd;
  }
  ~FolderLock() {
    if (--held->depth == 0 && held->fd >= 0) {
      ::close(held->fd);
      held->fd = -1;
    }
    held->thread.unlock();
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
};

bool store(const std::string& host, const Ini& ini) {
  if (int err = files::WriteHostFileAtomic(host, encode(ini)); err != 0) {
    SetLastError(files::ErrorFromErrno(err));
    return false;
  }
  std::lock_guard g(g_cacheLock);
  cache().erase(host);
  return true;
}

// The file as it stands, for a change made under its write lock; a missing
// file is an empty one. False with the last error when it cannot be read.
bool loadForChange(const std::string& host, Ini& ini) {
  std::string bytes;
  int err = 0;
  if (readAll(host, bytes, err)) {
    ini = decode(bytes);
    return true;
  }
  if (err == ENOENT) return true;
  SetLastError(errorOf(err));
  return false;
}

bool validName(std::u16string_view s) {
  return s.find_first_of(u"\r\n") == std::u16string_view::npos;
}

// One key written, changed or deleted (value NULL), or the section deleted
// (key NULL); true when the file's lines changed.
bool changeKey(Ini& ini, std::u16string_view sec, LPCWSTR key, LPCWSTR value) {
  long header = findSection(ini, sec);
  if (!key) {
    if (header < 0) return false;
    size_t end = sectionEnd(ini, size_t(header));
    ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + long(end));
    return true;
  }
  std::u16string_view wanted = trim(key);
  if (header < 0) {
    if (!value) return false;
    ini.lines.push_back(u"[" + std::u16string(sec) + u"]");
    ini.lines.push_back(std::u16string(wanted) + u"=" + std::u16string(value));
    return true;
  }
  size_t end = sectionEnd(ini, size_t(header));
  size_t last = size_t(header);  // last non-blank line of the section
  std::u16string_view k, v;
  for (size_t i = size_t(header) + 1; i < end; ++i) {
    if (keyOf(ini.lines[i], k, v) && wstr::EqualI(k, wanted)) {
      if (!value) {
        ini.lines.erase(ini.lines.begin() + long(i));
        return true;
      }
      std::u16string line = std::u16string(wanted) + u"=" + std::u16string(value);
      if (ini.lines[i] == line) return false;
      ini.lines[i] = std::move(line);
      return true;
    }
    if (!trim(ini.lines[i]).empty()) last = i;
  }
  if (!value) return false;
  ini.lines.insert(ini.lines.begin() + long(last) + 1,
                   std::u16string(wanted) + u"=" + std::u16string(value));
  return true;
}

// The section's body becomes exactly the entries (no entries: the section
// goes); blank lines after it stay. True when the file's lines changed.
bool replaceSection(Ini& ini, std::u16string_view sec, const profile::Entries& entries) {
  long header = findSection(ini, sec);
  if (entries.empty()) {
    if (header < 0) return false;
    size_t end = sectionEnd(ini, size_t(header));
    ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + long(end));
    return true;
  }
  std::vector<std::u16string> body;
  body.reserve(entries.size());
  for (const auto& [k, v] : entries) body.push_back(k + u"=" + v);
  if (header < 0) {
    ini.lines.push_back(u"[" + std::u16string(sec) + u"]");
    ini.lines.insert(ini.lines.end(), body.begin(), body.end());
    return true;
  }
  size_t end = sectionEnd(ini, size_t(header));
  size_t last = size_t(header);
  for (size_t i = size_t(header) + 1; i < end; ++i)
    if (!trim(ini.lines[i]).empty()) last = i;
  auto from = ini.lines.begin() + header + 1, to = ini.lines.begin() + long(last) + 1;
  if (std::equal(from, to, body.begin(), body.end())) return false;
  ini.lines.erase(from, to);
  ini.lines.insert(ini.lines.begin() + header + 1, body.begin(), body.end());
  return true;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::shared_ptr<const Ini> ini = loadByName(fileName);

  if (!section) {
    std::vector<std::u16string> names;
    std::u16string_view name;
    if (ini)
      for (const auto& l : ini->lines)
        if (sectionOf(l, name)) names.emplace_back(name);
    return copyList(names, buffer, size);
  }
  long header = ini ? findSection(*ini, trim(section)) : -1;
  if (!key) {
    std::vector<std::u16string> keys;
    if (header >= 0) {
      std::u16string_view k, v;
      for (size_t i = size_t(header) + 1, end = sectionEnd(*ini, size_t(header)); i < end; ++i)
        if (keyOf(ini->lines[i], k, v)) keys.emplace_back(k);
    }
    return copyList(keys, buffer, size);
  }
  if (header >= 0) {
    std::u16string_view wanted = trim(key), k, v;
    for (size_t i = size_t(header) + 1, end = sectionEnd(*ini, size_t(header)); i < end; ++i)
      if (keyOf(ini->lines[i], k, v) && wstr::EqualI(k, wanted)) {
        SetLastError(ERROR_SUCCESS);
        return copyValue(v, buffer, size);
      }
  }
  std::u16string_view def = wstr::View(defaultValue);
  while (!def.empty() && isBlank(def.back())) def.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return copyValue(def, buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  WCHAR buf[256];
  DWORD n = GetPrivateProfileStringW(section, key, u"", buf, 256, fileName);
  if (n == 0) return UINT(defaultValue);
  const WCHAR* p = buf;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  std::uint32_t v = 0;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    for (p += 2;; ++p) {
      int d = *p >= u'0' && *p <= u'9'   ? *p - u'0'
              : *p >= u'a' && *p <= u'f' ? *p - u'a' + 10
              : *p >= u'A' && *p <= u'F' ? *p - u'A' + 10
                                         : -1;
      if (d < 0) break;
      v = v * 16 + std::uint32_t(d);
    }
  } else {
    for (; *p >= u'0' && *p <= u'9'; ++p) v = v * 10 + std::uint32_t(*p - u'0');
  }
  return negative ? UINT(0u - v) : UINT(v);
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::shared_ptr<const Ini> ini = loadByName(fileName);
  std::vector<std::u16string> lines;
  long header = (ini && section) ? findSection(*ini, trim(section)) : -1;
  if (header >= 0) {
    for (size_t i = size_t(header) + 1, end = sectionEnd(*ini, size_t(header)); i < end; ++i) {
      std::u16string_view t = trim(ini->lines[i]);
      if (!t.empty() && t[0] != u';') lines.emplace_back(t);
    }
  }
  return copyList(lines, buffer, size);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, fileName);
}

namespace {

// Changes the file under its folder's lock: change edits the file as it
// stands and says whether any line changed; a change that alters nothing
// leaves the file as it is.
BOOL changeFile(LPCWSTR fileName, const std::function<bool(Ini&)>& change) {
  std::string host = hostFileName(fileName);
  if (host.empty()) {
    SetLastError(fileName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FolderLock lock(host);
  if (lock.fd < 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  Ini ini;
  if (!loadForChange(host, ini)) return FALSE;
  if (!change(ini)) return TRUE;
  return store(host, ini) ? TRUE : FALSE;
}

}  // namespace

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section) {
    if (!key && !value) return TRUE;  // a flush request: writes are never held back
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
      (key && std::u16string_view(key).find(u'=') != std::u16string_view::npos)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return changeFile(fileName, [&](Ini& ini) { return changeKey(ini, trim(section), key, value); });
}

namespace profile {

WriteLock::WriteLock(LPCWSTR fileName) {
  std::string host = hostFileName(fileName);
  if (!host.empty()) lock_ = new FolderLock(host);
}

WriteLock::~WriteLock() {
  delete static_cast<FolderLock*>(lock_);
}

std::u16string ReadString(LPCWSTR section, LPCWSTR key, LPCWSTR fileName, DWORD chars) {
  std::u16string buf(chars, u'\0');
  const DWORD n = GetPrivateProfileStringW(section, key, u"", buf.data(), chars, fileName);
  buf.resize(n);
  return buf;
}

Entries ReadSection(LPCWSTR section, LPCWSTR fileName) {
  Entries out;
  if (!section) return out;
  std::shared_ptr<const Ini> ini = loadByName(fileName);
  long header = ini ? findSection(*ini, trim(section)) : -1;
  if (header < 0) return out;
  std::u16string_view k, v;
  for (size_t i = size_t(header) + 1, end = sectionEnd(*ini, size_t(header)); i < end; ++i)
    if (keyOf(ini->lines[i], k, v)) out.emplace_back(k, v);
  return out;
}

BOOL WriteSections(const std::vector<Section>& sections, LPCWSTR fileName) {
  for (const Section& s : sections) {
    bool ok = !trim(s.name).empty() && validName(s.name);
    for (const auto& [k, v] : s.entries)
      ok = ok && !trim(k).empty() && validName(k) && validName(v) &&
           k.find(u'=') == std::u16string::npos;
    if (!ok) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  return changeFile(fileName, [&](Ini& ini) {
    bool changed = false;
    for (const Section& s : sections) changed |= replaceSection(ini, trim(s.name), s.entries);
    return changed;
  });
}

KeyChanges ChangesBetween(const Entries& base, const Entries& mine) {
  KeyChanges changes;
  for (const auto& [k, v] : base)
    if (!FindEntry(mine, k) &&
        !std::any_of(changes.begin(), changes.end(),
                     [&](const KeyChange& c) { return wstr::EqualI(c.key, k); }))
      changes.push_back({k, std::nullopt});
  for (const auto& [k, v] : mine) {
    const std::u16string* was = FindEntry(base, k);
    if (!was || *was != v) changes.push_back({k, v});
  }
  return changes;
}

BOOL ChangeSection(LPCWSTR section, LPCWSTR fileName,
                   const std::function<KeyChanges(const Entries&)>& plan) {
  if (!section || trim(section).empty() || hasLineBreak(section)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WriteLock lock(fileName);
  const KeyChanges changes = plan(ReadSection(section, fileName));
  for (const KeyChange& c : changes)
    if (trim(c.key).empty() || !validName(c.key) || c.key.find(u'=') != std::u16string::npos ||
        (c.value && !validName(*c.value))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  if (changes.empty()) return TRUE;
  return changeFile(fileName, [&](Ini& ini) {
    bool changed = false;
    for (const KeyChange& c : changes)
      changed |= changeKey(ini, trim(section), c.key.c_str(), c.value ? c.value->c_str() : nullptr);
    return changed;
  });
}

void SetEntry(Entries& entries, std::u16string_view key, std::u16string value) {
  for (auto& [k, v] : entries)
    if (wstr::EqualI(k, key)) {
      v = std::move(value);
      return;
    }
  entries.emplace_back(std::u16string(key), std::move(value));
}

bool EraseEntry(Entries& entries, std::u16string_view key) {
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (wstr::EqualI(it->first, key)) {
      entries.erase(it);
      return true;
    }
  return false;
}

const std::u16string* FindEntry(const Entries& entries, std::u16string_view key) {
  for (const auto& [k, v] : entries)
    if (wstr::EqualI(k, key)) return &v;
  return nullptr;
}

}  // namespace profile
