// The print command's printer set-up: the driver and printer through the
// spooler, then the interface DLL's initialise event.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/spool/printerdata.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"
#include "tools/printsetup/printer_setup.h"

namespace {

class PrinterInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-install-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VL_ROOT", (root_ + "/root").c_str(), 1);
  }
  void TearDown() override {
    spool::FailPrinterDataWriteAfter(0);
    std::filesystem::remove_all(root_);
  }
  static std::map<std::u16string, std::vector<BYTE>> Data(HANDLE h) {
    std::map<std::u16string, std::vector<BYTE>> out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      BYTE data[512];
      DWORD nb = 0, db = 0, type = 0;
      if (EnumPrinterDataW(h, i, name, sizeof name, &nb, &type, data, sizeof data, &db) !=
          ERROR_SUCCESS)
        break;
      out[name] = std::vector<BYTE>(data, data + db);
    }
    return out;
  }
  static std::u16string Processor(HANDLE h) {
    DWORD need = 0;
    GetPrinterW(h, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    if (!GetPrinterW(h, 2, buf.data(), need, &need)) return {};
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    return pi->pPrintProcessor ? pi->pPrintProcessor : u"";
  }
  std::string root_;
};

// The values only the interface DLL writes (the default font from the
// language strings, the print processor it installs) show that the event ran.
TEST_F(PrinterInstall, ThePrinterIsSetUpByTheInterfaceDllsEvent) {
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Mono 1800");
  ASSERT_NE(p.printer, nullptr) << p.error;
  EXPECT_TRUE(
      std::filesystem::exists(files::HostPath(files::DriverDirectory() + u"\\VARNPROP.DLL")));
  auto data = Data(p.printer);
  EXPECT_EQ(data[u"DefaultFont"], (std::vector<BYTE>{'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0}));
  EXPECT_EQ(data[u"PrinterData"], (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(data[u"FreeMem"], (std::vector<BYTE>{0x70, 0x0E, 0, 0})) << "3696";
  // The print processor the configuration file names, installed and chosen.
  const std::u16string processor = Processor(p.printer);
  EXPECT_NE(processor, u"WinPrint");
  DWORD need = 0, n = 0;
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &need, &n);
  std::vector<BYTE> list(need);
  ASSERT_TRUE(EnumPrintProcessorsW(nullptr, nullptr, 1, list.data(), need, &need, &n));
  bool installed = false;
  for (DWORD i = 0; i < n; ++i)
    installed =
        installed || processor == reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(list.data())[i].pName;
  EXPECT_TRUE(installed) << wstr::ToUtf8(processor);

  // Installing again reuses the printer and changes none of its data.
  vl::print::ClosePrinterHandle(&p);
  vl::print::Printer again = vl::print::InstallPrinter("VYR VELLORA Mono 1800");
  ASSERT_NE(again.printer, nullptr) << again.error;
  EXPECT_EQ(Data(again.printer), data);
  vl::print::ClosePrinterHandle(&again);
}

TEST_F(PrinterInstall, AFailedPrinterDataWriteFailsTheInstallAndTheNextOneCompletesIt) {
  spool::FailPrinterDataWriteAfter(3);
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Color 2200");
  EXPECT_EQ(p.printer, nullptr);
  EXPECT_NE(p.error.find("cannot write the printer data"), std::string::npos) << p.error;
  spool::FailPrinterDataWriteAfter(0);
  vl::print::Printer again = vl::print::InstallPrinter("VYR VELLORA Color 2200");
  ASSERT_NE(again.printer, nullptr) << again.error;
  EXPECT_EQ(Data(again.printer).size(), 8u);
  vl::print::ClosePrinterHandle(&again);
}

// The loader service's program and the sensor-density DLL are driver files:
// named in the driver's file list, copied whole into the driver directory
// (the program runnable), and written again only when they changed.
TEST_F(PrinterInstall, TheLoaderProgramAndTheSensorDllComeWithTheDriverFiles) {
  namespace fs = std::filesystem;
  vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  ASSERT_NE(p.printer, nullptr) << p.error;
  DWORD need = 0;
  GetPrinterDriverW(p.printer, nullptr, 3, nullptr, 0, &need);
  std::vector<BYTE> record(need);
  ASSERT_TRUE(GetPrinterDriverW(p.printer, nullptr, 3, record.data(), need, &need));
  std::vector<std::string> listed;
  for (LPWSTR f = reinterpret_cast<DRIVER_INFO_3W*>(record.data())->pDependentFiles; f && *f;
       f += wstr::Len(f) + 1)
    listed.push_back(fs::path(files::HostPath(f)).filename().string());
  const fs::path bin = std::getenv("VL_BUILD_BIN");
  const fs::path driverDir = files::HostPath(files::DriverDirectory());
  auto bytes = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto inode = [](const fs::path& f) {
    struct stat st {};
    return ::stat(f.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const char* files[] = {"VARNSENS.EXE", "VARNSENS.DLL"};
  std::map<std::string, ino_t> first;
  for (const char* f : files) {
    SCOPED_TRACE(f);
    EXPECT_NE(std::find(listed.begin(), listed.end(), f), listed.end());
    ASSERT_TRUE(fs::exists(driverDir / f));
    EXPECT_EQ(bytes(driverDir / f), bytes(bin / f));
    first[f] = inode(driverDir / f);
  }
  EXPECT_EQ(::access((driverDir / "VARNSENS.EXE").c_str(), X_OK), 0);

  // Unchanged, they are left as they are.
  vl::print::ClosePrinterHandle(&p);
  p = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  ASSERT_NE(p.printer, nullptr) << p.error;
  for (const char* f : files) EXPECT_EQ(inode(driverDir / f), first[f]) << f;

  // A damaged DLL and a program that cannot be run are put right.
  std::ofstream(driverDir / "VARNSENS.DLL", std::ios::binary | std::ios::trunc) << "damaged";
  fs::permissions(driverDir / "VARNSENS.EXE", fs::perms(0644));
  vl::print::ClosePrinterHandle(&p);
  p = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  ASSERT_NE(p.printer, nullptr) << p.error;
  for (const char* f : files) EXPECT_EQ(bytes(driverDir / f), bytes(bin / f)) << f;
  EXPECT_EQ(::access((driverDir / "VARNSENS.EXE").c_str(), X_OK), 0);
  vl::print::ClosePrinterHandle(&p);
}

// A printer set up with the driver files as they are is only opened by the
// next run: no driver file is read or written again, and the initialise
// event, which rebuilds the table caches, is not sent. A changed model file is installed again and
// the event rebuilds the caches; a deleted driver file comes back; a stamp file that is not ours
// only makes the run check every file.
TEST_F(PrinterInstall, AnUnchangedSetUpIsOpenedNotRepeated) {
  namespace fs = std::filesystem;
  const fs::path data = root_ + "/data";
  const char* source = std::getenv("VL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  fs::copy(fs::path(source) / "data", data);
  // The model data from a copy this test may change, for this test only.
  struct DataDir {
    std::string old;
    bool had;
    explicit DataDir(const fs::path& dir) : had(std::getenv("VL_DATA_DIR") != nullptr) {
      if (had) old = std::getenv("VL_DATA_DIR");
      setenv("VL_DATA_DIR", dir.c_str(), 1);
    }
    ~DataDir() {
      if (had)
        setenv("VL_DATA_DIR", old.c_str(), 1);
      else
        unsetenv("VL_DATA_DIR");
    }
  } dataDir(data);
  auto inode = [](const fs::path& f) {
    struct stat st {};
    return ::stat(f.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const fs::path system = files::HostPath(files::SystemDirectory());
  const fs::path driverDir = files::HostPath(files::DriverDirectory());
  const fs::path watched[] = {system / "VLC35.cah", system / "VARNTBL.cah", driverDir / "VLC35.INI",
                              driverDir / "VARNREND.DLL"};
  auto inodes = [&] {
    std::vector<ino_t> v;
    for (const fs::path& f : watched) v.push_back(inode(f));
    return v;
  };
  auto install = [&](const char* model) {
    vl::print::Printer p = vl::print::InstallPrinter(model);
    EXPECT_NE(p.printer, nullptr) << p.error;
    const bool ok = p.printer != nullptr;
    vl::print::ClosePrinterHandle(&p);
    return ok;
  };
  // The second printer's initialise event rebuilds the common cache too.
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  ASSERT_TRUE(install("VYR VELLORA Mono 1800"));
  const std::vector<ino_t> first = inodes();
  for (size_t i = 0; i < first.size(); ++i) ASSERT_NE(first[i], ino_t(0)) << watched[i];
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  ASSERT_TRUE(install("VYR VELLORA Mono 1800"));
  EXPECT_EQ(inodes(), first);

  // A model file changed at its source: installed again, the caches rebuilt.
  std::ofstream(data / "VLC35.INI", std::ios::app) << "\r\n; changed\r\n";
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  std::vector<ino_t> now = inodes();
  EXPECT_NE(now[2], first[2]) << "the model file";
  EXPECT_NE(now[0], first[0]) << "the model cache";
  EXPECT_EQ(now[3], first[3]) << "the rendering DLL";
  const std::vector<ino_t> second = inodes();
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  EXPECT_EQ(inodes(), second);

  fs::remove(driverDir / "VARNREND.DLL");
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  EXPECT_TRUE(fs::exists(driverDir / "VARNREND.DLL"));

  std::ofstream(root_ + "/root/printer-setup.stamps", std::ios::trunc) << "not a stamp file\n";
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  const std::vector<ino_t> third = inodes();
  ASSERT_TRUE(install("VYR VELLORA Color 3500"));
  EXPECT_EQ(inodes(), third);
}

// A driver file whose source was touched but not changed (a rebuild that
// gives the same bytes) is compared once; the run that finds it the same
// records its new stamp, so the runs after it do not read it again.
TEST_F(PrinterInstall, ASourceTouchedWithTheSameBytesIsComparedOnce) {
  namespace fs = std::filesystem;
  const fs::path data = root_ + "/data";
  const char* source = std::getenv("VL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  fs::copy(fs::path(source) / "data", data);
  const bool hadDataDir = std::getenv("VL_DATA_DIR") != nullptr;
  const std::string oldDataDir = hadDataDir ? std::getenv("VL_DATA_DIR") : "";
  setenv("VL_DATA_DIR", data.c_str(), 1);
  auto install = [] {
    vl::print::Printer p = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    EXPECT_NE(p.printer, nullptr) << p.error;
    vl::print::ClosePrinterHandle(&p);
  };
  install();
  install();
  const fs::path touched = data / "VLC35.INI";
  const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, touched.c_str(), later, 0), 0);
  install();  // compares the source with the installed copy, finds them the same
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, touched.c_str(), IN_OPEN | IN_ACCESS), 0);
  install();
  alignas(inotify_event) char events[4096];
  const ssize_t n = read(watch, events, sizeof events);
  close(watch);
  EXPECT_LT(n, 0) << "the touched source was opened or read again";
  if (hadDataDir)
    setenv("VL_DATA_DIR", oldDataDir.c_str(), 1);
  else
    unsetenv("VL_DATA_DIR");
}

}  // namespace
