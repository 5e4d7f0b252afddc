// vl-inspect end to end: a job file in, the summary out, the pages as PNG.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/job_builder.h"
#include "tools/jobfile/plane_decoder.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int status = -1;
  std::string output;
};

CommandRun inspect(const std::string& args) {
  const char* bin = std::getenv("VL_BUILD_BIN");
  const std::string command = std::string(bin ? bin : ".") + "/vl-inspect " + args + " 2>&1";
  CommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class InspectCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vl-inspect-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
  fs::path dir_;
};

// One dot per ink and ink pair on the first line, so every compositing rule shows.
TEST_F(InspectCommand, SummarisesAndDrawsEveryPage) {
  PageSpec p;
  p.coded = false;
  p.order = Order::Interleaved;
  p.lines = 256;
  p.height = 256;
  for (uint32_t i = 0; i < 4; ++i) p.planes.push_back({i, Bytes(8 * 256, 0)});
  // x: 0 C, 1 M, 2 Y, 3 K, 4 C+M, 5 M+Y, 6 C+Y, 7 C+M+Y
  const int inks[8][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},
                          {1, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};
  for (int x = 0; x < 8; ++x)
    for (int c = 0; c < 4; ++c)
      if (inks[x][c]) p.planes[c].bits[0] |= uint8_t(0x80 >> x);
  PageSpec coded;
  coded.planes.push_back({3, patternPlane(coded.width, coded.lines, 5)});
  Bytes job;
  text(job, jobHeaderPjl("2068"));
  append(job, pageBlocks(p));
  append(job, pageBlocks(coded));
  text(job, endOfJobPjl("report"));
  const std::string file = write("job.prn", job);

  const CommandRun run = inspect("--png " + (dir_ / "png").string() + " " + file);
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* text : {"2 pages", "@PJL SET PAPER=A4", "page 1 at 286, media \"Plain\"",
                           "colour (C, M, Y, K), 600/1200 dpi, raw stripes",
                           "plane Y: ID 0x04020011", "monochrome (K), 600/1200 dpi, JBIG-coded",
                           "footer 0xFF", "@PJL EOJ NAME = \"End report\""}) {
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / "png" / "page-001.png").c_str()));
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 64u);
  ASSERT_EQ(image.height, 256u);
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // Each ink takes its complement; the cyan toner also takes 6% of the green
  // (255 x 0.94 = 240) and the magenta 10% of the blue (255 x 0.90 = 230).
  const uint8_t expected[9][3] = {{0, 240, 255}, {255, 0, 230}, {255, 255, 0},
                                  {0, 0, 0},     {0, 0, 230},   {255, 0, 0},
                                  {0, 240, 0},   {0, 0, 0},     {255, 255, 255}};
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + x * 3, rgb.begin() + x * 3 + 3),
              std::vector<uint8_t>(expected[x], expected[x] + 3))
        << "x " << x;
  }
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 64 * 3, rgb.begin() + 65 * 3),
            (std::vector<uint8_t>{255, 255, 255}))
      << "second line is white";
  EXPECT_TRUE(fs::exists(dir_ / "png" / "page-002.png"));
}

TEST_F(InspectCommand, MalformedJobFailsWithOffsetAndExpectation) {
  Bytes job;
  text(job, jobHeaderPjl("2068"));
  const size_t end = job.size();
  job.push_back(0);
  const CommandRun run = inspect(write("bad.prn", job));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("malformed job: offset " + std::to_string(end)), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("expected page header or plane header block"), std::string::npos)
      << run.output;

  const CommandRun missing = inspect((dir_ / "absent.prn").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("cannot be read: No such file or directory"), std::string::npos)
      << missing.output;
  EXPECT_EQ(inspect("").status, 2);
}

// Three-byte coded stripes pass for white in the stream, but these decode to ink.
TEST_F(InspectCommand, InkOnAPageMarkedBlankIsReported) {
  Bytes job;
  text(job, jobHeaderPjl("2068"));
  append(job, pageHeader("Plain"));
  append(job, planeHeader(0x01038011, 64, 256, 16));
  append(job, stripeBlock(3, {0x9C, 0xFF, 0x02}));
  append(job, footer(0x7F));
  text(job, endOfJobPjl("x"));
  const auto parsed = jobfile::parseJob(job);
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  const auto decoded = jobfile::decodePage(parsed.job, parsed.job.pages[0]);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_TRUE(decoded.hasInk()) << "the fixture must decode to ink";

  const CommandRun run = inspect(write("inked.prn", job));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("page 1 has ink but its footer"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vl::test
