#include "fuzz/machine.h"

#include <unistd.h>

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

const std::string& Root() {
  static const std::string root = [] {
    char tmpl[] = "/tmp/vl-fuzz-XXXXXX";
    std::string r = mkdtemp(tmpl) ? tmpl : "/tmp/vl-fuzz";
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
