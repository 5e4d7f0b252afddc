// The shipped model data under the fuzzing machine root.
#include <filesystem>

#include "fuzz/machine.h"
#include "model/datfile.h"
#include "platform/files/files.h"
#include "platform/locale/locale.h"

namespace fuzz {

void InstallModelData(const char16_t* module) {
  namespace fs = std::filesystem;
  Root();
  locale::SetUserDefault(2057);
  const fs::path driverDir = files::HostPath(files::DriverDirectory());
  for (const auto& f : fs::directory_iterator(fs::path(VL_SOURCE_DIR) / "data")) {
    const std::string ext = f.path().extension().string();
    if (ext == ".INI" || ext == ".DAT")
      fs::copy_file(f.path(), driverDir / f.path().filename(), fs::copy_options::overwrite_existing);
  }
  std::error_code ec;
  fs::copy_file(fs::path(BinDir()) / "VARNTBL.DLL", driverDir / "VARNTBL.DLL",
                fs::copy_options::overwrite_existing, ec);
  static std::u16string path;
  path = files::DriverDirectory() + u"\\" + module;
  VLSetModulePath(nullptr, path.c_str());
}

}  // namespace fuzz
