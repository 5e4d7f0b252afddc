// The test-side stripe coder agrees with libjbig's own encoder wherever that
// encoder can follow it (no AT pixel), so the coded fixtures are plain T.82.
#include "tests/tools/reference_stripes.h"

#include <gtest/gtest.h>

#include "tests/tools/job_builder.h"

extern "C" {
#include <jbig.h>
}

namespace vl::test {
namespace {

void collect(unsigned char* data, size_t n, void* out) {
  static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), data, data + n);
}

// libjbig's stream split after its 20-byte header at each ESC SDNORM.
std::vector<Bytes> libjbigStripes(Bytes bits, uint32_t width, uint32_t lines) {
  Bytes out;
  unsigned char* planes[1] = {bits.data()};
  jbg_enc_state enc;
  jbg_enc_init(&enc, width, lines, 1, planes, collect, &out);
  jbg_enc_layers(&enc, 0);
  jbg_enc_options(&enc, 0, JBG_LRLTWO | JBG_TPBON, 256, 0, 0);
  jbg_enc_out(&enc);
  jbg_enc_free(&enc);
  std::vector<Bytes> stripes(1);
  for (size_t i = 20; i < out.size(); ++i) {
    stripes.back().push_back(out[i]);
    if (out[i] == 0xFF && i + 1 < out.size()) {
      stripes.back().push_back(out[++i]);
      if (out[i] == 0x02 && i + 1 < out.size()) stripes.emplace_back();
    }
  }
  return stripes;
}

// Trailing zero bytes before the end marker carry nothing; libjbig drops them.
Bytes withoutTrailingZeros(Bytes sde) {
  if (sde.size() < 2) return sde;
  sde.erase(sde.end() - 2, sde.end());
  while (!sde.empty() && sde.back() == 0) sde.pop_back();
  if (!sde.empty() && sde.back() == 0xFF) sde.push_back(0);
  sde.insert(sde.end(), {0xFF, 0x02});
  return sde;
}

TEST(ReferenceStripes, MatchLibjbigWithoutAtPixel) {
  for (const auto& [width, lines] : {std::pair{64u, 600u}, {72u, 256u}, {800u, 300u}}) {
    SCOPED_TRACE(::testing::Message() << width << " x " << lines);
    const Bytes bits = patternPlane(width, lines, width + lines);
    const auto ours = referenceStripes(bits, width, lines, 0);
    // The last stripe is coded whole, white below the image, as the printer's
    // header height (whole stripes) asks.
    const uint32_t padded = (lines + 255) / 256 * 256;
    Bytes whole = bits;
    whole.resize(size_t(padded) * width / 8, 0);
    const auto theirs = libjbigStripes(whole, width, padded);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i)
      EXPECT_EQ(withoutTrailingZeros(ours[i]), theirs[i]) << i;
  }
}

}  // namespace
}  // namespace vl::test
