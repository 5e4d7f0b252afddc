/*
 * Builds the colour transforms the tests run on. A stage is filled from a node function or a
 * seeded generator, wrapped in an image description, then serialised and copied into an object
 * that the Xform handle frees. The description stays plain data until that last step, so a test
 * can alter it first.
 */
#include "tests/colour/fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

namespace fixture {

std::string BinPath(const char* name) {
  if (const char* bin = std::getenv("VL_BUILD_BIN")) return std::string(bin) + "/" + name;
  char exe[4096];
  // readlink writes no terminating zero, so its returned length bounds the string. On failure "."
  // has no slash and substr keeps it whole.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string(".");
  return dir.substr(0, dir.rfind('/')) + "/" + name;
}

Xform Make(const ImageSpec& desc) {
  const std::vector<uint8_t> bytes = colourcache::Serialise(desc);
  return Xform(CopyColorTransformMToHSized(bytes.data(), ULONG(bytes.size())));
}

StageSpec Stage8(uint32_t inSpace, uint32_t outSpace, uint32_t outputs,
                 uint32_t (*f)(uint32_t c, const uint32_t* v)) {
  return colourcache::MakeStage(1, 3, outputs, 17, inSpace, outSpace,
                                [f, outputs](const uint32_t* idx, uint32_t* out) {
                                  uint32_t v[3];
                                  for (int a = 0; a < 3; ++a)
                                    v[a] = colourcache::NodeValue8(idx[a], 17);
                                  for (uint32_t c = 0; c < outputs; ++c) out[c] = f(c, v);
                                });
}

uint32_t Same(uint32_t c, const uint32_t* v) {
  return c < 3 ? v[c] : 0;
}
uint32_t Inverse(uint32_t c, const uint32_t* v) {
  return c < 3 ? 255 - v[c] : 0;
}

StageSpec RandomStage(uint32_t precision, uint32_t inputs, uint32_t outputs, uint32_t grid,
                      uint32_t seed) {
  std::mt19937 rng(seed);
  const uint32_t top = precision == 1 ? 255 : 65535;
  std::uniform_int_distribution<uint32_t> d(0, top);
  const uint32_t sig = inputs == 3 ? SIG_RGB : SIG_CMYK;
  return colourcache::MakeStage(precision, inputs, outputs, grid, sig,
                                outputs == 3 ? SIG_CMY : SIG_CMYK,
                                [&](const uint32_t*, uint32_t* out) {
                                  // Four values are drawn per node even for three outputs, so the
                                  // output count does not shift the sequence.
                                  for (uint32_t c = 0; c < 4; ++c) out[c] = d(rng);
                                });
}

ImageSpec Plain(StageSpec stage) {
  ImageSpec desc;
  // 1023 is above 4 * 255 = 1020, the largest sum of four 8-bit inks.
  for (auto& e : desc.inkTable) e = 1023;
  desc.stages.push_back(std::move(stage));
  return desc;
}

}  // namespace fixture
