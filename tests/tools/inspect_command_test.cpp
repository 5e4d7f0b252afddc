// vl-inspect end to end: a job file in, the summary out, the pages as PNG.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/tools/job_builder.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/page_png.h"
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
  const testsupport::CommandRun r = testsupport::RunCommand(command);
  CommandRun run;
  run.status = r.status;
  run.output = r.out;
  return run;
}

// Runs vl-inspect with args (its standard output dropped) through a small
// Python process, which reports the largest resident size of its child in
// kilobytes: a child forked from this process would count this process's
// memory as its own.
CommandRun inspectMeasured(const std::string& args, long* kilobytes) {
  const char* python = std::getenv("VL_PYTHON");
  const char* bin = std::getenv("VL_BUILD_BIN");
  const std::string measure =
      "import resource, subprocess, sys\n"
      "code = subprocess.run(sys.argv[1:]).returncode\n"
      "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, file=sys.stderr)\n"
      "sys.exit(code)\n";
  const testsupport::CommandRun r = testsupport::RunCommand(
      std::string(python && *python ? python : "python3") + " -c '" + measure + "' " +
      (bin ? bin : ".") + "/vl-inspect " + args + " 2>&1 >/dev/null");
  // The command's own messages first, the size on the last line.
  const size_t last = r.out.find_last_of('\n', r.out.empty() ? 0 : r.out.size() - 2);
  *kilobytes = std::strtol(r.out.c_str() + (last == std::string::npos ? 0 : last + 1), nullptr, 10);
  return {r.status, r.out};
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
                           "colour (C, M, Y, K), 600 or 1200 dpi, raw stripes",
                           "plane Y: ID 0x04020011", "monochrome (K), 600 or 1200 dpi, JBIG-coded",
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

  EXPECT_EQ(inspect("").status, 2);
}

// What the command says to a person who gets its arguments wrong, or names
// a file it cannot read: the reason in one line, and the exit status.
TEST_F(InspectCommand, UsageAndUnreadableFilesSayWhy) {
  const std::string absent = (dir_ / "absent.prn").string();
  struct Case {
    std::string args;
    int status;
    std::string output;  // the whole output, both streams
  };
  const std::string tryHelp = "Try 'vl-inspect --help' for more information.\n";
  for (const Case& c : {
           Case{absent, 1, "vl-inspect: cannot read " + absent + ": No such file or directory\n"},
           Case{dir_.string(), 1,
                "vl-inspect: cannot read " + dir_.string() + ": Is a directory\n"},
           Case{"--bogus x.prn", 2, "vl-inspect: unknown option --bogus\n" + tryHelp},
           Case{"", 2, "vl-inspect: no job file given\n" + tryHelp},
           Case{"a.prn b.prn", 2, "vl-inspect: one job file at a time, not also b.prn\n" + tryHelp},
           Case{"--png", 2, "vl-inspect: --png needs a value\n" + tryHelp},
       }) {
    SCOPED_TRACE(c.args);
    const CommandRun run = inspect(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
  }
  // Help is asked for: on standard output, and a success.
  const CommandRun help = inspect("--help 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: vl-inspect [--strict] [--png DIR] JOBFILE\n", 0), 0u)
      << help.output;
}

// The summary of a job read from standard input, and each page's resolution
// from the pixels its planes hold for the paper of its settings: the printable
// area is the paper less 1/6 inch on each side, so an A4 page at 600 dpi is
// 4760 x 6816 pixels (the width in whole bytes), at 1200 dpi 9520 x 13632.
TEST_F(InspectCommand, ReadsStandardInputAndTellsEachPagesResolution) {
  struct Case {
    std::string pjl;
    uint32_t mode, width, height;
    const char* says;
  };
  const std::string custom = kUelPjl +
                             "@PJL RESET\n@PJL SET VYRXDIMENSIONMILLIMETER=100\n"
                             "@PJL SET VYRYDIMENSIONMILLIMETER=150\n@PJL SET PAPER=CUSTOM\n"
                             "@PJL ENTER LANGUAGE=PLEXAC\n";
  const std::vector<Case> cases = {
      {resetPjl("A4"), 0x11, 4760, 6912, "600 dpi"},
      {resetPjl("A4"), 0x11, 9520, 13824, "1200 dpi"},
      // Fed long edge first: the same pixels the other way round.
      {resetPjl("A4"), 0x11, 6816, 4864, "600 dpi"},
      {resetPjl("LETTER"), 0x11, 9800, 12800, "1200 dpi"},
      {resetPjl("LETTER"), 0x11, 4904, 6400, "600 dpi"},
      // A user size of 100 x 150 mm: 2264 x 3344 pixels at 600 dpi.
      {custom, 0x11, 4528, 6912, "1200 dpi"},
      {custom, 0x11, 2264, 3584, "600 dpi"},
      {resetPjl("A4"), 0x21, 4760, 13824, "600 x 1200 dpi"},
      {resetPjl("A4"), 0x00, 2384, 3584, "300 dpi"},
      // A paper the inspector does not know, or planes that fit neither.
      {resetPjl("ENVELOPE1"), 0x11, 4760, 6912, "600 or 1200 dpi"},
      {resetPjl("A4"), 0x11, 64, 256, "600 or 1200 dpi"},
  };
  Bytes job;
  text(job, jobHeaderPjl(std::to_string(cases[0].width / 8 * 256 + 20)));
  for (const Case& c : cases) {
    // The job header's settings name A4 for the first page.
    if (&c != &cases[0]) text(job, c.pjl);
    PageSpec p;
    p.mode = c.mode;
    p.width = c.width;
    p.height = c.height;
    p.lines = c.height;
    p.planes.push_back({3, Bytes(size_t(c.width / 8) * c.height, 0)});
    append(job, pageBlocks(p));
  }
  text(job, endOfJobPjl("sizes"));
  const std::string file = write("sizes.prn", job);

  const CommandRun run = inspect("- < " + file);
  ASSERT_EQ(run.status, 0) << run.output;
  for (size_t i = 0; i < cases.size(); ++i) {
    const size_t at = run.output.find("page " + std::to_string(i + 1) + " at ");
    ASSERT_NE(at, std::string::npos) << i;
    const std::string line = run.output.substr(at, run.output.find(" pixels", at) - at);
    EXPECT_NE(line.find(std::string("monochrome (K), ") + cases[i].says + ", JBIG-coded"),
              std::string::npos)
        << line;
  }

  // One page is "1 page".
  Bytes one;
  text(one, jobHeaderPjl("2068"));
  PageSpec p;
  p.planes.push_back({3, Bytes(8 * 300, 0)});
  append(one, pageBlocks(p));
  text(one, endOfJobPjl("one"));
  const CommandRun single = inspect(write("one.prn", one));
  ASSERT_EQ(single.status, 0) << single.output;
  EXPECT_NE(single.output.find(", 2 PJL blocks, 1 page\n"), std::string::npos) << single.output;
}

