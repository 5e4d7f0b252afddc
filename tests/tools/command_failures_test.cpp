// How the commands fail as a careless user meets them: files that cannot be
// read, a reader that goes away, a relative machine root, bad options. Each
// failure says why and ends with its exit code, never with a signal, and
// leaves no file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"

namespace {

namespace fs = std::filesystem;

class CommandFailures : public PrintCommandFixture {
 protected:
  // Exit code and both streams of a shell command line run in the test's folder.
  CommandRun Shell(const std::string& line) {
    return testsupport::RunCommand("cd '" + dir_ + "' && (" + line + ") 2>&1");
  }
  std::string Bin(const std::string& tool) const {
    return (fs::path(exe_).parent_path() / tool).string();
  }
};

// Every path that is no readable file, where each command reads a file: the
// reason, exit 1, never an abort, never a wait for a FIFO's writer.
TEST_F(CommandFailures, EveryReadOfAFileThatCannotBeReadSaysWhy) {
  const std::string text = File("t.txt", "hello\n");
  fs::create_directory(dir_ + "/folder");
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  const std::string job = dir_ + "/job.prn";
  struct Path {
    std::string path, reason;
  } paths[] = {
      {dir_ + "/folder", "Is a directory"},
      {dir_ + "/fifo", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/proc/self/mem", "Input/output error"},
      {dir_ + "/missing", "No such file or directory"},
  };
  struct Reader {
    std::string tool, args;  // PATH stands for the path
  } readers[] = {
      {"vl-print", "--quiet --settings PATH -o " + job + " " + text},
      {"vl-props", "--settings PATH -e ok"},
  };
  for (const Reader& reader : readers)
    for (const Path& p : paths) {
      std::string args = reader.args;
      args.replace(args.find("PATH"), 4, "'" + p.path + "'");
      SCOPED_TRACE(reader.tool + " " + args);
      const CommandRun r = Run(reader.tool, args);
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(p.reason), std::string::npos) << r.out;
      EXPECT_FALSE(fs::exists(job));
    }

  // Files to print and job files may be pipes and devices, read to their end
  // within a bound; a FIFO without a writer gives nothing to read.
  // vl-props reads its script with its options: a script it cannot read is
  // a usage error.
  struct Case {
    std::string tool, args, reason;
    int status = 1;
  } streams[] = {
      {"vl-print", "-o " + job + " " + dir_ + "/folder", "is a folder, not a file to print"},
      {"vl-print", "-o " + job + " " + dir_ + "/fifo", "no one writes to it"},
      {"vl-print", "-o " + job + " /dev/zero", "is too large to print"},
      {"vl-print", "-o " + job + " /proc/self/mem", "Input/output error"},
      {"vl-inspect", dir_ + "/folder", "Is a directory"},
      {"vl-inspect", dir_ + "/fifo", "malformed job"},
      {"vl-inspect", "/proc/self/mem", "Input/output error"},
      {"vl-props", "--script " + dir_ + "/folder", "Is a directory", 2},
      {"vl-props", "--script /proc/self/mem", "Input/output error", 2},
  };
  for (const Case& c : streams) {
    SCOPED_TRACE(c.tool + " " + c.args);
    const CommandRun r = Run(c.tool, c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(job));
  }
}

TEST_F(CommandFailures, AFileThatMayNotBeReadSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, every file can be read";
  const std::string secret = File("secret.txt", "hello\n");
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  const std::string job = dir_ + "/job.prn";
  for (const std::string& args :
       {"-o " + job + " " + secret, "--settings " + secret + " -o " + job + " --sample"}) {
    const CommandRun r = Print(args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Permission denied"), std::string::npos) << r.out;
  }
}

// A reader that leaves before the job is through: a pipe into head, a FIFO
// whose reader stops. The command says the output closed, exits 1 and
// leaves no spool copy in the temporary folder.
TEST_F(CommandFailures, AnOutputThatClosesEndsTheJobWithAMessage) {
  fs::create_directory(dir_ + "/tmp");
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  // Raw stripes of a page are megabytes: far more than a pipe holds.
  File("t.txt", "hello\n");
  const std::string print = "TMPDIR='" + dir_ + "/tmp' VL_ROOT='" + dir_ + "/root' '" +
                            Bin("vl-print") + "' --no-compress --mono -o ";
  const char* lines[] = {
      // The pipe's reader takes 100 bytes and leaves; the print command's
      // exit code is printed from inside the pipe.
      "{ %s - t.txt; echo \"rc=$?\" >&2; } | head -c 100 >/dev/null",
      "head -c 100 fifo >/dev/null & %s fifo t.txt; echo \"rc=$?\"; wait",
  };
  for (const char* form : lines) {
    char line[2048];
    std::snprintf(line, sizeof line, form, print.c_str());
    SCOPED_TRACE(line);
    const CommandRun r = Shell(line);
    EXPECT_NE(r.out.find("rc=1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vl-print: output closed"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(dir_ + "/tmp")) << r.out;
  }
}

TEST_F(CommandFailures, ARelativeMachineRootLiesInTheCurrentFolder) {
  File("t.txt", "hello\n");
  const CommandRun r =
      Shell("VL_ROOT=here/root '" + Bin("vl-print") + "' --quiet -o job.prn t.txt");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(vl::jobfile::parseJobFile(dir_ + "/job.prn").ok);
  EXPECT_TRUE(fs::is_directory(dir_ + "/here/root/C/WINDOWS/system32"));
}

// A usage error is one line that names the option and points to --help;
// every value the command or the printer does not take exits 2.
TEST_F(CommandFailures, BadOptionsAndValuesExitTwoWithOneLine) {
  const std::string text = File("t.txt", "hello\n");
  const std::string job = " -o " + dir_ + "/job.prn ";
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--frobnicate" + job + text, "vl-print: unknown option --frobnicate (see vl-print --help)"},
      {"--copies", "vl-print: --copies needs a value (see vl-print --help)"},
      {"--size 10x" + job + "--paper 256 " + text, "bad value \"10x\" for --size"},
      {"--size 50x150" + job + "--paper 256 " + text, "user size 50.0 x 150.0 mm is outside"},
      {"--paper A9" + job + text, "unknown paper \"A9\""},
      {"--source 99" + job + text, "unknown paper source \"99\""},
      {"--quality 720" + job + text, "bad value \"720\" for --quality"},
      {"--model 'VYR VELLORA Nothing'" + job + text, "unknown model \"VYR VELLORA Nothing\""},
      {"--list-papers 'VYR VELLORA Nothing'", "unknown model"},
      {"--model 'VYR VELLORA Color 2200' --duplex long" + job + text, "does not print on both"},
      {"--preview-dpi 20 --preview " + dir_ + "/p" + job + text, "30-1200 dpi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandRun r = Print(c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line:\n" << r.out;
    EXPECT_FALSE(fs::exists(dir_ + "/job.prn"));
  }
  // The help itself goes to standard output, with exit 0.
  const CommandRun help = Print("--help 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--preview-dpi"), std::string::npos) << help.out;
}

}  // namespace
