// The print command's previews as a person looks at them: screen-sized
// pictures of each sheet, each pixel the mean colour of the dots it covers,
// checked against vl-inspect's picture of every dot; a folder's earlier
// previews do not linger beside them.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/print_command_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/print/preview.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

Picture ReadPicture(const std::string& path) {
  Picture p;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return p;
  img.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = img.width;
  p.height = img.height;
  return p;
}

// The full picture shrunk to width x height, each pixel the rounded mean of
// the block of pixels it covers; turned by half a turn first when asked.
Picture Shrunk(const Picture& full, uint32_t width, uint32_t height, bool turned) {
  Picture out{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (uint32_t py = 0; py < height; ++py)
    for (uint32_t px = 0; px < width; ++px) {
      const uint32_t x0 = px * full.width / width, x1 = (px + 1) * full.width / width;
      const uint32_t y0 = py * full.height / height, y1 = (py + 1) * full.height / height;
      uint64_t sum[3] = {};
      for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
          const uint8_t* c =
              turned ? full.at(full.width - 1 - x, full.height - 1 - y) : full.at(x, y);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      const uint64_t n = uint64_t(x1 - x0) * (y1 - y0);
      for (int k = 0; k < 3; ++k)
        out.rgb[(size_t(py) * width + px) * 3 + k] = uint8_t((sum[k] + n / 2) / n);
    }
  return out;
}

class PrintPreview : public PrintCommandFixture {};

TEST_F(PrintPreview, SheetsAreDrawnAtScreenSizeAsTheMeanOfTheirDots) {
  const std::string prev = dir_ + "/prev";
  fs::create_directory(prev);
  // An earlier job's previews go; other files of the folder stay.
  for (const char* name : {"page-003.png", "page-0017.png", "notes.png", "page-one.png"})
    File("prev/" + std::string(name), "old");
  const std::string job = dir_ + "/job.prn";
  CommandRun r =
      Print("--quiet --sample --paper A5 --duplex long -o " + job + " --preview " + prev);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(prev + "/page-003.png"));
  EXPECT_FALSE(fs::exists(prev + "/page-0017.png"));
  EXPECT_TRUE(fs::exists(prev + "/notes.png"));
  EXPECT_TRUE(fs::exists(prev + "/page-one.png"));

  // Every dot, as vl-inspect draws the job.
  const std::string dots = dir_ + "/dots";
  r = Run("vl-inspect", "--png " + dots + " " + job);
  ASSERT_EQ(r.status, 0) << r.out;
  const vl::jobfile::ParseResult parsed = vl::jobfile::parseJobFile(job);
  ASSERT_TRUE(parsed.ok);
  ASSERT_EQ(parsed.job.pages.size(), 2u);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    const std::string name = "/page-00" + std::to_string(page) + ".png";
    const Picture full = ReadPicture(dots + name), preview = ReadPicture(prev + name);
    ASSERT_GT(full.width, 0u);
    // 150 dpi of a 600-dpi job: a quarter of the dots each way.
    EXPECT_EQ(preview.width, (full.width + 2) / 4);
    EXPECT_EQ(preview.height, (full.height + 2) / 4);
    // The back of a long-edge sheet is sent turned; its preview stands upright.
    const bool back = parsed.job.pages[page - 1].planes.at(0).side() == vl::jobfile::kSideBack;
    EXPECT_EQ(back, page == 2);
    const Picture want = Shrunk(full, preview.width, preview.height, back);
    size_t off = 0;
    for (size_t i = 0; i < want.rgb.size(); ++i) off += want.rgb[i] != preview.rgb[i];
    EXPECT_EQ(off, 0u) << "of " << want.rgb.size() << " samples";
  }
}

