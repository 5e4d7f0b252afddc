/*
 * Turns the pages of a finished job into small PNG pictures. WritePreviews clears the folder's old
 * previews, then takes each page in turn: DecodeCheckedPage reads its stripes and decodes them to
 * ink planes, TurnHalf rights the backs of long-edge sheets, and WritePreviewPng averages the dots
 * into pixels. The first failure ends the run with its message, and previews already written stay.
 * The page offsets come from an earlier check, so the job file must not change between that check
 * and this code.
 */
#include "tools/print/preview.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "outside/colourcache/toners.h"

namespace vl::print {

namespace fs = std::filesystem;

namespace {

// Only shrinks: a target resolution at or above the source returns the dots unchanged. 5100 dots
// at 600 dpi shown at 100 give 850. The floor of 1 keeps a very thin page from rounding to
// nothing.
uint32_t Scaled(uint32_t dots, int from, int to) {
  if (to >= from) return dots;
  return std::max<uint32_t>(1, uint32_t(std::lround(double(dots) * to / from)));
}

// What one dot takes away from white, per red, green and blue: each ink its
// complement (cyan red, magenta green, yellow blue, black all), the cyan and
// magenta toners a little of the green and the blue too, as vl-inspect draws
// them.
struct Drop {
  uint8_t r, g, b;
};
// Where inks overlap, the larger loss wins rather than the sum: magenta already takes all the
// green, so cyan's share no longer counts. No channel can therefore exceed 255, which the
// averaging in WritePreviewPng relies on.
Drop DropOf(bool c, bool m, bool y, bool k) {
  static const uint8_t cyanGreen =
      uint8_t(255 - std::lround(255 * (1 - colourcache::kCyanTakesGreen)));
  static const uint8_t magentaBlue =
      uint8_t(255 - std::lround(255 * (1 - colourcache::kMagentaTakesBlue)));
  if (k) return {255, 255, 255};
  return {uint8_t(c ? 255 : 0), uint8_t(m ? 255 : (c ? cyanGreen : 0)),
          uint8_t(y ? 255 : (m ? magentaBlue : 0))};
}

// The back of a long-edge duplex sheet goes to the printer turned by half a
// turn (its duplexer turns it back); a preview shows the page as it will lie
// on the sheet, so that side is turned upright again.
void TurnHalf(jobfile::PlaneBits* p) {
  // Needs its own buffer, since source dots are still being read while turned ones are written.
  // Dots move singly because reversing whole bytes would carry the padding to the left edge: at
  // width 10, dot 0 goes to dot 9, which is byte 1, mask 0x40.
  std::vector<uint8_t> turned(p->bits.size(), 0);
  for (uint32_t y = 0; y < p->height; ++y) {
    uint8_t* row = turned.data() + size_t(p->height - 1 - y) * p->bytesPerLine;
    for (uint32_t x = 0; x < p->width; ++x) {
      if (p->ink(x, y)) {
        const uint32_t tx = p->width - 1 - x;
        row[tx / 8] |= uint8_t(0x80 >> (tx % 8));
      }
    }
  }
  p->bits.swap(turned);
}

}  // namespace

PreviewSize PreviewSizeOf(uint32_t width, uint32_t height, int xDpi, int yDpi, int dpi) {
  return {Scaled(width, xDpi, dpi), Scaled(height, yDpi, dpi)};
}

std::string WritePreviewPng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes,
                            int xDpi, int yDpi, int dpi) {
  if (planes.empty()) return "no planes to draw";
  const uint32_t width = planes[0].width, height = planes[0].height;
  const uint32_t bytesPerLine = planes[0].bytesPerLine;
  // Slots 0 to 3 are read as cyan, magenta, yellow and black. A slot left null counts as an ink
  // the page doesn't use.
  const jobfile::PlaneBits* ink[4] = {};
  for (const auto& p : planes) {
    if (p.width != width || p.height != height || p.bytesPerLine != bytesPerLine)
      return "the page's planes differ in size";
    ink[p.index & 3] = &p;
  }
  const PreviewSize out = PreviewSizeOf(width, height, xDpi, yDpi, dpi);
  // The dots of preview column px are [column[px], column[px + 1]).
  std::vector<uint32_t> columnOf(width);
  // Splits the dots without gap or overlap, even when the sizes don't divide: 10 dots over 4
  // pixels start at 0, 2, 5 and 7. The 64-bit product keeps wide pages from overflowing.
  for (uint32_t px = 0; px < out.width; ++px)
    for (uint32_t x = uint32_t(uint64_t(px) * width / out.width);
         x < uint32_t(uint64_t(px + 1) * width / out.width); ++x)
      columnOf[x] = px;

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return "cannot create " + path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory for the PNG writer";
  }
  std::vector<png_byte> row(size_t(out.width) * 3);
  std::vector<uint64_t> drops(size_t(out.width) * 3);
  std::vector<uint64_t> dots(out.width);
  // libpng reports errors by jumping back here. The vectors are built before this point so that
  // the jump skips none of their destructors.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, out.width, out.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t py = 0; py < out.height; ++py) {
    const uint32_t y0 = uint32_t(uint64_t(py) * height / out.height);
    const uint32_t y1 = uint32_t(uint64_t(py + 1) * height / out.height);
    std::fill(drops.begin(), drops.end(), 0);
    std::fill(dots.begin(), dots.end(), 0);
    for (uint32_t x = 0; x < width; ++x) dots[columnOf[x]] += y1 - y0;
    for (uint32_t y = y0; y < y1; ++y) {
      const size_t line = size_t(y) * bytesPerLine;
      for (uint32_t b = 0; b < bytesPerLine; ++b) {
        uint8_t bits[4] = {};
        for (int c = 0; c < 4; ++c) bits[c] = ink[c] ? ink[c]->bits[line + b] : 0;
        // White takes nothing away: most of a page is skipped a byte at a time.
        if (!(bits[0] | bits[1] | bits[2] | bits[3])) continue;
        for (int i = 0; i < 8; ++i) {
          const uint32_t x = b * 8 + uint32_t(i);
          // Bits past the width are padding and have no entry in columnOf.
          if (x >= width) break;
          const uint8_t mask = uint8_t(0x80 >> i);
          const Drop d = DropOf(bits[0] & mask, bits[1] & mask, bits[2] & mask, bits[3] & mask);
          uint64_t* sum = &drops[size_t(columnOf[x]) * 3];
          sum[0] += d.r, sum[1] += d.g, sum[2] += d.b;
        }
      }
    }
    // The rounded mean of the dots' values, white less what the inks take.
    for (uint32_t px = 0; px < out.width; ++px)
      for (int c = 0; c < 3; ++c) {
        // At least 1, so a column without dots comes out white instead of dividing by zero.
        const uint64_t n = std::max<uint64_t>(1, dots[px]);
        // With 36 dots, 9 of them black, the sum is 9180 - 2295 = 6885, and (6885 + 18) / 36 gives
        // 191.
        const uint64_t sum = 255 * n - drops[size_t(px) * 3 + size_t(c)];
        row[size_t(px) * 3 + size_t(c)] = png_byte((sum + n / 2) / n);
      }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only when flushed, and the result of the closing fclose is not looked
  // at.
  if (std::fflush(file.get()) != 0) return "cannot write " + path;
  return {};
}

