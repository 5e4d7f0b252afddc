#include "platform/registry/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/files/change_stamp.h"
#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/files/temp_files.h"
#include "platform/win/wstr.h"

namespace {

struct Key {
  std::string dir;  // host folder of the key
};

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::mutex g_lock;

// A key's name or value file larger than this is damaged.
constexpr size_t kLargestRecord = size_t(64) << 20;
std::set<Key*>& keys() {
  static auto* k = new std::set<Key*>;
  return *k;
}

const char kHex[] = "0123456789abcdef";
std::string hex(const BYTE* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += kHex[p[i] >> 4], s += kHex[p[i] & 15];
  return s;
}
std::string hex(const std::string& s) {
  return hex(reinterpret_cast<const BYTE*>(s.data()), s.size());
}
bool unhex(const std::string& s, std::vector<BYTE>& out) {
  out.clear();
  if (s == "-") return true;
  if (s.size() % 2) return false;
  auto d = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (size_t i = 0; i < s.size(); i += 2) {
    int h = d(s[i]), l = d(s[i + 1]);
    if (h < 0 || l < 0) return false;
    out.push_back(BYTE(h * 16 + l));
  }
  return true;
}

// The registry's folders are made by the first write that needs them, never
// by a look-up: a key that is only read leaves the disk as it was.
std::string registryFolder() {
  return files::MachineRoot() + "/registry";
}

std::string hiveFolder(HKEY h) {
  const char* name = h == HKEY_LOCAL_MACHINE  ? "HKLM"
                     : h == HKEY_CURRENT_USER ? "HKCU"
                     : h == HKEY_CLASSES_ROOT ? "HKCR"
                     : h == HKEY_USERS        ? "HKU"
                                              : nullptr;
  if (!name) return {};
  return registryFolder() + "/" + name;
}

// Makes a root's folder (and the registry's) for a write into it.
void makeHiveFolder(HKEY h) {
  const std::string hive = hiveFolder(h);
  if (hive.empty()) return;
  ::mkdir(registryFolder().c_str(), 0755);
  ::mkdir(hive.c_str(), 0755);
}

bool isDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of an open key or root; empty with an error code otherwise.
std::string baseFolder(HKEY h, LSTATUS& err) {
  std::string hive = hiveFolder(h);
  if (!hive.empty()) return hive;
  std::lock_guard g(g_lock);
  auto it = keys().find(reinterpret_cast<Key*>(h));
  if (it == keys().end()) {
    err = ERROR_INVALID_HANDLE;
    return {};
  }
  if (!isDir((*it)->dir)) {
    err = ERROR_KEY_DELETED;
    return {};
  }
  return (*it)->dir;
}

// The names of a subkey path; false for an empty component or one over the limit.
bool splitPath(LPCWSTR subKey, std::vector<std::u16string>& parts) {
  parts.clear();
  std::u16string_view s = wstr::View(subKey);
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find(u'\\', start);
    if (end == std::u16string_view::npos) end = s.size();
    std::u16string_view c = s.substr(start, end - start);
    if (c.empty() && end == s.size()) break;  // a trailing backslash
    if (c.empty() || c.size() > MAX_KEY_NAME) return false;
    parts.emplace_back(c);
    start = end + 1;
  }
  return true;
}

// The folder of the subkey of dir with this name, or empty when there is none.
std::string childFolder(const std::string& dir, const std::u16string& name);

bool writeAtomic(const std::string& path, const std::string& text) {
  return files::WriteHostFileAtomic(path, text) == 0;
}

// What was last read of a key folder (its subkeys) or of its value file,
// kept with the change stamp it was read under: a look-up whose stat gives
// the same settled stamp takes the copy instead of reading the folder or the
// file again. Key folders keep their name file from their making to their
// removal, so a folder's listing changes only with the folder's own stamp.
template <typename T>
struct Kept {
  files::ChangeStamp stamp;
  T content;
};
template <typename T>
class KeptReads {
 public:
  bool find(const std::string& path, const struct stat& st, T* out) {
    std::lock_guard g(lock_);
    auto it = kept_.find(path);
    if (it == kept_.end() || !(it->second.stamp == files::ChangeStampOf(st))) return false;
    *out = it->second.content;
    return true;
  }
  void keep(const std::string& path, const files::ChangeStamp& stamp, const T& content) {
    if (!files::SettledStamp(stamp)) return;
    std::lock_guard g(lock_);
    if (kept_.size() >= kMostKept) kept_.clear();
    kept_[path] = Kept<T>{stamp, content};
  }

