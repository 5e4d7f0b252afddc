// A serialised RGB -> CMYK colour image with full black generation, for jobs
// whose transforms arrive by escape: grey goes to K alone, pure colours to
// their complements.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "outside/colourcache/image_builder.h"
#include "platform/win/types.h"

inline std::vector<BYTE> BlackGenerationImage() {
  colourcache::ImageSpec desc;
  for (auto& e : desc.inkTable) e = 1023;
  desc.stages.push_back(colourcache::MakeStage(1, 3, 4, 17, SIG_RGB, SIG_CMYK,
                                               [](const uint32_t* idx, uint32_t* out) {
                                                 uint32_t c[3];
                                                 for (int a = 0; a < 3; ++a)
                                                   c[a] = 255 - colourcache::NodeValue8(idx[a], 17);
                                                 const uint32_t k = std::min({c[0], c[1], c[2]});
                                                 for (int a = 0; a < 3; ++a) out[a] = c[a] - k;
                                                 out[3] = k;
                                               }));
  const std::vector<uint8_t> bytes = colourcache::Serialise(desc);
  return {bytes.begin(), bytes.end()};
}
