// Assembles job files byte by byte from the block layouts, for the parser tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/reference_stripes.h"

namespace vl::test {

using Bytes = std::vector<uint8_t>;

inline void be32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void le32(Bytes& b, uint32_t v) {
  for (int s = 0; s <= 24; s += 8) b.push_back(uint8_t(v >> s));
}
inline void text(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
}
inline void append(Bytes& b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
}

inline const std::string kUelPjl = "\x1b%-12345X@PJL\r\n";

inline std::string jobHeaderPjl(const std::string& blockSize) {
  return kUelPjl +
         "@PJL JOB NAME = \"WindowsNT\"\n"
         "@PJL RDYMSG DISPLAY = \"\"\n"
         "@PJL SET VYRPAPERSIZECHECK=DISABLE\n"
         "@PJL SET QTY=1\n"
         "@PJL SET COPIES=1\n"
         "@PJL SET RESOLUTION=600\n"
         "@PJL SET LPARM:PCL VYRPRINTMARGIN=INCH1D6\n"
         "@PJL SET PAPER=A4\n"
         "@PJL SET PLEXACEFFECTIVEBLOCKSIZE=" +
         blockSize +
         "\n"
         "@PJL ENTER LANGUAGE=PLEXAC\n";
}
inline std::string resetPjl(const std::string& paper) {
  return kUelPjl + "@PJL RESET\n@PJL SET PAPER=" + paper + "\n@PJL ENTER LANGUAGE=PLEXAC\n";
}
inline std::string endOfJobPjl(const std::string& doc) {
  return kUelPjl + "@PJL EOJ NAME = \"End " + doc + "\"\n\x1b%-12345X";
}

inline Bytes pageHeader(const std::string& media) {
  Bytes b;
  be32(b, 16 + uint32_t(media.size()));
  be32(b, 2);
  be32(b, 1);
  be32(b, uint32_t(media.size()));
  text(b, media);
  return b;
}

inline Bytes planeHeader(uint32_t id, uint32_t width, uint32_t height, uint32_t at) {
  Bytes b;
  for (uint32_t v : {52u, 0u, 16u, id, width, 0u}) be32(b, v);
  le32(b, at);
  be32(b, 20);
  b.insert(b.end(), {0, 0, 1, 0});
  be32(b, width);
  be32(b, height);
  be32(b, 256);
  b.insert(b.end(), {16, 0, 0, 0x48});
  return b;
}

inline Bytes stripeBlock(uint32_t plane, const Bytes& data) {
  Bytes b;
  be32(b, 20 + uint32_t(data.size()));
  be32(b, 1);
  be32(b, 4);
  b.insert(b.end(), {uint8_t(plane), 0, 0, 0});
  be32(b, uint32_t(data.size()));
  append(b, data);
  return b;
}

inline Bytes footer(uint32_t value) {
  Bytes b;
  be32(b, 8);
  be32(b, value);
  return b;
}

// One plane's drawn content and how the page sends it.
struct DrawnPlane {
  uint32_t index;  // 0 C .. 3 K
  Bytes bits;      // lines x width/8, 1 = ink
};

enum class Order { PlaneByPlane, Interleaved };

struct PageSpec {
  std::string media = "Plain";
  uint32_t mode = 0x11;
  bool coded = true;
  uint32_t width = 64;
  uint32_t lines = 300;   // lines drawn and sent (rounded up to whole stripes)
  uint32_t height = 512;  // the plane header's YD
  uint32_t side = 0;
  Order order = Order::PlaneByPlane;
  std::vector<DrawnPlane> planes;  // 1 (K) or 4 (C, M, Y, K)
};

inline uint32_t atFor(const PageSpec& p, uint32_t index) {
  static const uint32_t colour[2][4] = {{13, 13, 16, 20}, {20, 20, 12, 20}};
  const int row = p.mode == 0x21 ? 1 : 0;
  return p.planes.size() == 1 ? (row ? 12 : 16) : colour[row][index];
}

// Page header, plane headers, stripes in the given order, footer 0xFF.
inline Bytes pageBlocks(const PageSpec& p, uint32_t footerValue = 0xFF) {
  Bytes b;
  if (!p.media.empty()) append(b, pageHeader(p.media));
  const uint32_t count = uint32_t(p.planes.size());
  const uint32_t bpl = p.width / 8;
  const uint32_t stripes = (p.lines + 255) / 256;
  std::vector<std::vector<Bytes>> data;
  for (const DrawnPlane& plane : p.planes) {
    const uint32_t id = count << 24 | plane.index << 16 | p.mode | (p.coded ? 0x8000 : 0);
    append(b, planeHeader(id, p.width, p.height, atFor(p, plane.index) | p.side));
    if (p.coded) {
      data.push_back(referenceStripes(plane.bits, p.width, p.lines, atFor(p, plane.index)));
    } else {
      std::vector<Bytes> raw;
      for (uint32_t s = 0; s < stripes; ++s) {
        Bytes stripe(size_t(256) * bpl, 0);
        const size_t from = size_t(s) * 256 * bpl;
        const size_t n = std::min(stripe.size(), plane.bits.size() - from);
        std::copy_n(plane.bits.begin() + std::ptrdiff_t(from), n, stripe.begin());
        raw.push_back(stripe);
      }
      data.push_back(raw);
    }
  }
  if (p.order == Order::PlaneByPlane) {
    for (size_t i = 0; i < count; ++i)
      for (const Bytes& s : data[i]) append(b, stripeBlock(p.planes[i].index, s));
  } else {
    for (uint32_t s = 0; s < stripes; ++s)
      for (size_t i = 0; i < count; ++i) append(b, stripeBlock(p.planes[i].index, data[i][s]));
  }
  append(b, footer(footerValue));
  return b;
}

// A monochrome page of one coded K plane of width x height dots, all white,
// sent whole; made without holding the plane's bits, so it may be of any size.
inline Bytes whitePage(uint32_t width, uint32_t height) {
  Bytes b = pageHeader("Plain");
  append(b, planeHeader(0x01038011, width, height, 16));
  for (const Bytes& s : whiteStripes(height / 256)) append(b, stripeBlock(3, s));
  append(b, footer(0xFF));
  return b;
}

// A pseudo-random plane of the given size with some white and some solid lines.
inline Bytes patternPlane(uint32_t width, uint32_t lines, uint32_t seed) {
  Bytes b(size_t(width / 8) * lines);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < b.size(); ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    const size_t y = i / (width / 8);
    const size_t band = (y + 10) % 37;  // white and solid runs, one across line 256
    b[i] = band < 5 ? 0 : band < 8 ? 0xFF : uint8_t(x & (x >> 8));
  }
  return b;
}

}  // namespace vl::test
