// Soak: a 1000-page text job through the print command in each pipeline
// (direct and banded), the command's resident memory sampled at every page
// it starts. After the first sheets the figure must stay flat.
//   bench_soak [PAGES]            (vl-print beside this program)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Resident memory of a process in KiB, 0 when it cannot be read.
long RssKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

std::string SelfDir() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string p = n > 0 ? std::string(exe, size_t(n)) : "./x";
  return p.substr(0, p.rfind('/'));
}

// Runs the print command, sampling its memory at each "page N of M" line.
bool Run(const std::vector<std::string>& args, std::vector<long>* samples) {
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "page ", 5) == 0) samples->push_back(RssKib(pid));
  std::fclose(f);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  char tmpl[] = "/tmp/vl-soak-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  // One short page of text after another, each ended by a form feed.
  const std::string text = dir + "/pages.txt";
  {
    std::ofstream t(text);
    for (int p = 1; p <= pages; ++p) {
      for (int l = 1; l <= 12; ++l)
        t << "Soak page " << p << ", line " << l << ": the quick brown fox jumps over the lazy dog\n";
      t << '\f';
    }
  }
  int status = 0;
  for (const char* pipeline : {"direct", "banded"}) {
    std::vector<long> rss;
    setenv("VL_ROOT", (dir + "/root-" + pipeline).c_str(), 1);
    const bool ok = Run({SelfDir() + "/vl-print", "--pipeline", pipeline, "-o",
                         dir + "/job-" + pipeline + ".prn", text},
                        &rss);
    fs::remove(dir + "/job-" + pipeline + ".prn");
    if (!ok || rss.size() < size_t(pages) || rss.size() < 20) {
      std::printf("soak %s: the print command failed after %zu pages\n", pipeline, rss.size());
      status = 1;
      continue;
    }
    // After the first sheets (page 10 on), the most it reaches against where it stood.
    const long settled = rss[9];
    const long top = *std::max_element(rss.begin() + 9, rss.end());
    const bool flat = top - settled <= std::max(settled / 50, 2048L);
    std::printf("soak %-6s %d pages  RSS KiB: page 1 %ld, page 10 %ld, page 100 %ld, page %zu %ld, "
                "most after page 10 %ld  %s\n",
                pipeline, pages, rss[0], settled, rss[std::min<size_t>(99, rss.size() - 1)],
                rss.size(), rss.back(), top, flat ? "flat" : "GROWS");
    if (!flat) status = 1;
  }
  fs::remove_all(dir);
  return status;
}
