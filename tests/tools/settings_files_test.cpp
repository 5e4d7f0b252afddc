// What the print and settings commands leave on disk, probed as a careless
// user and another local account would: the settings INI and every other
// file of the machine root closed to other accounts' writes, no profile file
// rewritten by a run that changes nothing, leftovers of killed runs removed,
// a settings file written only through a temporary of its own and never in
// place of a FIFO, device or socket, a settings INI that is no file refused,
// and module names from the configuration file that lead out of the driver's
// folder never loaded.
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/files/temp_files.h"
#include "print_command_fixture.h"
#include "tools/printsetup/stored_settings.h"

namespace {

namespace fs = std::filesystem;

class SettingsFiles : public PrintCommandFixture {
 protected:
  std::string Root() const { return dir_ + "/root"; }
  std::string Windows() const { return Root() + "/C/WINDOWS"; }
  std::string Ini() const { return Windows() + "/VARN.ini"; }
  CommandRun Props(const std::string& args) { return Run("vl-props", args); }
  CommandRun Run(const std::string& tool, const std::string& args) {
    return PrintCommandFixture::Run(tool, args, prefix_, wrap_);
  }
  CommandRun PrintLine() {
    return Run("vl-print",
               "--quiet -o '" + dir_ + "/job.prn' '" + File("line.txt", "one line\n") + "'");
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string prefix_;  // shell words before the command (umask, environment)
  std::string wrap_;    // a command the command runs under
};

// The profile files (and their temporaries) renamed into the folders that
// hold them while a run goes: the Windows directory and the driver directory.
class ProfileWatch {
 public:
  explicit ProfileWatch(const std::vector<std::string>& dirs)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const auto& d : dirs) inotify_add_watch(fd_, d.c_str(), IN_MOVED_TO);
  }
  ~ProfileWatch() { ::close(fd_); }
  std::vector<std::string> Replaced() {
    std::vector<std::string> names;
    alignas(inotify_event) char buf[65536];
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        std::string name = e->mask & IN_Q_OVERFLOW ? "(overflow)" : e->name;
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find(".ini") != std::string::npos || e->mask & IN_Q_OVERFLOW)
          names.push_back(name);
        at += ssize_t(sizeof *e + e->len);
      }
    return names;
  }

 private:
  int fd_;
};

std::string Watermarks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "W" + std::to_string(2000000 + i) + "=36,45,255,0,0,400,0,0,Arial,,Mine " +
         std::to_string(i) + ",,,3,0\r\n";
  return s;
}

// An installed printer's run writes no profile file, with the shipped
// watermarks only and with 5000 of the user's own: the work of a run does
// not grow with the settings it leaves alone. The settings command then
// opens and closes its sheets over the same file.
TEST_F(SettingsFiles, AnInstalledPrintersRunRewritesNoProfileFile) {
  ASSERT_EQ(PrintLine().status, 0);
  const std::string drivers = Root() + "/C/WINDOWS/system32/spool/drivers/w32x86";
  for (int own : {0, 5000}) {
    SCOPED_TRACE(own);
    if (own) {
      std::string ini = Slurp(Ini());
      const size_t at = ini.find("[Watermark]");
      ASSERT_NE(at, std::string::npos);
      const size_t end = ini.find("\n[", at);
      ini.insert(end == std::string::npos ? ini.size() : end + 1, Watermarks(own));
      std::ofstream(Ini(), std::ios::binary | std::ios::trunc) << ini;
    }
    const std::string before = Slurp(Ini());
    ProfileWatch watch({Windows(), drivers});
    CommandRun r = PrintLine();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(watch.Replaced(), std::vector<std::string>{});
    EXPECT_EQ(Slurp(Ini()), before);
  }
  CommandRun props = Props("-e 'page 2; ok'");
  ASSERT_EQ(props.status, 0) << props.out;
}

