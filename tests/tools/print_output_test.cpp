// Where the print command puts its job: regular files and links to them
// get it atomically, FIFOs, devices and standard output straight through,
// and anything it cannot write fails with the system's reason, no job and
// no leftover.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/wait.h"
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

namespace {

// A print command left running: started with its standard output on out
// (a descriptor) and TMPDIR set; its process ID, or -1.
pid_t StartPrint(const std::string& exe, const std::string& root, const std::string& tmp,
                 const std::vector<std::string>& args, int out) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("VL_ROOT", root.c_str(), 1);
  setenv("USER", "ann", 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int null = ::open("/dev/null", O_WRONLY);
  if (dup2(out, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) _exit(127);
  execv(exe.c_str(), argv.data());
  _exit(127);
}

// Its exit status, or -1 when a signal ended it.
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(dir)) names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until a file whose name has the part appears in dir; its name.
std::string AwaitFile(const std::string& dir, const std::string& part) {
  std::string found;
  testsupport::WaitUntil(
      [&] {
        for (const std::string& n : Names(dir))
          if (n.find(part) != std::string::npos) found = n;
        return !found.empty();
      },
      std::chrono::seconds(120));
  return found;
}

// SIGTERM, SIGINT and SIGHUP end a run that waits on a FIFO nobody reads:
// it exits with 128 + the signal and removes its copy of the job, and only
// its own, another run's copy staying in place.
TEST_F(PrintOutput, SignalsEndARunWaitingOnItsFifoAndLeaveNothing) {
  const std::string text = File("t.txt", "hello\n"), tmp = dir_ + "/tmp";
  fs::create_directory(tmp);
  ASSERT_EQ(Print("--quiet -o " + dir_ + "/first.prn " + text).status, 0);  // installs the printer
  fs::remove(dir_ + "/first.prn");
  const int out = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(out, 0);
  const std::string bystanderFifo = dir_ + "/other-fifo";
  ASSERT_EQ(::mkfifo(bystanderFifo.c_str(), 0600), 0);
  const pid_t bystander =
      StartPrint(exe_, dir_ + "/root", tmp, {"--quiet", "-o", bystanderFifo, text}, out);
  ASSERT_GT(bystander, 0);
  const std::string copy = AwaitFile(tmp, "vl-print.~");
  ASSERT_NE(copy, "") << "the bystander's copy of its job";

  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> beside = Names(dir_);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t run = StartPrint(exe_, dir_ + "/root", tmp, {"--quiet", "-o", fifo, text}, out);
    ASSERT_GT(run, 0);
    // Once its copy is there it can only wait for a reader: the signal finds it waiting or on its
    // way.
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return Names(tmp).size() == 2; }, std::chrono::seconds(120)));
    ::kill(run, sig);
    EXPECT_EQ(ExitStatus(run), 128 + sig);
    EXPECT_EQ(Names(tmp), std::vector<std::string>{copy});
    EXPECT_EQ(Names(dir_), beside);
  }
  ::kill(bystander, SIGTERM);
  EXPECT_EQ(ExitStatus(bystander), 128 + SIGTERM);
  EXPECT_TRUE(Names(tmp).empty());
  ::close(out);
}

// A run writing a job file ended while its job is half made: the temporary
// beside the job file goes, and no job file is made. Its progress goes into a
// pipe already full, so that it stops at its first page with the temporary there.
TEST_F(PrintOutput, ASignalRemovesTheTemporaryBesideTheJobFile) {
  const std::string text = File("t.txt", "hello\n"), tmp = dir_ + "/tmp";
  fs::create_directory(tmp);
  ASSERT_EQ(Print("--quiet -o " + dir_ + "/first.prn " + text).status, 0);  // installs the printer
  fs::remove(dir_ + "/first.prn");
  const std::vector<std::string> before = Names(dir_);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    const std::string fill(4096, 'x');
    while (::write(pipe[1], fill.data(), fill.size()) > 0) {
    }
    ASSERT_EQ(::fcntl(pipe[1], F_SETFL, 0), 0);
    const pid_t run =
        StartPrint(exe_, dir_ + "/root", tmp, {"-o", dir_ + "/job.prn", text, text}, pipe[1]);
    ASSERT_GT(run, 0);
    const std::string part = AwaitFile(dir_, ".part");
    EXPECT_NE(part, "");
    ::kill(run, sig);
    EXPECT_EQ(ExitStatus(run), 128 + sig);
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_EQ(Names(dir_), before);
    EXPECT_TRUE(Names(tmp).empty());
  }
}

}  // namespace
