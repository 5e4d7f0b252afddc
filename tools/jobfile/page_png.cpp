#include "tools/jobfile/page_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace vl::inspect {

std::string writePagePng(const std::string& path, const std::vector<jobfile::PlaneBits>& planes) {
  if (planes.empty()) return "no planes to draw";
  const uint32_t width = planes[0].width, height = planes[0].height;
  const jobfile::PlaneBits* ink[4] = {};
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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Each ink takes away its complement: cyan red, magenta green, yellow blue, black all.
      const bool k = ink[3] && ink[3]->ink(x, y);
      png_byte* px = &row[size_t(x) * 3];
      for (int c = 0; c < 3; ++c) px[c] = (k || (ink[c] && ink[c]->ink(x, y))) ? 0 : 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) return "cannot write " + path;
  return {};
}

}  // namespace vl::inspect