TEST_F(PrintPreview, TheResolutionIsAsAskedUpToTheJobsOwn) {
  const std::string text = File("t.txt", "hello\n");
  struct Case {
    const char* dpi;
    uint32_t divisor;  // of the job's 600 dpi
  } cases[] = {{"300", 2}, {"600", 1}, {"1200", 1}};
  uint32_t width = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const std::string prev = dir_ + "/p" + c.dpi;
    const CommandRun r = Print("--quiet --paper A6 --preview-dpi " + std::string(c.dpi) +
                               " --preview " + prev + " -o " + dir_ + "/job.prn " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = ReadPicture(prev + "/page-001.png");
    if (!width) width = p.width * c.divisor;
    EXPECT_EQ(p.width, width / c.divisor);
  }
  // A6 printable width at 600 dpi, less a sixth of an inch a side.
  EXPECT_EQ(width, 2480u - 200u);
}

// The peak resident memory, in kibibytes, of the print command run with
// these arguments, or -1. The sanitizer's quarantine is turned off for it, so
// that memory given back is used again as in a plain build.
long PrintPeakKib(const std::string& exe, const std::string& root, const std::string& args) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string cmd = "exec env VL_ROOT='" + root + "' USER=ann ASAN_OPTIONS='" +
                          (asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=0' '" + exe +
                          "' " + args + " >/dev/null 2>&1";
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status))
    return -1;
  return usage.ru_maxrss;
}

// A long job's previews take the memory of a page, not of the job: a job of
// raw stripes (about a megabyte an A6 page) printed with and without them.
TEST_F(PrintPreview, ALongJobIsPreviewedAPageAtATime) {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "line " + std::to_string(i) + " of a long text\n";
  const std::string text = File("long.txt", lines), job = dir_ + "/job.prn";
  const std::string args = "--quiet --no-compress --paper A6 -o " + job + " " + text;
  ASSERT_EQ(Print(args).status, 0);  // installs the printer first
  const long plainKib = PrintPeakKib(exe_, dir_ + "/root", args);
  const long previewKib = PrintPeakKib(exe_, dir_ + "/root", "--preview " + dir_ + "/prev " + args);
  ASSERT_GT(plainKib, 0);
  ASSERT_GT(previewKib, 0);
  const vl::jobfile::ParseResult checked = vl::jobfile::checkJobFile(job);
  ASSERT_TRUE(checked.ok);
  const size_t pages = checked.job.pages.size();
  ASSERT_GE(pages, 25u);
  char last[32];
  std::snprintf(last, sizeof last, "/prev/page-%03zu.png", pages);
  EXPECT_TRUE(fs::exists(dir_ + last));
  // A page's stripes and planes, a few megabytes; the whole job is some thirty.
  EXPECT_LT(previewKib - plainKib, long(checked.job.size / 2 / 1024))
      << previewKib << " KiB with previews, " << plainKib << " KiB without, for a job of "
      << checked.job.size << " bytes, " << pages << " pages";
}

// A job file cut short after its check is reported, page by page, not read past.
TEST_F(PrintPreview, AJobCutShortAfterItsCheckIsReported) {
  const std::string job = dir_ + "/job.prn";
  const CommandRun r = Print("--quiet --paper A6 -o " + job + " " + File("t.txt", "hello\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const vl::jobfile::ParseResult checked = vl::jobfile::checkJobFile(job);
  ASSERT_TRUE(checked.ok);
  ASSERT_EQ(checked.job.pages.size(), 1u);
  const vl::jobfile::Page& page = checked.job.pages[0];
  ASSERT_FALSE(page.stripes.empty());
  fs::resize_file(job, page.stripes.back().dataOffset);
  const vl::jobfile::DecodeResult d = vl::print::DecodeCheckedPage(job, page);
  EXPECT_FALSE(d.ok);
  EXPECT_NE(d.error.find("ended before the page's stripes"), std::string::npos) << d.error;
  fs::remove(job);
  EXPECT_NE(vl::print::DecodeCheckedPage(job, page).error.find("cannot open"), std::string::npos);
}

}  // namespace
