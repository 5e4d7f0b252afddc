// Modules loaded by LoadLibraryW: resource files held in memory, or shared
// objects opened with dlopen.
#include "platform/res/res.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "platform/res/elf_section.h"
#include "platform/res/system_modules.h"
#include "platform/win/wstr.h"

namespace {

struct Resource {
  res::Id type;
  res::Id name;
  WORD language;
  std::vector<BYTE> data;
};

struct Module {
  std::u16string windowsPath;
  std::string host;
  unsigned long serial = 0;  // which load this is, never reused
  int refs = 1;
  bool attached = false;            // its entry point has returned from the attach
  std::thread::id attacher;         // the thread running that attach
  void* dl = nullptr;               // code module
  std::vector<Resource> resources;  // sorted as a resource directory
};

struct State {
  std::mutex lock;
  std::condition_variable settled;  // an attach or a detach has finished
  std::set<Module*> modules;
  std::map<std::string, Module*> byHost;
  std::multiset<std::string> leaving;  // hosts whose detach is running
  unsigned long loads = 0;
  std::vector<unsigned long> atExit;  // code modules to tell at exit, in load order
};

State& state() {
  static State* s = new State;
  return *s;
}

Module* moduleOf(HMODULE h) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.modules.find(reinterpret_cast<Module*>(h));
  return it == s.modules.end() ? nullptr : *it;
}

// Named entries first (by name), then numeric IDs ascending.
bool idLess(const res::Id& a, const res::Id& b) {
  if (a.numeric != b.numeric) return !a.numeric;
  if (a.numeric) return a.id < b.id;
  return a.name < b.name;
}
bool idEqual(const res::Id& a, const res::Id& b) {
  return a.numeric == b.numeric && (a.numeric ? a.id == b.id : a.name == b.name);
}

// A caller's type or name: an integer resource, "#123", or a name.
bool idFrom(LPCWSTR p, res::Id& id) {
  if (!p) return false;
  if (IS_INTRESOURCE(p)) {
    id.numeric = true;
    id.id = WORD(reinterpret_cast<ULONG_PTR>(p));
    return true;
  }
  std::u16string_view s(p);
  if (s.size() > 1 && s[0] == u'#') {
    DWORD v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i] < u'0' || s[i] > u'9' || v > 0xFFFF) return false;
      v = v * 10 + DWORD(s[i] - u'0');
    }
    if (v > 0xFFFF) return false;
    id.numeric = true;
    id.id = WORD(v);
    return true;
  }
  if (s.empty()) return false;
  id.numeric = false;
  id.name = wstr::Upper(s);
  return true;
}

// Pointer form of an ID for the enumeration callbacks; names point into the module.
LPWSTR idPointer(const res::Id& id) {
  return id.numeric ? MAKEINTRESOURCEW(id.id) : const_cast<LPWSTR>(id.name.c_str());
}

const Resource* findIn(const Module* m, const res::Id& type, const res::Id& name, int language) {
  for (const auto& r : m->resources)
    if (idEqual(r.type, type) && idEqual(r.name, name) && (language < 0 || r.language == language))
      return &r;
  return nullptr;
}

// System modules the platform itself provides: they ship beside its own
// libraries, so a bare-name load finds them on every machine root.
std::string platformModule(std::u16string_view name) {
  if (!wstr::EqualI(name, u"spoolss.dll")) return {};
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&platformModule), &info) || !info.dli_fname) return {};
  std::string dir = info.dli_fname;
  dir.erase(dir.find_last_of('/') + 1);
  return dir + "spoolss.dll";
}

std::string resolveHost(LPCWSTR fileName) {
  std::u16string_view p = wstr::View(fileName);
  if (p.empty()) return {};
  if (p.find_first_of(u"\\/:") == std::u16string_view::npos) {
    std::string host = files::HostPath(files::SystemDirectory() + u"\\" + std::u16string(p));
    struct stat st;
    if (!host.empty() && ::stat(host.c_str(), &st) != 0) {
      std::string own = platformModule(p);
      if (!own.empty() && ::stat(own.c_str(), &st) == 0) return own;
    }
    return host;
  }
  return files::HostPath(p);
}

// A code module's entry point, called after it is loaded and before it is unloaded.
using DllEntry = BOOL (*)(HMODULE, DWORD, void*);
constexpr DWORD kProcessDetach = 0, kProcessAttach = 1;
// A module's attach and detach never overlap another load of the same
// file, as the system's loader lock keeps them apart: a load waits while the
// file's last module is being detached (the code keeps its globals across
// the two), and a module is handed out only once its attach has returned,
// except to the thread running that attach. Loads of other files go on.
Module* settledModule(State& s, std::unique_lock<std::mutex>& g, const std::string& host) {
  Module* m = nullptr;
  s.settled.wait(g, [&] {
    if (s.leaving.count(host)) return false;
    auto it = s.byHost.find(host);
    m = it == s.byHost.end() ? nullptr : it->second;
    return !m || m->attached || m->attacher == std::this_thread::get_id();
  });
  return m;
}