jobfile::DecodeResult DecodeCheckedPage(const std::string& path, const jobfile::Page& page) {
  jobfile::DecodeResult failed;
  // The page's stripes lie in one stretch of the file; the decoder reads
  // them from a job holding that stretch alone.
  size_t first = SIZE_MAX, end = 0;
  for (const jobfile::Stripe& s : page.stripes) {
    first = std::min(first, s.dataOffset);
    end = std::max(end, s.dataOffset + s.length);
  }
  // Without stripes, first would still be SIZE_MAX and the length below would wrap round to 1.
  if (page.stripes.empty()) first = end = 0;
  jobfile::Job part;
  part.bytes.resize(end - first);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    failed.error = "cannot open " + path + ": " + std::strerror(errno);
    return failed;
  }
  size_t done = 0;
  while (done < part.bytes.size()) {
    // pread may return fewer bytes than asked, so the loop goes on from what has arrived; zero
    // means the file has ended.
    const ssize_t n =
        ::pread(fd, part.bytes.data() + done, part.bytes.size() - done, off_t(first + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is built before the close, which could change errno.
      failed.error = n < 0 ? "cannot read " + path + ": " + std::strerror(errno)
                           : path + " ended before the page's stripes (changed since checked)";
      ::close(fd);
      return failed;
    }
    done += size_t(n);
  }
  ::close(fd);
  part.size = part.bytes.size();
  jobfile::Page shifted = page;
  // Offsets now count from the start of the stretch: with first at 1000, a stripe at 1200 is found
  // at 200.
  for (jobfile::Stripe& s : shifted.stripes) s.dataOffset -= first;
  return jobfile::decodePage(part, shifted);
}

std::string WritePreviews(const std::string& job, const jobfile::Job& checked,
                          const std::string& dir, bool longEdgeDuplex, int xDpi, int dpi,
                          bool quiet, FILE* progress) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot make the preview folder " + dir + ": " + ec.message();
  // Done before the first page is written, so a shorter job leaves no pages of a longer one
  // behind.
  RemovePreviews(dir);
  for (size_t i = 0; i < checked.pages.size(); ++i) {
    jobfile::DecodeResult page = DecodeCheckedPage(job, checked.pages[i]);
    if (!page.ok) return "page " + std::to_string(i + 1) + " does not decode: " + page.error;
    const auto& headers = checked.pages[i].planes;
    if (longEdgeDuplex && !headers.empty() && headers[0].side() == jobfile::kSideBack) {
      for (jobfile::PlaneBits& plane : page.planes) TurnHalf(&plane);
    }
    const uint32_t mode = headers.empty() ? jobfile::kMode600 : headers[0].mode;
    // A 300 dpi page overrides the caller's xDpi.
    const int x = mode == jobfile::kMode300 ? 300 : xDpi;
    const int y = mode == jobfile::kMode600x1200 ? 2 * x : x;
    char name[32];
    // Three digits are a minimum: page 1000 becomes page-1000.png, which RemovePreviews also
    // recognises.
    std::snprintf(name, sizeof name, "page-%03zu.png", i + 1);
    const std::string file = (fs::path(dir) / name).string();
    std::string err = WritePreviewPng(file, page.planes, x, y, dpi);
    if (!err.empty()) return err;
    if (!quiet) std::fprintf(progress, "preview %s\n", file.c_str());
  }
  return "";
}

void RemovePreviews(const std::string& dir) {
  std::error_code ec;
  // A folder that can't be opened gives an empty listing, so nothing happens.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // Ten characters are the prefix, the ending and one digit; a shorter name would leave an empty
    // number, which all_of would accept.
    if (name.size() < 10 || name.compare(0, 5, "page-") != 0 ||
        name.compare(name.size() - 4, 4, ".png") != 0)
      continue;
    const std::string number = name.substr(5, name.size() - 9);
    if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    std::error_code rm;
    // A file that can't be removed is passed over and the rest still go.
    fs::remove(e.path(), rm);
  }
}

}  // namespace vl::print