// With a umask that would let anyone write, a print and a settings run
// leave nothing in the machine root that another account may write.
TEST_F(SettingsFiles, NothingInTheMachineRootIsWritableByOthers) {
  prefix_ = "umask 000; ";
  ASSERT_EQ(PrintLine().status, 0);
  CommandRun props = Props("-e 'page 2; ok'");
  ASSERT_EQ(props.status, 0) << props.out;
  ASSERT_TRUE(fs::exists(Ini()));
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(Root())) {
    if (e.is_symlink()) continue;
    struct stat st;
    ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << e.path() << " mode " << std::oct << (st.st_mode & 07777);
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

// Leftovers of runs that were killed (a job's temporary beside its output,
// a settings INI's and a driver file's temporary, named for a process that
// has ended) are removed by the next run; a running process's are not.
TEST_F(SettingsFiles, TheNextRunRemovesWhatKilledRunsLeft) {
  ASSERT_EQ(PrintLine().status, 0);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = ".~" + std::to_string(gone) + "-12345-1";
  const std::string drivers = Root() + "/C/WINDOWS/system32/spool/drivers/w32x86";
  const std::vector<std::string> leftovers = {dir_ + "/job.prn" + dead + ".part",
                                              Ini() + dead + ".tmp",
                                              drivers + "/VLC35.INI" + dead + ".tmp"};
  for (const auto& f : leftovers) std::ofstream(f) << "half a file";
  // This process runs: what it is making stays.
  const std::vector<std::string> running = {files::TempNameBeside(dir_ + "/job.prn", ".part"),
                                            files::TempNameBeside(Ini(), ".tmp")};
  for (const auto& f : running) std::ofstream(f) << "being made";
  CommandRun r = PrintLine();
  ASSERT_EQ(r.status, 0) << r.out;
  for (const auto& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
  for (const auto& f : running) EXPECT_TRUE(fs::exists(f)) << f;
}

// A settings file is written through a temporary file of its own: a file or
// link planted under the old fixed temporary name is neither followed nor
// changed, and the file, which may hold a private job's PIN, is the user's
// alone.
TEST_F(SettingsFiles, ASettingsFileIsTheUsersAloneAndFollowsNoPlantedLink) {
  const std::string saved = dir_ + "/mine.vls", victim = File("victim.txt", "keep me\n");
  ASSERT_EQ(::symlink(victim.c_str(), (saved + ".tmp").c_str()), 0);
  prefix_ = "umask 022; ";
  for (int round = 0; round < 2; ++round) {
    CommandRun r = Props("--save '" + saved + "' -e ok");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Slurp(victim), "keep me\n");
    struct stat st;
    ASSERT_EQ(::lstat(saved.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::lstat((saved + ".tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the planted link is left alone";
  }
  CommandRun print = Run("vl-print", "--quiet --settings '" + saved + "' -o '" + dir_ +
                                         "/job.prn' '" + File("a.txt", "x\n") + "'");
  EXPECT_EQ(print.status, 0) << print.out;
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
}

// A FIFO or a link to an endless device where the settings INI should be:
// both commands refuse it with its name at once instead of waiting on it.
// A settings file is only ever a regular file: a FIFO, a device, a socket
// or a folder where it is to go (or a link to one) is refused with a message,
// by the command before the sheet opens and by the writer itself, and left
// as it is. A link to a regular file is written as before.
TEST_F(SettingsFiles, ASettingsFileNeverTakesThePlaceOfAFifoDeviceOrSocket) {
  struct Node {
    std::string name;
    mode_t type;
    std::string says;
  };
  const std::vector<Node> nodes = {{"fifo", S_IFIFO, "it is a FIFO, not a regular file"},
                                   {"null", S_IFCHR, "it is a device, not a regular file"},
                                   {"sock", S_IFSOCK, "it is a socket, not a regular file"},
                                   {"folder", S_IFDIR, "Is a directory"},
                                   {"to-null", S_IFCHR, "it is a device, not a regular file"}};
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  // A device of its own, like /dev/null (char 1 3), made here: the machine's is never touched.
  ASSERT_EQ(::mknod((dir_ + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0)
      << std::strerror(errno);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  std::snprintf(at.sun_path, sizeof at.sun_path, "%s/sock", dir_.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ::close(sock);
  fs::create_directory(dir_ + "/folder");
  fs::create_symlink(dir_ + "/null", dir_ + "/to-null");
  VLDEVMODE dm{};
  dm.dm.dmSize = sizeof(DEVMODEW);
  dm.dm.dmDriverExtra = sizeof(VLDEVMODEEX);
  for (const Node& n : nodes) {
    SCOPED_TRACE(n.name);
    const std::string path = dir_ + "/" + n.name;
    const std::string says = "cannot write the settings file " + path + ": " + n.says;
    CommandRun r = Props("--save '" + path + "' -e ok");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("vl-props: " + says + "\n"), std::string::npos) << r.out;
    std::string error;
    EXPECT_FALSE(vl::print::WriteSettingsFile(path, dm.dm, &error));
    EXPECT_EQ(error, says);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, n.type) << "left as it was";
    if (n.type == S_IFCHR) {
      EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
  }
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
  // A link to a regular file: the settings are written, as ever.
  const std::string plain = File("plain.vls", "old"), link = dir_ + "/link.vls";
  fs::create_symlink(plain, link);
  CommandRun r = Props("--save '" + link + "' -e ok");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Slurp(link).size(), 1720u);
}

TEST_F(SettingsFiles, ASettingsIniThatIsNoFileIsRefusedWithItsName) {
  ASSERT_EQ(PrintLine().status, 0);
  wrap_ = "timeout -s KILL 300 ";  // a command that hangs is ended, and fails
  for (const char* kind : {"fifo", "zero"}) {
    SCOPED_TRACE(kind);
    fs::remove(Ini());
    if (std::string(kind) == "fifo")
      ASSERT_EQ(::mkfifo(Ini().c_str(), 0600), 0);
    else
      ASSERT_EQ(::symlink("/dev/zero", Ini().c_str()), 0);
    for (const char* tool : {"vl-print", "vl-props"}) {
      SCOPED_TRACE(tool);
      CommandRun r = std::string(tool) == "vl-print" ? PrintLine() : Props("-e ok");
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("VARN.ini is not a regular file"), std::string::npos) << r.out;
    }
    struct stat st;
    ASSERT_EQ(::lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode) || S_ISLNK(st.st_mode)) << "left as it is";
  }
}

// Module names in the configuration file that climb out of the driver's
// folder: a library planted where they lead is never loaded (its
// constructor would leave a mark), and the print goes on with the driver's
// own modules.
TEST_F(SettingsFiles, ModuleNamesThatLeaveTheDriversFolderAreNeverLoaded) {
  const std::string data = dir_ + "/data";
  fs::copy(fs::path(std::getenv("VL_SOURCE_DIR")) / "data", data);
  std::string dat = Slurp(data + "/VARN.DAT");
  const std::string evil = "..\\..\\..\\Temp\\EVIL%s.DLL",
                    evilDll = "..\\..\\..\\Temp\\EVILLOC.DLL";
  for (const char* key : {"StringResDLL=", "DialogResDLL=", "ColorModuleKernelModeFile=",
                          "JBIG_NT4=", "JBIG_W2k=", "SuperColorKernelModeFile=",
                          "PrintProcessor_V3=", "ColorModuleCommonFile=", "TDXLoadFile="}) {
    const size_t at = dat.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    const size_t end = dat.find('\n', at);
    const std::string k = key;
    dat.replace(at, end - at,
                k + (k.rfind("String", 0) == 0 || k.rfind("Dialog", 0) == 0 ? evil
                     : k == "PrintProcessor_V3=" ? "..\\..\\..\\Temp\\EVILLOC"
                                                 : evilDll));
  }
  std::ofstream(data + "/VARN.DAT", std::ios::binary | std::ios::trunc) << dat;
  // The library where the names lead from the driver directory.
  const fs::path planted = fs::path(std::getenv("VL_BUILD_BIN")) / "VLPLANT.DLL";
  const fs::path where = fs::path(Root()) / "C/WINDOWS/system32/Temp";
  fs::create_directories(where);
  fs::copy_file(planted, where / "EVILLOC.DLL");
  fs::copy_file(planted, where / "EVILLOC.dll");
  const std::string mark = dir_ + "/mark";
  prefix_ = "VL_DATA_DIR='" + data + "' VL_PLANTED_MARK='" + mark + "' ";
  CommandRun r = PrintLine();
  EXPECT_EQ(r.status, 0) << r.out;
  CommandRun props = Props("-e 'page 2; ok'");
  EXPECT_EQ(props.status, 0) << props.out;
  EXPECT_FALSE(fs::exists(mark)) << Slurp(mark);
}

}  // namespace