void callEntry(Module* m, DWORD reason) {
  if (!m->dl) return;
  if (auto entry = reinterpret_cast<DllEntry>(::dlsym(m->dl, "VL_DllInitialize")))
    entry(reinterpret_cast<HMODULE>(m), reason, nullptr);
}

// At the normal end of the process each code module still loaded hears
// DLL_PROCESS_DETACH, as Windows tells its DLLs at exit. One handler is
// registered per load of a module with an entry point, after the module's
// own static objects, so each module is told (last loaded first) before its
// statics are destroyed. A module freed before the end leaves the list, so
// a process that loads and frees a module call after call keeps only the
// handlers (exit handlers cannot be taken back), not a list that grows.
void detachAtExit() {
  Module* m = nullptr;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    if (s.atExit.empty()) return;
    const unsigned long serial = s.atExit.back();
    s.atExit.pop_back();
    for (Module* loaded : s.modules)
      if (loaded->serial == serial) m = loaded;
    if (!m) return;  // freed before the end
    s.modules.erase(m);
    s.byHost.erase(m->host);
    s.leaving.insert(m->host);
  }
  callEntry(m, kProcessDetach);
  State& s = state();
  std::lock_guard g(s.lock);
  s.leaving.erase(s.leaving.find(m->host));
  s.settled.notify_all();
}

