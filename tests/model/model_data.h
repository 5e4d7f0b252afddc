// A fresh machine root holding the shipped model data in the printer-driver
// directory, as an installed driver has it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/datfile.h"
#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "platform/win/wstr.h"

class ModelDataTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kC35 = u"VYR VELLORA Color 3500";
  static constexpr const char16_t* kC22 = u"VYR VELLORA Color 2200";
  static constexpr const char16_t* kM18 = u"VYR VELLORA Mono 1800";

  void SetUp() override {
    char tmpl[] = "/tmp/vl-model-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    files::SetMachineRoot(root_);
    files::MachineRoot();
    locale::SetUserDefault(2057);  // a millimetre country
    namespace fs = std::filesystem;
    const char* src = std::getenv("VL_SOURCE_DIR");
    const char* bin = std::getenv("VL_BUILD_BIN");
    ASSERT_TRUE(src && bin);
    driverDir_ = files::HostPath(files::DriverDirectory());
    fs::create_directories(driverDir_);
    for (const auto& f : fs::directory_iterator(fs::path(src) / "data")) {
      auto ext = f.path().extension().string();
      if (ext == ".INI" || ext == ".DAT")
        fs::copy_file(f.path(), fs::path(driverDir_) / f.path().filename());
    }
    fs::copy_file(fs::path(bin) / "VARNTBL.DLL", fs::path(driverDir_) / "VARNTBL.DLL");
    module_ = files::DriverDirectory() + u"\\" + moduleName();
    VLSetModulePath(nullptr, module_.c_str());
  }
  void TearDown() override {
    VLSetModulePath(nullptr, nullptr);
    locale::SetUserDefault(0);
    files::SetMachineRoot("");
    std::filesystem::remove_all(root_);
  }
  virtual const char16_t* moduleName() const { return u"VARNPROP.DLL"; }

  std::string DriverFile(const std::string& name) const { return driverDir_ + "/" + name; }
  std::string SystemFile(const std::string& name) const {
    return files::HostPath(files::SystemDirectory()) + "/" + name;
  }
  static std::string Slurp(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Spit(const std::string& host, const std::string& bytes) {
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Replaces the first "from" in a data file by "to".
  void Edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = Slurp(DriverFile(name));
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    Spit(DriverFile(name), text);
  }

  std::string root_;
  std::string driverDir_;
  std::u16string module_;
};
