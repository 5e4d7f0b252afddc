#include "tools/print/exif_orientation.h"

#include <cstring>
#include <utility>
#include <vector>

namespace vl::print {

ExifFacts ReadExif(const uint8_t* data, size_t size) {
  ExifFacts facts;
  if (!data || size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return facts;
  const uint8_t* t = data + 6;  // the TIFF block; offsets count from here
  const size_t n = size - 6;
  bool little;
  if (t[0] == 'I' && t[1] == 'I')
    little = true;
  else if (t[0] == 'M' && t[1] == 'M')
    little = false;
  else
    return facts;
  auto u16 = [&](size_t at) -> unsigned {
    return little ? unsigned(t[at] | t[at + 1] << 8) : unsigned(t[at] << 8 | t[at + 1]);
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return little ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16
                  : uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2));
  };
  if (u16(2) != 42) return facts;
  const uint32_t ifd = u32(4);
  if (ifd > n || n - ifd < 2) return facts;
  // A RATIONAL with one value, held where the entry points; 0 when malformed.
  auto rational = [&](size_t e) -> double {
    if (u16(e + 2) != 5 || u32(e + 4) != 1) return 0;
    const uint32_t at = u32(e + 8);
    if (at > n || n - at < 8) return 0;
    const uint32_t num = u32(at), den = u32(at + 4);
    return den ? double(num) / den : 0;
  };
  double x = 0, y = 0;
  unsigned unit = 2;  // inches unless the unit tag says otherwise
  const unsigned entries = u16(ifd);
  for (unsigned i = 0; i < entries; ++i) {
    const size_t e = size_t(ifd) + 2 + 12 * size_t(i);
    if (e + 12 > n) break;
    const bool oneShort = u16(e + 2) == 3 && u32(e + 4) == 1;
    switch (u16(e)) {
      case 0x0112:  // orientation: a SHORT held in the entry itself
        if (oneShort && u16(e + 8) >= 1 && u16(e + 8) <= 8) facts.orientation = int(u16(e + 8));
        break;
      case 0x011A:
        x = rational(e);
        break;
      case 0x011B:
        y = rational(e);
        break;
      case 0x0128:
        unit = oneShort ? u16(e + 8) : 0;
        break;
    }
  }
  // Unit 1 names no absolute unit: the numbers give only the pixels' shape.
  const double perInch = unit == 2 ? 1 : unit == 3 ? 2.54 : 0;
  if (perInch > 0 && x > 0 && y > 0) facts.xDpi = x * perInch, facts.yDpi = y * perInch;
  return facts;
}

int ExifOrientation(const uint8_t* data, size_t size) {
  return ReadExif(data, size).orientation;
}

void Orient(Image* image, int orientation) {
  if (orientation < 2 || orientation > 8) return;
  const int w = image->width, h = image->height;
  const bool across = orientation >= 5;  // width and height change places
  const int ow = across ? h : w, oh = across ? w : h;
  std::vector<uint8_t> out(image->rgb.size());
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sx = x, sy = y;  // the source pixel shown at (x, y)
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          break;  // mirrored left to right
        case 3:
          sx = w - 1 - x, sy = h - 1 - y;
          break;  // half a turn
        case 4:
          sy = h - 1 - y;
          break;  // mirrored top to bottom
        case 5:
          sx = y, sy = x;
          break;  // mirrored across the diagonal
        case 6:
          sx = y, sy = h - 1 - x;
          break;  // a quarter turn clockwise
        case 7:
          sx = w - 1 - y, sy = h - 1 - x;
          break;  // across the other diagonal
        case 8:
          sx = w - 1 - y, sy = x;
          break;  // a quarter turn anticlockwise
      }
      std::memcpy(&out[(size_t(y) * ow + x) * 3], &image->rgb[(size_t(sy) * w + sx) * 3], 3);
    }
  image->rgb.swap(out);
  image->width = ow;
  image->height = oh;
  if (across) std::swap(image->xDpi, image->yDpi);
}

}  // namespace vl::print