bool readFile(const std::string& host, std::vector<BYTE>& bytes) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Only resource files are read whole; of anything else the magic suffices.
  bytes.resize(st.st_size >= 4 ? 4 : size_t(st.st_size));
  if (::pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()) || bytes.size() < 4 ||
      std::memcmp(bytes.data(), "VLRS", 4) != 0) {
    ::close(fd);
    return true;
  }
  bytes.resize(size_t(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}

// Takes the entries as the module's resources, sorted as a resource directory.
void adopt(Module* m, std::vector<res::Entry>& entries) {
  for (auto& e : entries)
    m->resources.push_back({std::move(e.type), std::move(e.name), e.language, std::move(e.data)});
  std::stable_sort(m->resources.begin(), m->resources.end(),
                   [](const Resource& a, const Resource& b) {
                     if (!idEqual(a.type, b.type)) return idLess(a.type, b.type);
                     if (!idEqual(a.name, b.name)) return idLess(a.name, b.name);
                     return a.language < b.language;
                   });
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) {
  std::string host = resolveHost(fileName);
  if (host.empty()) {
    SetLastError(fileName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  State& s = state();
  {
    std::unique_lock g(s.lock);
    Module* loaded = settledModule(s, g, host);
    if (loaded && (loaded->dl == nullptr || !(flags & LOAD_LIBRARY_AS_DATAFILE))) {
      ++loaded->refs;
      return reinterpret_cast<HMODULE>(loaded);
    }
  }
  std::vector<BYTE> bytes;
  if (!readFile(host, bytes) && !res::BuiltInModule(wstr::View(fileName), bytes)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto* m = new Module;
  m->windowsPath = fileName;
  m->host = host;
  std::vector<res::Entry> entries;
  if (res::Read(bytes, entries)) {
    adopt(m, entries);
  } else if (flags & LOAD_LIBRARY_AS_DATAFILE) {
    delete m;
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  } else {
    // A code module's own resources lie in its ".rsrc" section; a section
    // that is there but unreadable makes the file a damaged image.
    std::vector<BYTE> section;
    res::SectionRead found = res::ReadElfSection(host, ".rsrc", section);
    if (found == res::SectionRead::found && !res::Read(section, entries))
      found = res::SectionRead::damaged;
    if (found != res::SectionRead::damaged) m->dl = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m->dl) {
      delete m;
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return nullptr;
    }
    adopt(m, entries);
  }
  std::unique_lock g(s.lock);
  if (Module* loaded = settledModule(s, g, host)) {  // loaded meanwhile by another thread
    if (m->dl) ::dlclose(m->dl);
    delete m;
    ++loaded->refs;
    return reinterpret_cast<HMODULE>(loaded);
  }
  m->serial = ++s.loads;
  m->attacher = std::this_thread::get_id();
  s.modules.insert(m);
  s.byHost[host] = m;
  g.unlock();
  callEntry(m, kProcessAttach);
  const bool tellAtExit = m->dl && ::dlsym(m->dl, "VL_DllInitialize");
  {
    std::lock_guard again(s.lock);
    m->attached = true;
    if (tellAtExit) s.atExit.push_back(m->serial);
    s.settled.notify_all();
  }
  if (tellAtExit) std::atexit(detachAtExit);
  return reinterpret_cast<HMODULE>(m);
}

HMODULE LoadLibraryW(LPCWSTR fileName) {
  return LoadLibraryExW(fileName, nullptr, 0);
}

BOOL FreeLibrary(HMODULE module) {
  Module* m = nullptr;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    auto it = s.modules.find(reinterpret_cast<Module*>(module));
    if (it == s.modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--(*it)->refs > 0) return TRUE;
    m = *it;
    s.modules.erase(it);
    s.byHost.erase(m->host);
    auto told = std::find(s.atExit.begin(), s.atExit.end(), m->serial);
    if (told != s.atExit.end()) s.atExit.erase(told);
    s.leaving.insert(m->host);
  }
  callEntry(m, kProcessDetach);
  if (m->dl) ::dlclose(m->dl);
  {
    State& s = state();
    std::lock_guard g(s.lock);
    s.leaving.erase(s.leaving.find(m->host));
    s.settled.notify_all();
  }
  delete m;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  Module* m = moduleOf(module);
  if (!m || !m->dl || !procName || IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(procName))) {
    SetLastError(m ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* p = ::dlsym(m->dl, procName);
  if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(p);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  Module* m = moduleOf(module);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  size_t n = wstr::Copy(fileName, size, m->windowsPath);
  if (n < m->windowsPath.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return DWORD(n);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  Module* m = moduleOf(module);
  res::Id t, n;
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!idFrom(type, t) || !idFrom(name, n)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const Resource* r = nullptr;
  if (language != 0) {
    r = findIn(m, t, n, language);
  } else {
    WORD thread = LANGIDFROMLCID(GetThreadLocale());
    WORD user = GetUserDefaultLangID();
    for (int lang :
         {int(thread), int(MAKELANGID(PRIMARYLANGID(thread), 0)), 0, 0x400, int(user), 1033, -1})
      if ((r = findIn(m, t, n, lang))) break;
  }
  if (!r) {
    bool anyType = false, anyName = false;
    for (const auto& x : m->resources) {
      anyType |= idEqual(x.type, t);
      anyName |= idEqual(x.type, t) && idEqual(x.name, n);
    }
    SetLastError(!anyType   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                 : !anyName ? ERROR_RESOURCE_NAME_NOT_FOUND
                            : ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<Resource*>(r));
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindResourceExW(module, type, name, 0);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (!resource || !moduleOf(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  auto* r = reinterpret_cast<Resource*>(resource);
  static BYTE empty = 0;
  return r->data.empty() ? &empty : r->data.data();
}

LPVOID LockResource(HGLOBAL resource) {
  return resource;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (!resource || !moduleOf(module)) return 0;
  return DWORD(reinterpret_cast<Resource*>(resource)->data.size());
}

size_t res::ResourceBytesFrom(const void* p) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto* b = static_cast<const BYTE*>(p);
  for (Module* m : s.modules)
    for (const auto& r : m->resources) {
      const BYTE* start = r.data.data();
      if (!r.data.empty() && b >= start && b < start + r.data.size())
        return size_t(start + r.data.size() - b);
    }
  return 0;
}

BOOL FreeResource(HGLOBAL) {
  return TRUE;
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int cchMax) {
  if (!buffer || cchMax < 0) return 0;
  HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(WORD(id / 16 + 1)), RT_STRING);
  if (!r) return 0;
  const auto& data = reinterpret_cast<Resource*>(r)->data;
  size_t pos = 0;
  for (UINT i = 0; i < id % 16; ++i) {
    if (pos + 2 > data.size()) return 0;
    pos += 2 + 2 * size_t(data[pos] | data[pos + 1] << 8);
  }
  if (pos + 2 > data.size()) return 0;
  size_t len = data[pos] | data[pos + 1] << 8;
  const BYTE* chars = data.data() + pos + 2;
  if (pos + 2 + 2 * len > data.size()) return 0;
  if (cchMax == 0) {
    *reinterpret_cast<const WCHAR**>(buffer) = reinterpret_cast<const WCHAR*>(chars);
    return int(len);
  }
  size_t n = std::min(len, size_t(cchMax) - 1);
  for (size_t i = 0; i < n; ++i) buffer[i] = WCHAR(chars[2 * i] | chars[2 * i + 1] << 8);
  buffer[n] = 0;
  return int(n);
}

BOOL EnumResourceTypesW(HMODULE module, ENUMRESTYPEPROCW proc, LONG_PTR param) {
  Module* m = moduleOf(module);
  if (!m || !proc) {
    SetLastError(m ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const res::Id* last = nullptr;
  for (const auto& r : m->resources) {
    if (last && idEqual(*last, r.type)) continue;
    last = &r.type;
    if (!proc(module, idPointer(r.type), param)) break;
  }
  return TRUE;
}

BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc, LONG_PTR param) {
  Module* m = moduleOf(module);
  res::Id t;
  if (!m || !proc || !idFrom(type, t)) {
    SetLastError(m ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const res::Id* last = nullptr;
  bool any = false;
  for (const auto& r : m->resources) {
    if (!idEqual(r.type, t) || (last && idEqual(*last, r.name))) continue;
    last = &r.name;
    any = true;
    if (!proc(module, type, idPointer(r.name), param)) break;
  }
  if (!any) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return any ? TRUE : FALSE;
}

BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW proc,
                            LONG_PTR param) {
  Module* m = moduleOf(module);
  res::Id t, n;
  if (!m || !proc || !idFrom(type, t) || !idFrom(name, n)) {
    SetLastError(m ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool any = false;
  for (const auto& r : m->resources) {
    if (!idEqual(r.type, t) || !idEqual(r.name, n)) continue;
    any = true;
    if (!proc(module, type, name, r.language, param)) break;
  }
  if (!any) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return any ? TRUE : FALSE;
}
