#include "tools/print/exif_orientation.h"

#include <cstring>
#include <vector>

namespace vl::print {

int ExifOrientation(const uint8_t* data, size_t size) {
  if (!data || size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
  const uint8_t* t = data + 6;  // the TIFF block; offsets count from here
  const size_t n = size - 6;
  bool little;
  if (t[0] == 'I' && t[1] == 'I')
    little = true;
  else if (t[0] == 'M' && t[1] == 'M')
    little = false;
  else
    return 1;
  auto u16 = [&](size_t at) -> unsigned {
    return little ? unsigned(t[at] | t[at + 1] << 8) : unsigned(t[at] << 8 | t[at + 1]);
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return little ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16
                  : uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2));
  };
  if (u16(2) != 42) return 1;
  const uint32_t ifd = u32(4);
  if (ifd > n || n - ifd < 2) return 1;
  const unsigned entries = u16(ifd);
  for (unsigned i = 0; i < entries; ++i) {
    const size_t e = size_t(ifd) + 2 + 12 * size_t(i);
    if (e + 12 > n) return 1;
    if (u16(e) != 0x0112) continue;
    // A SHORT with one value, held in the entry itself.
    if (u16(e + 2) != 3 || u32(e + 4) != 1) return 1;
    const unsigned v = u16(e + 8);
    return v >= 1 && v <= 8 ? int(v) : 1;
  }
  return 1;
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
}

}  // namespace vl::print
