// Read-only file mapping (EngLoadModule), module images (EngLoadImage), and
// the per-device driver name and abort state the host sets.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "platform/eng/eng.h"
#include "platform/files/files.h"
#include "platform/win/wstr.h"

namespace {

// EngLoadModule hands out a pointer to one of these as its handle. base is either a mapping of
// exactly size bytes or the address of g_emptyFile, and EngFreeModule tells the two apart by that
// address.
struct Mapping {
  void* base = nullptr;
  size_t size = 0;
};

struct Image {
  void* dl = nullptr;
};

struct State {
  // Held whenever one of the fields below is read or changed.
  std::mutex lock;
  // Handles are looked up here by pointer value before they are dereferenced, so a foreign or
  // already freed handle is refused rather than followed.
  std::set<Mapping*> mappings;
  std::set<Image*> images;
  std::map<HDEV, std::u16string> driverNames;
  std::string imageError;
};

// Created on first use and not deleted, so it stays usable while static objects are destroyed at
// exit.
State& state() {
  static State* s = new State;
  return *s;
}

std::atomic<bool> g_abort{false};
// mmap refuses a length of 0, so an empty file needs some other non-null address to show that it
// loaded.
char g_emptyFile = 0;  // the mapping of an empty file

// Accepts "C:\x", "C:/x" and anything that starts with a slash. "C:x" is not a full path, and its
// colon makes resolve refuse it.
bool isFullPath(std::u16string_view p) {
  if (p.size() >= 3 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/')) return true;
  return !p.empty() && (p[0] == u'\\' || p[0] == u'/');
}

// Host path of a module or data file: full paths are translated, a bare name
// lies in the system directory, anything else is refused.
std::string resolve(LPWSTR name) {
  std::u16string_view p = wstr::View(name);
  if (p.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  std::string host;
  if (isFullPath(p)) {
    host = files::HostPath(p);
  } else if (p.find_first_of(u"\\/:") != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  } else {
    host = files::HostPath(files::SystemDirectory() + u"\\" + std::u16string(p));
  }
  if (host.empty()) SetLastError(ERROR_INVALID_NAME);
  return host;
}

}  // namespace

extern "C" HANDLE EngLoadModule(LPWSTR pwsz) {
  std::string host = resolve(pwsz);
  if (host.empty()) return nullptr;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // The order matters: fstat needs a valid descriptor and st is read only once fstat has filled
  // it. A directory opens without error and is turned away here.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(fd < 0 ? files::ErrorFromErrno(errno) : ERROR_ACCESS_DENIED);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  auto* m = new Mapping;
  m->size = size_t(st.st_size);
  if (m->size == 0) {
    m->base = &g_emptyFile;
  } else {
    // The mapping outlives the descriptor, which is why fd is closed on both paths and not kept in
    // Mapping.
    void* p = ::mmap(nullptr, m->size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      // Read errno before close, which may change it.
      SetLastError(files::ErrorFromErrno(errno));
      ::close(fd);
      delete m;
      return nullptr;
    }
    m->base = p;
  }
  ::close(fd);
  State& s = state();
  std::lock_guard g(s.lock);
  s.mappings.insert(m);
  return m;
}

extern "C" PVOID EngMapModule(HANDLE h, PULONG pSize) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.mappings.find(static_cast<Mapping*>(h));
  // The size is reported in a ULONG, so a file of 4 GB or more yields null instead of a truncated
  // size.
  if (it == s.mappings.end() || (*it)->size > 0xFFFFFFFFu) {
    if (pSize) *pSize = 0;
    return nullptr;
  }
  if (pSize) *pSize = ULONG((*it)->size);
  return (*it)->base;
}

extern "C" void EngFreeModule(HANDLE h) {
  Mapping* m = nullptr;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    auto it = s.mappings.find(static_cast<Mapping*>(h));
    if (it == s.mappings.end()) return;
    m = *it;
    // Erasing under the lock lets one caller alone win the handle; the unmapping can then run
    // without the lock.
    s.mappings.erase(it);
  }
  if (m->base != &g_emptyFile) ::munmap(m->base, m->size);
  delete m;
}

extern "C" HANDLE EngLoadImage(LPWSTR pwszDriver) {
  std::string host = resolve(pwszDriver);
  if (host.empty()) return nullptr;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The path always holds a "/", so the dynamic loader never searches for it.
  void* dl = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The lock is taken after dlopen, since a library's initialisers run inside it and may call back
  // into functions that take this mutex.
  State& s = state();
  std::lock_guard g(s.lock);
  if (!dl) {
    const char* why = ::dlerror();
    s.imageError = why ? why : "";
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto* image = new Image{dl};
  // Loading the same file twice gives two handles, and each needs its own EngUnloadImage.
  s.images.insert(image);
  return image;
}

extern "C" PVOID EngFindImageProcAddress(HANDLE hModule, LPSTR lpProcName) {
  if (!lpProcName) return nullptr;
  void* dl = nullptr;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    auto it = s.images.find(static_cast<Image*>(hModule));
    if (it == s.images.end()) return nullptr;
    dl = (*it)->dl;
  }
  void* p = ::dlsym(dl, lpProcName);
  if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
  return p;
}

extern "C" void EngUnloadImage(HANDLE hModule) {
  Image* image = nullptr;
  {
    State& s = state();
    std::lock_guard g(s.lock);
    auto it = s.images.find(static_cast<Image*>(hModule));
    if (it == s.images.end()) return;
    image = *it;
    s.images.erase(it);
  }
  ::dlclose(image->dl);
  delete image;
}

extern "C" LPWSTR EngGetDriverName(HDEV hdev) {
  State& s = state();
  std::lock_guard g(s.lock);
  auto it = s.driverNames.find(hdev);
  // Points into the map's own string: it holds until SetDriverName changes or removes this
  // device's entry. Changes for other devices do not move it.
  return it == s.driverNames.end() ? nullptr : it->second.data();
}

extern "C" BOOL EngCheckAbort(SURFOBJ*) {
  // One flag answers for all surfaces; the argument is not looked at.
  return g_abort.load() ? TRUE : FALSE;
}

namespace eng {

void SetDriverName(HDEV hdev, const std::u16string& driverPath) {
  State& s = state();
  std::lock_guard g(s.lock);
  if (driverPath.empty())
    s.driverNames.erase(hdev);
  else
    s.driverNames[hdev] = driverPath;
}

void SetAbort(bool abort) {
  g_abort.store(abort);
}

SIZE_T ImagesLoaded() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.images.size();
}

std::string LastImageError() {
  State& s = state();
  std::lock_guard g(s.lock);
  return s.imageError;
}

}  // namespace eng
