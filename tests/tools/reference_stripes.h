// Test-side T.82 stripe coder: the lowest-resolution two-line template with
// typical prediction and a fixed AT pixel, coded with libjbig's arithmetic
// coder, one stripe data entity (ending ESC SDNORM) per 256-line stripe.
#pragma once

#include <cstdint>
#include <vector>

namespace vl::test {

std::vector<std::vector<uint8_t>> referenceStripes(const std::vector<uint8_t>& bits, uint32_t width,
                                                   uint32_t lines, uint32_t tx);

// The same coder's stripes of an all-white plane, of any width: every line is
// typical, so no pixel is coded and no bits need be held.
std::vector<std::vector<uint8_t>> whiteStripes(uint32_t stripes);

}  // namespace vl::test
