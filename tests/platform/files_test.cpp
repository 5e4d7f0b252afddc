/*
 * Checks the Windows file calls and their helpers against real files in a machine folder on the
 * host. Tests put files under root_, act through Windows paths or the files:: functions, and then
 * look at both the result with its last error and the state on the host's disk. Later tests use
 * child processes, since locks between processes and the clean-up after ended runs cannot be shown
 * within one process. Many steps build on the file or folder that the step before left, so their
 * order matters.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files/host_lock.h"
#include "platform/files/temp_files.h"
#include "tests/support/child_processes.h"
#include "tests/support/machine_root.h"

namespace {

class Files : public MachineRootTest {};

TEST_F(Files, TranslatesWindowsPathsWithoutRegardToCase) {
  put("C/WINDOWS/system32/Color/Sets/VARN.DAT", "x");
  // The answer must carry the spelling on disk, because the host's file system tells upper and
  // lower case apart.
  std::string want = root_ + "/C/WINDOWS/system32/Color/Sets/VARN.DAT";
  EXPECT_EQ(files::HostPath(u"c:\\windows\\SYSTEM32\\color\\SETS\\varn.dat"), want);
  EXPECT_EQ(files::HostPath(u"\\SystemRoot\\System32\\COLOR\\sets\\Varn.Dat"), want);
  // Both kinds of slash separate components, "." is dropped, and ".." cancels the x before it
  // although no such folder exists.
  EXPECT_EQ(files::HostPath(u"\\??\\C:\\WINDOWS\\system32\\color/./x/../sets\\VARN.DAT"), want);
  // A bare name is in the system directory; ".." never climbs above the drive.
  EXPECT_EQ(files::HostPath(u"color\\sets\\varn.dat"), want);
  EXPECT_EQ(files::HostPath(u"C:\\..\\..\\WINDOWS"), root_ + "/C/WINDOWS");
  // Missing components keep the caller's spelling.
  EXPECT_EQ(files::HostPath(u"c:\\windows\\New\\File.ini"), root_ + "/C/WINDOWS/New/File.ini");
  // A drive letter becomes a folder under the root, whether or not that folder is there.
  EXPECT_EQ(files::HostPath(u"D:\\x"), root_ + "/D/x");
  // A path with a leading forward slash is taken as a host path and passed through unchanged.
  EXPECT_EQ(files::HostPath(u"/tmp/host"), "/tmp/host");
  // An empty string is the refusal, given here for no path at all, wildcards, a network share and
  // a colon inside a name.
  for (const char16_t* bad : {u"", u"C:\\a*b", u"C:\\a\\b?", u"\\\\server\\share\\x", u"C:\\a:b"})
    EXPECT_EQ(files::HostPath(bad), "")
        << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
}

TEST_F(Files, CreateDispositionsAndErrors) {
  const WCHAR* f = u"C:\\WINDOWS\\Temp\\a.bin";
  HANDLE h = CreateFileW(f, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The missing part decides the error: the file itself gives "file not found", a folder on the
  // way gives "path not found", even when the call would create the file.
  h = CreateFileW(u"C:\\nowhere\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  h = CreateFileW(f, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  EXPECT_TRUE(CloseHandle(h));
  // A closed handle must be known as invalid, not closed a second time.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  EXPECT_EQ(CreateFileW(f, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // OPEN_ALWAYS succeeds and still sets the last error, which is how a caller learns that the file
  // was there already. It has to be read before the next call.
  h = CreateFileW(f, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  // Five back from the end of 11 bytes is offset 6, just past "hello ", so the read that asks for
  // 16 bytes gets the 5 of "world".
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, 0 bytes
  EXPECT_EQ(n, 0u);
  // A move to before the start is refused with an error of its own.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  // The file is cut at the current position, so the seek to 5 just before sets the new length.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  CloseHandle(h);

  EXPECT_EQ(GetFileAttributesW(u"c:\\windows\\temp\\A.BIN"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\none"), INVALID_FILE_ATTRIBUTES);
  // Opening a folder as a file is denied, not reported as missing.
  EXPECT_EQ(CreateFileW(u"C:\\WINDOWS", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Files, CopyMoveDeleteAndDirectories) {
  put("C/WINDOWS/src.txt", "abc");
  put("C/WINDOWS/dst.txt", "old");
  // The last argument TRUE forbids overwriting. The source is named in another case, so the error
  // shows that it was found and only the target stood in the way.
  EXPECT_FALSE(CopyFileW(u"C:\\WINDOWS\\SRC.TXT", u"C:\\WINDOWS\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileW(u"C:\\WINDOWS\\SRC.TXT", u"C:\\WINDOWS\\DST.txt", FALSE));
  EXPECT_EQ(slurp(root_ + "/C/WINDOWS/dst.txt"), "abc");
  // A missing source is not found, a folder cannot be copied.
  EXPECT_FALSE(CopyFileW(u"C:\\WINDOWS\\none.txt", u"C:\\WINDOWS\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFileW(u"C:\\WINDOWS", u"C:\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // Without the replace flag an existing target stops the move. The error differs from the one
  // CopyFileW gives for the same situation.
  EXPECT_FALSE(MoveFileExW(u"C:\\WINDOWS\\src.txt", u"C:\\WINDOWS\\dst.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileExW(u"C:\\WINDOWS\\src.txt", u"C:\\WINDOWS\\moved.txt", 0));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/C/WINDOWS/src.txt"));

  // A delayed move waits for the restart.
  EXPECT_TRUE(MoveFileExW(u"C:\\WINDOWS\\moved.txt", u"C:\\WINDOWS\\dst.txt",
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(files::PendingMoves().size(), 1u);
  EXPECT_EQ(slurp(root_ + "/C/WINDOWS/dst.txt"), "abc");
  // The source is rewritten after the move was queued. That "new" arrives shows that the queue
  // keeps the names and reads the file only when the move is run.
  put("C/WINDOWS/moved.txt", "new");
  files::RunPendingMoves();
  EXPECT_EQ(slurp(root_ + "/C/WINDOWS/dst.txt"), "new");

  EXPECT_TRUE(DeleteFileW(u"C:\\WINDOWS\\DST.TXT"));
  EXPECT_FALSE(DeleteFileW(u"C:\\WINDOWS\\DST.TXT"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(CreateDirectoryW(u"C:\\WINDOWS\\Sets", nullptr));
  // Names that differ only in case collide, although the host could hold both.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\WINDOWS\\sets", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last component is created; a missing parent is an error.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\WINDOWS\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Files, DirectoryQueriesFollowTheSizeProtocol) {
  WCHAR buf[64];
  // Success returns the length without the terminator, 10 for C:\WINDOWS.
  EXPECT_EQ(GetWindowsDirectoryW(buf, 64), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\WINDOWS");
  // C:\WINDOWS\system32 has 19 characters, so a short buffer is answered with 20 and a buffer of
  // 20 just fits.
  EXPECT_EQ(GetSystemDirectoryW(buf, 5), 20u);  // too small: the size with terminator
  EXPECT_EQ(GetSystemDirectoryW(buf, 20), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\WINDOWS\\system32");

  DWORD need = 0;
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // This call counts in bytes, hence two for each character including the terminator.
  EXPECT_EQ(need, (files::DriverDirectory().size() + 1) * 2);
  std::vector<BYTE> dir(need);
  EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, dir.data(), need, &need));
  EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(dir.data())), files::DriverDirectory());
  EXPECT_EQ(GetFileAttributesW(files::DriverDirectory().c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 2, dir.data(), need, &need));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  // Here the size is in characters and goes both ways: the failed call replaces 2 with the size
  // needed, and the second call passes that on.
  DWORD size = 2;
  EXPECT_FALSE(GetUserProfileDirectoryW(nullptr, buf, &size));
  EXPECT_EQ(size, files::UserProfileDirectory().size() + 1);
  EXPECT_TRUE(GetUserProfileDirectoryW(nullptr, buf, &size));
  EXPECT_EQ(GetFileAttributesW(buf), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Files, AHostLockMakesAReadModifyWriteOneStepAcrossProcesses) {
  constexpr int kProcesses = 6, kRounds = 40;
  const std::string counter = root_ + "/counter", lock = root_ + "/counter.lock";
  put("counter", "0");
  EXPECT_EQ(RunInProcesses(kProcesses,
                           [&](int) {
                             for (int r = 0; r < kRounds; ++r) {
                               // Taken anew in each round and released at the end of the loop
                               // body. The stream below is a temporary that closes at its own
                               // statement, so the number is on disk before another process can
                               // get the lock.
                               files::HostLock held(lock);
                               if (!held.held()) return false;
                               const int v = std::stoi(slurp(counter));
                               std::ofstream(counter, std::ios::trunc) << v + 1;
                             }
                             return true;
                           }),
            0);
  // Two processes reading the same value would lose an increment, so anything less than 6 * 40 =
  // 240 means the lock let them overlap.
  EXPECT_EQ(slurp(counter), std::to_string(kProcesses * kRounds));
  // A lock file that cannot be made holds nothing.
  files::HostLock none(root_ + "/missing/x.lock");
  EXPECT_FALSE(none.held());
}

// The names in a folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out.insert(e.path().filename().string());
  return out;
}

// Runs body in a child process and returns its wait status.
template <class F>
int InChild(F body) {
  pid_t kid = fork();
  if (kid == 0) {
    body();
    // _exit skips the exit handlers and stream flushing inherited from the test process, which
    // would otherwise run a second time in the child.
    _exit(0);
  }
  int status = 0;
  waitpid(kid, &status, 0);
  return status;
}

// A run killed while it replaces a file leaves its temporary file; the next
// run that writes into that folder removes it, and never a temporary of a
// process still running or a file that only looks like one.
TEST_F(Files, ALaterRunRemovesTheTemporariesOfEndedRuns) {
  const std::string dir = root_ + "/C/Work";
  put("C/Work/VARN.ini", "[old]\n");
  // Killed mid-write: past its file-size limit the kernel ends the process.
  const int killed = InChild([&] {
    struct rlimit limit {
      4096, 4096
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 100000 bytes run past the 4096 byte limit, and the SIGXFSZ that follows ends the child by
    // default. The limit was set in the child, so this process can still write freely.
    files::WriteHostFileAtomic(dir + "/VARN.ini", std::string(100000, 'x'));
  });
  ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGXFSZ);
  // The old content survives because the new text goes to a temporary file first.
  EXPECT_EQ(slurp(dir + "/VARN.ini"), "[old]\n");
  ASSERT_EQ(Names(dir).size(), 2u) << "the killed run's temporary is there";
  // Leftovers of ended runs that made them with the helpers: a file and a folder.
  InChild([&] {
    // This child ends normally without removing what it made, so both names belong to a process
    // that is gone.
    std::string name;
    ::close(files::CreateTempBeside(dir + "/other.ini", ".tmp", &name));
    ::mkdir(files::TempNameBeside(dir + "/", ".tmp").c_str(), 0700);
  });
  // Each leftover folder gets a file, so that removing it takes more than deleting an empty
  // folder.
  for (const auto& n : Names(dir))
    if (std::filesystem::is_directory(dir + "/" + n)) put("C/Work/" + n + "/.name", "k");
  // This process's own temporary and a look-alike stay.
  std::string mine;
  // The descriptor is closed right away: what protects the file is that its process still runs,
  // not that it is open.
  const int fd = files::CreateTempBeside(dir + "/VARN.ini", ".part", &mine);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Close to the pattern but with two numbers where a temporary name has three.
  put("C/Work/notes.~12-34.txt", "mine");

  EXPECT_EQ(WIFEXITED(InChild([&] { files::WriteHostFileAtomic(dir + "/VARN.ini", "[new]\n"); })),
            true);
  EXPECT_EQ(slurp(dir + "/VARN.ini"), "[new]\n");
  const std::string mineName = std::filesystem::path(mine).filename().string();
  // Gone are the killed run's file and the other child's file and folder; the write left no
  // temporary of its own.
  EXPECT_EQ(Names(dir), (std::set<std::string>{"VARN.ini", mineName, "notes.~12-34.txt"}));
  struct stat st;
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "made for the user alone";
  ::unlink(mine.c_str());
}

TEST_F(Files, TemporaryNamesCarryTheirProcess) {
  struct Case {
    const char* name;
    bool temp;
  };
  // A temporary name ends in ".~", three decimal numbers joined by dashes, a dot and an extension.
  // The part before it may be empty, but two numbers, a letter among the digits, an empty
  // extension or a digit in the extension rule a name out.
  for (const Case& c : {Case{"VARN.ini.~42-1234-7.tmp", true}, Case{"x.prn.~1-0-1.part", true},
                        Case{".~9-9-9.tmp", true}, Case{"VARN.ini.~42-1234.tmp", false},
                        Case{"VARN.ini.~42-12a4-7.tmp", false}, Case{"VARN.ini.~42-1234-7.", false},
                        Case{"VARN.ini.~42-1234-7.t1", false}, Case{"VARN.ini.1234.tmp", false},
                        Case{"VARN.ini", false}})
    EXPECT_EQ(files::IsTempName(c.name), c.temp) << c.name;
  const std::string mine = files::TempNameBeside("/x/VARN.ini", ".tmp");
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(mine.rfind("/x/VARN.ini.~" + std::to_string(getpid()) + "-", 0), 0u) << mine;
  const std::string name = std::filesystem::path(mine).filename().string();
  EXPECT_TRUE(files::IsTempName(name));
  EXPECT_FALSE(files::IsDeadTemp(name)) << "this process runs";
  std::string other = name;
  // Changes the first digit after the first dash, to 8 if it was 9 and to 9 otherwise, so it
  // always differs. A reused process ID therefore does not keep an old leftover alive.
  other.replace(other.find("-") + 1, 1, other[other.find("-") + 1] == '9' ? "8" : "9");
  EXPECT_TRUE(files::IsDeadTemp(other)) << "same process ID, another start";
  // Two calls for the same path in one process must not share a name, or one write would run into
  // the other.
  EXPECT_NE(files::TempNameBeside("/x/a", ".tmp"), files::TempNameBeside("/x/a", ".tmp"));
}

}  // namespace