 private:
  static constexpr size_t kMostKept = 1024;
  std::mutex lock_;
  std::map<std::string, Kept<T>> kept_;
};

using Subkeys = std::vector<std::pair<std::u16string, std::string>>;
// A folder's subkeys with the stamps of their name files: the registry
// writes a name file once, but another hand may rewrite one in place.
struct Listing {
  Subkeys keys;
  std::vector<files::ChangeStamp> names;
};
KeptReads<Listing>& keptSubkeys() {
  static auto* k = new KeptReads<Listing>;
  return *k;
}
KeptReads<std::vector<Value>>& keptValues() {
  static auto* k = new KeptReads<std::vector<Value>>;
  return *k;
}

// The values of a key into *out; false when its value file is there but
// cannot be read (a folder in its place, a failing read), which no caller
// may take for a key without values.
bool readValues(const std::string& dir, std::vector<Value>* out) {
  out->clear();
  const std::string path = dir + "/.values";
  struct stat st;
  const bool stamped = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (stamped && keptValues().find(path, st, out)) return true;
  std::string text;
  const files::HostRead r = files::ReadHostFile(path, &text, kLargestRecord);
  if (r.error == ENOENT) return true;
  if (!r.ok()) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string type, name, data;
    if (!(ls >> type >> name >> data)) continue;
    Value v;
    v.type = DWORD(std::strtoul(type.c_str(), nullptr, 10));
    std::vector<BYTE> n;
    if (!unhex(name, n) || !unhex(data, v.data)) continue;
    v.name = wstr::FromUtf8(std::string(n.begin(), n.end()));
    out->push_back(std::move(v));
  }
  // The stamp from before the read: a change during it moves the stamp on.
  if (stamped) keptValues().keep(path, files::ChangeStampOf(st), *out);
  return true;
}

bool writeValues(const std::string& dir, const std::vector<Value>& values) {
  std::string text;
  for (const auto& v : values) {
    std::string n = hex(wstr::ToUtf8(v.name));
    std::string d = hex(v.data.data(), v.data.size());
    text +=
        std::to_string(v.type) + " " + (n.empty() ? "-" : n) + " " + (d.empty() ? "-" : d) + "\n";
  }
  return writeAtomic(dir + "/.values", text);
}

// A key folder's name; empty for a folder still being made.
std::u16string keyName(const std::string& dir) {
  std::string n;
  if (!files::ReadHostFile(dir + "/.name", &n, kLargestRecord).ok()) return {};
  return wstr::FromUtf8(n);
}

// Whether the name files of a kept listing are as they were read.
bool sameNames(const Listing& l) {
  for (size_t i = 0; i < l.keys.size(); ++i) {
    struct stat st;
    if (::stat((l.keys[i].second + "/.name").c_str(), &st) != 0 ||
        !(files::ChangeStampOf(st) == l.names[i]))
      return false;
  }
  return true;
}

// Subkeys in name order.
Subkeys subkeys(const std::string& dir) {
  Listing l;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  if (keptSubkeys().find(dir, st, &l) && sameNames(l)) return l.keys;
  l = {};
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  // The stamps of the folder and of each name file from before they are
  // read: a change meanwhile moves them on.
  bool keep = ::fstat(::dirfd(d), &st) == 0;
  std::vector<std::pair<std::pair<std::u16string, std::string>, files::ChangeStamp>> found;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string child = dir + "/" + e->d_name;
    if (!isDir(child)) continue;
    struct stat nameSt;
    const bool named = ::stat((child + "/.name").c_str(), &nameSt) == 0;
    std::u16string name = keyName(child);
    if (!named || name.empty()) {
      keep = false;  // a damaged key: its name may come later
      continue;
    }
    const files::ChangeStamp stamp = files::ChangeStampOf(nameSt);
    keep = keep && files::SettledStamp(stamp);
    found.push_back({{std::move(name), std::move(child)}, stamp});
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return wstr::CompareI(a.first.first, b.first.first) < 0;
  });
  for (auto& [key, stamp] : found) {
    l.keys.push_back(std::move(key));
    l.names.push_back(stamp);
  }
  if (keep) keptSubkeys().keep(dir, files::ChangeStampOf(st), l);
  return l.keys;
}

