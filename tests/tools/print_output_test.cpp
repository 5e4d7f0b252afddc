// Where the print command puts its job: regular files and links to them
// get it atomically, FIFOs, devices and standard output straight through,
// and anything it cannot write fails with the system's reason, no job and
// no leftover.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/command.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"

namespace {

namespace fs = std::filesystem;

class PrintOutput : public PrintCommandFixture {
 protected:
  std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The job is whole: it reads back with one page.
  void ExpectJob(const std::string& path) {
    auto parsed = vl::jobfile::parseJobFile(path);
    ASSERT_TRUE(parsed.ok) << path << ": " << parsed.error.message();
    EXPECT_EQ(parsed.job.pages.size(), 1u);
  }
  void ExpectNoLeftovers() {
    for (const auto& f : fs::directory_iterator(dir_))
      EXPECT_NE(f.path().extension(), ".part") << f.path();
  }
};

TEST_F(PrintOutput, RegularFilesAndLinksToThemGetTheJobInPlace) {
  const std::string text = File("t.txt", "hello\n");
  // A new file, and an existing one whose mode is kept.
  CommandRun r = Print("--quiet -o " + dir_ + "/new.prn " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectJob(dir_ + "/new.prn");
  File("old.prn", "old");
  ::chmod((dir_ + "/old.prn").c_str(), 0640);
  r = Print("--quiet -o " + dir_ + "/old.prn " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectJob(dir_ + "/old.prn");
  EXPECT_EQ(fs::status(dir_ + "/old.prn").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A link, relative and through a second link, is written through and stays a link.
  fs::create_symlink("old.prn", dir_ + "/link.prn");
  fs::create_symlink("link.prn", dir_ + "/link2.prn");
  File("old.prn", "old");
  r = Print("--quiet -o " + dir_ + "/link2.prn " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir_ + "/link2.prn"));
  EXPECT_TRUE(fs::is_symlink(dir_ + "/link.prn"));
  ExpectJob(dir_ + "/old.prn");
  // A link to a file not there yet makes that file.
  fs::create_symlink("later.prn", dir_ + "/dangling.prn");
  r = Print("--quiet -o " + dir_ + "/dangling.prn " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir_ + "/dangling.prn"));
  ExpectJob(dir_ + "/later.prn");
  ExpectNoLeftovers();
}

TEST_F(PrintOutput, FifosAndStandardOutputGetTheJobStraightThrough) {
  const std::string text = File("t.txt", "hello\n");
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(fifo); });
  CommandRun r = Print("--quiet -o " + fifo + " " + text);
  reader.join();
  ASSERT_EQ(r.status, 0) << r.out;
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  const std::string copy = File("from-fifo.prn", received);
  ExpectJob(copy);

  // Standard output carries only the job; progress goes to the error stream.
  r = Print("-o - " + text + " >" + dir_ + "/stdout.prn");
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectJob(dir_ + "/stdout.prn");
  EXPECT_NE(r.out.find("1 page"), std::string::npos) << r.out;
  ExpectNoLeftovers();
}

TEST_F(PrintOutput, WhatCannotBeWrittenFailsWithTheReason) {
  const std::string text = File("t.txt", "hello\n");
  struct Case {
    std::string target, message;
  } cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device"},
      {dir_ + "/missing/job.prn", "the folder " + dir_ + "/missing does not exist"},
      {dir_, "Is a directory"},
      {"''", "no job file"},
  };
  for (const Case& c : cases) {
    CommandRun r = Print("--quiet -o " + c.target + " " + text);
    EXPECT_NE(r.status, 0) << c.target;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.target << "\n" << r.out;
  }
  // The device is still a device.
  struct stat st;
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_FALSE(fs::exists(dir_ + "/missing"));
  ExpectNoLeftovers();
}

}  // namespace

namespace {

// A full disk under a regular file: the driver's write fails, and the
// command says why. Needs a tiny file system of its own, mounted in a
// private mount namespace; skipped where there is none.
TEST_F(PrintOutput, AFullDiskSaysWhyThePageCouldNotBeFinished) {
  const std::string small = dir_ + "/small";
  fs::create_directory(small);
  const std::string mount = "mount -t tmpfs -o size=8k none '" + small + "'";
  if (std::system(("unshare -m sh -c \"" + mount + "\" 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no private mount namespace here";
  const std::string cmd = "unshare -m sh -c \"" + mount + " && VL_ROOT='" + dir_ + "/root' '" +
                          exe_ + "' --quiet --sample -o '" + small +
                          "/job.prn'; echo rc=\\$?; ls -A '" + small + "'\" 2>&1";
  const std::string out = testsupport::RunCommand(cmd).out;
  EXPECT_NE(out.find("the driver could not finish page 1: No space left on device"),
            std::string::npos)
      << out;
  // Not 0, and nothing left in the full folder.
  EXPECT_EQ(out.find("rc=0"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.find("rc=")), "rc=1\n") << out;
}

}  // namespace
