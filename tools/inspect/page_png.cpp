/*
 * Turns a page's planes of ink bits into an 8-bit RGB PNG, one row at a time. The planes are first
 * placed in four ink slots, then each pixel's colour is worked out from the inks set there and
 * libpng writes the finished row. Failures come back as text; an empty string means the file was
 * written.
 */
#include "tools/inspect/page_png.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "outside/colourcache/toners.h"

namespace vl::inspect {

std::string writePagePng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes) {
  if (planes.empty()) return "no planes to draw";
  const uint32_t width = planes[0].width, height = planes[0].height;
  const jobfile::PlaneBits* ink[4] = {};
  // The mask keeps the slot inside the array; a slot left null counts as no ink.
  for (const auto& p : planes) ink[p.index & 3] = &p;

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return "cannot create " + path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory for the PNG writer";
  }
  std::vector<png_byte> row(size_t(width) * 3);
  // libpng reports a write error by jumping back here. The row buffer is built before this point,
  // so the jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Each ink takes away its complement: cyan red, magenta green, yellow blue,
  // black all; the cyan and magenta toners also take a little of the green
  // and the blue, as the colour transforms expect of them.
  const png_byte cyanGreen = png_byte(std::lround(255 * (1 - colourcache::kCyanTakesGreen)));
  const png_byte magentaBlue = png_byte(std::lround(255 * (1 - colourcache::kMagentaTakesBlue)));
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      bool on[4];
      for (int c = 0; c < 4; ++c) on[c] = ink[c] && ink[c]->ink(x, y);
      png_byte* px = &row[size_t(x) * 3];
      if (on[3]) {
        px[0] = px[1] = px[2] = 0;
        continue;
      }
      px[0] = on[0] ? 0 : 255;
      // Cyan alone leaves cyanGreen here; with magenta as well, green is 0 and blue drops to
      // magentaBlue.
      px[1] = on[1] ? 0 : (on[0] ? cyanGreen : 255);
      px[2] = on[2] ? 0 : (on[1] ? magentaBlue : 255);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Brings out a late write error, such as a full disk, which the deleter's fclose would drop.
  if (std::fflush(file.get()) != 0) return "cannot write " + path;
  return {};
}

}  // namespace vl::inspect