// The largest page a model prints, all white, drawn a band at a time: the
// inspector holds far less than the 100 MB that the page's one plane takes.
TEST_F(InspectCommand, DrawsTheLargestPageInBoundedMemory) {
  const uint32_t width = jobfile::kMaxPlaneWidth, height = jobfile::kMaxPlaneLines;
  Bytes job;
  text(job, jobHeaderPjl(std::to_string(256 * (width / 8) + 20)));
  append(job, whitePage(width, height));
  text(job, endOfJobPjl("large"));
  const std::string file = write("large.prn", job);

  long kilobytes = 0;
  const CommandRun run =
      inspectMeasured("--png " + (dir_ / "png").string() + " " + file, &kilobytes);
  ASSERT_EQ(run.status, 0) << run.output;
  const size_t plane = size_t(width / 8) * height;
  EXPECT_GT(kilobytes, 0) << run.output;
  EXPECT_LT(size_t(kilobytes) * 1024, plane / 2) << "the largest resident size";

  // The picture is the page, every line of it white.
  FILE* in = std::fopen((dir_ / "png" / "page-001.png").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, in);
    png_read_info(png, info);
    EXPECT_EQ(png_get_image_width(png, info), width);
    EXPECT_EQ(png_get_image_height(png, info), height);
    // Lines compared as the file holds them, with the colour of the first dot.
    row.resize(png_get_rowbytes(png, info));
    png_read_row(png, row.data(), nullptr);
    const std::vector<png_byte> first = row;
    png_colorp palette = nullptr;
    int colours = 0;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_PLTE(png, info, &palette, &colours)) {
      const int at = first[0] >> (8 - png_get_bit_depth(png, info));
      EXPECT_LT(at, colours);
      if (at < colours) {
        EXPECT_EQ(palette[at].red & palette[at].green & palette[at].blue, 255);
      }
    } else {
      EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
      EXPECT_EQ(first[0] & first[1] & first[2], 255);
    }
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [&](png_byte v) { return v == first[0]; }));
    uint32_t inked = 0;
    for (uint32_t y = 1; y < height; ++y) {
      png_read_row(png, row.data(), nullptr);
      inked += row != first;
    }
    EXPECT_EQ(inked, 0u);
  } else {
    ADD_FAILURE() << "the PNG does not read";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
}

// A page that stops decoding part of the way down leaves no picture: the
// rows drawn so far are not kept as if they were the page.
TEST_F(InspectCommand, APageThatDoesNotDecodeLeavesNoPicture) {
  PageSpec p;
  p.lines = p.height = 768;
  p.planes.push_back({3, patternPlane(p.width, p.lines, 4)});
  Bytes job;
  text(job, jobHeaderPjl("2068"));
  append(job, pageBlocks(p));
  text(job, endOfJobPjl("x"));
  auto parsed = jobfile::parseJob(job);
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  jobfile::Page page = parsed.job.pages[0];
  page.stripes[2].length -= 2;  // the last stripe loses its end marker
  const std::string png = (dir_ / "page.png").string();
  bool fault = false;
  const std::string error = inspect::writePagePng(png, parsed.job, page, &fault);
  EXPECT_TRUE(fault);
  EXPECT_NE(error.find("plane K: coded stripes end before the image"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(png));
  EXPECT_EQ(inspect::writePagePng(png, parsed.job, parsed.job.pages[0], &fault), "");
  EXPECT_FALSE(fault);
  EXPECT_TRUE(fs::exists(png));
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