std::string childFolder(const std::string& dir, const std::u16string& name) {
  for (auto& [n, path] : subkeys(dir))
    if (wstr::EqualI(n, name)) return path;
  return {};
}

// Makes the subkey folder complete with its name file, then moves it into
// place, so readers never see a key without a name. Under the registry lock.
std::string makeChild(const std::string& dir, const std::u16string& name) {
  static unsigned counter = 0;
  std::string tmp = files::TempNameBeside(dir + "/", ".tmp");
  files::RemoveDeadTempsOnce(tmp);
  if (::mkdir(tmp.c_str(), 0755) != 0) return {};
  if (!writeAtomic(tmp + "/.name", wstr::ToUtf8(name))) {
    ::rmdir(tmp.c_str());
    return {};
  }
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string target = dir + "/k" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    if (isDir(target)) continue;
    if (::rename(tmp.c_str(), target.c_str()) == 0) return target;
  }
  ::unlink((tmp + "/.name").c_str());
  ::rmdir(tmp.c_str());
  return {};
}

struct RegistryLock {
  int fd;
  RegistryLock() {
    const std::string f = registryFolder();
    fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      ::mkdir(f.c_str(), 0755);
      fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd >= 0)
      while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~RegistryLock() {
    if (fd >= 0) ::close(fd);
  }
};

HKEY newHandle(const std::string& dir) {
  auto* k = new Key{dir};
  std::lock_guard g(g_lock);
  keys().insert(k);
  return reinterpret_cast<HKEY>(k);
}

