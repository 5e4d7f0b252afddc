#include "tools/jobfile/page_png.h"

#include <png.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "outside/colourcache/toners.h"
#include "tools/jobfile/band_reader.h"

namespace vl::inspect {

namespace {

// The page's colours, indexed by the inks of a dot: C 1, M 2, Y 4, K 8. Each
// ink takes away its complement: cyan red, magenta green, yellow blue, black
// all; the cyan and magenta toners also take a little of the green and the
// blue, as the colour transforms expect of them.
std::array<png_color, 16> inkPalette() {
  const png_byte cyanGreen = png_byte(std::lround(255 * (1 - colourcache::kCyanTakesGreen)));
  const png_byte magentaBlue = png_byte(std::lround(255 * (1 - colourcache::kMagentaTakesBlue)));
  std::array<png_color, 16> colours{};
  for (unsigned inks = 0; inks < 16; ++inks) {
    const bool c = inks & 1, m = inks & 2, y = inks & 4, k = inks & 8;
    if (k) continue;
    colours[inks] = {png_byte(c ? 0 : 255), png_byte(m ? 0 : (c ? cyanGreen : 255)),
                     png_byte(y ? 0 : (m ? magentaBlue : 255))};
  }
  return colours;
}

// One line of the page as palette indices, two dots a byte, from the four
// planes' rows (nullptr: no such plane). A dot's index is its inks, so the
// picture holds a sixth of the bytes of its RGB form and is drawn as fast.
void composeRow(const uint8_t* const rows[4], uint32_t width, png_byte* out) {
  const uint32_t bytes = (width + 7) / 8;
  std::memset(out, 0, (size_t(width) + 1) / 2);
  for (uint32_t b = 0; b < bytes; ++b) {
    uint8_t bits[4];
    for (int c = 0; c < 4; ++c) bits[c] = rows[c] ? rows[c][b] : 0;
    // Most of a page is white: a byte of no ink at once.
    if (!(bits[0] | bits[1] | bits[2] | bits[3])) continue;
    const uint32_t n = std::min<uint32_t>(8, width - b * 8);
    for (uint32_t i = 0; i < n; ++i) {
      const unsigned shift = 7 - i;
      const unsigned inks = ((bits[0] >> shift) & 1) | ((bits[1] >> shift) & 1) << 1 |
                            ((bits[2] >> shift) & 1) << 2 | ((bits[3] >> shift) & 1) << 3;
      out[size_t(b) * 4 + i / 2] |= png_byte(inks << (i % 2 ? 0 : 4));
    }
  }
}

// A PNG file written a row at a time; one not finished is removed.
class PngFile {
 public:
  ~PngFile() {
    if (png_) png_destroy_write_struct(&png_, &info_);
    if (file_) std::fclose(file_);
    if (!path_.empty() && !finished_) std::remove(path_.c_str());
  }

  std::string open(const std::string& path, uint32_t width, uint32_t height) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return "cannot create " + path;
    path_ = path;
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    if (!info_) return "out of memory for the PNG writer";
    if (setjmp(png_jmpbuf(png_))) return "cannot write " + path_;
    png_init_io(png_, file_);
    png_set_IHDR(png_, info_, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> palette = inkPalette();
    png_set_PLTE(png_, info_, palette.data(), int(palette.size()));
    png_write_info(png_, info_);
    return {};
  }

  bool writeRow(png_byte* row) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_row(png_, row);
    return true;
  }

  std::string finish() {
    if (setjmp(png_jmpbuf(png_))) return "cannot write " + path_;
    png_write_end(png_, nullptr);
    png_destroy_write_struct(&png_, &info_);
    png_ = nullptr;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) return "cannot write " + path_;
    finished_ = true;
    return {};
  }

  const std::string& path() const { return path_; }

 private:
  FILE* file_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::string path_;
  bool finished_ = false;
};

}  // namespace

std::string writePagePng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes) {
  if (planes.empty()) return "no planes to draw";
  const uint32_t width = planes[0].width, height = planes[0].height;
  const jobfile::PlaneBits* ink[4] = {};
  for (const auto& p : planes) {
    if (p.width != width || p.height != height || size_t(p.bytesPerLine) * 8 < width ||
        p.bits.size() < size_t(p.bytesPerLine) * height)
      return "the page's planes differ in size";
    ink[p.index & 3] = &p;
  }
  PngFile png;
  if (std::string err = png.open(path, width, height); !err.empty()) return err;
  std::vector<png_byte> row((size_t(width) + 1) / 2);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* rows[4] = {};
    for (int c = 0; c < 4; ++c)
      if (ink[c]) rows[c] = ink[c]->bits.data() + size_t(y) * ink[c]->bytesPerLine;
    composeRow(rows, width, row.data());
    if (!png.writeRow(row.data())) return "cannot write " + path;
  }
  return png.finish();
}

std::string writePagePng(const std::string& path, const jobfile::Job& job,
                         const jobfile::Page& page, bool* decodeFault) {
  if (decodeFault) *decodeFault = false;
  jobfile::BandReader reader(job, page);
  if (!reader.error().empty()) {
    if (decodeFault) *decodeFault = true;
    return reader.error();
  }
  PngFile png;
  if (std::string err = png.open(path, reader.width(), reader.height()); !err.empty()) return err;
  std::vector<png_byte> row((size_t(reader.width()) + 1) / 2);
  const uint32_t bytesPerLine = reader.bytesPerLine();
  jobfile::Band band;
  while (reader.next(&band)) {
    for (uint32_t line = 0; line < band.lines; ++line) {
      const uint8_t* rows[4] = {};
      for (int c = 0; c < 4; ++c)
        if (band.rows[c]) rows[c] = band.rows[c] + size_t(line) * bytesPerLine;
      composeRow(rows, reader.width(), row.data());
      if (!png.writeRow(row.data())) return "cannot write " + path;
    }
  }
  if (!reader.error().empty()) {
    if (decodeFault) *decodeFault = true;
    return reader.error();
  }
  return png.finish();
}

}  // namespace vl::inspect
