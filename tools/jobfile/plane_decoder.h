// Turns the stripes of a parsed page back into 1-bit planes: raw stripes as
// they stand, coded stripes through an independent T.82 decoder, wrapped the
// way the printer reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/jobfile/job.h"

namespace vl::jobfile {

struct PlaneBits {
  uint32_t index = 0;  // 0 C, 1 M, 2 Y, 3 K
  uint32_t width = 0;
  uint32_t height = 0;  // the plane header's YD; lines past the sent stripes are white
  uint32_t bytesPerLine = 0;
  std::vector<uint8_t> bits;  // most significant bit leftmost, 1 = ink

  bool ink(uint32_t x, uint32_t y) const {
    return (bits[size_t(y) * bytesPerLine + x / 8] >> (7 - x % 8)) & 1;
  }
};

struct DecodeResult {
  bool ok = false;
  std::vector<PlaneBits> planes;  // in the page's plane order
  std::string error;

  // The plane with index 0 C .. 3 K, or nullptr when the page has none.
  const PlaneBits* plane(uint32_t index) const {
    for (const PlaneBits& p : planes) {
      if (p.index == index) return &p;
    }
    return nullptr;
  }
  bool hasInk() const;
};

// The T.82 stream of one coded plane (position in the page's plane list): an
// image header with MX at least the AT offset and YD the sent stripes' lines,
// an ATMOVE segment when the AT offset is not 0, then the stripes.
std::vector<uint8_t> wrapPlane(const Job& job, const Page& page, size_t plane);
// That stream's image header and ATMOVE segment, which the stripes follow.
std::vector<uint8_t> planeStreamHead(const Page& page, size_t plane);

DecodeResult decodePage(const Job& job, const Page& page);

}  // namespace vl::jobfile
