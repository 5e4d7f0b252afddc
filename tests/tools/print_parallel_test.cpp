// Print commands run side by side on one machine root, as several users or
// scripts do: first-time set-ups racing on a fresh root, then jobs on the
// set-up one. Every job must come out complete and as asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/child_processes.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"

namespace {

namespace fs = std::filesystem;

class PrintInParallel : public PrintCommandFixture {
 protected:
  struct Request {
    std::string model;
    bool compress;
  };
  // Models and compression alternate, so that processes share printers and
  // change their printer data under each other.
  static Request RequestOf(int worker, int job) {
    static const char* const kModels[] = {"VYR VELLORA Color 2200", "VYR VELLORA Color 3500",
                                          "VYR VELLORA Mono 1800"};
    return {kModels[(worker + job) % 3], (worker + job) % 2 == 0};
  }
  std::string JobPath(const std::string& round, int worker, int job) const {
    return dir_ + "/" + round + "-" + std::to_string(worker) + "-" + std::to_string(job) + ".prn";
  }

  // Starts `workers` processes at once, each printing `jobs` jobs one after
  // another, and checks every job the way vl-inspect --strict reads it.
  void PrintSideBySide(const std::string& round, int workers, int jobs) {
    const std::string text = dir_ + "/page.txt";
    std::ofstream(text) << "A page printed side by side\nwith others.\n";
    RunInProcesses(workers, [&](int w) {
      for (int j = 0; j < jobs; ++j) {
        const Request r = RequestOf(w, j);
        const std::string job = JobPath(round, w, j);
        const std::string cmd = "VL_ROOT='" + dir_ + "/root' USER=ann '" + exe_ + "' --quiet" +
                                " --model '" + r.model + "'" +
                                (r.compress ? "" : " --no-compress") + " -o '" + job + "' '" +
                                text + "' > '" + job + ".log' 2>&1";
        std::ofstream(job + ".rc") << std::system(cmd.c_str());
      }
      return true;
    });
    for (int w = 0; w < workers; ++w)
      for (int j = 0; j < jobs; ++j) {
        const Request r = RequestOf(w, j);
        const std::string job = JobPath(round, w, j);
        std::ifstream log(job + ".log");
        const std::string out((std::istreambuf_iterator<char>(log)), {});
        std::ifstream rc(job + ".rc");
        int status = -1;
        rc >> status;
        ASSERT_EQ(status, 0) << job << " (" << r.model << "): " << out;
        vl::jobfile::ParseOptions strict;
        strict.allowPassthrough = false;
        auto parsed = vl::jobfile::parseJobFile(job, strict);
        ASSERT_TRUE(parsed.ok) << job << ": " << parsed.error.message();
        ASSERT_EQ(parsed.job.pages.size(), 1u) << job;
        EXPECT_EQ(parsed.job.pages[0].coded(), r.compress) << job << " (" << r.model << ")";
      }
  }
  // The machine root's next job number. Every job takes one number at its
  // start, so the counter has moved by exactly the number of jobs only when
  // no two jobs were given the same one.
  unsigned NextJobNumber() const {
    std::ifstream in(dir_ + "/root/spooler/nextjob");
    unsigned n = 0;
    in >> n;
    return n;
  }
};

TEST_F(PrintInParallel, SetUpsAndJobsOnOneMachineRootStayApart) {
  PrintSideBySide("fresh", 6, 1);
  EXPECT_EQ(NextJobNumber(), 1u + 6u);
  PrintSideBySide("again", 6, 1);
  EXPECT_EQ(NextJobNumber(), 1u + 12u);
  // Commands printing to one target at once leave one whole job there.
  const std::string shared = dir_ + "/shared.prn";
  EXPECT_EQ(RunInProcesses(3,
                           [&](int) {
                             const std::string cmd = "VL_ROOT='" + dir_ + "/root' USER=ann '" +
                                                     exe_ + "' --quiet -o '" + shared + "' '" +
                                                     dir_ + "/page.txt' > /dev/null 2>&1";
                             return std::system(cmd.c_str()) == 0;
                           }),
            0);
  EXPECT_TRUE(vl::jobfile::parseJobFile(shared).ok);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  // No temporary file of a set-up is left in the driver or system directory.
  for (const char* sub :
       {"/root/C/WINDOWS/system32", "/root/C/WINDOWS/system32/spool/drivers/w32x86"})
    for (const auto& e : fs::directory_iterator(dir_ + sub))
      EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
}

}  // namespace
