/*
 * Turns a packed 1-bit plane into separate arithmetic-coded stripes. Both coders run the same loop
 * over one coder state: each stripe restarts the coder with its output aimed at that stripe's
 * vector, while the adaptive statistics and the last typical flag carry over, so stripes must be
 * coded in order from the first.
 */
#include "tests/tools/reference_stripes.h"

#include <cstring>

extern "C" {
#include <jbig_ar.h>
}

namespace vl::test {
namespace {

void byteOut(int byte, void* file) {
  static_cast<std::vector<uint8_t>*>(file)->push_back(uint8_t(byte));
}

}  // namespace

std::vector<std::vector<uint8_t>> referenceStripes(const std::vector<uint8_t>& bits, uint32_t width,
                                                   uint32_t lines, uint32_t tx) {
  const uint32_t bpl = (width + 7) / 8;
  // Rounds up: 600 lines give 3 stripes and 768 padded lines, the added ones white.
  const uint32_t stripes = (lines + 255) / 256;
  const uint32_t padded = stripes * 256;
  std::vector<uint8_t> image(size_t(bpl) * padded, 0);
  std::memcpy(image.data(), bits.data(), size_t(bpl) * lines);
  // Reads left, right or above the plane give 0; y has no upper check, so callers must stay within
  // the padded lines.
  auto pixel = [&](int64_t x, int64_t y) -> int {
    if (x < 0 || y < 0 || x >= int64_t(width)) return 0;
    return (image[size_t(y) * bpl + size_t(x / 8)] >> (7 - x % 8)) & 1;
  };
  const std::vector<uint8_t> white(bpl, 0);
  auto line = [&](int64_t y) { return y < 0 ? white.data() : &image[size_t(y) * bpl]; };

  std::vector<std::vector<uint8_t>> out(stripes);
  jbg_arenc_state s;
  bool lastTypical = false;
  for (uint32_t stripe = 0; stripe < stripes; ++stripe) {
    s.byte_out = byteOut;
    s.file = &out[stripe];
    arith_encode_init(&s, stripe != 0);
    for (uint32_t i = 0; i < 256; ++i) {
      const int64_t y = int64_t(stripe) * 256 + i;
      // Whole bytes are compared, so spare bits past the width also count.
      const bool typical = std::memcmp(line(y), line(y - 1), bpl) == 0;
      // Codes whether the flag repeats, not the flag itself.
      arith_encode(&s, 0x195, typical == lastTypical);
      lastTypical = typical;
      if (typical) continue;
      for (int64_t x = 0; x < int64_t(width); ++x) {
        // Ten neighbours form the context, the line above in the high bits; a nonzero tx swaps the
        // pixel at x + 2 above for one tx to the left on this line.
        int cx = pixel(x - 3, y - 1) << 9 | pixel(x - 2, y - 1) << 8 | pixel(x - 1, y - 1) << 7 |
                 pixel(x, y - 1) << 6 | pixel(x + 1, y - 1) << 5 |
                 (tx ? pixel(x - tx, y) : pixel(x + 2, y - 1)) << 4 | pixel(x - 4, y) << 3 |
                 pixel(x - 3, y) << 2 | pixel(x - 2, y) << 1 | pixel(x - 1, y);
        arith_encode(&s, cx, pixel(x, y));
      }
    }
    // The flush still emits coded bytes, so it must precede the marker.
    arith_encode_flush(&s);
    out[stripe].push_back(0xFF);
    out[stripe].push_back(0x02);
  }
  return out;
}

std::vector<std::vector<uint8_t>> whiteStripes(uint32_t stripes) {
  std::vector<std::vector<uint8_t>> out(stripes);
  jbg_arenc_state s;
  bool lastTypical = false;
  for (uint32_t stripe = 0; stripe < stripes; ++stripe) {
    s.byte_out = byteOut;
    s.file = &out[stripe];
    arith_encode_init(&s, stripe != 0);
    for (uint32_t i = 0; i < 256; ++i) {
      // Gives 0 for the very first line and 1 for every later one, across stripes too.
      arith_encode(&s, 0x195, lastTypical);
      lastTypical = true;
    }
    arith_encode_flush(&s);
    out[stripe].push_back(0xFF);
    out[stripe].push_back(0x02);
  }
  return out;
}

}  // namespace vl::test