bool validValueName(LPCWSTR name) {
  return wstr::Len(name) <= MAX_VALUE_NAME;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  std::vector<std::u16string> parts;
  if (!splitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  for (const auto& p : parts) {
    dir = childFolder(dir, p);
    if (dir.empty()) return ERROR_FILE_NOT_FOUND;
  }
  // A root opened as itself is a key that is there, folder or not yet.
  if (parts.empty()) makeHiveFolder(key);
  *result = newHandle(dir);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result,
                        LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  std::vector<std::u16string> parts;
  if (!subKey || !splitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  RegistryLock lock;
  if (parts.empty()) makeHiveFolder(key);
  const std::string base = dir;
  bool created = false;
  for (const auto& p : parts) {
    std::string child = childFolder(dir, p);
    if (child.empty()) {
      if (dir == base && !isDir(dir)) makeHiveFolder(key);
      child = makeChild(dir, p);
      if (child.empty()) return ERROR_CANTWRITE;
      created = true;
    }
    dir = child;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = newHandle(dir);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (!hiveFolder(key).empty()) return ERROR_SUCCESS;
  Key* k = nullptr;
  {
    std::lock_guard g(g_lock);
    auto it = keys().find(reinterpret_cast<Key*>(key));
    if (it == keys().end()) return ERROR_INVALID_HANDLE;
    k = *it;
    keys().erase(it);
  }
  delete k;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD cbData) {
  if (data && !cbData) return ERROR_INVALID_PARAMETER;
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  std::vector<Value> values;
  if (!readValues(dir, &values)) return ERROR_CANTREAD;
  for (const auto& v : values) {
    if (!wstr::EqualI(v.name, wstr::View(valueName))) continue;
    if (type) *type = v.type;
    if (!cbData) return ERROR_SUCCESS;
    DWORD size = DWORD(v.data.size());
    if (data && *cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    if (data && size) std::memcpy(data, v.data.data(), size);
    *cbData = size;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD cbData) {
  if (!validValueName(valueName) || (!data && cbData)) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  RegistryLock lock;
  if (!isDir(dir)) makeHiveFolder(key);
  if (!isDir(dir)) return ERROR_KEY_DELETED;
  std::vector<Value> values;
  if (!readValues(dir, &values)) return ERROR_CANTREAD;
  std::vector<BYTE> bytes(data, data + cbData);
  bool found = false;
  for (auto& v : values)
    if (wstr::EqualI(v.name, wstr::View(valueName))) {
      v.type = type;
      v.data = bytes;
      found = true;
      break;
    }
  if (!found) values.push_back({std::u16string(wstr::View(valueName)), type, bytes});
  return writeValues(dir, values) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  RegistryLock lock;
  std::vector<Value> values;
  if (!readValues(dir, &values)) return ERROR_CANTREAD;
  for (auto it = values.begin(); it != values.end(); ++it)
    if (wstr::EqualI(it->name, wstr::View(valueName))) {
      values.erase(it);
      return writeValues(dir, values) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  std::vector<std::u16string> parts;
  if (!subKey || !splitPath(subKey, parts) || parts.empty()) return ERROR_INVALID_PARAMETER;
  RegistryLock lock;
  for (const auto& p : parts) {
    dir = childFolder(dir, p);
    if (dir.empty()) return ERROR_FILE_NOT_FOUND;
  }
  if (!subkeys(dir).empty()) return ERROR_ACCESS_DENIED;
  files::RemoveDeadTemps(dir);
  ::unlink((dir + "/.values").c_str());
  ::unlink((dir + "/.name").c_str());
  return ::rmdir(dir.c_str()) == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD, LPWSTR keyClass,
                      LPDWORD cchClass, FILETIME* lastWriteTime) {
  if (!name || !cchName) return ERROR_INVALID_PARAMETER;
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  auto list = subkeys(dir);
  if (index >= list.size()) return ERROR_NO_MORE_ITEMS;
  const std::u16string& n = list[index].first;
  if (*cchName <= n.size()) return ERROR_MORE_DATA;
  wstr::Copy(name, *cchName, n);
  *cchName = DWORD(n.size());
  if (keyClass && cchClass && *cchClass) keyClass[0] = 0;
  if (cchClass) *cchClass = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD,
                      LPDWORD type, LPBYTE data, LPDWORD cbData) {
  if (!valueName || !cchValueName || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  std::vector<Value> values;
  if (!readValues(dir, &values)) return ERROR_CANTREAD;
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = values[index];
  if (*cchValueName <= v.name.size()) return ERROR_MORE_DATA;
  wstr::Copy(valueName, *cchValueName, v.name);
  *cchValueName = DWORD(v.name.size());
  if (type) *type = v.type;
  if (cbData) {
    DWORD size = DWORD(v.data.size());
    if (data && *cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    if (data && size) std::memcpy(data, v.data.data(), size);
    *cbData = size;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD cchClass, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                         LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                         FILETIME* lastWriteTime) {
  LSTATUS err = ERROR_SUCCESS;
  std::string dir = baseFolder(key, err);
  if (dir.empty()) return err;
  auto subs = subkeys(dir);
  std::vector<Value> vals;
  if (!readValues(dir, &vals)) return ERROR_CANTREAD;
  DWORD maxSub = 0, maxName = 0, maxData = 0;
  for (const auto& s : subs) maxSub = std::max(maxSub, DWORD(s.first.size()));
  for (const auto& v : vals) {
    maxName = std::max(maxName, DWORD(v.name.size()));
    maxData = std::max(maxData, DWORD(v.data.size()));
  }
  if (keyClass && cchClass && *cchClass) keyClass[0] = 0;
  if (cchClass) *cchClass = 0;
  if (subKeys) *subKeys = DWORD(subs.size());
  if (maxSubKeyLen) *maxSubKeyLen = maxSub;
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = DWORD(vals.size());
  if (maxValueNameLen) *maxValueNameLen = maxName;
  if (maxValueLen) *maxValueLen = maxData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}
