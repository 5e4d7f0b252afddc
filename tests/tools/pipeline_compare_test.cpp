// The same document printed through both pipelines (the driver drawing its
// planes, the engine drawing bands the driver converts) decodes, through the
// job-file parser and libjbig, to the same picture within halftone
// differences: the planes' ink coverage compared block by block.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"

namespace {

namespace fs = std::filesystem;
namespace jf = vl::jobfile;

constexpr uint32_t kBlock = 24;  // pixels per side of a compared block (2 mm at 300 dpi)

// Ink coverage per block of each of the four inks; a plane not sent is blank.
// Black covers the colour inks under it: the colour module prints black as
// all four inks, the driver's own fills as black alone.
struct Coverage {
  uint32_t cols = 0, rows = 0;
  std::array<std::vector<double>, 4> ink;
};

Coverage Cover(const jf::DecodeResult& d) {
  Coverage c;
  if (d.planes.empty()) return c;
  c.cols = d.planes[0].width / kBlock;
  c.rows = d.planes[0].height / kBlock;
  for (auto& v : c.ink) v.assign(size_t(c.cols) * c.rows, 0.0);
  const jf::PlaneBits* black = nullptr;
  for (const jf::PlaneBits& p : d.planes)
    if ((p.index & 3) == 3) black = &p;
  for (int ink = 0; ink < 4; ++ink) {
    const jf::PlaneBits* plane = nullptr;
    for (const jf::PlaneBits& p : d.planes)
      if (int(p.index & 3) == ink) plane = &p;
    std::vector<double>& v = c.ink[ink];
    for (uint32_t by = 0; by < c.rows; ++by)
      for (uint32_t bx = 0; bx < c.cols; ++bx) {
        const uint64_t n = jf::inkInEither(plane, black,
                                           jf::PixelRect{bx * kBlock, by * kBlock,
                                                         (bx + 1) * kBlock, (by + 1) * kBlock})
                               .count;
        v[size_t(by) * c.cols + bx] = double(n) / (kBlock * kBlock);
      }
  }
  return c;
}

class PipelineCompare : public PrintCommandFixture {
 protected:
  // Prints with the given options through one pipeline; the parsed job.
  jf::ParseResult Print(const std::string& pipeline, const std::string& args) {
    const std::string job = dir_ + "/" + pipeline + ".prn";
    const std::string cmd = "VL_ROOT='" + dir_ + "/root-" + pipeline + "' '" + exe_ +
                            "' --quiet --quality 300 --duplex off --pipeline " + pipeline + " " +
                            args + " -o '" + job + "' 2>&1";
    const testsupport::CommandRun r = testsupport::RunCommand(cmd);
    EXPECT_EQ(r.status, 0) << cmd << "\n" << r.out;
    return jf::parseJobFile(job);
  }
  std::string TextFile() {
    const std::string path = dir_ + "/letter.txt";
    std::ofstream f(path);
    for (int i = 0; i < 30; ++i) f << "Line " << i << ": the quick brown fox jumps over the dog\n";
    return path;
  }
};

struct Case {
  const char* name;
  const char* args;  // "%t" stands for a text file
};

TEST_F(PipelineCompare, BothPipelinesPrintTheSamePicture) {
  const Case cases[] = {
      {"colour sample: fills, lines, text, image", "--sample"},
      {"monochrome sample", "--mono --sample"},
      {"landscape sample: bands across the page", "--orientation landscape --sample"},
      {"colour 2-up text", "--nup 2 %t %t %t"},
      {"monochrome 4-up text", "--mono --nup 4 %t %t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string args = c.args;
    for (size_t at; (at = args.find("%t")) != std::string::npos;)
      args.replace(at, 2, "'" + TextFile() + "'");
    const jf::ParseResult banded = Print("banded", args);
    const jf::ParseResult direct = Print("direct", args);
    ASSERT_TRUE(banded.ok) << banded.error.message();
    ASSERT_TRUE(direct.ok) << direct.error.message();
    ASSERT_EQ(banded.job.pages.size(), direct.job.pages.size());
    for (size_t page = 0; page < banded.job.pages.size(); ++page) {
      SCOPED_TRACE(testing::Message() << "sheet " << page + 1);
      const jf::DecodeResult b = jf::decodePage(banded.job, banded.job.pages[page]);
      const jf::DecodeResult d = jf::decodePage(direct.job, direct.job.pages[page]);
      ASSERT_TRUE(b.ok) << b.error;
      ASSERT_TRUE(d.ok) << d.error;
      const Coverage cb = Cover(b), cd = Cover(d);
      ASSERT_EQ(cb.cols, cd.cols);
      ASSERT_EQ(cb.rows, cd.rows);
      for (int ink = 0; ink < 4; ++ink) {
        SCOPED_TRACE(testing::Message() << "ink "
                                        << "CMYK"[ink]);
        double sum = 0, worst = 0;
        for (size_t i = 0; i < cb.ink[ink].size(); ++i) {
          const double diff = std::fabs(cb.ink[ink][i] - cd.ink[ink][i]);
          sum += diff;
          worst = std::max(worst, diff);
        }
        const double mean = cb.ink[ink].empty() ? 0 : sum / double(cb.ink[ink].size());
        EXPECT_LT(mean, 0.01);
        EXPECT_LT(worst, 0.25);
      }
    }
  }
}

}  // namespace
