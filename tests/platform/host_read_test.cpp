// Whole-file reads of what a path may really be: every failure is an error
// with the system's reason, never an exception, and nothing waits for a
// FIFO's writer or reads a device without end.
#include "platform/files/host_read.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/registry.h"
#include "tests/support/machine_root.h"

namespace {

namespace fs = std::filesystem;

class HostRead : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-read-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ + "/ten", std::ios::binary) << "0123456789";
    fs::create_directory(dir_ + "/folder");
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(HostRead, EachKindOfPathReadsOrSaysWhyNot) {
  using files::ReadFrom;
  struct Case {
    std::string path;
    size_t limit;
    ReadFrom from;
    int error;
    const char* why;  // the start of the reason
    size_t bytes;
  } cases[] = {
      {dir_ + "/ten", 10, ReadFrom::RegularFile, 0, "", 10},
      {dir_ + "/ten", 9, ReadFrom::RegularFile, EFBIG, "larger than 9 bytes", 0},
      {dir_ + "/missing", 10, ReadFrom::RegularFile, ENOENT, "No such file", 0},
      {dir_ + "/folder", 10, ReadFrom::AnyStream, EISDIR, "Is a directory", 0},
      // A FIFO with no writer: refused where a file is meant, empty where a stream may be.
      {dir_ + "/fifo", 10, ReadFrom::RegularFile, EINVAL, "not a regular file", 0},
      {dir_ + "/fifo", 10, ReadFrom::AnyStream, 0, "", 0},
      {"/dev/zero", 1 << 20, ReadFrom::RegularFile, EINVAL, "not a regular file", 0},
      {"/dev/zero", 1 << 20, ReadFrom::AnyStream, EFBIG, "larger than 1048576 bytes", 0},
      {"/proc/self/mem", 1 << 20, ReadFrom::AnyStream, EIO, "Input/output error", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
    std::string bytes = "left over";
    const files::HostRead r = files::ReadHostFile(c.path, &bytes, c.limit, c.from);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.why.rfind(c.why, 0), 0u) << r.why;
    EXPECT_EQ(bytes.size(), c.bytes);
  }
}

// Root reads every file, so there the read runs in a child that has given
// up root for the unprivileged "nobody" account.
TEST_F(HostRead, AnUnreadableFileGivesTheSystemsReason) {
  ASSERT_EQ(chmod((dir_ + "/ten").c_str(), 0), 0);
  const std::string path = dir_ + "/ten";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    std::string bytes;
    const files::HostRead r = files::ReadHostFile(path, &bytes, 100);
    _exit(r.error != EACCES ? 1 : r.why != "Permission denied" ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not give up root";
  EXPECT_NE(WEXITSTATUS(status), 1) << "not EACCES";
  EXPECT_NE(WEXITSTATUS(status), 2) << "not the system's reason";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HostRead, APipeIsReadToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  close(fds[1]);
  std::string bytes;
  const files::HostRead r = files::ReadHostFile("/dev/fd/" + std::to_string(fds[0]), &bytes, 100,
                                                files::ReadFrom::AnyStream);
  close(fds[0]);
  EXPECT_TRUE(r.ok()) << r.why;
  EXPECT_TRUE(r.stream);
  EXPECT_EQ(bytes, "abc");
}

// A key whose value file cannot be read (a folder in its place) reports a
// read failure: its values are neither taken for none nor written over.
class RegistryRead : public MachineRootTest {};

TEST_F(RegistryRead, AValueFileThatCannotBeReadIsAnErrorNotAnEmptyKey) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Damaged", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(k, u"Kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  // The key's folder: the one holding the value file just written.
  std::string values;
  for (const auto& e : fs::recursive_directory_iterator(root_ + "/registry"))
    if (e.path().filename() == ".values") values = e.path().string();
  ASSERT_FALSE(values.empty());
  fs::remove(values);
  fs::create_directory(values);

  DWORD v = 0, cb = 4, type = 0;
  EXPECT_EQ(RegQueryValueExW(k, u"Kept", nullptr, &type, reinterpret_cast<LPBYTE>(&v), &cb),
            ERROR_CANTREAD);
  EXPECT_EQ(RegSetValueExW(k, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_CANTREAD);
  WCHAR name[32];
  DWORD cch = 32;
  EXPECT_EQ(RegEnumValueW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_CANTREAD);
  EXPECT_TRUE(fs::is_directory(values));
  RegCloseKey(k);
}

TEST_F(RegistryRead, AKeyWhoseNameFileIsAFolderIsLeftOut) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Odd", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  std::string name;
  for (const auto& e : fs::recursive_directory_iterator(root_ + "/registry"))
    if (e.path().filename() == ".name" && slurp(e.path().string()) == "Odd")
      name = e.path().string();
  ASSERT_FALSE(name.empty());
  fs::remove(name);
  fs::create_directory(name);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Odd", 0, KEY_READ, &k),
            ERROR_FILE_NOT_FOUND);
}

// A relative machine root is the folder of that name in the current folder.
TEST(MachineRootFolder, ARelativeRootIsTakenFromTheCurrentFolder) {
  char tmpl[] = "/tmp/vl-cwd-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string before = fs::current_path().string();
  const char* old = std::getenv("VL_ROOT");
  const std::string saved = old ? old : "";
  fs::current_path(dir);
  struct Case {
    const char* root;
    std::string host;
  } cases[] = {{"machine", dir + "/machine"}, {"./m2", dir + "/m2"}, {"a/b", dir + "/a/b"}};
  for (const Case& c : cases) {
    setenv("VL_ROOT", c.root, 1);
    files::SetMachineRoot("");
    EXPECT_EQ(files::MachineRoot(), c.host) << c.root;
    EXPECT_EQ(files::HostPath(u"C:\\WINDOWS\\VARN.ini"), c.host + "/C/WINDOWS/VARN.ini") << c.root;
  }
  fs::current_path(before);
  if (old)
    setenv("VL_ROOT", saved.c_str(), 1);
  else
    unsetenv("VL_ROOT");
  fs::remove_all(dir);
}

}  // namespace
