#include "fuzz/machine.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files/files.h"
#include "platform/files/host_read.h"

namespace fuzz {

namespace fs = std::filesystem;

std::string BinDir() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string path = n > 0 ? std::string(exe, size_t(n)) : std::string("./x");
  return path.substr(0, path.rfind('/'));
}

// The folder machine roots go in: memory (/dev/shm) where there is one, so
// that the many small writes and syncs of settings files cost no disk time.
std::string TempFolder() {
  struct stat st;
  if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return "/tmp";
}

// Roots of fuzzing processes that ended without their exit handlers (a
// finding, a time-out, a kill) go when the next one starts.
void RemoveLeftRoots(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    long pid = 0;
    if (std::sscanf(name.c_str(), "vl-fuzz-%ld-", &pid) != 1 || pid <= 0) continue;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

const std::string& Root() {
  static const std::string root = [] {
    const std::string folder = TempFolder();
    RemoveLeftRoots(folder);
    std::string tmpl = folder + "/vl-fuzz-" + std::to_string(::getpid()) + "-XXXXXX";
    std::string r = mkdtemp(tmpl.data()) ? tmpl : folder + "/vl-fuzz";
    files::SetMachineRoot(r);
    files::MachineRoot();
    fs::create_directories(files::HostPath(files::DriverDirectory()));
    fs::create_directories(files::HostPath(files::SystemDirectory()));
    // The path outlives the string, which is gone by the time exit handlers run.
    static char kept[64];
    r.copy(kept, sizeof kept - 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(kept, ec);
    });
    return r;
  }();
  return root;
}

std::string DriverFile(const std::string& name) {
  Root();
  return files::HostPath(files::DriverDirectory()) + "/" + name;
}
std::string SystemFile(const std::string& name) {
  Root();
  return files::HostPath(files::SystemDirectory()) + "/" + name;
}
std::string WindowsFile(const std::string& name) {
  Root();
  const std::string dir = files::HostPath(files::WindowsDirectory());
  fs::create_directories(dir);
  return dir + "/" + name;
}

void Write(const std::string& host, const uint8_t* data, size_t size) {
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
void Write(const std::string& host, const std::string& bytes) {
  Write(host, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
std::string Read(const std::string& host) {
  std::string bytes;
  files::ReadHostFile(host, &bytes, size_t(1) << 30);
  return bytes;
}

}  // namespace fuzz
