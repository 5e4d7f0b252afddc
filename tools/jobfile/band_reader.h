// Reads a parsed page's planes a band of lines at a time, so that drawing or
// checking a page holds one band of each plane rather than the whole page:
// raw stripes as they stand, coded stripes through an independent T.82
// decoder that keeps only the lines its context needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/jobfile/job.h"

namespace vl::jobfile {

struct Band {
  uint32_t first = 0;  // the band's first line on the page
  uint32_t lines = 0;  // lines in the band: kBandLines, fewer at the bottom
  // Each plane's rows, C, M, Y, K, bytesPerLine() bytes a line, most
  // significant bit leftmost, 1 = ink; nullptr for a plane the page lacks.
  const uint8_t* rows[4] = {};
};

class BandReader {
 public:
  static constexpr uint32_t kBandLines = kStripeLines;

  // The job's bytes must outlive the reader.
  BandReader(const Job& job, const Page& page);
  ~BandReader();
  BandReader(const BandReader&) = delete;
  BandReader& operator=(const BandReader&) = delete;

  uint32_t width() const { return width_; }
  uint32_t height() const {
    return height_;
  }  // the plane header's YD; lines past the sent stripes are white
  uint32_t bytesPerLine() const { return width_ / 8; }

  // The next band, top to bottom. False after the last band, and on a fault,
  // which error() then describes; a plane's faults show by the band they are
  // met in, the last band's once all of its data has been read.
  bool next(Band* band);
  const std::string& error() const { return error_; }

  struct Plane;

 private:
  bool fail(std::string why);

  std::vector<std::unique_ptr<Plane>> planes_;
  uint32_t width_ = 0, height_ = 0;
  uint32_t nextLine_ = 0;
  std::string error_;
};

// Whether any plane of the page has ink; false with *error set when the page
// does not decode.
bool pageHasInk(const Job& job, const Page& page, std::string* error);

}  // namespace vl::jobfile
