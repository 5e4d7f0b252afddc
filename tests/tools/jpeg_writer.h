// JPEG pictures made with libjpeg for the tests: RGB or four-ink pixels,
// optionally with an EXIF orientation or without the Adobe marker.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace jpeg_writer {

enum class Inks { Rgb, AdobeCmyk, AdobeYcck, PlainCmyk };

// An APP1 EXIF block holding only the orientation tag, in either byte order.
inline std::vector<uint8_t> ExifBlock(int orientation, bool bigEndian) {
  std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
  auto u16 = [&](unsigned v) {
    if (bigEndian)
      b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
    else
      b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
  };
  auto u32 = [&](uint32_t v) {
    if (bigEndian)
      u16(v >> 16), u16(v & 0xFFFF);
    else
      u16(v & 0xFFFF), u16(v >> 16);
  };
  b.push_back(bigEndian ? 'M' : 'I');
  b.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  u32(8);                               // IFD0 right after the header
  u16(2);                               // two entries: an unrelated one, then the orientation
  u16(0x010F), u16(2), u32(4), u32(0);  // Make, ASCII, in place
  u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);
  u32(0);  // no next IFD
  return b;
}

// Writes width x height pixels of components bytes each (3 for Rgb, 4 for
// the ink kinds, stored as given) to path; false on failure.
inline bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& px,
                  Inks inks = Inks::Rgb, const std::vector<uint8_t>& app1 = {}) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = inks == Inks::Rgb ? 3 : 4;
  c.in_color_space = inks == Inks::Rgb ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  if (inks == Inks::AdobeYcck) jpeg_set_colorspace(&c, JCS_YCCK);
  if (inks == Inks::PlainCmyk) c.write_Adobe_marker = FALSE;
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  if (!app1.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
  const size_t row = size_t(width) * c.input_components;
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = const_cast<uint8_t*>(px.data()) + c.next_scanline * row;
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

}  // namespace jpeg_writer
