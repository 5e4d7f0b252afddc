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

// A resolution for an EXIF block: XResolution and YResolution as rationals,
// and the ResolutionUnit tag when unit is not 0 (2 inches, 3 centimetres).
struct ExifResolution {
  uint32_t x = 0, y = 0, per = 1;  // x / per and y / per; none when x is 0
  unsigned unit = 0;
};

// An APP1 EXIF block holding the orientation tag and, when given, the
// resolution tags, in either byte order.
inline std::vector<uint8_t> ExifBlock(int orientation, bool bigEndian,
                                      const ExifResolution& res = {}) {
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
  u32(8);  // IFD0 right after the header
  const unsigned entries = 2 + (res.x ? 2 : 0) + (res.unit ? 1 : 0);
  u16(entries);                         // an unrelated one, the orientation, then the resolution's
  u16(0x010F), u16(2), u32(4), u32(0);  // Make, ASCII, in place
  u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);
  // The rationals follow the IFD: 8 bytes header, 2 + 12 an entry, 4 next.
  const uint32_t values = 8 + 2 + 12 * entries + 4;
  if (res.x) {
    u16(0x011A), u16(5), u32(1), u32(values);
    u16(0x011B), u16(5), u32(1), u32(values + 8);
  }
  if (res.unit) u16(0x0128), u16(3), u32(1), u16(res.unit), u16(0);
  u32(0);  // no next IFD
  if (res.x) u32(res.x), u32(res.per), u32(res.y), u32(res.per);
  return b;
}

// The JFIF header's density: unit 0 (the pixels' shape only), 1 dots an
// inch, 2 dots a centimetre.
struct Density {
  int unit = 0, x = 1, y = 1;
};

// Writes width x height pixels of components bytes each (3 for Rgb, 4 for
// the ink kinds, stored as given) to path, with APP1 markers of app1 and
// after it of app1After; false on failure.
inline bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& px,
                  Inks inks = Inks::Rgb, const std::vector<uint8_t>& app1 = {},
                  Density density = {}, const std::vector<uint8_t>& app1After = {}) {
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
  c.density_unit = UINT8(density.unit);
  c.X_density = UINT16(density.x);
  c.Y_density = UINT16(density.y);
  jpeg_start_compress(&c, TRUE);
  if (!app1.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
  if (!app1After.empty())
    jpeg_write_marker(&c, JPEG_APP0 + 1, app1After.data(), unsigned(app1After.size()));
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
